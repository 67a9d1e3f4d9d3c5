// The run, played through the real "Gamescene": crashes, refills, pause, the game over and the
// tally, with scripted input.
#include "GameSceneFixture.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "flight/ORV_BaseInput.h"
#include "flight/ORV_FighterShooter.h"
#include "flight/ORV_InputController.h"
#include "content/sounds/Sounds.h"
#include "framework/KesTime.h"
#include "platform/audio/AudioSource.h"

namespace contrail::testing {
namespace {

// The nearest solid of the world's chunks at least `ahead` units in front of the plane whose
// box spans the flight height; its centre in world space.
bool chunkObstacleAhead(const Transform& plane, float ahead, Vec3& centre) {
  float best = std::numeric_limits<float>::max();
  for (Collider* c : Registered<Collider>::all()) {
    const SceneObject& o = c->sceneObject();
    auto* box = dynamic_cast<BoxCollider*>(c);
    if (!box || o.layer != layers::kWorldObstacle || !o.activeInHierarchy()) continue;
    if (o.name == "Fan" || o.name == "Block") continue;  // moving scenery
    Vec3 at = o.transform().transformPoint(box->center);
    float half = 0.5f * box->size().y * o.transform().lossyScale().y;
    float dz = at.z - plane.position().z;
    if (dz < ahead || at.y - half > plane.position().y - 2 || at.y + half < plane.position().y + 2) continue;
    if (std::abs(at.x) > 150) continue;
    if (dz < best) {
      best = dz;
      centre = at;
    }
  }
  return best < std::numeric_limits<float>::max();
}

// The music object plays the process's one music clip (made only when a device asks for it).
TEST_F(GameSceneTest, TheMusicObjectPlaysTheSharedLoopOnAwake) {
  SceneObject* music = engine.find("_BgMusic");
  ASSERT_NE(music, nullptr);
  auto* source = music->getComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, sounds::musicLoop());
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->playOnAwake);
}

TEST_F(GameSceneTest, FlyingIntoAChunkObstacleCrashesTheRunIntoTheGameOver) {
  engine.runSeconds(4.0f, kFrame);
  Vec3 target(0);
  ASSERT_TRUE(chunkObstacleAhead(plane(), 60, target));
  plane().setPosition({target.x, plane().position().y, plane().position().z});
  SceneObject* music = engine.find("_BgMusic");
  ASSERT_NE(music, nullptr);
  Audio::clearHistory();

  ASSERT_TRUE(runUntil([&] { return crashed(); }, 20)) << "never reached the obstacle at z " << target.z;
  const float crashAt = engine.time();
  EXPECT_FALSE(music->activeSelf()) << "the music stops";
  EXPECT_EQ(plays("DamageHit"), 1);
  auto* body = plane().sceneObject().getComponent<PhysicsBody>();
  EXPECT_FALSE(body->isKinematic) << "the wreck falls under physics";
  EXPECT_FALSE(plane().sceneObject().getComponent<ORV_FighterPlaneController>()->enabled());
  const int shots = player().currentShotsAvailable;
  tap({640, 200});
  EXPECT_EQ(activeCopies("Bullet_1"), 0) << "the wreck fires no more";
  EXPECT_EQ(player().currentShotsAvailable, shots);

  // The wreck explodes near the ground, the camera pulls back, and the game over comes 3 s on.
  ASSERT_TRUE(runUntil([&] { return activeCopies("Big Bang") > 0; }, 3));
  EXPECT_LT(plane().position().y, 5.0f);
  EXPECT_TRUE(body->isKinematic) << "the wreck stops where it exploded";
  EXPECT_EQ(plays("Explosion"), 1);
  ASSERT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 3));
  EXPECT_NEAR(engine.time() - crashAt, 3.0f, 2 * kFrame);
  EXPECT_TRUE(ui().gameOverGroup->activeInHierarchy());
  EXPECT_FALSE(ui().pauseBtn->sceneObject().activeInHierarchy());
  EXPECT_NEAR(player().smoothFollow->distance, 25.0f, 0.5f);
  engine.runSeconds(1.1f, kFrame);
  EXPECT_FLOAT_EQ(player().smoothFollow->distance, 141.07f);
  EXPECT_FLOAT_EQ(player().smoothFollow->height, 168.7f);
}

