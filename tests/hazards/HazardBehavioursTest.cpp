// The hazards' behaviours on their own, in a small scene with the game's templates: laser walls'
// checks and sweep, the one-hit volume, path missiles, the enemy's steering and checks, the
// bases' launch rhythm and the pace.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "content/scenes/GameProps.h"
#include "content/scenes/HazardProps.h"
#include "flight/ORV_BulletDamageCallback.h"
#include "flight/ORV_CommonParameters.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolDataManager.h"
#include "framework/KesPoolManager.h"
#include "hazards/ORV_AlienMisslePath.h"
#include "hazards/ORV_AntiAirBase.h"
#include "hazards/ORV_EnemyAirCraftAI.h"
#include "hazards/ORV_EnemyPlaneDamage.h"
#include "hazards/ORV_HazardPace.h"
#include "hazards/ORV_LaserWallSweep.h"
#include "hazards/ORV_SpikeAttack.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

// Sets up pools, common parameters and a player that stands still at (0, 12, 100). Tests place
// hazards relative to that point, step frames and watch when the objects go inactive, since a
// pooled object returns to its pool instead of being destroyed.
class HazardBehavioursTest : public EngineTest {
 protected:
  void SetUp() override {
    startEmptyScene();
    prepareChannels();
    auto& pools = SceneObject::create("Pools").addComponent<KesPoolDataManager>();
    pools.registerThem = {&props::makeExplosionTemplate(), &props::makeExplosionSoundTemplate(),
                          &props::makeDamageSoundTemplate()};
    auto& common = SceneObject::create("Common").addComponent<ORV_CommonParameters>();
    props::addHazards(pools, common, 12);
    // With the spawners off, the hazards in the scene are the ones a test places, so copies can be
    // counted.
    for (const char* name : {"EnemyAirAttack", "SpikesShoot", "LaserWallSpawner"}) engine.find(name)->setActive(false);
    SceneObject& plane = SceneObject::create("Player");
    plane.transform().setPosition({0, 12, 100});
    // The controller stays enabled for the first frame below, and a speed of 0 keeps the plane at
    // z = 100 during it.
    plane.addComponent<ORV_FighterPlaneController>().speedOfPlane = 0;  // the test moves it
    player_ = &plane.addComponent<ORV_Player>();
    engine.frame(kFrame);
    plane.getComponent<ORV_FighterPlaneController>()->setEnabled(false);  // the plane stands still
  }
  // The layer collision settings are reached through a static call rather than through this
  // fixture, so they are put back before another test runs.
  void TearDown() override { Physics::resetLayerCollisions(); }

  Transform& plane() { return player_->transform(); }
  // The position is set before Activate because activation starts the object's routines, which
  // work from where it stands. An enemy plane is also turned half round, opposite to the player's
  // heading.
  static KesPoolDecentralized& place(const char* pool, Vec3 at) {
    KesPoolDecentralized* o = KesPoolManager::Instance().GetFromPool(pool);
    o->transform().setPosition(at);
    if (std::string(pool) == "EnemyPlane") o->transform().setEulerAngles({0, 180, 0});
    o->Activate();
    return *o;
  }
  /// Seconds until `o` is inactive, at most `limit`.
  float lifetime(const KesPoolDecentralized& o, float limit) {
    // Measured in engine time. A result at the limit means that the object may still be active, so
    // callers pass a limit above the time they expect.
    float t0 = engine.time();
    while (o.sceneObject().activeSelf() && engine.time() - t0 < limit) engine.frame(kFrame);
    return engine.time() - t0;
  }
  // Copies carry the template's name with "(Clone)" added. Idle copies in a pool are inactive and
  // are not counted.
  int activeCopies(const std::string& name) const {
    int n = 0;
    engine.forEachObject([&](const SceneObject& o) { n += o.name == name + "(Clone)" && o.activeInHierarchy(); });
    return n;
  }
  ORV_Player* player_ = nullptr;
};

