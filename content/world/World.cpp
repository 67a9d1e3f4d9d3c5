#include "content/world/World.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/world/ChunkTemplates.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "world/FPS_LightingManager.h"
#include "world/MQ_MapGeneratorController.h"
#include "world/MQ_MapPoolmanager.h"
#include "world/TrailingMarker.h"

namespace contrail::world {

WorldParts buildWorld(Transform& subject, Camera* camera, const WorldOptions& options) {
  Engine::ActivationBatch batch;  // chunks begin checking only once the generator is in place
  KesTimeManager::Instance().Prepare(3);

  WorldParts parts;
  const Vec3 start = subject.position();
  float H = options.flightHeight > 0 ? options.flightHeight : (start.y >= 2 ? start.y : 12.0f);
  parts.flightHeight = H;
  const float trail = std::max(0.0f, options.subjectTrail);
  if (camera) camera->farClipPlane = options.viewDistance + trail;

  SceneObject& root = SceneObject::create("World");
  parts.root = &root;

  SceneObject& markerObject = SceneObject::createChild(root, "MapSubject");
  auto& marker = markerObject.addComponent<TrailingMarker>();
  marker.target = &subject;
  marker.trail = trail;
  marker.axisOrigin = Vec3(0, 0, start.z);
  marker.Follow();
  parts.marker = &marker;

  SceneObject& generatorObject = SceneObject::createChild(root, "MapGenerator");
  auto& generator = generatorObject.addComponent<MQ_MapGeneratorController>();
  generator.theLengthOfMap = kChunkLength;
  generator.subject = &markerObject.transform();
  generator.isfixedTheme = options.fixedTheme;
  generator.fixTheme = options.theme;
  generator.maxChunksPerStep = options.maxChunksPerStep;
  generator.changeThemeOverTime = options.themeStretches;
  parts.generator = &generator;

  SceneObject& lightingObject = SceneObject::createChild(root, "Lighting");
  auto& lighting = lightingObject.addComponent<FPS_LightingManager>();
  lighting.near = options.fogStart;
  lighting.far = options.fogEnd;
  lighting.fogColor = options.fogColor;
  parts.lighting = &lighting;

  // The templates are dormant roots and the pools copy them to the top level; the assets they
  // share live as long as any mesh or material of theirs is held.
  auto assets = std::make_shared<WorldAssets>(H);
  SceneObject& poolObject = SceneObject::createChild(root, "MapPools");
  auto& pools = poolObject.addComponent<MQ_MapPoolmanager>();
  for (int t = 0; t < kThemeCount; ++t) {
    MQ_MapDecentralized& tmpl = buildChunkTemplate(static_cast<MQ_MapDecentralized::Theme>(t), *assets);
    pools.maps.emplace_back(&tmpl);
    parts.templates[t] = &tmpl;
  }
  parts.pools = &pools;

  // A clear start, all persistent: under and ahead of the subject, and behind it out to the
  // trail, so that a view pulled back at the very start finds ground too.
  const MQ_MapDecentralized::Theme startTheme = options.fixedTheme ? options.theme : MQ_MapDecentralized::Map1;
  const Vec3 origin(0, 0, start.z);
  MQ_MapDecentralized* last = nullptr;
  const int behind = static_cast<int>(std::ceil(trail / kChunkLength));
  int k = -1 - behind;
  for (; k < options.startChunks - 1; ++k) {
    last = &buildStartChunk(startTheme, *assets, origin + Vec3(0, 0, kChunkLength * k),
                            "StartChunk_" + std::to_string(k + 1 + behind));
    last->transform().setParent(&root.transform());
  }

  // Then chunks out to the distance the generator keeps, of the theme it starts with (the
  // stretches begin with Map1) or drawn as it would draw them. They are chunks of the scene:
  // each joins its theme's pool once it falls behind.
  const float reach = options.viewDistance + 2;
  while (!last || glm::length(start - last->transform().position()) < reach) {
    int t = options.themeStretches ? static_cast<int>(MQ_MapDecentralized::Map1) : Random::range(0, kThemeCount);
    if (options.fixedTheme && options.theme >= 0 && options.theme < kThemeCount) t = options.theme;
    MQ_MapDecentralized& tmpl = *parts.templates[t];
    SceneObject& copy = instantiate(tmpl.sceneObject());
    copy.name = tmpl.sceneObject().name + "_start" + std::to_string(k + 1 + behind);
    auto* chunk = copy.getComponent<MQ_MapDecentralized>();
    chunk->transform().setPosition(origin + Vec3(0, 0, kChunkLength * k));
    chunk->LocateCubes();
    last = chunk;
    ++k;
  }
  generator.m_lastMap = last;
  return parts;
}

}  // namespace contrail::world