TEST_F(GameSceneTest, TwoObstaclesInOneStepMakeOneCrash) {
  engine.runSeconds(0.5f, kFrame);
  Vec3 p = plane().position();
  // Side by side across the nose, both reached by the same physics step.
  obstacle(p + Vec3(-1.2f, 0, 3), {2, 6, 1});
  obstacle(p + Vec3(1.2f, 0, 3), {2, 6, 1});
  Audio::clearHistory();
  ASSERT_TRUE(runUntil([&] { return crashed(); }, 2));
  engine.runSeconds(4.0f, kFrame);
  ASSERT_TRUE(ORV_InGameUI::isGameOver);
  EXPECT_EQ(plays("DamageHit"), 1);
  EXPECT_EQ(plays("Explosion"), 1);
  EXPECT_EQ(KesPoolManager::Instance().findPool("Big Bang")->idleCount() + activeCopies("Big Bang"), 1)
      << "one blast was ever made";
  // One game-over call runs one tally beside the gauge routine.
  EXPECT_EQ(ui().routineCount(), 2);
}

TEST_F(GameSceneTest, ARefillTouchedAfterTheCrashStillRefills) {
  engine.runSeconds(0.5f, kFrame);
  for (int i = 0; i < 10; ++i) player().ConsumeShot();
  obstacle(plane().position() + Vec3(0, 0, 3), {4, 6, 1});
  ASSERT_TRUE(runUntil([&] { return crashed(); }, 2));
  ASSERT_EQ(player().currentShotsAvailable, 40);

  KesPoolDecentralized* pickup = KesPoolManager::Instance().GetFromPool("WeaponRefill");
  ASSERT_NE(pickup, nullptr);
  pickup->transform().setPosition(plane().position() + Vec3(0, 0, 1));
  pickup->Activate();
  Audio::clearHistory();
  ASSERT_TRUE(runUntil([&] { return plays("RefillChime") > 0; }, 0.5f));
  const float touched = engine.time();
  ASSERT_TRUE(runUntil([&] { return player().currentShotsAvailable == 50; }, 4));
  EXPECT_NEAR(engine.time() - touched, 3.0f, 2 * kFrame);
  EXPECT_EQ(ui().weaponStatusTarget(), Vec3(1, 1, 1));
  EXPECT_TRUE(crashed()) << "the pickup did not end the crash";
}

TEST_F(GameSceneTest, PausingAfterTheCrashDelaysNeitherTheTumbleNorTheGameOver) {
  engine.runSeconds(0.5f, kFrame);
  obstacle(plane().position() + Vec3(0, 0, 3), {4, 6, 1});
  ASSERT_TRUE(runUntil([&] { return crashed(); }, 2));
  const float crashAt = engine.time();
  engine.runSeconds(0.5f, kFrame);
  click("PauseButton");
  ASSERT_TRUE(ORV_InGameUI::isPaused);
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::Player].timeScale, 0.0f);
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::Other].timeScale, 0.0f);
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::UI].timeScale, 1.0f);
  ASSERT_TRUE(runUntil([&] { return activeCopies("Big Bang") > 0; }, 2)) << "the wreck fell while paused";
  ASSERT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 3));
  EXPECT_NEAR(engine.time() - crashAt, 3.0f, 2 * kFrame);
  EXPECT_FALSE(ORV_InGameUI::isPaused) << "the game over takes the pause screen away";
  EXPECT_FALSE(ui().pauseScreenGroup->activeInHierarchy());
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::Player].timeScale, 1.0f);
  pressKey(Key::Escape);
  EXPECT_FALSE(ORV_InGameUI::isPaused) << "no pause during the game over";
}

TEST_F(GameSceneTest, EscapePausesOnlyOnceInputIsAcceptedAndThePauseScreenResumes) {
  engine.runSeconds(1.0f, kFrame);
  pressKey(Key::Escape);
  EXPECT_FALSE(ORV_InGameUI::isPaused) << "Escape in the first 3 s does nothing";
  engine.runSeconds(2.5f, kFrame);
  pressKey(Key::Escape);
  ASSERT_TRUE(ORV_InGameUI::isPaused);
  EXPECT_TRUE(ui().pauseScreenGroup->activeInHierarchy());
  EXPECT_FALSE(ui().pauseBtn->sceneObject().activeInHierarchy());

  // Gameplay stands still; the camera's settling and the screen go on.
  float z = plane().position().z, distance = player().totalDistance();
  engine.runSeconds(1.0f, kFrame);
  EXPECT_EQ(plane().position().z, z);
  EXPECT_EQ(player().totalDistance(), distance);

  click("ResumeButton");
  EXPECT_FALSE(ORV_InGameUI::isPaused);
  EXPECT_TRUE(ui().pauseBtn->sceneObject().activeInHierarchy());
  engine.runSeconds(0.5f, kFrame);
  EXPECT_GT(plane().position().z, z + 5);
}