TEST_F(HazardBehavioursTest, AWallGoesBackOnlyOnceThePlaneIsStrictlyPastIt) {
  KesPoolDecentralized& level = place("LaserWall", {0, 12, 100});  // the plane's own z
  engine.runSeconds(1, kFrame);
  EXPECT_TRUE(level.sceneObject().activeSelf()) << "level with the plane is not past";
  // One hundredth of a unit is enough, because the comparison is strict. The wall's check has been
  // running for a second already, so the next one can come at any moment up to 0.2 s, and no lower
  // bound is tested.
  plane().setPosition({0, 12, 100.01f});
  float t = lifetime(level, 1);
  EXPECT_LE(t, 0.2f + kFrame);

  KesPoolDecentralized& behind = place("LaserWall", {0, 12, 50});
  // The pool hands out the wall that was just returned, so the reused object must work like a new
  // one.
  EXPECT_EQ(&behind, &level);
  t = lifetime(behind, 1);
  // Here the check starts with the activation, so the first one cannot come before 0.1 s; one
  // frame is allowed for rounding to frame steps.
  EXPECT_GE(t, 0.1f - kFrame);
  EXPECT_LE(t, 0.2f + kFrame);

  // Sent back by other means, it checks no more; the next activation starts one check.
  KesPoolDecentralized& wall = place("LaserWall", {0, 12, 300});
  EXPECT_EQ(wall.routineCount(), 1);
  wall.Deactivate();
  EXPECT_EQ(wall.routineCount(), 0);
  wall.Activate();
  // A count of two would mean that a check from the earlier use was still running beside the new
  // one.
  EXPECT_EQ(wall.routineCount(), 1);
}

TEST_F(HazardBehavioursTest, AWallSweepsAlongTheCommonCurveOnChannelTwo) {
  KesPoolDecentralized& wall = *KesPoolManager::Instance().GetFromPool("LaserWall");
  auto* sweep = wall.sceneObject().getComponent<ORV_LaserWallSweep>();
  ASSERT_NE(sweep, nullptr);
  sweep->amplitude = 30;
  // The sweep is centred on the place held at activation: 40 with an amplitude of 30 runs from 10
  // to 70.
  wall.transform().setPosition({40, 12, 400});
  wall.Activate();
  // Start values far outside the sweep, so the first frame replaces both.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 8 * 60; ++i) {
    engine.frame(kFrame);
    lo = std::min(lo, wall.transform().position().x);
    hi = std::max(hi, wall.transform().position().x);
  }
  EXPECT_NEAR(lo, 10, 0.5f);
  EXPECT_NEAR(hi, 70, 0.5f);
  KesTimeManager::Instance()[ORV_Time::Other].timeScale = 0;
  // Taken after the channel stops; the later comparison is exact because a stopped channel must
  // not move the wall at all.
  float x = wall.transform().position().x;
  engine.runSeconds(1, kFrame);
  EXPECT_EQ(wall.transform().position().x, x);
}

TEST_F(HazardBehavioursTest, TheOneHitVolumeStopsTakingBulletsUntilItsObjectIsUsedAgain) {
  SceneObject& o = SceneObject::create("Armour");
  auto& box = o.addComponent<BoxCollider>();
  box.isTrigger = true;
  o.addComponent<ORV_EnemyPlaneDamage>();
  engine.frame(kFrame);
  // The test adds no relay itself, so finding one shows that the damage component put it there.
  auto* relay = o.getComponent<ORV_BulletDamageCallback>();
  ASSERT_NE(relay, nullptr);
  relay->listener->OnBulletHit();
  EXPECT_FALSE(box.enabled);
  EXPECT_EQ(player_->totalKills(), 0) << "no kill";
  EXPECT_EQ(activeCopies("Big Bang"), 0) << "and no explosion";
  // Going inactive turns the collider on again, so an object taken from a pool once more can be
  // hit.
  o.setActive(false);
  EXPECT_TRUE(box.enabled);
}

TEST_F(HazardBehavioursTest, APathMissileFliesAlongWorldOrOwnAxesWhileRolling) {
  struct Case {
    ORV_AlienMisslePath::Mode mode;
    Vec3 direction;
    bool straight;  // whether it keeps to one line
  };
  // World x is fixed, so the roll does not bend the path. Its own z is the axis it rolls about, so
  // that path is straight too. Its own x turns with the roll, and the path curves.
  for (const Case c : {Case{ORV_AlienMisslePath::WorldAxes, {1, 0, 0}, true}, Case{ORV_AlienMisslePath::OwnAxes, {0, 0, 1}, true},
                       Case{ORV_AlienMisslePath::OwnAxes, {1, 0, 0}, false}}) {
    SceneObject& t = SceneObject::createTemplate("PathMissile");
    t.addComponent<ORV_AlienMisslePath>();
    KesPoolManager::Instance().RegisterPool("PathMissile", t);
    auto& m = dynamic_cast<ORV_AlienMisslePath&>(*KesPoolManager::Instance().GetFromPool("PathMissile"));
    SceneObject& o = m.sceneObject();
    o.transform().setPosition({0, 50, 0});
    m.mode = c.mode;
    m.direction = c.direction;
    m.Activate();
    engine.runSeconds(0.2f, kFrame);
    Vec3 moved = o.transform().position() - Vec3(0, 50, 0);
    // 50 units per second for 0.2 s is 10 units; the tolerance of 1 covers the curved path, whose
    // ends lie closer together than its length.
    EXPECT_NEAR(glm::length(moved), 50.0f * 0.2f, 1.0f);
    // The part of the movement that lies along the given direction. It equals the whole distance
    // only on a straight line.
    float along = glm::dot(moved, glm::normalize(c.direction));
    if (c.straight)
      EXPECT_NEAR(along, glm::length(moved), 1e-2f);
    else
      EXPECT_LT(along, glm::length(moved) - 0.5f) << "its own x turns as it rolls";
    EXPECT_GT(std::abs(o.transform().localEulerAngles().z), 1.0f);
    // Below y = -1 it goes back to its pool.
    o.transform().setPosition({0, -50, 0});
    EXPECT_LE(lifetime(m, 1), 0.2f + kFrame);
    EXPECT_EQ(KesPoolManager::Instance().findPool("PathMissile")->idleCount(), 1);
  }
}

