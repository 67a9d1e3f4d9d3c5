// The game's seed lays out the world: the same seed the same obstacles in the same places, another
// seed another layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "content/world/Layers.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail::testing {
namespace {

// The obstacles of the game scene's world a few seconds in, as "name x z" to a tenth of a unit.
std::vector<std::string> obstaclesOf(std::uint64_t seed) {
  LogCapture quiet;
  KesTimeManager::ResetForNewProcess();
  MQ_MapDecentralized::ResetForNewProcess();
  std::vector<std::string> found;
  {
    Engine engine;
    registerScenes(engine);
    ScriptedInput input;
    Input::system().setBackend(&input);
    Random::seed(seed);
    engine.loadSceneNow(engine.sceneIndex(scenes::kGame));
    engine.runSeconds(2.0f);
    engine.forEachObject([&](const SceneObject& o) {
      if (!o.activeInHierarchy() || o.layer != layers::kWorldObstacle || o.name == "GroundSolid") return;
      Vec3 p = o.transform().position();
      found.push_back(o.name + " " + std::to_string(std::lround(p.x * 10)) + " " + std::to_string(std::lround(p.z * 10)));
    });
    Input::system().setBackend(nullptr);
  }
  Physics::resetLayerCollisions();
  std::sort(found.begin(), found.end());
  return found;
}

TEST(SeedWorld, TheSameSeedLaysTheSameWorldAndAnotherSeedAnother) {
  std::vector<std::string> a = obstaclesOf(31), again = obstaclesOf(31), b = obstaclesOf(32);
  ASSERT_GT(a.size(), 20u) << "a world with obstacles in it";
  EXPECT_EQ(a, again);
  EXPECT_NE(a, b);
  // Not a shift of one object: most of the places differ.
  std::vector<std::string> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  EXPECT_LT(common.size(), a.size() / 2) << common.size() << " of " << a.size() << " obstacles in the same places";
}

}  // namespace
}  // namespace contrail::testing