TEST_F(GameSceneTest, LeavingFromThePauseScreenStartsAFreshRunWithTheChannelsRunning) {
  engine.runSeconds(3.5f, kFrame);
  pressKey(Key::Escape);
  ASSERT_TRUE(ORV_InGameUI::isPaused);
  click("NewGameButton");
  ASSERT_TRUE(runUntil([&] { return engine.currentSceneName() == "LoadingScene"; }, 1));
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::Player].timeScale, 1.0f);
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::Other].timeScale, 1.0f);
  ASSERT_TRUE(runUntil([&] { return engine.currentSceneName() == "Gamescene"; }, 2));
  engine.frame(kFrame);
  EXPECT_FALSE(ORV_InGameUI::isPaused);
  EXPECT_LT(player().totalDistance(), 0.01f) << "a new player";
  float z = plane().position().z;
  engine.runSeconds(0.5f, kFrame);
  EXPECT_GT(plane().position().z, z + 5);
}

TEST_F(GameSceneTest, TapsShootFromBothGunsWhileTheMagazineLastsAndTheGaugeFollows) {
  engine.runSeconds(3.2f, kFrame);
  EXPECT_EQ(ui().weaponStatusTarget(), Vec3(1, 1, 1)) << "the gauge shows the full magazine";
  const Vec2 low(640, 200), top(640, 600);  // 28 % and 83 % of the height
  Audio::clearHistory();
  tap(low);
  EXPECT_EQ(plays("Shot"), 1);
  EXPECT_EQ(activeCopies("Bullet_1"), 2) << "one bullet per gun";
  EXPECT_EQ(player().currentShotsAvailable, 49);
  tap(top);
  EXPECT_EQ(player().currentShotsAvailable, 49) << "the top quarter never shoots";

  // The gauge eases toward shots left / magazine.
  for (int i = 0; i < 9; ++i) tap(low);
  EXPECT_EQ(player().currentShotsAvailable, 40);
  engine.runSeconds(0.5f, kFrame);
  EXPECT_NEAR(ui().killsStatus->localScale().x, 0.8f, 0.01f);

  // Bullets fly 600 units a second and are back in the pool 2 s after they left.
  engine.runSeconds(2.0f, kFrame);
  EXPECT_EQ(activeCopies("Bullet_1"), 0);
}

TEST_F(GameSceneTest, ABulletIntoAnObstacleLeavesABlastAndOwnBulletsNeverTouchThePlane) {
  engine.runSeconds(3.2f, kFrame);
  Vec3 p = plane().position();
  obstacle(p + Vec3(0, 0, 200), {20, 20, 2});
  // A refill pickup in the line of fire does not stop a bullet.
  KesPoolDecentralized* pickup = KesPoolManager::Instance().GetFromPool("WeaponRefill");
  pickup->transform().setPosition(p + Vec3(1.1f, -0.1f, 100));
  pickup->Activate();
  tap({640, 200});
  ASSERT_TRUE(runUntil([&] { return activeCopies("Big Bang") > 0; }, 1));
  engine.runSeconds(0.1f, kFrame);
  EXPECT_FALSE(crashed()) << "the plane's own bullets never hit it";
  EXPECT_EQ(activeCopies("Bullet_1"), 0) << "both returned at the obstacle";
  EXPECT_EQ(activeCopies("Big Bang"), 2);
  EXPECT_TRUE(pickup->sceneObject().activeSelf());
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

TEST_F(GameSceneTest, AnUnsteeredRunCrashesAndTheTallyEndsOnTheRunsNumbers) {
  // No input at all: the plane flies straight until something in its line ends the run.
  ASSERT_TRUE(runUntil([&] { return crashed(); }, 180)) << "nothing stood in the flight line for 3 minutes";
  const float crashAt = engine.time();
  EXPECT_GT(crashAt, 5.0f) << "the start stretch is clear";
  const int distance = static_cast<int>(player().totalDistance());
  const int kills = player().totalKills();
  EXPECT_EQ(text(ui().distanceText), std::to_string(distance)) << "the HUD showed the whole distance";
  ASSERT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 3.1f));
  // The tally: 1 s, counting within 5 s a phase, a few half-second pauses.
  ASSERT_TRUE(runUntil([&] { return ui().routineCount() == 1; }, 25)) << "the tally ended";
  EXPECT_EQ(text(ui().go_distanceText), std::to_string(distance));
  EXPECT_EQ(text(ui().go_killsText), std::to_string(kills));
  EXPECT_EQ(text(ui().go_scoreText), std::to_string(distance + 10 * kills));
  EXPECT_EQ(text(ui().go_ScoreSrcText), "");
  EXPECT_EQ(text(ui().distanceText), "0") << "counted down from the HUD";

  // New game from the game-over screen.
  click("NewGameButton");
  ASSERT_TRUE(runUntil([&] { return engine.currentSceneName() == "Gamescene" && ORV_InGameUI::Instance; }, 2));
  engine.frame(kFrame);
  EXPECT_FALSE(ORV_InGameUI::isGameOver);
  EXPECT_FALSE(ui().gameOverGroup->activeSelf());
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

