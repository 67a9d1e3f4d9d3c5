// The hazards played through the real "Gamescene": kills credited once, the wreck's fall, pool
// returns and clean reuse, the pause, the spawners' placement, crashes into each hazard, the
// anti-air bases on recycled chunks, and first minutes of scripted play.
#include "GameSceneFixture.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "flight/ORV_BulletDamageCallback.h"
#include "framework/KesTime.h"
#include "hazards/ORV_AlienMisslePath.h"
#include "hazards/ORV_AntiAirAlienMissile.h"
#include "hazards/ORV_AntiAirBase.h"
#include "hazards/ORV_EnemyAirCraftAI.h"
#include "hazards/ORV_HazardPace.h"
#include "hazards/ORV_LaserWallSweep.h"
#include "hazards/ORV_SpikeAttack.h"
#include "world/MQ_MapPoolmanager.h"

namespace contrail::testing {
namespace {

class HazardSceneTest : public GameSceneTest {
 protected:
  /// Stops the scene's own spawners, so a test places every hazard itself.
  void quietSpawners() {
    for (const char* name : {"EnemyAirAttack", "SpikesShoot", "LaserWallSpawner"}) {
      SceneObject* o = engine.find(name);
      ASSERT_NE(o, nullptr) << name;
      o->setActive(false);
    }
  }
  /// Stops the chain of chunks and every base in it, and sends their missiles back.
  void quietWorld() {
    engine.find("MapGenerator")->setActive(false);
    std::vector<SceneObject*> off;
    engine.forEachObject([&](SceneObject& o) {
      if (o.activeInHierarchy() && (o.getComponent<ORV_AntiAirBase>() || o.name == "AntiAirAlienMissile(Clone)"))
        off.push_back(&o);
    });
    for (SceneObject* o : off) {
      if (auto* m = o->getComponent<ORV_AntiAirAlienMissile>())
        m->DeactivateToPool();
      else
        o->setActive(false);
    }
  }
  /// Takes a hazard from `pool`, puts it at `at` and activates it.
  static KesPoolDecentralized& place(const char* pool, Vec3 at) {
    KesPoolDecentralized* o = KesPoolManager::Instance().GetFromPool(pool);
    EXPECT_NE(o, nullptr) << pool;
    o->transform().setPosition(at);
    if (std::string(pool) == "EnemyPlane") o->transform().setEulerAngles({0, 180, 0});
    o->Activate();
    return *o;
  }
  /// A bullet at `at` flying along +z.
  static KesPoolDecentralized& bullet(Vec3 at) {
    KesPoolDecentralized* b = KesPoolManager::Instance().GetFromPool("Bullet_1");
    b->transform().setPosition(at);
    b->transform().setEulerAngles(Vec3(0));
    b->Activate();
    return *b;
  }
  Vec3 ahead(float dz) { return plane().position() + Vec3(0, 0, dz); }
  int idle(const char* pool) { return KesPoolManager::Instance().findPool(pool)->idleCount(); }
  /// Every copy of `name` made so far, active or idle.
  int copies(const std::string& name) const {
    int n = 0;
    engine.forEachObject([&](const SceneObject& o) { n += o.name == name + "(Clone)"; });
    return n;
  }
  /// With the spawners and the world quiet and the plane flying through everything, a chunk
  /// with an anti-air base laid `dz` ahead and activated; null, with a failure, when its pool
  /// gives none.
  MQ_MapDecentralized* antiAirChunk(float dz) {
    quietSpawners();
    plane().sceneObject().getComponent<Collider>()->enabled = false;
    engine.runSeconds(0.5f, kFrame);
    quietWorld();
    MQ_MapDecentralized* chunk = MQ_MapPoolmanager::Instance()->GetMapFromPool(MQ_MapDecentralized::Map7);
    EXPECT_NE(chunk, nullptr);
    if (!chunk) return nullptr;
    chunk->transform().setPosition(ahead(dz));
    chunk->Activate();
    return chunk;
  }
};

TEST_F(HazardSceneTest, TwoBulletsInOneStepCreditOneKillPerEnemySpikeAndMissile) {
  quietSpawners();
  engine.runSeconds(0.5f, kFrame);
  struct Case {
    const char* pool;
    int blasts, damageSounds;
  };
  // An enemy and a missile leave a blast where they were hit; a spike plays the damage sound
  // and explodes only once it has dropped.
  for (const Case c : {Case{"EnemyPlane", 1, 0}, Case{"Spike", 0, 1}, Case{"AntiAirAlienMissile", 1, 0}}) {
    SCOPED_TRACE(c.pool);
    Vec3 at = ahead(60) + Vec3(0, 20, 0);  // high, so that nothing drops below its blast height yet
    KesPoolDecentralized& target = place(c.pool, at);
    if (auto* m = dynamic_cast<ORV_AntiAirAlienMissile*>(&target)) m->body()->velocity = Vec3(0, 3, 0);
    engine.frame(kFrame);  // onBegin attaches the bullet relay
    const int kills = player().totalKills();
    const int blasts = activeCopies("Big Bang"), sounds = activeCopies("DamageSound");
    Vec3 t = target.transform().position();
    // Side by side, the same distance short of the target: both enter it in the same step.
    // A bullet's first step (10 units) comes with its activation. The second finds the
    // target's volume gone (or the target dead) and flies on.
    KesPoolDecentralized& a = bullet(t + Vec3(-0.1f, 0, -15));
    KesPoolDecentralized& b = bullet(t + Vec3(0.1f, 0, -15));
    engine.runSeconds(0.1f, kFrame);
    EXPECT_FALSE(a.sceneObject().activeSelf() && b.sceneObject().activeSelf()) << "the target was hit";
    EXPECT_EQ(player().totalKills(), kills + 1);
    EXPECT_EQ(text(ui().killsText), std::to_string(kills + 1)) << "the HUD shows the kill";
    EXPECT_EQ(activeCopies("Big Bang") - blasts, c.blasts);
    EXPECT_EQ(activeCopies("DamageSound") - sounds, c.damageSounds);
    // Whatever was hit is out of the way of later cases.
    if (target.sceneObject().activeSelf()) target.DeactivateToPool();
  }
}

TEST_F(HazardSceneTest, AShotEnemySpinsAndFallsThenExplodesAgainAtBlastHeightUnlessPassedFirst) {
  quietSpawners();
  engine.runSeconds(0.5f, kFrame);
  auto& enemy = dynamic_cast<ORV_EnemyAirCraftAI&>(place("EnemyPlane", ahead(150) + Vec3(20, 0, 0)));
  engine.frame(kFrame);
  auto* relay = enemy.sceneObject().getComponent<ORV_BulletDamageCallback>();
  ASSERT_NE(relay, nullptr);
  ASSERT_EQ(relay->listener, &enemy);
  auto* controller = enemy.sceneObject().getComponent<ORV_FighterPlaneController>();
  auto* volume = enemy.sceneObject().getComponent<Collider>();
  const Vec3 hitAt = enemy.transform().position();
  const float yaw = enemy.transform().eulerAngles().y;
  enemy.OnBulletHit();
  EXPECT_TRUE(enemy.isDead());
  EXPECT_FALSE(controller->enabled());
  EXPECT_FALSE(volume->enabled);
  EXPECT_LT(enemy.transform().position().y, hitAt.y) << "the first drop comes with the hit";
  EXPECT_EQ(activeCopies("Big Bang"), 1);
  engine.frame(kFrame);
  EXPECT_NE(enemy.transform().eulerAngles().y, yaw) << "the wreck spins";
  EXPECT_NEAR(enemy.transform().position().z, hitAt.z, 1e-3f) << "and no longer flies";

  // 12 units at 50 per second: below 0 after about a quarter of a second, found by the check.
  ASSERT_TRUE(runUntil([&] { return !enemy.sceneObject().activeSelf(); }, 1.0f));
  EXPECT_EQ(activeCopies("Big Bang"), 2);
  bool second = false;
  engine.forEachObject([&](const SceneObject& o) {
    Vec3 p = o.transform().position();
    if (o.name == "Big Bang(Clone)" && o.activeSelf() && std::abs(p.y - 2.23f) < 1e-4f &&
        std::abs(p.x - hitAt.x) < 0.5f && std::abs(p.z - hitAt.z) < 0.5f)
      second = true;
  });
  EXPECT_TRUE(second) << "the second blast stands at the wreck's x and z, at height 2.23";
  EXPECT_EQ(idle("EnemyPlane"), 1);

  // A wreck high above the plane is passed before it comes down: back with no second blast.
  auto& high = dynamic_cast<ORV_EnemyAirCraftAI&>(place("EnemyPlane", ahead(12) + Vec3(0, 60, 0)));
  EXPECT_EQ(&high, &enemy) << "the idle enemy is used again";
  high.OnBulletHit();
  bool low = false;
  ASSERT_TRUE(runUntil(
      [&] {
        engine.forEachObject([&](const SceneObject& o) {
          low = low || (o.name == "Big Bang(Clone)" && o.activeSelf() && std::abs(o.transform().position().y - 2.23f) < 1e-4f &&
                        std::abs(o.transform().position().z - hitAt.z) > 1);
        });
        return !high.sceneObject().activeSelf();
      },
      1.5f));
  EXPECT_GT(high.transform().position().y, 0.0f);
  EXPECT_FALSE(low) << "no second blast";
}

TEST_F(HazardSceneTest, PassedHazardsGoBackToTheirPoolsAndComeBackClean) {
  quietSpawners();
  engine.runSeconds(0.5f, kFrame);
  // One of each, shot (the wall cannot be), then passed.
  auto& enemy = dynamic_cast<ORV_EnemyAirCraftAI&>(place("EnemyPlane", ahead(40) + Vec3(30, 40, 0)));
  auto& spike = dynamic_cast<ORV_SpikeAttack&>(place("Spike", ahead(40) + Vec3(-30, 40, 0)));
  KesPoolDecentralized& wall = place("LaserWall", ahead(40) + Vec3(100, 0, 0));
  engine.frame(kFrame);
  enemy.OnBulletHit();
  spike.OnBulletHit();
  EXPECT_TRUE(spike.isDead());
  EXPECT_FALSE(spike.sceneObject().getComponent<Collider>()->enabled);
  ASSERT_TRUE(runUntil([&] { return !enemy.sceneObject().activeSelf() && !spike.sceneObject().activeSelf() &&
                                    !wall.sceneObject().activeSelf(); },
                       4));
  for (const char* pool : {"EnemyPlane", "Spike", "LaserWall"}) EXPECT_EQ(idle(pool), 1) << pool;
  EXPECT_EQ(activeCopies("Big Bang"), 1) << "only the enemy's hit: nothing exploded on the way back";
  for (KesPoolDecentralized* o : {static_cast<KesPoolDecentralized*>(&enemy), static_cast<KesPoolDecentralized*>(&spike), &wall})
    EXPECT_EQ(o->routineCount(), 0) << o->poolID << " runs nothing in its pool";

  // Reused: alive, volumes on, the enemy's controller on and its steering zeroed, the spike
  // small again and heading for the plane.
  EXPECT_EQ(&place("EnemyPlane", ahead(200)), &enemy);
  EXPECT_FALSE(enemy.isDead());
  auto* controller = enemy.sceneObject().getComponent<ORV_FighterPlaneController>();
  EXPECT_TRUE(controller->enabled());
  EXPECT_EQ(controller->steerDirection, Vec2(0));
  EXPECT_TRUE(enemy.sceneObject().getComponent<Collider>()->enabled);
  EXPECT_EQ(&place("Spike", ahead(200)), &spike);
  EXPECT_FALSE(spike.isDead());
  EXPECT_EQ(spike.movementDirection, Vec3(0, 0, -1));
  EXPECT_GE(spike.movementSpeed, 20.0f);
  EXPECT_LE(spike.movementSpeed, 50.0f);
  EXPECT_EQ(spike.transform().localScale(), Vec3(0.2f));
  EXPECT_TRUE(spike.sceneObject().getComponent<Collider>()->enabled);
  EXPECT_EQ(&place("LaserWall", ahead(200)), &wall);
  EXPECT_EQ(wall.routineCount(), 1) << "a new check";

  // A missile comes back at rest and small, however it left.
  auto& missile = dynamic_cast<ORV_AntiAirAlienMissile&>(place("AntiAirAlienMissile", ahead(300) + Vec3(0, 5, 0)));
  missile.body()->velocity = Vec3(3, 20, 0);
  engine.runSeconds(3.5f, kFrame);
  EXPECT_GT(missile.transform().localScale().x, 1.0f) << "it swells after 2 s";
  ASSERT_TRUE(runUntil([&] { return !missile.sceneObject().activeSelf(); }, 5));
  EXPECT_LT(missile.transform().position().y, -1.0f);
  ASSERT_GT(idle("AntiAirAlienMissile"), 0);
  auto& again = dynamic_cast<ORV_AntiAirAlienMissile&>(place("AntiAirAlienMissile", ahead(300)));
  EXPECT_NE(again.routineCount(), 0);
  EXPECT_EQ(again.transform().localScale(), Vec3(0.2f));
  EXPECT_EQ(again.body()->velocity, Vec3(0));
  EXPECT_EQ(again.body()->angularVelocity, Vec3(0));
}

TEST_F(HazardSceneTest, ThePauseFreezesSpawnersAndScriptedMotionWhilePhysicsMissilesFlyOn) {
  engine.runSeconds(12, kFrame);
  plane().sceneObject().getComponent<Collider>()->enabled = false;  // nothing ends this run
  auto& spike = dynamic_cast<ORV_SpikeAttack&>(place("Spike", ahead(200)));
  auto& wreck = dynamic_cast<ORV_EnemyAirCraftAI&>(place("EnemyPlane", ahead(250) + Vec3(0, 30, 0)));
  KesPoolDecentralized& wall = place("LaserWall", ahead(260));
  wall.sceneObject().getComponent<ORV_LaserWallSweep>()->amplitude = 30;
  auto& missile = dynamic_cast<ORV_AntiAirAlienMissile&>(place("AntiAirAlienMissile", ahead(280) + Vec3(0, 5, 0)));
  missile.body()->velocity = Vec3(0, 25, 0);
  SceneObject& pathObject = SceneObject::create("PathMissile");
  pathObject.transform().setPosition(ahead(270) + Vec3(0, 10, 0));
  auto& path = pathObject.addComponent<ORV_AlienMisslePath>();
  path.Activate();
  engine.runSeconds(0.5f, kFrame);
  wreck.OnBulletHit();

  // The run's pause: channels 0 (the plane, the fighters' flight) and 2 (everything else the
  // hazards move or wait for) stand still.
  KesTimeManager::Instance()[ORV_Time::Player].timeScale = 0;
  KesTimeManager::Instance()[ORV_Time::Other].timeScale = 0;
  auto count = [&] {
    return activeCopies("EnemyPlane") + activeCopies("Spike") + activeCopies("LaserWall") + activeCopies("WeaponRefill");
  };
  const int before = count();
  const Vec3 s0 = spike.transform().position(), w0 = wreck.transform().position(), p0 = path.transform().position();
  const float wallX = wall.transform().position().x, m0 = missile.transform().position().y;
  const Quat spin = spike.transform().rotation();
  engine.runSeconds(1.0f, kFrame);
  EXPECT_GT(missile.transform().position().y, m0 + 5) << "the physics missile flies on";
  engine.runSeconds(9.0f, kFrame);
  EXPECT_EQ(count(), before) << "no spawner sends anything while paused";
  EXPECT_EQ(spike.transform().position(), s0);
  EXPECT_EQ(spike.transform().rotation(), spin);
  EXPECT_NEAR(spike.transform().localScale().x, 1.0f, 1e-4f) << "the grow-in counts engine time";
  EXPECT_EQ(wreck.transform().position(), w0) << "the wreck neither falls";
  EXPECT_TRUE(wreck.sceneObject().activeSelf());
  EXPECT_EQ(path.transform().position(), p0);
  EXPECT_EQ(wall.transform().position().x, wallX) << "the wall's sweep stands";
  EXPECT_FALSE(missile.sceneObject().activeSelf()) << "the missile came down and went back to its pool";

  KesTimeManager::Instance()[ORV_Time::Player].timeScale = 1;
  KesTimeManager::Instance()[ORV_Time::Other].timeScale = 1;
  engine.runSeconds(0.5f, kFrame);
  EXPECT_LT(spike.transform().position().z, s0.z);
  EXPECT_GT(path.transform().position().z, p0.z + 20);
  EXPECT_NE(wall.transform().position().x, wallX);
}

TEST_F(HazardSceneTest, SpawnersPlaceWholeNumberXAtTheStartHeightAndFarEnoughAhead) {
  plane().sceneObject().getComponent<Collider>()->enabled = false;
  const float startY = player().playerPositionY();
  plane().setPosition(plane().position() + Vec3(0, 25, 0));  // flying higher than it started
  std::map<std::string, int> seen;
  std::set<const SceneObject*> active;
  float nearest = 1e9f;
  for (int i = 0; i < 100 * 60; ++i) {
    engine.frame(kFrame);
    engine.forEachObject([&](const SceneObject& o) {
      if (o.name != "EnemyPlane(Clone)" && o.name != "Spike(Clone)" && o.name != "LaserWall(Clone)") return;
      if (!o.activeSelf()) {
        active.erase(&o);
        return;
      }
      if (!active.insert(&o).second) return;
      // First seen at the end of the frame it was sent in.
      Vec3 p = o.transform().position();
      ++seen[o.name];
      EXPECT_GE(p.x, -120.0f) << o.name;
      EXPECT_LE(p.x, 119.0f) << o.name;
      EXPECT_FLOAT_EQ(p.x, std::round(p.x)) << o.name;
      EXPECT_FLOAT_EQ(p.y, startY) << o.name;
      nearest = std::min(nearest, p.z - plane().position().z);
    });
  }
  EXPECT_GT(seen["EnemyPlane(Clone)"], 15);
  EXPECT_GT(seen["Spike(Clone)"], 30);
  EXPECT_GE(seen["LaserWall(Clone)"], 2);
  // The slowest reaction allowed at the speed reached: 100 s in, about 34 units per second.
  EXPECT_GT(nearest, 290.0f);
  EXPECT_GT(ORV_HazardPace::Difficulty(), 0.2f) << "the pace has begun to rise";
}

TEST_F(HazardSceneTest, FlyingIntoEachHazardCrashesTheRun) {
  struct Case {
    const char* pool;
    Vec3 offset;  // from the plane
  };
  for (const Case c : {Case{"EnemyPlane", {2, 0, 20}}, Case{"Spike", {0, 0, 40}},
                       Case{"AntiAirAlienMissile", {0, 0, 10}}, Case{"LaserWall", {10, 0, 40}}}) {
    SCOPED_TRACE(c.pool);
    SetUp();  // a fresh run for each
    quietSpawners();
    engine.runSeconds(0.5f, kFrame);
    Audio::clearHistory();
    KesPoolDecentralized& hazard = place(c.pool, plane().position() + c.offset);
    if (auto* m = dynamic_cast<ORV_AntiAirAlienMissile*>(&hazard)) m->body()->velocity = Vec3(0, 0.9f, -30);
    EXPECT_TRUE(runUntil([&] { return crashed(); }, 3));
    EXPECT_EQ(plays("DamageHit"), 1);
    EXPECT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 4));
  }
}

