// Bullets and refill pickups from their pools, in an empty scene with the game's templates.
#include <gtest/gtest.h>

#include <set>

#include "EngineTest.h"
#include "content/scenes/GameProps.h"
#include "content/world/Layers.h"
#include "flight/ORV_BulletDamageCallback.h"
#include "flight/ORV_CollisionsManager.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "flight/ORV_WeaponRefillGenerator.h"
#include "framework/KesPoolDataManager.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "ui/ORV_InGameUI.h"

namespace contrail::testing {
namespace {

// Takes bullets and pickups from real pools and steps the engine at this fixed frame length, so
// distances and times can be checked to within a frame or two. SetUp fills the pools, places a
// plane and runs one frame before a test takes anything. A test then launches objects with take(),
// puts target() boxes in their way, and reads the result from positions, active flags,
// activeBlasts() or a HitCounter. The crash test builds a second plane of its own beside the one
// from SetUp.
constexpr float kFrame = 1.0f / 60;

// Stands in for whatever owns a target. The relay keeps a plain pointer to it, so it has to
// outlive the relay's last contact.
struct HitCounter : iORV_BulletDamageCallback {
  int hits = 0;
  void OnBulletHit() override { ++hits; }
};

class PooledFlightTest : public EngineTest {
 protected:
  Transform* plane = nullptr;
  void SetUp() override {
    startEmptyScene();
    prepareChannels();
    auto& pools = SceneObject::create("Pools").addComponent<KesPoolDataManager>();
    pools.registerThem = {&props::makeBulletTemplate(), &props::makeExplosionTemplate(),
                          &props::makeExplosionSoundTemplate(), &props::makeRefillTemplate()};
    SceneObject& p = SceneObject::create("Player");
    p.transform().setPosition({0, 12, 0});
    p.addComponent<ORV_Player>();
    plane = &p.transform();
    engine.frame(kFrame);
  }
  // Sets the position before Activate(), so the object's life begins where the test wants it. The
  // pool's answer is used without a null check, so id must name one of the templates registered in
  // SetUp.
  static KesPoolDecentralized& take(const char* id, Vec3 at) {
    KesPoolDecentralized* o = KesPoolManager::Instance().GetFromPool(id);
    o->transform().setPosition(at);
    o->Activate();
    return *o;
  }
  SceneObject& target(Vec3 at, const char* tag) {
    SceneObject& o = SceneObject::create("Target");
    o.tag = tag;
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(Vec3(10));
    return o;
  }
  // Each match adds one to the sum. Blasts that have gone back to the pool still exist but are
  // inactive, so activeSelf() keeps them out of the count.
  int activeBlasts() const {
    int n = 0;
    engine.forEachObject([&](SceneObject& o) { n += o.name == "Big Bang(Clone)" && o.activeSelf(); });
    return n;
  }
};

// At 600 units a second a bullet moves 10 units a frame, so the tolerance of 11 allows for one
// frame more or less.
TEST_F(PooledFlightTest, ABulletFlies1200UnitsInTwoSecondsAndStartsAFreshLifeWhenReused) {
  KesPoolDecentralized& b = take("Bullet_1", {0, 50, 0});
  EXPECT_EQ(b.sceneObject().name, "Bullet_1(Clone)");
  engine.runSeconds(1.0f, kFrame);
  EXPECT_NEAR(b.transform().position().z, 600.0f, 11.0f);
  engine.runSeconds(1.0f, kFrame);
  EXPECT_FALSE(b.sceneObject().activeSelf());
  EXPECT_NEAR(b.transform().position().z, 1200.0f, 11.0f);
  KesPoolDecentralized& again = take("Bullet_1", {0, 50, 0});
  // Without this the rest would prove nothing about reuse: it must be the same object, whose first
  // two seconds are already spent. After 1.5 s of its second life it should be at 600 * 1.5 = 900.
  ASSERT_EQ(&again, &b);
  engine.runSeconds(1.5f, kFrame);
  EXPECT_TRUE(b.sceneObject().activeSelf()) << "a fresh two seconds";
  EXPECT_NEAR(b.transform().position().z, 900.0f, 11.0f);
}

TEST_F(PooledFlightTest, WhatABulletTouchesDecidesTheBlastAndTheRelayCountsOnlyPooledBullets) {
  struct Case {
    const char* tag;
    int blasts;
  };
  for (Case c : {Case{"Untagged", 1}, Case{"Enemy", 0}, Case{"WeaponRefill", 0}}) {
    SceneObject& t = target({0, 50, 100}, c.tag);
    HitCounter counter;
    t.addComponent<ORV_BulletDamageCallback>().listener = &counter;
    KesPoolDecentralized& b = take("Bullet_1", {0, 50, 0});
    // The target is 100 units off, about 0.17 s of flight, so the hit is over well within this
    // half second while a blast is still there to be counted.
    engine.runSeconds(0.5f, kFrame);
    EXPECT_FALSE(b.sceneObject().activeSelf()) << c.tag;
    EXPECT_EQ(activeBlasts(), c.blasts) << c.tag;
    EXPECT_EQ(counter.hits, 1) << c.tag;
    // The target goes before the counter its relay points to leaves scope, and before the next
    // case puts another target in the same place.
    destroyNow(t);
    // A blast left over from the untagged case would otherwise be counted in the next one, which
    // expects none.
    engine.runSeconds(4.5f, kFrame);  // blasts run out
  }
  // The template's own name is not a bullet in play.
  SceneObject& t = target({0, 50, 100}, "Enemy");
  HitCounter counter;
  t.addComponent<ORV_BulletDamageCallback>().listener = &counter;
  SceneObject& impostor = SceneObject::create("Bullet_1");
  // Placed right at the target's centre, so the zero below cannot come from a miss.
  impostor.transform().setPosition({0, 50, 100});
  impostor.addComponent<PhysicsBody>().isKinematic = true;
  impostor.addComponent<BoxCollider>().isTrigger = true;
  engine.runSeconds(0.1f, kFrame);
  EXPECT_EQ(counter.hits, 0);
}

TEST_F(PooledFlightTest, RefillsComeEvery10To30SecondsOfRunningTime600AheadAtWholeXAndLeaveOncePassed) {
  auto& generator = SceneObject::create("Generator").addComponent<ORV_WeaponRefillGenerator>();
  (void)generator;
  engine.frame(kFrame);
  std::vector<float> drops;
  std::set<const SceneObject*> known;
  // Has to run after every frame: a new pickup's distance is measured against where the plane is
  // now, and its drop time is the engine time of the frame it is first seen in.
  auto watch = [&] {
    engine.forEachObject([&](SceneObject& o) {
      if (o.name != "WeaponRefill(Clone)" || !o.activeSelf() || known.count(&o)) return;
      known.insert(&o);
      Vec3 at = o.transform().position();
      if (at.z > 300) {  // not the first one, which the player puts 200 ahead
        drops.push_back(engine.time());
        EXPECT_NEAR(at.z - plane->position().z, 600.0f, 1e-3f);
        EXPECT_EQ(at.x, std::round(at.x));
        EXPECT_GE(at.x, -120.0f);
        EXPECT_LE(at.x, 119.0f);
        EXPECT_EQ(at.y, 12.0f);
      }
    });
    // The set only keeps active pickups, so a reused one counts again.
    for (auto it = known.begin(); it != known.end();) it = (*it)->activeSelf() ? std::next(it) : known.erase(it);
  };
  float paused = 0;
  // 200 s less the 20 s pause leaves 180 s of running time; with gaps of 30 s at the longest, that
  // is ample for the four drops asked for below.
  for (int i = 0; i < 60 * 200; ++i) {
    // Pause for 20 s from 50 s on: no pickups and no waiting counted.
    bool pause = engine.time() > 50 && engine.time() < 70;
    // Only this channel stops. The engine's own clock, which stamps the drops, runs on through the
    // pause.
    KesTimeManager::Instance()[ORV_Time::Other].timeScale = pause ? 0.0f : 1.0f;
    if (pause) paused += kFrame;
    engine.frame(kFrame);
    watch();
  }
  ASSERT_GE(drops.size(), 4u);
  for (size_t i = 1; i < drops.size(); ++i) {
    float gap = drops[i] - drops[i - 1];
    // A gap across the pause holds 20 s that the generator did not count: drops at 45 s and 85 s
    // are 40 s apart by the engine's clock but 20 s of running time.
    bool spansPause = drops[i - 1] < 50 && drops[i] > 70;
    if (spansPause) gap -= 20;
    EXPECT_GE(gap, 10.0f - 2 * kFrame) << i;
    EXPECT_LE(gap, 30.0f + 2 * kFrame) << i;
  }

  // A pickup the plane has passed goes back 0.1 to 0.2 s later.
  KesPoolDecentralized& passed = take("WeaponRefill", plane->position() + Vec3(0, 0, -1));
  // The loop gives up after a second, so a pickup that never leaves fails the upper limit instead
  // of hanging the test.
  float t0 = engine.time();
  while (passed.sceneObject().activeSelf() && engine.time() - t0 < 1) engine.frame(kFrame);
  EXPECT_GE(engine.time() - t0, 0.1f - kFrame);
  EXPECT_LE(engine.time() - t0, 0.2f + kFrame);
}

TEST_F(PooledFlightTest, TheMinimalCrashHandlerActsOnTheFirstContactOnly) {
  SceneObject& p = SceneObject::create("Other plane");
  // 100 units to the side of the plane from SetUp, so the targets below are in this one's path
  // alone.
  p.transform().setPosition({100, 12, 0});
  auto& controller = p.addComponent<ORV_FighterPlaneController>();
  auto& body = p.addComponent<PhysicsBody>();
  // Starts out kinematic so that the check below can tell that the crash handed the body over to
  // physics.
  body.isKinematic = true;
  p.addComponent<BoxCollider>().isTrigger = true;
  auto& crash = p.addComponent<ORV_CollisionsManager>();
  SceneObject& ui = SceneObject::create("UI");
  ui.addComponent<ORV_InGameUI>();
  engine.frame(kFrame);
  target({100, 12, 10}, "WeaponRefill");  // even a pickup crashes this one
  // The two targets are 6 units apart, so the second contact falls within the 2 s run, after the
  // handler should have switched itself off.
  target({100, 12, 16}, "Untagged");  // met 0.6 s later
  engine.runSeconds(2.0f, kFrame);
  EXPECT_FALSE(crash.enabled());
  EXPECT_FALSE(controller.enabled());
  EXPECT_FALSE(body.isKinematic);
  engine.runSeconds(2.5f, kFrame);
  EXPECT_TRUE(ORV_InGameUI::isGameOver);
  // One game-over call: one tally beside the gauge routine.
  EXPECT_EQ(ORV_InGameUI::Instance->routineCount(), 2);
}

}  // namespace
}  // namespace contrail::testing
