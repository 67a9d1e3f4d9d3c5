/*
 * Builds the whole world with buildWorld() and checks what comes out: the chain of chunks, the
 * template of each theme, the fog and camera settings, and the order of themes along a flight. The
 * tests go through build() and read the parts it returns. The generator follows the marker and the
 * marker follows the subject, so moving the subject is what makes new chunks appear. Tests that
 * need several worlds load the scene anew and reset the process-wide chunk state before each
 * build(), so that one world does not leak into the counts of the next.
 */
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
#include "world/TrailingMarker.h"

namespace contrail::testing {
namespace {

using world::kChunkLength;

class WorldContentTest : public WorldTest {
 protected:
  // The camera starts with a far plane of 1000 and the subject at the flight height, both made
  // before buildWorld() needs them. Each call overwrites the members below, so pointers kept from
  // an earlier world must not be used after it.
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
  ASSERT_NE(parts.generator, nullptr);
  ASSERT_NE(parts.marker, nullptr);
  EXPECT_EQ(camera->farClipPlane, 300.0f + parts.marker->trail);
  EXPECT_EQ(MQ_MapGeneratorController::Instance(), parts.generator);
  EXPECT_EQ(MQ_MapPoolmanager::Instance(), parts.pools);
  EXPECT_EQ(parts.generator->theLengthOfMap, kChunkLength);
  EXPECT_EQ(parts.generator->subject.get(), &parts.marker->transform());
  EXPECT_EQ(parts.marker->target.get(), subject);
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
  // A chunk's origin is its far end, so with chunks of 20 one set down 302 ahead begins 302 - 20 =
  // 282 ahead. Fog has to be complete before that distance, or ground would pop into view.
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
  // Chunks come in creation order, which need not be their order along z. Once sorted, a step of
  // exactly one length between neighbours rules out both holes and overlaps.
  std::sort(zs.begin(), zs.end());
  for (size_t i = 1; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i] - zs[i - 1], kChunkLength);
  // Clear ground reaches back past the generator's marker, for a view pulled far back early on.
  EXPECT_LE(zs.front(), -parts.marker->trail);
  for (MQ_MapDecentralized* c : activeChunks())
    if (c->transform().position().z < 0) {
      EXPECT_TRUE(c->isPersistant) << c->sceneObject().name;
    }
}

// Every template: one ground slab, a chunk length long and far wider than the corridor, without a
// collider; obstacles rise through the flight height and are solid on the obstacle layer; all other
// decoration stays below the flight height at its largest scale.
TEST_F(WorldContentTest, TemplatesFollowTheRulesOfTheWorld) {
  for (float H : {6.0f, 12.0f, 30.0f}) {
    SCOPED_TRACE(H);
    // The templates are made for one flight height, so each H gets a world of its own. The old
    // scene and the static state have to go before build() makes new ones.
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
      // A cube's height is scaled by a factor within this range, so each rule below is tested at
      // the end of the range that is worst for it.
      const float minY = tmpl->scaleRange.randomY.x, maxY = tmpl->scaleRange.randomY.y;
      int obstacles = 0;
      for (const Ref<Transform>& cube : tmpl->cubes) {
        ASSERT_TRUE(cube);
        EXPECT_EQ(cube->parent(), body);
        SceneObject& o = cube->sceneObject();
        auto solids = below<BoxCollider>(o);
        if (!solids.empty()) {
          ++obstacles;
          // One box through the flight height is enough for a cube; its others may lie wholly
          // above or below.
          bool spans = false;
          for (BoxCollider* box : solids) {
            EXPECT_EQ(box->sceneObject().layer, layers::kWorldObstacle);
            EXPECT_FALSE(box->isTrigger);
            // Box in the cube's space, at rest (before any turning or tipping).
            Vec3 c = cube->inverseTransformPoint(box->transform().transformPoint(box->center));
            float half = box->size().y * 0.5f * box->transform().lossyScale().y;
            // The foot is tested at the largest scale and the top at the smallest. Say the range
            // is 0.8 to 1.2 and H is 12: a box from 0 to 16 passes, as 16 x 0.8 = 12.8, while one
            // from 0 to 14 reaches only 11.2 and fails.
            spans = spans || ((c.y - half) * maxY < H && (c.y + half) * minY > H);
          }
          EXPECT_TRUE(spans) << o.name << " must stand through the flight height";
        } else {
          for (MeshRenderer* r : below<MeshRenderer>(o)) {
            // The tallest case for decoration; at H = 12 it has to end below 8.4.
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
    // Moves to the vertex nearest x = 0 among those at y = 0, so that raised or sunken ground does
    // not lend its colour.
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
  // Meshes are compared by address: the same mesh object in two themes fails, while equal-looking
  // copies would pass.
  for (size_t a = 0; a < meshes.size(); ++a)
    for (size_t b = a + 1; b < meshes.size(); ++b)
      for (Mesh* m : meshes[a]) EXPECT_EQ(meshes[b].count(m), 0u) << a << " and " << b << " share " << m->name;
  EXPECT_GE(cubeCounts.size(), 5u) << "densities differ";
}

TEST_F(WorldContentTest, MovingSceneryLivesInTheRightThemes) {
  build();
  // The null pointers passed below only carry a type, from which the lambda gets T; they are not
  // dereferenced.
  auto count = [&](MQ_MapDecentralized::Theme t, auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    return below<T>(parts.templates[t]->sceneObject()).size();
  };
  EXPECT_EQ(count(MQ_MapDecentralized::Map1, static_cast<ORV_WindMillFan*>(nullptr)), 2u);
  EXPECT_EQ(count(MQ_MapDecentralized::Map3, static_cast<ORV_FallingBuilding*>(nullptr)), 2u);
  // Turning fans and falling buildings start afresh in every chunk of the chain.
  for (auto theme : {MQ_MapDecentralized::Map1, MQ_MapDecentralized::Map3}) {
    SCOPED_TRACE(theme);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    world::WorldOptions options;
    options.fixedTheme = true;
    options.theme = theme;
    build(12, options);
    engine.runSeconds(3.0f);
    int spinning = 0, tipping = 0, chunks = 0;
    for (MQ_MapDecentralized* c : activeChunks()) {
      if (c->isPersistant) continue;  // the clear start has neither
      ++chunks;
      // A speed of at least 50 and one running routine are the signs that a component has started
      // in this chunk; a true comparison adds 1.
      for (ORV_WindMillFan* f : below<ORV_WindMillFan>(c->sceneObject())) spinning += f->speed >= 50;
      for (ORV_FallingBuilding* b : below<ORV_FallingBuilding>(c->sceneObject())) tipping += b->routineCount() == 1;
    }
    ASSERT_GT(chunks, 0);
    EXPECT_EQ(spinning, theme == MQ_MapDecentralized::Map1 ? 2 * chunks : 0);
    EXPECT_EQ(tipping, theme == MQ_MapDecentralized::Map3 ? 2 * chunks : 0);
  }
}

// The player flies through stretches of one place: the theme changes every 30 to 40 seconds, in
// theme order from farmland; with stretches off, every chunk draws its own theme.
TEST_F(WorldContentTest, ThemesComeInStretchesOfOnePlace) {
  struct Case {
    bool stretches;
  };
  for (Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.stretches);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    world::WorldOptions options;
    options.themeStretches = c.stretches;
    build(12, options);
    const float speed = 24;  // world units per second
    std::vector<int> themes;  // of the chain's chunks, in order, from the first one placed
    for (MQ_MapDecentralized* ch : activeChunks())
      if (!ch->isPersistant) themes.push_back(ch->currentMapTheme);
    MQ_MapDecentralized* newest = parts.generator->m_lastMap.get();
    while (engine.time() < 150) {
      // This is 0.4 units per frame, so a chunk of 20 is due about every 50 frames. Looking at the
      // newest chunk after each frame therefore catches them one by one.
      subject->translate(Vec3(0, 0, speed / 60), Space::World);
      engine.frame(1.0f / 60);
      if (parts.generator->m_lastMap.get() != newest) {
        newest = parts.generator->m_lastMap.get();
        themes.push_back(newest->currentMapTheme);
      }
    }
    const std::vector<std::pair<int, int>> runs = themeRuns(themes);
    int longest = 0;
    for (auto [t, n] : runs) longest = std::max(longest, n);
    if (c.stretches) {
      // 150 s: three or four changes. A stretch lasts at least 30 s: 36 chunks at 24 units/s.
      ASSERT_GE(runs.size(), 4u);
      // At the shortest, 30 s a stretch, 150 s hold five, and a sixth may have begun.
      ASSERT_LE(runs.size(), 6u);
      for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, static_cast<int>(i) % 8);
        // The last stretch is cut off by the end of the flight, so its length says nothing. A
        // limit of 34 instead of 36 leaves the others some slack.
        if (i + 1 < runs.size()) {
          EXPECT_GE(runs[i].second, 34) << "stretch " << i;
        }
      }
    } else {
      // With eight themes equally likely, about one chunk in eight would repeat its neighbour, so
      // half is a loose limit.
      EXPECT_GT(runs.size(), themes.size() / 2) << "mostly a new theme with every chunk";
      EXPECT_LT(longest, 8);
    }
  }
}

TEST_F(WorldContentTest, FixedThemeRunsEveryChunkOfOneTheme) {
  world::WorldOptions options;
  options.fixedTheme = true;
  options.theme = MQ_MapDecentralized::Map5;
  build(12, options);
  // The jump of 200 takes that much off a lead of little more than 302, so the generator has to
  // add chunks. The theme check then covers its chunks as well as those from build().
  subject->sceneObject().transform().setPosition(Vec3(0, 12, 200));
  engine.runSeconds(3.0f);
  EXPECT_GT(parts.generator->placedCount(), 0);
  for (MQ_MapDecentralized* c : activeChunks()) EXPECT_EQ(c->currentMapTheme, MQ_MapDecentralized::Map5);
}

}  // namespace
}  // namespace contrail::testing
