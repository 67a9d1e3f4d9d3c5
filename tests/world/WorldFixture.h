// Fixture of the world tests: the engine fixture plus the world's process-wide state reset, and
// small chunks, pools and generators built by hand (no models, no colliders).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "EngineTest.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "world/MQ_MapDecentralized.h"
#include "world/MQ_MapGeneratorController.h"
#include "world/MQ_MapPoolmanager.h"

namespace contrail::testing {

/// The runs of one theme in a sequence of chunk themes, in order: (theme, chunks in the run).
inline std::vector<std::pair<int, int>> themeRuns(const std::vector<int>& themes) {
  std::vector<std::pair<int, int>> runs;
  for (int t : themes)
    if (!runs.empty() && runs.back().first == t)
      ++runs.back().second;
    else
      runs.push_back({t, 1});
  return runs;
}

class WorldTest : public EngineTest {
 protected:
  WorldTest() {
    MQ_MapDecentralized::ResetForNewProcess();
    startEmptyScene();
    prepareChannels();
  }

  Camera& makeCamera(float farClip) {
    SceneObject& o = SceneObject::create("Main Camera");
    o.tag = "MainCamera";
    Camera& c = o.addComponent<Camera>();
    c.farClipPlane = farClip;
    return c;
  }

  Transform& makeSubject(Vec3 position = Vec3(0)) {
    SceneObject& o = SceneObject::create("Subject");
    o.transform().setPosition(position);
    return o.transform();
  }

  /// A chunk with `cubeCount` decoration children; dormant unless `inScene`. Built with its
  /// activation held back, so every field is set before any hook runs.
  MQ_MapDecentralized& makeChunk(const std::string& name, MQ_MapDecentralized::Theme theme, bool inScene = false,
                                 Vec3 position = Vec3(0), int cubeCount = 2) {
    Engine::ActivationBatch batch;
    SceneObject& root = inScene ? SceneObject::create(name) : SceneObject::createTemplate(name);
    root.transform().setPosition(position);
    auto& chunk = root.addComponent<MQ_MapDecentralized>();
    chunk.currentMapTheme = theme;
    for (int i = 0; i < cubeCount; ++i)
      chunk.cubes.emplace_back(&SceneObject::createChild(root, "Cube" + std::to_string(i)).transform());
    return chunk;
  }

  /// A generator following `subject` with chunks of 20; disabled when `run` is false, so that it
  /// only answers Instance() and places nothing.
  MQ_MapGeneratorController& makeGenerator(Transform& subject, bool run = true) {
    Engine::ActivationBatch batch;
    SceneObject& o = SceneObject::create("MapGenerator");
    auto& g = o.addComponent<MQ_MapGeneratorController>();
    g.subject = &subject;
    g.setEnabled(run);
    return g;
  }

  MQ_MapPoolmanager& makePools(const std::vector<MQ_MapDecentralized*>& templates) {
    SceneObject& o = SceneObject::create("MapPools");
    auto& p = o.addComponent<MQ_MapPoolmanager>();
    for (MQ_MapDecentralized* t : templates) p.maps.emplace_back(t);
    return p;
  }

  /// Every chunk that exists (templates excluded), in creation order.
  std::vector<MQ_MapDecentralized*> liveChunks() const {
    std::vector<MQ_MapDecentralized*> out;
    engine.forEachObject([&](SceneObject& o) {
      if (o.isTemplate()) return;
      if (auto* c = o.getComponent<MQ_MapDecentralized>()) out.push_back(c);
    });
    return out;
  }
  std::vector<MQ_MapDecentralized*> activeChunks() const {
    std::vector<MQ_MapDecentralized*> out;
    for (MQ_MapDecentralized* c : liveChunks())
      if (c->sceneObject().activeInHierarchy()) out.push_back(c);
    return out;
  }
};

}  // namespace contrail::testing
