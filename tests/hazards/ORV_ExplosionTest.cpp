// Pooled blasts and one-shot sounds: how long they live and what they take from the pools.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "content/scenes/GameProps.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolDataManager.h"
#include "framework/KesPoolManager.h"
#include "hazards/ORV_Explosion.h"
#include "hazards/ORV_Sound.h"
#include "platform/audio/AudioSource.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

// Registers the blast and its sound as pools and puts the player at z = 100, the line that decides
// whether a blast counts as ahead or behind.
class ExplosionTest : public EngineTest {
 protected:
  void SetUp() override {
    startEmptyScene();
    auto& pools = SceneObject::create("Pools").addComponent<KesPoolDataManager>();
    pools.registerThem = {&props::makeExplosionTemplate(), &props::makeExplosionSoundTemplate()};
    SceneObject& plane = SceneObject::create("Player");
    plane.transform().setPosition({0, 12, 100});
    plane.addComponent<ORV_Player>();
    engine.frame(kFrame);
  }
  // The result is dereferenced unchecked, so the id must be one that SetUp registered.
  static KesPool& pool(const char* id) { return *KesPoolManager::Instance().findPool(id); }
  static KesPoolDecentralized& blastAt(Vec3 at) {
    KesPoolDecentralized* b = KesPoolManager::Instance().GetFromPool("Big Bang");
    // Set before Activate, which starts the sound and the checks that compare this place with the
    // plane's.
    b->transform().setPosition(at);
    b->Activate();
    return *b;
  }
  /// Seconds until `o` is inactive, at most `limit`.
  float lifetime(const KesPoolDecentralized& o, float limit) {
    float t0 = engine.time();
    while (o.sceneObject().activeSelf() && engine.time() - t0 < limit) engine.frame(kFrame);
    return engine.time() - t0;
  }
};

TEST_F(ExplosionTest, ABlastAheadLastsFourSecondsAndOneBehindGoesAtTheFirstCheck) {
  KesPoolDecentralized& ahead = blastAt({0, 12, 300});
  EXPECT_EQ(pool("ExplosionSound").idleCount(), 0) << "its sound is playing";
  // The limit of 6 lies well above 4, so a blast that never ended would fail the check instead of
  // passing by timeout.
  EXPECT_NEAR(lifetime(ahead, 6), 4.0f, 2 * kFrame);
  EXPECT_EQ(pool("Big Bang").idleCount(), 1);
  EXPECT_EQ(ahead.routineCount(), 0) << "nothing runs in the pool";

  KesPoolDecentralized& behind = blastAt({0, 12, 50});
  EXPECT_EQ(&behind, &ahead) << "the idle blast is used again";
  float t = lifetime(behind, 1);
  // At z = 50 it is already behind the plane, so the first check, 0.1 to 0.2 s after activation,
  // ends it long before the four seconds are up.
  EXPECT_GE(t, 0.1f - kFrame);
  EXPECT_LE(t, 0.2f + kFrame);
  EXPECT_EQ(pool("Big Bang").idleCount(), 1) << "returned once, though two routines could return it";
}

TEST_F(ExplosionTest, EachBlastTakesOneSoundThatReturnsAfterItsClip) {
  KesPoolDecentralized& a = blastAt({0, 12, 300});
  blastAt({5, 12, 300});
  auto* sound = KesPoolManager::Instance().findPool("ExplosionSound");
  EXPECT_EQ(sound->idleCount(), 0);
  engine.frame(kFrame);
  // Find one of the sounds: the active copies of the template.
  ORV_Sound* s = nullptr;
  engine.forEachObject([&](SceneObject& o) {
    if (o.name == "ExplosionSound(Clone)" && o.activeSelf() && !s) s = o.getComponent<ORV_Sound>();
  });
  ASSERT_NE(s, nullptr);
  // The expected time is read from the clip itself, so changing the sound does not break the test.
  float clip = s->sceneObject().getComponent<AudioSource>()->clip->length();
  EXPECT_TRUE(s->sceneObject().getComponent<AudioSource>()->isPlaying());
  // One frame was stepped before the measurement began, so it is added back before comparing with
  // the clip length.
  EXPECT_NEAR(lifetime(*s, 3) + kFrame, clip, 2 * kFrame);
  // A little extra time lets the other blast's sound finish too before the idle ones are counted.
  engine.runSeconds(0.1f, kFrame);
  EXPECT_EQ(sound->idleCount(), 2) << "both sounds back, one per blast";
  EXPECT_TRUE(a.sceneObject().activeSelf()) << "the blasts outlast their sounds";
}

}  // namespace
}  // namespace contrail::testing
