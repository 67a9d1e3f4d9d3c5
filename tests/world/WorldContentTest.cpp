#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "WorldFixture.h"
#include "content/world/ChunkTemplates.h"
#include "content/world/Layers.h"
#include "content/world/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ShaderGlobals.h"
#include "world/FPS_LightingManager.h"
#include "world/ORV_FallingBuilding.h"
#include "world/ORV_WindMillFan.h"

namespace contrail::testing {
namespace {

using world::kChunkLength;

class WorldContentTest : public WorldTest {
 protected:
  world::WorldParts build(float flightHeight = 12, world::WorldOptions options = {}) {
    camera = &makeCamera(1000);
    subject = &makeSubject(Vec3(0, flightHeight, 0));
    parts = world::buildWorld(*subject, camera, options);
    return parts;
  }

  template <class T>
  static std::vector<T*> below(SceneObject& o) {
    std::vector<T*> out;
    o.getComponentsInChildren<T>(out, true);
    return out;
  }

  Camera* camera = nullptr;
  Transform* subject = nullptr;
  world::WorldParts parts;
};

TEST_F(WorldContentTest, PutsTheWholeWorldInTheScene) {
  build();
  EXPECT_EQ(camera->farClipPlane, 300.0f);
  ASSERT_NE(parts.generator, nullptr);
  EXPECT_EQ(MQ_MapGeneratorController::Instance(), parts.generator);
  EXPECT_EQ(MQ_MapPoolmanager::Instance(), parts.pools);
  EXPECT_EQ(parts.generator->theLengthOfMap, kChunkLength);
  EXPECT_EQ(parts.generator->subject.get(), subject);
  ASSERT_EQ(parts.pools->maps.size(), 8u);
  for (int t = 0; t < 8; ++t) {
    MQ_MapDecentralized* tmpl = parts.pools->maps[static_cast<size_t>(t)].get();
    EXPECT_EQ(tmpl->currentMapTheme, t);
    EXPECT_TRUE(tmpl->sceneObject().isTemplate());
    EXPECT_EQ(tmpl->sceneObject().name, world::themeTitle(static_cast<MQ_MapDecentralized::Theme>(t)));
  }

  // The chain already reaches the generator's distance; a subject standing still gets nothing more.
  MQ_MapDecentralized* newest = parts.generator->m_lastMap.get();
  ASSERT_NE(newest, nullptr);
  EXPECT_GE(glm::length(newest->transform().position() - subject->position()), 302.0f);
  engine.runSeconds(1.0f);
  EXPECT_EQ(parts.generator->placedCount(), 0);
  EXPECT_EQ(log.count("8"), 1) << "eight pools";

  // Fog and sky.
  EXPECT_EQ(ShaderGlobals::getFloat("_mainFogEnd"), parts.lighting->far);
  EXPECT_EQ(camera->backgroundColor, parts.lighting->fogColor);
  EXPECT_LT(parts.lighting->far, 302.0f - kChunkLength) << "new chunks appear inside complete fog";
}

TEST_F(WorldContentTest, StartIsClearAndTheChainIsStraight) {
  build();
  std::vector<float> zs;
  for (MQ_MapDecentralized* c : activeChunks()) {
    Vec3 p = c->transform().position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(c->transform().rotation(), Quat(1, 0, 0, 0));
    zs.push_back(p.z);
    bool nearStart = p.z <= 2 * kChunkLength;
    if (nearStart) {
      EXPECT_TRUE(c->isPersistant);
      EXPECT_TRUE(below<Collider>(c->sceneObject()).empty()) << c->sceneObject().name << " must be clear";
    }
  }
  std::sort(zs.begin(), zs.end());
  for (size_t i = 1; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i] - zs[i - 1], kChunkLength);
  EXPECT_FLOAT_EQ(zs.front(), -kChunkLength);
}

// Every template: one ground slab, a chunk length long and far wider than the corridor, without a
// collider; obstacles rise through the flight height and are solid on the obstacle layer; all other
// decoration stays below the flight height at its largest scale.
TEST_F(WorldContentTest, TemplatesFollowTheRulesOfTheWorld) {
  for (float H : {6.0f, 12.0f, 30.0f}) {
    SCOPED_TRACE(H);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    build(H);
    for (MQ_MapDecentralized* tmpl : parts.templates) {
      SceneObject& root = tmpl->sceneObject();
      SCOPED_TRACE(root.name);
      Transform* body = root.transform().find("Body");
      ASSERT_NE(body, nullptr);
      Transform* groundT = body->find("Ground");
      ASSERT_NE(groundT, nullptr);
      // The ground reaches one length back from the chunk's origin, its far end.
      Bounds g = groundT->sceneObject().getComponent<MeshRenderer>()->bounds();
      Vec3 origin = root.transform().position();
      EXPECT_LE(g.min.x, -400.0f);
      EXPECT_GE(g.max.x, 400.0f);
      EXPECT_NEAR(g.min.z - origin.z, -kChunkLength, 1e-3f);
      EXPECT_NEAR(g.max.z - origin.z, 0.0f, 1e-3f);
      EXPECT_NEAR(g.max.y, 0.0f, 0.1f);
      EXPECT_TRUE(below<Collider>(groundT->sceneObject()).empty());

      ASSERT_FALSE(tmpl->cubes.empty());
      EXPECT_TRUE(tmpl->doScale);
      const float minY = tmpl->scaleRange.randomY.x, maxY = tmpl->scaleRange.randomY.y;
      int obstacles = 0;
      for (const Ref<Transform>& cube : tmpl->cubes) {
        ASSERT_TRUE(cube);
        EXPECT_EQ(cube->parent(), body);
        SceneObject& o = cube->sceneObject();
        auto solids = below<BoxCollider>(o);
        if (!solids.empty()) {
          ++obstacles;
          bool spans = false;
          for (BoxCollider* box : solids) {
            EXPECT_EQ(box->sceneObject().layer, layers::kWorldObstacle);
            EXPECT_FALSE(box->isTrigger);
            // Box in the cube's space, at rest (before any turning or tipping).
            Vec3 c = cube->inverseTransformPoint(box->transform().transformPoint(box->center));
            float half = box->size().y * 0.5f * box->transform().lossyScale().y;
            spans = spans || ((c.y - half) * maxY < H && (c.y + half) * minY > H);
          }
          EXPECT_TRUE(spans) << o.name << " must stand through the flight height";
        } else {
          for (MeshRenderer* r : below<MeshRenderer>(o)) {
            float top = r->mesh->bounds().max.y * maxY;
            EXPECT_LT(top, H * 0.7f) << o.name << " is decoration and must stay low";
          }
        }
      }
      EXPECT_GE(obstacles, 1);
    }
  }
}

TEST_F(WorldContentTest, ThemesLookDifferent) {
  build();
  std::set<std::tuple<float, float, float>> groundColours;
  std::vector<std::set<Mesh*>> meshes;
  std::set<size_t> cubeCounts;
  for (MQ_MapDecentralized* tmpl : parts.templates) {
    const Mesh& g = *tmpl->sceneObject().transform().find("Body")->find("Ground")->sceneObject().getComponent<MeshRenderer>()->mesh;
    // The colour under the corridor's middle.
    size_t mid = 0;
    for (size_t i = 0; i < g.positions.size(); ++i)
      if (std::fabs(g.positions[i].x) < std::fabs(g.positions[mid].x) && g.positions[i].y == 0) mid = i;
    ColorRGBA c = g.colors[mid];
    groundColours.insert({c.r, c.g, c.b});
    std::set<Mesh*> own;
    for (const Ref<Transform>& cube : tmpl->cubes)
      for (MeshRenderer* r : below<MeshRenderer>(cube->sceneObject())) own.insert(r->mesh.get());
    meshes.push_back(own);
    cubeCounts.insert(tmpl->cubes.size());
  }
  EXPECT_EQ(groundColours.size(), 8u);
  for (size_t a = 0; a < meshes.size(); ++a)
    for (size_t b = a + 1; b < meshes.size(); ++b)
      for (Mesh* m : meshes[a]) EXPECT_EQ(meshes[b].count(m), 0u) << a << " and " << b << " share " << m->name;
  EXPECT_GE(cubeCounts.size(), 5u) << "densities differ";
}

TEST_F(WorldContentTest, MovingSceneryLivesInTheRightThemes) {
  build();
  auto count = [&](MQ_MapDecentralized::Theme t, auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    return below<T>(parts.templates[t]->sceneObject()).size();
  };
  EXPECT_EQ(count(MQ_MapDecentralized::Map1, static_cast<ORV_WindMillFan*>(nullptr)), 2u);
  EXPECT_EQ(count(MQ_MapDecentralized::Map3, static_cast<ORV_FallingBuilding*>(nullptr)), 2u);
  // Turning fans and falling buildings start afresh in every chunk of the chain.
  engine.runSeconds(3.0f);
  int spinning = 0, tipping = 0;
  for (MQ_MapDecentralized* c : activeChunks()) {
    for (ORV_WindMillFan* f : below<ORV_WindMillFan>(c->sceneObject())) spinning += f->speed >= 50;
    for (ORV_FallingBuilding* b : below<ORV_FallingBuilding>(c->sceneObject())) tipping += b->routineCount() == 1;
  }
  int farms = 0, cities = 0;
  for (MQ_MapDecentralized* c : activeChunks()) {
    farms += c->currentMapTheme == MQ_MapDecentralized::Map1 && !c->isPersistant;
    cities += c->currentMapTheme == MQ_MapDecentralized::Map3;
  }
  EXPECT_EQ(spinning, 2 * farms);
  EXPECT_EQ(tipping, 2 * cities);
}

TEST_F(WorldContentTest, FixedThemeRunsEveryChunkOfOneTheme) {
  world::WorldOptions options;
  options.fixedTheme = true;
  options.theme = MQ_MapDecentralized::Map5;
  build(12, options);
  subject->sceneObject().transform().setPosition(Vec3(0, 12, 200));
  engine.runSeconds(3.0f);
  EXPECT_GT(parts.generator->placedCount(), 0);
  for (MQ_MapDecentralized* c : activeChunks()) EXPECT_EQ(c->currentMapTheme, MQ_MapDecentralized::Map5);
}

}  // namespace
}  // namespace contrail::testing
