// The HUD's gauge and the game-over tally on the game's own screens, with a player whose run is
// set up by flying it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "content/scenes/GameScreens.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/KesTime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "ui/ORV_InGameUI.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

// Builds a small scene of its own: a plane with the player on it, a chase camera that follows it,
// and the game's screens. The tests make a run with AddKill and fly, then call ShowGameOver and
// step frames.
class TallyTest : public EngineTest {
 protected:
  ScriptedInput input;
  ORV_Player* player = nullptr;
  ORV_InGameUI* ui = nullptr;

  // Tests also call this themselves to begin another run: it starts an empty scene again and
  // points `player` and `ui` at the new objects.
  void SetUp() override {
    Input::system().setBackend(&input);
    startEmptyScene();
    prepareChannels();
    SceneObject& plane = SceneObject::create("Player");
    plane.transform().setPosition({0, 12, 0});
    plane.addComponent<ORV_FighterPlaneController>();
    player = &plane.addComponent<ORV_Player>();
    SceneObject& cam = SceneObject::create("Main Camera");
    cam.tag = "MainCamera";
    Camera& camera = cam.addComponent<Camera>();
    auto& follow = cam.addComponent<SmoothFollowVantor>();
    follow.target = &plane.transform();
    player->smoothFollow = &follow;
    ui = &screens::buildGameScreens(camera);
    engine.frame(kFrame);
  }

  /// Flies `distance` (hundreds of units) in one frame, then holds the plane still.
  void fly(float distance) {
    auto* c = player->sceneObject().getComponent<ORV_FighterPlaneController>();
    // Speed that covers the whole distance in one frame: 150.5 is 15050 units, so 15050 x 60 =
    // 903000 units a second.
    c->speedOfPlane = distance * 100 / kFrame;
    engine.frame(kFrame);
    // Stops only the player's time channel, so the distance stays put while the tally goes on
    // counting.
    KesTimeManager::Instance()[ORV_Time::Player].timeScale = 0;
    engine.frame(kFrame);
  }
  // Takes two frames, one with the pointer down and one with it up; tests that count frames have
  // to allow for them.
  void tap() {
    input.pointer(true, {640, 360});
    engine.frame(kFrame);
    input.pointer(false, {640, 360});
    engine.frame(kFrame);
  }
  static std::string text(const Ref<TextLabel>& l) { return l->text; }
};

TEST_F(TallyTest, TheTallyEndsOnDistanceKillsAndScore) {
  // The score is the whole part of the distance plus 10 for each kill: 523.9 and 7 kills give 523
  // + 70 = 593. The fraction is dropped, not rounded, so 0.6 counts as 0.
  struct Case {
    int kills;
    float distance;
    const char *killsText, *distanceText, *scoreText;
  } cases[] = {{7, 523.9f, "7", "523", "593"}, {0, 0.6f, "0", "0", "0"}, {12, 3000.2f, "12", "3000", "3120"},
               {3, 0.0f, "3", "0", "30"}};
  for (const Case& c : cases) {
    // Each case needs a player without kills or distance from the case before.
    SetUp();
    for (int i = 0; i < c.kills; ++i) player->AddKill();
    fly(c.distance);
    ui->ShowGameOver();
    EXPECT_EQ(text(ui->go_scoreText), "0");
    engine.runSeconds(25, kFrame);
    EXPECT_EQ(text(ui->go_killsText), c.killsText) << c.distance;
    EXPECT_EQ(text(ui->go_distanceText), c.distanceText) << c.distance;
    EXPECT_EQ(text(ui->go_scoreText), c.scoreText) << c.distance;
    EXPECT_EQ(text(ui->go_ScoreSrcText), "");
    // The tally moves the numbers out of the HUD, so its counters end at 0.
    EXPECT_EQ(text(ui->killsText), "0");
    EXPECT_EQ(text(ui->distanceText), "0");
  }
}

TEST_F(TallyTest, ALargeDistanceCountsInStepsThatFinishInAboutFiveSeconds) {
  fly(3000.2f);
  ui->ShowGameOver();
  // Two frames short of the full second.
  engine.runFrames(58, kFrame);  // the labels stand at "0" for a second
  EXPECT_EQ(text(ui->go_distanceText), "0");
  // No kills: half a second, then the distance moves 10 a frame (3000 x 1/60 = 50 = 5 x 10).
  engine.runFrames(40, kFrame);
  int shown = std::stoi(text(ui->go_distanceText));
  EXPECT_GT(shown, 0);
  EXPECT_EQ(shown % 10, 0) << shown;
  // What the tally has gained the HUD has lost, so the two add up to 3000 at every step. At 10 a
  // frame the whole count takes 300 frames, or five seconds.
  EXPECT_EQ(std::stoi(text(ui->distanceText)), 3000 - shown) << "moved from the HUD";
}

