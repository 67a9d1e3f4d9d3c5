// The autopilot in the real game scene: it flies round what stands ahead at its height, leads
// its shots at enemy fighters and turns away from one it cannot shoot, heads for a refill when
// the magazine runs low, and lasts the first minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/GameSceneFixture.h"
#include "flight/ORV_AutopilotController.h"
#include "flight/ORV_BulletDamageCallback.h"
#include "flight/ORV_InputController.h"
#include "framework/KesPoolConstants.h"

namespace contrail::testing {
namespace {

class AutopilotTest : public GameSceneTest {
 protected:
  void SetUp() override {
    ORV_InputController::useAutopilot = true;
    GameSceneTest::SetUp();
  }
  void TearDown() override {
    ORV_InputController::useAutopilot = false;
    GameSceneTest::TearDown();
  }
  ORV_AutopilotController* autopilot() { return plane().sceneObject().getComponent<ORV_AutopilotController>(); }
  // Past the 3 s before input is taken.
  void untilInputIsTaken() {
    ASSERT_TRUE(runUntil([&] { return autopilot() && autopilot()->enabled(); }, 4.0f));
  }
  // Only what a test puts in the plane's way: no enemies, spikes or walls of the run's own.
  void withoutSpawners() {
    for (const char* name : {"EnemyAirAttack", "SpikesShoot", "LaserWallSpawner"})
      if (SceneObject* o = engine.find(name)) o->setActive(false);
  }
};

// A fighter that flies a straight line the test sets, with the volume and tag of the real
// ones, counting the bullets that reach it.
struct StraightFighter : iORV_BulletDamageCallback {
  SceneObject* object = nullptr;
  Vec3 velocity{0};
  int hits = 0;
  explicit StraightFighter(Vec3 at) {
    object = &SceneObject::create(std::string(KesPoolConstants::EnemyPlane) + "(Clone)");
    object->tag = "Enemy";
    object->layer = layers::kEnemy;
    object->transform().setPosition(at);
    object->transform().setEulerAngles({0, 180, 0});
    auto& body = object->addComponent<PhysicsBody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& volume = object->addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.setSize({5.0f, 1.6f, 5.0f});
    object->addComponent<ORV_BulletDamageCallback>().listener = this;
  }
  void OnBulletHit() override { ++hits; }
  void fly(float dt) { object->transform().setPosition(object->transform().position() + velocity * dt); }
};

// Fighters crossing the plane's path at its height: the first shot goes where the fighter will
// be when the bullet arrives, and it hits. Aimed where the fighter stands, a shot at one
// crossing at 12 units a second 260 units off would land 5 units behind it.
TEST_F(AutopilotTest, LeadsItsShotsAtAFighterCrossingItsPath) {
  struct Case {
    float side, ahead, vx;
  } cases[] = {{-30, 260, 12}, {30, 260, -12}, {-20, 150, 12}, {20, 200, -6}};
  withoutSpawners();
  untilInputIsTaken();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "side " << c.side << ", ahead " << c.ahead << ", vx " << c.vx);
    player().currentShotsAvailable = player().maxShotsAvailable;
    StraightFighter f(plane().position() + Vec3(c.side, 0, c.ahead));
    f.velocity = Vec3(c.vx, 0, -12);
    int firstShotAt = -1, frames = 0;
    while (f.hits == 0 && f.object->transform().position().z > plane().position().z && frames < 60 * 15) {
      f.fly(kFrame);
      engine.frame(kFrame);
      ++frames;
      if (firstShotAt < 0 && player().currentShotsAvailable < player().maxShotsAvailable) firstShotAt = frames;
    }
    ASSERT_GE(firstShotAt, 0) << "fired at the fighter";
    EXPECT_EQ(f.hits, 1) << "hit before it passed";
    EXPECT_EQ(player().maxShotsAvailable - player().currentShotsAvailable, 1) << "with the first shot";
    f.object->setActive(false);
    ASSERT_FALSE(crashed());
  }
}

// A real fighter homing in on the plane with no shots left to stop it: the plane turns away
// late and hard, as it slides sideways faster than the fighter, and the fighter goes by.
TEST_F(AutopilotTest, SidestepsAHomingFighterItCannotShoot) {
  struct Case {
    float side, ahead;
  } cases[] = {{0, 200}, {0, 90}, {-6, 120}, {8, 160}};
  withoutSpawners();
  untilInputIsTaken();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "side " << c.side << ", ahead " << c.ahead);
    KesPoolDecentralized* fighter = KesPoolManager::Instance().GetFromPool(KesPoolConstants::EnemyPlane);
    ASSERT_NE(fighter, nullptr);
    fighter->transform().setPosition(plane().position() + Vec3(c.side, 0, c.ahead));
    fighter->transform().setEulerAngles({0, 180, 0});
    fighter->Activate();
    float closest = 1e9f;
    while (fighter->sceneObject().activeSelf() && !crashed()) {
      player().currentShotsAvailable = 0;
      engine.frame(kFrame);
      Vec3 d = fighter->transform().position() - plane().position();
      if (std::abs(d.z) < 5) closest = std::min(closest, std::abs(d.x));
    }
    ASSERT_FALSE(crashed()) << "closest in x at the pass: " << closest;
    EXPECT_GT(closest, 4.2f) << "the two volumes never met";
  }
}