TEST_F(HazardBehavioursTest, AnEnemyLevelWithThePlaneSteersNegativeAndOneBelowGroundExplodesAtOnce) {
  // Channel 0 stopped: it flies no more (so it stays exactly level), but still steers and checks.
  KesTimeManager::Instance()[ORV_Time::Player].timeScale = 0;
  auto& level = dynamic_cast<ORV_EnemyAirCraftAI&>(place("EnemyPlane", {0, 12, 400}));
  engine.runSeconds(0.1f, kFrame);
  EXPECT_EQ(level.transform().position().x, plane().position().x);
  // Equal x positions count as the negative case; the steering is not zero on a tie.
  EXPECT_LT(level.sceneObject().getComponent<ORV_FighterPlaneController>()->steerDirection.x, 0.0f);

  float z = level.transform().position().z;
  level.transform().setPosition({-30, 12, z});
  engine.runSeconds(1.2f, kFrame);
  // An exact match confirms that the stopped channel holds the enemy still while its steering goes
  // on changing.
  EXPECT_EQ(level.transform().position().z, z);
  EXPECT_GT(level.sceneObject().getComponent<ORV_FighterPlaneController>()->steerDirection.x, 0.0f)
      << "left of the plane: steered the other way";
  level.transform().setPosition({-30, -1, z});
  EXPECT_LE(lifetime(level, 1), 0.2f + kFrame);
  EXPECT_EQ(activeCopies("Big Bang"), 1);
}

TEST_F(HazardBehavioursTest, AShotSpikeIsKnockedForwardAndDownAndExplodesWhereItDropsThroughBlastHeight) {
  auto& spike = dynamic_cast<ORV_SpikeAttack&>(place("Spike", {10, 12, 140}));
  engine.frame(kFrame);
  spike.OnBulletHit();
  // The spike is already dying, so this hit must add neither a kill nor a second sound, as the
  // counts of one below confirm.
  spike.OnBulletHit();
  EXPECT_EQ(player_->totalKills(), 1) << "a second hit on a dying spike counts nothing";
  EXPECT_EQ(activeCopies("DamageSound"), 1);
  EXPECT_EQ(spike.movementDirection.y, -1.0f);
  EXPECT_GE(spike.movementDirection.z, 5.0f);
  EXPECT_LE(spike.movementDirection.z, 10.0f);
  float lastZ = spike.transform().position().z;
  // The time limit ends the loop if the spike never goes inactive; the assertion after it then
  // fails.
  while (spike.sceneObject().activeSelf() && engine.time() < 5) {
    // Keeps the last z seen at or above the blast height, so the blast must lie beyond it.
    if (spike.transform().position().y >= 2.23f) lastZ = spike.transform().position().z;
    engine.frame(kFrame);
  }
  ASSERT_FALSE(spike.sceneObject().activeSelf());
  int blasts = 0;
  engine.forEachObject([&](const SceneObject& o) {
    if (o.name != "Big Bang(Clone)" || !o.activeSelf()) return;
    ++blasts;
    Vec3 p = o.transform().position();
    EXPECT_FLOAT_EQ(p.y, 2.23f);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    // Found by a check 0.1 to 0.2 s after it went below, at up to 500 units per second.
    EXPECT_GT(p.z, lastZ);
    // The latest check allows 0.2 * 500 = 100 units of travel, and 10 more are left as a margin.
    EXPECT_LT(p.z, lastZ + 0.2f * 500 + 10);
  });
  EXPECT_EQ(blasts, 1);
}