TEST_F(TallyTest, ATapShowsTheFinalNumbersAtOnceWhereverTheTallyIs) {
  for (int i = 0; i < 4; ++i) player->AddKill();
  fly(150.5f);
  ui->ShowGameOver();
  engine.runSeconds(0.3f, kFrame);
  tap();
  EXPECT_EQ(text(ui->go_killsText), "4");
  EXPECT_EQ(text(ui->go_distanceText), "150");
  EXPECT_EQ(text(ui->go_scoreText), "190");
  EXPECT_EQ(text(ui->killsText), "4") << "the count-down had not begun";
  EXPECT_EQ(text(ui->distanceText), "150");
  // Long enough for a count that had survived the tap to show itself by changing the score.
  engine.runSeconds(12, kFrame);
  EXPECT_EQ(text(ui->go_scoreText), "190") << "no tally left running";

  // A tap in the middle of moving the distance leaves the HUD where the count had got to.
  SetUp();
  for (int i = 0; i < 4; ++i) player->AddKill();
  fly(150.5f);
  ui->ShowGameOver();
  // The second at "0", a frame for each of the 4 kills, the half-second pause, then 20 frames of
  // distance. The two ASSERTs below make sure that the tap really lands in the middle of the
  // count.
  engine.runFrames(60 + 4 + 30 + 20, kFrame);
  int hud = std::stoi(text(ui->distanceText));
  ASSERT_GT(hud, 0);
  ASSERT_LT(hud, 150);
  tap();
  // The kills had already been moved before the tap, unlike in the first half of the test.
  EXPECT_EQ(text(ui->killsText), "0");
  EXPECT_EQ(std::stoi(text(ui->distanceText)), hud);
  EXPECT_EQ(text(ui->go_scoreText), "190");
}

TEST_F(TallyTest, TheGaugeFollowsEveryShotFromAFullMagazineToEmpty) {
  engine.frame(kFrame);  // the player's first frame has ended: the gauge knows the magazine
  EXPECT_EQ(ui->weaponStatusTarget(), Vec3(1, 1, 1));
  std::vector<float> ratios;
  // One shot more than the magazine holds, to see that the ratio does not go below 0.
  for (int i = 0; i < 51; ++i) {
    player->ConsumeShot();
    ratios.push_back(ui->weaponStatusTarget().x);
  }
  // The first shot leaves 49 / 50 = 0.98 and the fiftieth leaves 0. The target changes inside
  // ConsumeShot, without a frame in between.
  for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(ratios[static_cast<size_t>(i)], (49 - i) / 50.0f) << i;
  EXPECT_EQ(ratios.back(), 0.0f) << "an empty magazine stays at 0";
  EXPECT_EQ(player->currentShotsAvailable, 0);
  engine.runSeconds(1.0f, kFrame);  // easing by 10 x the frame's delta each frame
  // A sixth of the gap closes each frame, so after 60 frames about 0.00002 of it is left, well
  // inside the tolerance.
  EXPECT_NEAR(ui->killsStatus->localScale().x, 0.0f, 1e-3f);
  // Values outside 0 to 1 are clamped, and only x follows the ratio.
  ui->SetWeaponStatus(1.7f);
  EXPECT_EQ(ui->weaponStatusTarget(), Vec3(1, 1, 1));
  ui->SetWeaponStatus(-0.2f);
  EXPECT_EQ(ui->weaponStatusTarget(), Vec3(0, 1, 1));
}

TEST_F(TallyTest, PatchCameraPullsTheChaseCameraFarBackASecondAfterTheGameOverEvenWhenSkipped) {
  ui->ShowGameOver();
  tap();
  // With the tap's two frames this is about 56 frames after the game over, just short of a second;
  // the next 0.2 s goes past it.
  engine.runSeconds(0.9f, kFrame);
  EXPECT_EQ(player->smoothFollow->distance, 10.0f);
  engine.runSeconds(0.2f, kFrame);
  EXPECT_FLOAT_EQ(player->smoothFollow->distance, 141.07f);
  EXPECT_FLOAT_EQ(player->smoothFollow->height, 168.7f);
}

}  // namespace
}  // namespace contrail::testing
