// The input sources and the controller that turns them into steering, shots and pauses.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "flight/ORV_BaseInput.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_InputController.h"
#include "flight/ORV_Player.h"
#include "platform/input/Input.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class InputControllerTest : public EngineTest {
 protected:
  ScriptedInput input;
  ORV_FighterPlaneController* plane = nullptr;
  ORV_InputController* controller = nullptr;
  ORV_Player* player = nullptr;

  // The scheme flag is set before the controller is added, and the closing frame lets the new
  // components run once before a test looks at them.
  void start(bool desktop) {
    ORV_InputController::useDesktopControls = desktop;
    Input::system().setBackend(&input);
    startEmptyScene();
    prepareChannels();
    SceneObject& o = SceneObject::create("Player");
    plane = &o.addComponent<ORV_FighterPlaneController>();
    player = &o.addComponent<ORV_Player>();
    controller = &o.addComponent<ORV_InputController>();
    engine.frame(kFrame);
  }
  // The flag is static and outlives the fixture, so a desktop test would otherwise leave its
  // scheme to the next one.
  void TearDown() override { ORV_InputController::useDesktopControls = false; }
};

TEST_F(InputControllerTest, TiltSteersReversedAndSaturatesOnlyOnceInputIsAccepted) {
  start(false);
  input.next.acceleration = {0.2f, 0, -0.98f};
  engine.runSeconds(1.0f, kFrame);
  EXPECT_EQ(plane->steerDirection, Vec2(0)) << "no input in the first 3 s";
  engine.runSeconds(2.1f, kFrame);
  // 4.1 frames' worth of guessing is not needed here: 0.2 of tilt times sensitivity 5 is 1, and
  // the sign is reversed, giving -1.
  EXPECT_EQ(plane->steerDirection, Vec2(-1, 0));
  EXPECT_EQ(log.count(LogLevel::Info, "5"), 1) << "the sensitivity is logged once";
  input.next.acceleration = {-0.05f, 0, -1};
  engine.frame(kFrame);
  // -0.05 * -5 = 0.25: this tilt is not marked as coming from a sensor, so no dead zone is taken
  // off.
  EXPECT_FLOAT_EQ(plane->steerDirection.x, 0.25f);
}

TEST_F(InputControllerTest, TouchesBelowTheTopQuarterShootAndARequestWithNoShotsIsLost) {
  start(false);
  engine.runSeconds(3.1f, kFrame);
  auto touch = [&](float fractionOfHeight) {
    // The screen is 720 high and heights count from the bottom: 0.8 is 576, above the 540 where
    // the top quarter begins, and 0.7 is 504, below it.
    input.pointer(true, {100, fractionOfHeight * 720});
    engine.frame(kFrame);
    input.pointer(false, {100, fractionOfHeight * 720});
    engine.frame(kFrame);
  };
  touch(0.8f);
  EXPECT_EQ(player->currentShotsAvailable, 50);
  touch(0.7f);
  EXPECT_EQ(player->currentShotsAvailable, 49);
  player->currentShotsAvailable = 0;
  touch(0.5f);
  player->currentShotsAvailable = 5;
  engine.runSeconds(0.5f, kFrame);
  EXPECT_EQ(player->currentShotsAvailable, 5) << "the request made with none left did not wait";
}

TEST_F(InputControllerTest, DesktopKeysMoveTheSteeringByTheSensitivityAndLeaveItWhereReleased) {
  start(true);
  engine.runSeconds(3.1f, kFrame);
  ASSERT_NE(dynamic_cast<ORV_DesktopController*>(controller->source()), nullptr);
  input.press(Key::A);
  engine.runFrames(6, kFrame);  // 0.1 s at 5 per second
  input.release(Key::A);
  // Ten frames with no key held show that the steering does not drift back to the centre.
  engine.runFrames(10, kFrame);
  EXPECT_NEAR(plane->steerDirection.x, 0.5f, 1e-4f);
  input.press(Key::W);
  input.press(Key::S);
  // One second at 5 per second would add 5, so the value has run into its cap of 1.
  engine.runSeconds(1.0f, kFrame);
  EXPECT_EQ(plane->steerDirection.y, 1.0f) << "W wins over S, within -1..1";
}

}  // namespace
}  // namespace contrail::testing