TEST_F(HazardSceneTest, ALaserWallCanBeFlownRoundOrUnderButNotThrough) {
  struct Case {
    const char* how;
    Vec3 offset;  // of the plane from the wall's centre
    bool crashes;
  };
  for (const Case c : {Case{"round it", {31, 0, 0}, false}, Case{"under its beams", {0, -6, 0}, false},
                       Case{"through the beams", {0, 0, 0}, true}, Case{"into a post", {28, -8, 0}, true}}) {
    SCOPED_TRACE(c.how);
    SetUp();
    quietSpawners();
    engine.runSeconds(0.5f, kFrame);
    Vec3 wallAt = ahead(30);
    place("LaserWall", wallAt);
    plane().setPosition(plane().position() + Vec3(c.offset.x, c.offset.y, 0));
    runUntil([&] { return crashed() || plane().position().z > wallAt.z + 10; }, 3);
    EXPECT_EQ(crashed(), c.crashes);
  }
}

TEST_F(HazardSceneTest, HazardsShotDownCountInTheTallyAfterACrashIntoALaserWall) {
  quietSpawners();
  engine.runSeconds(3.5f, kFrame);  // steering and shooting are accepted
  input.next.screenWidth = 1280;
  input.next.screenHeight = 720;
  // An enemy and a spike straight ahead, shot by the guns with a tap each.
  for (const char* pool : {"EnemyPlane", "Spike"}) {
    SCOPED_TRACE(pool);
    const int kills = player().totalKills();
    KesPoolDecentralized& target = place(pool, ahead(90));
    engine.frame(kFrame);
    tap({640, 200});
    EXPECT_TRUE(runUntil([&] { return player().totalKills() == kills + 1; }, 0.5f));
    EXPECT_TRUE(target.sceneObject().activeSelf()) << "falling, not gone";
    engine.runSeconds(1.5f, kFrame);
  }
  place("LaserWall", ahead(40));
  ASSERT_TRUE(runUntil([&] { return crashed(); }, 3));
  ASSERT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 3.1f));
  ASSERT_TRUE(runUntil([&] { return ui().routineCount() == 1; }, 25)) << "the tally ended";
  const int distance = static_cast<int>(player().totalDistance());
  EXPECT_EQ(text(ui().go_killsText), "2");
  EXPECT_EQ(text(ui().go_scoreText), std::to_string(distance + 20));
}

