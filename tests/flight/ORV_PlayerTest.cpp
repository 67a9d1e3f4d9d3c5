// The player's run state: speed growth and distance on channel 0, and a crash near the ground.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "content/scenes/GameProps.h"
#include "content/scenes/GameScreens.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolDataManager.h"
#include "framework/KesTime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "ui/ORV_InGameUI.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class PlayerTest : public EngineTest {
 protected:
  ORV_Player* player = nullptr;
  ORV_FighterPlaneController* controller = nullptr;
  ORV_InGameUI* ui = nullptr;

  // Builds what a crash or pickup reaches for: pools for the blast, sounds and refill effect, a
  // plane with a kinematic body and a trigger collider, and the game screens on the camera. The
  // height decides how a crash plays out, so each test picks its own.
  void start(float height) {
    startEmptyScene();
    prepareChannels();
    auto& pools = SceneObject::create("Pools").addComponent<KesPoolDataManager>();
    pools.registerThem = {&props::makeExplosionTemplate(), &props::makeExplosionSoundTemplate(),
                          &props::makeDamageSoundTemplate(), &props::makeRefillTemplate()};
    SceneObject& plane = SceneObject::create("Player");
    plane.transform().setPosition({0, height, 0});
    controller = &plane.addComponent<ORV_FighterPlaneController>();  // speed 10
    plane.addComponent<PhysicsBody>().isKinematic = true;
    plane.addComponent<BoxCollider>().isTrigger = true;
    player = &plane.addComponent<ORV_Player>();
    SceneObject& cam = SceneObject::create("Main Camera");
    ui = &screens::buildGameScreens(cam.addComponent<Camera>());
    engine.frame(kFrame);
  }
  int blasts() const {
    int n = 0;
    // Inactive clones are left out, so a blast waiting in its pool does not count.
    engine.forEachObject([&](SceneObject& o) { n += o.name == "Big Bang(Clone)" && o.activeSelf(); });
    return n;
  }
};

TEST_F(PlayerTest, TheHudHearsTheDistanceOnlyWhenItsWholeNumberChanges) {
  start(12);
  // 100 units from a speed of 10 growing by 0.1 per second: about 9.5 s.
  float changedAt = -1;
  while (engine.time() < 12) {
    engine.frame(kFrame);
    if (changedAt < 0 && ui->distanceText->text != "0") changedAt = engine.time();
  }
  // Distance is 10t + 0.05t², which at t = 9.54 comes to 95.4 + 4.55, or about 100.
  EXPECT_NEAR(changedAt, 9.5f, 0.1f);
  // The label counts hundreds of units, so 100 units read as 1.
  EXPECT_EQ(ui->distanceText->text, "1");
  EXPECT_NEAR(controller->speedOfPlane, 10 + 0.1f * engine.time(), 0.01f);
  // Someone else writing the label is not overwritten before the next whole number.
  ui->distanceText->text = "x";
  // At 13 s the distance is about 130 + 8.5 = 138, still short of the 200 that would rewrite the
  // label.
  engine.runSeconds(1.0f, kFrame);
  EXPECT_EQ(ui->distanceText->text, "x");

  // Channel 0 stopped: neither the speed nor the distance moves.
  KesTimeManager::Instance()[ORV_Time::Player].timeScale = 0;
  // Taken after the channel stops and before any further frame, so even a single step of growth
  // would show as a difference.
  float speed = controller->speedOfPlane, distance = player->totalDistance();
  engine.runSeconds(2.0f, kFrame);
  EXPECT_EQ(controller->speedOfPlane, speed);
  EXPECT_EQ(player->totalDistance(), distance);
}

TEST_F(PlayerTest, ACrashBelowHeightFiveExplodesAtTheFirstCheck) {
  start(3);
  SceneObject& rock = SceneObject::create("Rock");
  rock.transform().setPosition({0, 3, 2});
  rock.addComponent<BoxCollider>().setSize(Vec3(2));
  // The rock's near face is at z = 1 and the plane flies at 10 units per second, so 60 frames are
  // ample. The loop ends in the frame that disables the player, which lets the blast count below
  // look at that very frame.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 60 && player->enabled(); ++i) engine.frame(kFrame);
    return !player->enabled();
  }());
  // The first check is at the end of the crash's own frame.
  EXPECT_EQ(blasts(), 1);
  // Still kinematic, so the wreck is not handed over to gravity.
  EXPECT_TRUE(player->sceneObject().getComponent<PhysicsBody>()->isKinematic);
  engine.runSeconds(1.0f, kFrame);
  EXPECT_EQ(blasts(), 1) << "one blast for the wreck";
  EXPECT_NEAR(player->transform().position().y, 3.0f, 0.1f) << "the wreck stays where it exploded";
}

TEST_F(PlayerTest, ARefillPickupPlaysAtOnceAndFillsTheMagazineThreeSecondsLater) {
  start(12);
  // 40 shots out of a full 50 leave 10, far enough from both ends to tell a refill from no change.
  for (int i = 0; i < 40; ++i) player->ConsumeShot();
  ASSERT_EQ(player->currentShotsAvailable, 10);
  SceneObject& pickup = SceneObject::create("Pickup");
  pickup.tag = "WeaponRefill";
  // Three units ahead at speed 10 is reached in about 0.3 s, well within the first second.
  pickup.transform().setPosition(player->transform().position() + Vec3(0, 0, 3));
  pickup.addComponent<BoxCollider>().isTrigger = true;
  engine.runSeconds(1.0f, kFrame);
  EXPECT_TRUE(player->enabled()) << "a pickup is no crash";
  EXPECT_EQ(player->currentShotsAvailable, 10);
  engine.runSeconds(2.9f, kFrame);
  // 3.9 s have passed since the start and at least 3 s since the pickup, so the delayed fill has
  // happened.
  EXPECT_EQ(player->currentShotsAvailable, 50);
  EXPECT_EQ(ui->weaponStatusTarget(), Vec3(1, 1, 1));
}

TEST_F(PlayerTest, PauseIsRefusedDuringTheGameOverAndRepeatingItChangesNothing) {
  start(12);
  ui->Pause(true);
  ui->Pause(true);
  EXPECT_TRUE(ORV_InGameUI::isPaused);
  // Pausing leaves the UI channel running, which is what lets the gauge move below.
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::UI].timeScale, 1.0f);
  ui->SetWeaponStatus(0.5f);
  engine.runSeconds(1.0f, kFrame);
  EXPECT_NEAR(ui->killsStatus->localScale().x, 0.5f, 1e-3f) << "the gauge eases while paused";
  // The pause is lifted first, so the refusal checked next can come from the game over alone.
  ui->Pause(false);
  ui->ShowGameOver();
  ui->Pause(true);
  EXPECT_FALSE(ORV_InGameUI::isPaused);
  EXPECT_FALSE(ui->pauseBtn->sceneObject().activeSelf());
  // The refused pause must not have stopped the player's channel either.
  EXPECT_EQ(KesTimeManager::Instance()[ORV_Time::Player].timeScale, 1.0f);
  // Labels: plain decimal digits.
  ui->SetKillsData(12);
  EXPECT_EQ(ui->killsText->text, "12");
  ui->SetDistanceData(-3);
  EXPECT_EQ(ui->distanceText->text, "-3");
}

}  // namespace
}  // namespace contrail::testing