TEST_F(AutopilotTest, IsTheRunsInputSourceAndFliesRoundAWallAheadOnEitherSide) {
  untilInputIsTaken();
  ORV_InputController* controller = plane().sceneObject().getComponent<ORV_InputController>();
  EXPECT_EQ(controller->source(), autopilot()) << "attached in place of the tilt source";

  // A wall across the plane's path, open to one side; then one open to the other side.
  for (float side : {1.0f, -1.0f}) {
    Vec3 p = plane().position();
    float gapX = p.x + side * 22.0f;
    float wallZ = p.z + 90.0f;
    // Solid from far on the closed side to 7 units short of the gap.
    float closedEnd = gapX - side * 7.0f, farEnd = p.x - side * 60.0f;
    obstacle({(closedEnd + farEnd) / 2, p.y, wallZ}, {std::abs(closedEnd - farEnd), 30, 4});
    ASSERT_TRUE(runUntil([&] { return plane().position().z > wallZ + 5 || crashed(); }, 10.0f));
    EXPECT_FALSE(crashed()) << "the wall open on side " << side;
    EXPECT_NEAR(plane().position().x, gapX, 6.0f) << "went through the gap";
  }
}

TEST_F(AutopilotTest, FiresAtAnEnemyInFrontOnlyWhileShotsAreLeft) {
  untilInputIsTaken();
  SceneObject& enemy = SceneObject::create("TestEnemy");
  enemy.tag = "Enemy";
  auto placeAhead = [&] { enemy.transform().setPosition(plane().position() + Vec3(0, 0, 120)); };
  placeAhead();
  int before = player().currentShotsAvailable;
  for (int i = 0; i < 30; ++i) {
    placeAhead();
    engine.frame(kFrame);
  }
  EXPECT_LT(player().currentShotsAvailable, before) << "fired at the enemy ahead";
  EXPECT_GE(player().currentShotsAvailable, before - 4) << "a shot every 0.15 s, not every frame";

  player().currentShotsAvailable = 0;
  for (int i = 0; i < 30; ++i) {
    placeAhead();
    engine.frame(kFrame);
  }
  EXPECT_EQ(player().currentShotsAvailable, 0);

  // Far to the side it is not in front: no shot.
  player().currentShotsAvailable = 10;
  for (int i = 0; i < 30; ++i) {
    enemy.transform().setPosition(plane().position() + Vec3(40, 0, 120));
    engine.frame(kFrame);
  }
  EXPECT_EQ(player().currentShotsAvailable, 10);
}

TEST_F(AutopilotTest, HeadsForARefillAheadWhenTheMagazineRunsLow) {
  untilInputIsTaken();
  player().currentShotsAvailable = 5;
  Vec3 p = plane().position();
  SceneObject& pickup = SceneObject::create("TestRefill");
  pickup.tag = "WeaponRefill";
  pickup.transform().setPosition(p + Vec3(-15, 0, 70));
  engine.frame(kFrame);
  // The autopilot looks for tagged objects every few frames.
  ASSERT_TRUE(runUntil([&] { return plane().position().z > pickup.transform().position().z; }, 5.0f));
  EXPECT_NEAR(plane().position().x, pickup.transform().position().x, 3.0f);
}

// Real runs. Runs are deterministic for a seed, so these outcomes are fixed by the game, not by
// chance; the bar is four of five seeds, so a change to the world that makes one seed harder does
// not fail a test, while an autopilot that stops avoiding things does.
// Seeds 1 to `seeds`, each flown up to `seconds`: how many lasted, and how each run ended.
int seedsLasting(int seeds, float seconds, std::string& outcomes) {
  int survived = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    struct Run : AutopilotTest {
      int seed = 0;
      float seconds = 0;
      void TestBody() override {}
      bool play() {
        Random::seed(static_cast<std::uint64_t>(seed));
        SetUp();
        runUntil([&] { return crashed(); }, seconds);
        bool alive = !crashed();
        float at = engine.time();
        TearDown();
        outcome = alive ? "lasted" : "crashed at " + std::to_string(at) + " s";
        return alive;
      }
      std::string outcome;
    } run;
    run.seed = seed;
    run.seconds = seconds;
    survived += run.play();
    outcomes += " seed " + std::to_string(seed) + ": " + run.outcome + ";";
  }
  return survived;
}

// The first minute with every hazard in play: enemy fighters homing in from the sixth second,
// spikes, missiles and laser walls. The bar is four of seeds 1 to 5. Runs are fixed by their
// seed, so the outcome is not chance; the one seed of slack lets a change to the world that
// makes one seed's run harder pass, while an autopilot that stops leading its shots or turning
// away from a fighter it cannot shoot fails: one that aimed where fighters stood and kept no
// model of their homing lasted the minute on two of these five seeds, three of them flying into
// a fighter between 32 and 56 s.
TEST(AutopilotMinute, LastsTheFirstMinuteOnMostSeeds) {
  std::string outcomes;
  EXPECT_GE(seedsLasting(5, 60.0f, outcomes), 4) << outcomes;
}

}  // namespace
}  // namespace contrail::testing