TEST_F(HazardSceneTest, AnAntiAirBaseStopsWithItsRecycledChunkWhileItsMissilesFinishOnTheirOwn) {
  MQ_MapDecentralized* chunk = antiAirChunk(250);
  ASSERT_NE(chunk, nullptr);
  auto* base = chunk->sceneObject().getComponentInChildren<ORV_AntiAirBase>();
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->missilePts.size(), 4u);
  EXPECT_EQ(activeCopies("AntiAirAlienMissile"), 1) << "the first missile leaves at once";
  engine.runSeconds(2.5f, kFrame);
  const int inFlight = activeCopies("AntiAirAlienMissile");
  EXPECT_GE(inFlight, 2);
  const int made = copies("AntiAirAlienMissile");

  chunk->Deactivate();  // as when the chunk falls behind and goes back to its pool
  EXPECT_EQ(base->routineCount(), 0);
  EXPECT_EQ(activeCopies("AntiAirAlienMissile"), inFlight) << "those in flight fly on";
  ASSERT_TRUE(runUntil([&] { return activeCopies("AntiAirAlienMissile") == 0; }, 10));
  EXPECT_EQ(copies("AntiAirAlienMissile"), made) << "no launch after the chunk went";
  EXPECT_EQ(idle("AntiAirAlienMissile"), made);
}