// Every solid of the world that stands at the flight height, with its x extent.
struct Solid {
  const Collider* collider;
  float z, x0, x1;
};
std::vector<Solid> solidsAtFlightHeight(float height) {
  std::vector<Solid> out;
  for (Collider* c : Registered<Collider>::all()) {
    auto* box = dynamic_cast<BoxCollider*>(c);
    SceneObject& o = c->sceneObject();
    if (!box || o.layer != layers::kWorldObstacle || !o.activeInHierarchy()) continue;
    Vec3 at = o.transform().transformPoint(box->center);
    Vec3 s = glm::abs(box->size() * o.transform().lossyScale());
    if (at.y - s.y / 2 > height + 1 || at.y + s.y / 2 < height - 1) continue;
    float half = 0.5f * std::max(s.x, s.z);  // turned about y by the scatter: the wider side
    out.push_back({c, at.z, at.x - half, at.x + half});
  }
  return out;
}

TEST_F(GameSceneTest, ObstaclesComeIntoViewFarAheadAndTheStartIsClearUntilSteeringIsLongAccepted) {
  // A plane that passes through everything, so that a minute of the world goes by it.
  plane().sceneObject().getComponent<BoxCollider>()->enabled = false;
  const float height = plane().position().y;
  std::set<const Collider*> seen;
  float nearestAppearance = std::numeric_limits<float>::max(), firstInLine = std::numeric_limits<float>::max();
  for (const Solid& s : solidsAtFlightHeight(height)) seen.insert(s.collider);
  for (const Solid& s : solidsAtFlightHeight(height))
    if (s.x0 < 3 && s.x1 > -3) firstInLine = std::min(firstInLine, s.z);
  const float start = engine.time();
  while (engine.time() - start < 60) {
    engine.frame(kFrame);
    const float z = plane().position().z;
    std::set<const Collider*> now;
    for (const Solid& s : solidsAtFlightHeight(height)) {
      now.insert(s.collider);
      if (!seen.count(s.collider)) nearestAppearance = std::min(nearestAppearance, s.z - z);
      if (s.x0 < 3 && s.x1 > -3 && s.z > z) firstInLine = std::min(firstInLine, s.z);
    }
    seen = std::move(now);
  }
  // The newest chunk joins beyond the end of the fog (265 from the camera, 10 behind the plane).
  EXPECT_GT(nearestAppearance, 255.0f);
  // 24 units a second: nothing in the line before 3 s of no input and 3 s more to steer.
  EXPECT_GT(firstInLine, 6 * 24.0f);
}

}  // namespace
}  // namespace contrail::testing

namespace contrail::testing {
namespace {

class DesktopGameSceneTest : public GameSceneTest {
 protected:
  void SetUp() override {
    ORV_InputController::useDesktopControls = true;
    GameSceneTest::SetUp();
  }
  void TearDown() override {
    ORV_InputController::useDesktopControls = false;
    GameSceneTest::TearDown();
  }
};

TEST_F(DesktopGameSceneTest, DivingIntoTheGroundWithTheDesktopControlsCrashes) {
  engine.runSeconds(3.1f, kFrame);
  ASSERT_NE(dynamic_cast<ORV_DesktopController*>(
                plane().sceneObject().getComponent<ORV_InputController>()->source()),
            nullptr);
  input.press(Key::W);  // nose down
  ASSERT_TRUE(runUntil([&] { return crashed(); }, 5)) << "at height " << plane().position().y;
  EXPECT_LT(plane().position().y, 1.5f);
  EXPECT_GT(plane().position().y, -1.0f);
}

}  // namespace
}  // namespace contrail::testing