TEST_F(HazardBehavioursTest, ABaseLaunchesAtOnceThenAfterEachPauseOnChannelTwo) {
  SceneObject& site = SceneObject::create("Base");
  // Kept inactive while the launch point is added, because the base launches as soon as it is
  // activated and needs its points by then.
  site.setActive(false);
  site.transform().setPosition({0, 0, 600});
  auto& base = site.addComponent<ORV_AntiAirBase>();
  SceneObject& point = SceneObject::createChild(site, "Point");
  point.transform().setLocalPosition({1, 4, 0});
  base.missilePts.emplace_back(&point);
  site.setActive(true);
  EXPECT_EQ(activeCopies("AntiAirAlienMissile"), 1) << "the first leaves at once";
  engine.frame(kFrame);
  // Thrown outward along the line from the base to the point, 10 to 30 units per second.
  engine.forEachObject([&](SceneObject& o) {
    if (o.name != "AntiAirAlienMissile(Clone)") return;
    Vec3 v = o.getComponent<PhysicsBody>()->velocity;
    // A dot product above 0.95 keeps the direction within about 18 degrees of the line to the
    // point.
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(Vec3(1, 4, 0))), 0.95f);
    // One unit of slack on either side of the 10 to 30 range, as a frame has passed since the
    // launch.
    EXPECT_GE(glm::length(v), 9.0f);
    EXPECT_LE(glm::length(v), 31.0f);
  });
  engine.runSeconds(10, kFrame);
  int launched = 0;
  // Unlike activeCopies, this counts idle copies too, so it gives the number of missiles created,
  // which reuse keeps below the number of launches.
  engine.forEachObject([&](const SceneObject& o) { launched += o.name == "AntiAirAlienMissile(Clone)"; });
  // Pauses of 0.7 to 2 s: 5 to 14 more in ten seconds; copies are reused once they come down.
  EXPECT_GE(launched, 3);
  KesTimeManager::Instance()[ORV_Time::Other].timeScale = 0;
  engine.runSeconds(5, kFrame);
  EXPECT_EQ(activeCopies("AntiAirAlienMissile"), 0) << "none launched while paused; those up came down";

  // No launch points: nothing.
  SceneObject& bare = SceneObject::create("BareBase");
  bare.addComponent<ORV_AntiAirBase>();
  // The channel runs again, so the absence of a routine comes from the missing launch points and
  // not from the pause.
  KesTimeManager::Instance()[ORV_Time::Other].timeScale = 1;
  engine.runSeconds(2, kFrame);
  EXPECT_EQ(bare.getComponent<ORV_AntiAirBase>()->routineCount(), 0);
}

TEST_F(HazardBehavioursTest, ThePaceRisesWithDistanceAndSpawnsStayBeyondTheReactionDistance) {
  EXPECT_EQ(ORV_HazardPace::Difficulty(), 0.0f);
  EXPECT_FLOAT_EQ(ORV_HazardPace::WaitScale(), ORV_HazardPace::kEarlyWaitScale);
  auto* controller = plane().sceneObject().getComponent<ORV_FighterPlaneController>();
  // SetUp left the controller off; it is needed here for the plane's speed and, later, for the
  // distance flown.
  controller->setEnabled(true);
  controller->speedOfPlane = 100;
  // The larger of two distances wins. At 100 plus 50 units per second the reaction distance
  // exceeds 300; at 100 plus 16 it stays within 600, so the given distance is kept.
  EXPECT_FLOAT_EQ(ORV_HazardPace::SpawnAhead(300, 50), 150 * ORV_HazardPace::kReactionTime);
  EXPECT_FLOAT_EQ(ORV_HazardPace::SpawnAhead(600, 16), 600);
  // At speed 100 against a hazard that does not move, the required distance lies between 200 and
  // 260 units.
  EXPECT_FALSE(ORV_HazardPace::FarEnoughAhead(plane().position().z + 200, 0));
  EXPECT_TRUE(ORV_HazardPace::FarEnoughAhead(plane().position().z + 260, 0));
  // Fly: the distance grows by a hundredth of the units flown.
  controller->speedOfPlane = 30;
  float last = ORV_HazardPace::WaitScale();
  for (int i = 0; i < 4; ++i) {
    // Forty seconds at 30 units per second is 1200 units, which adds 12 to the distance on each
    // pass. Coarser frames of 1/20 s mean fewer steps for the long flight.
    engine.runSeconds(40, 1.0f / 20);
    EXPECT_LT(ORV_HazardPace::WaitScale(), last);
    last = ORV_HazardPace::WaitScale();
  }
  engine.runSeconds(300, 1.0f / 20);
  // Another 9000 units bring the distance to about 138, where the difficulty has reached its top
  // value of exactly 1 and waits are no longer stretched.
  EXPECT_EQ(ORV_HazardPace::Difficulty(), 1.0f);
  EXPECT_FLOAT_EQ(ORV_HazardPace::WaitScale(), 1.0f);
}

}  // namespace
}  // namespace contrail::testing