TEST_F(HazardSceneTest, ABaseHoldsItsFireWhileThePlaneIsCloserThanTheReactionDistance) {
  ASSERT_NE(antiAirChunk(50), nullptr);
  engine.runSeconds(3, kFrame);
  EXPECT_EQ(activeCopies("AntiAirAlienMissile"), 0);
}

// A new player, played by a script: it looks ten times a second, steers at random (a new tilt
// every 0.3 to 1.5 s), taps now and then and whenever a hazard is lined up ahead, and steers
// hard away from a hazard in its line less than 1.6 s ahead. Scenery is left out (its own tests
// cover it): these runs meet the hazards alone.
TEST_F(HazardSceneTest, AScriptedNewPlayerWhoDodgesWhatIsInItsLineOutlivesTheFirstMinute) {
  constexpr int kRuns = 8;
  int survivors = 0, kills = 0;
  for (int seed = 1; seed <= kRuns; ++seed) {
    SCOPED_TRACE(seed);
    Random::seed(static_cast<std::uint64_t>(seed));
    SetUp();
    Physics::setLayerCollision(layers::kWorldObstacle, layers::kPlayer, false);
    input.next.screenWidth = 1280;
    input.next.screenHeight = 720;
    std::srand(static_cast<unsigned>(seed));
    auto frand = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
    float nextSteer = engine.time(), nextTap = engine.time();
    bool held = false;
    input.pointer(false, {640, 200});
    const float start = engine.time(), end = start + 60;  // the engine's clock runs on across runs
    // The x offset of the nearest hazard in the plane's line within `seconds` at 70 units per
    // second, or NAN.
    auto inLine = [&](float seconds) {
      Vec3 p = plane().position();
      float threat = NAN, nearest = 1e9f;
      engine.forEachObject([&](const SceneObject& o) {
        float half = o.name == "LaserWall(Clone)" ? 31.0f
                     : o.name == "EnemyPlane(Clone)" || o.name == "Spike(Clone)" || o.name == "AntiAirAlienMissile(Clone)"
                         ? 5.0f
                         : 0.0f;
        if (half == 0 || !o.activeInHierarchy()) return;
        Vec3 q = o.transform().position();
        float dz = q.z - p.z;
        if (dz < 0 || dz > 70 * seconds || std::abs(q.x - p.x) > half + 3 || std::abs(q.y - p.y) > 8 || dz > nearest) return;
        nearest = dz;
        threat = q.x - p.x;
      });
      return threat;
    };
    float threat = NAN, aim = NAN;
    for (int frame = 0; engine.time() < end && !crashed(); ++frame) {
      if (frame % 6 == 0) {
        threat = inLine(1.6f);
        aim = inLine(6.0f);
      }
      if (!std::isnan(threat)) {
        input.next.acceleration = {threat > 0 ? -0.2f : 0.2f, 0, -1};  // tilting right steers right
        nextSteer = engine.time() + 0.3f;
      } else if (engine.time() >= nextSteer) {
        input.next.acceleration = {(frand() * 2 - 1) * 0.2f, 0, -1};
        nextSteer = engine.time() + 0.3f + frand() * 1.2f;
      }
      if (held) {
        input.pointer(false, {640, 200});
        held = false;
      } else if (engine.time() >= nextTap || std::abs(aim) < 3) {
        input.pointer(true, {640, 200});
        held = true;
        nextTap = engine.time() + 0.2f + frand() * 0.5f;
      }
      engine.frame(kFrame);
    }
    std::string what = "scenery";
    float closest = 12;
    engine.forEachObject([&](const SceneObject& o) {
      float d = glm::length(o.transform().position() - plane().position());
      if (o.activeInHierarchy() && o.name.find("(Clone)") != std::string::npos && o.name != "Big Bang(Clone)" &&
          o.name.find("Sound") == std::string::npos && d < closest) {
        closest = d;
        what = o.name;
      }
    });
    if (crashed())
      std::printf("run %d crashed %.1f s in, near %s\n", seed, engine.time() - start, what.c_str());
    else
      ++survivors;
    kills += player().totalKills();
  }
  EXPECT_GT(kills, kRuns) << "its taps bring hazards down";
  // A script is not a player: it dodges late and sometimes into a fighter's weave.
  EXPECT_GE(survivors, kRuns / 2);
}

}  // namespace
}  // namespace contrail::testing
