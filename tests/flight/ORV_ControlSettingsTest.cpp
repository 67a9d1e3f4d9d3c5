// The player's steering choices: the calibrated level and the dead zone in numbers, the
// sensitivity steps, what a hand-edited file reads as, and all of it remembered across a
// restart; and the calibration a run takes as it starts.
#include <gtest/gtest.h>

#include <cmath>

#include "ConfigFolder.h"
#include "EngineTest.h"
#include "flight/ORV_BaseInput.h"
#include "flight/ORV_ControlSettings.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_InputController.h"
#include "flight/ORV_Player.h"
#include "platform/input/Input.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

float sinDeg(float d) { return std::sin(d * math::kDegToRad); }
// Steering past the dead zone: from 0 at its edge to full at 1 / gain.
float past(float tilt, float gain) { return (tilt - 0.03f) * gain / (1 - 0.03f * gain); }

TEST(ORV_ControlSettings, TiltIsMeasuredFromTheCalibratedLevelWithASmallDeadZone) {
  struct Case {
    float neutral;  // degrees
    float x;        // the sensor's x, units of gravity
    float gain;
    float steer;
  } cases[] = {
      {0, 0, 5, 0},
      {0, 0.029f, 5, 0},                                    // inside the dead zone
      {0, -0.029f, 5, 0},
      {0, 0.1f, 5, -past(0.1f, 5)},                         // tilting right steers right (-x)
      {0, -0.1f, 5, past(0.1f, 5)},
      {0, 0.2f, 5, -1},                                     // full at 0.2 of gravity, as with no dead zone
      {0, 0.19f, 5, -past(0.19f, 5)},
      {0, 0.5f, 5, -1},
      {0, 0.1f, 2, -past(0.1f, 2)},                         // the gain is the sensitivity
      {0, 0.125f, 8, -1},
      {20, sinDeg(20), 5, 0},                               // held at the calibrated angle: level
      {20, sinDeg(21), 5, 0},                               // a degree off is within the dead zone
      {20, sinDeg(30), 5, -past(sinDeg(10), 5)},
      {20, 0, 5, 1},                                        // held level: 20 degrees left of it
      {-15, sinDeg(-20), 5, past(sinDeg(5), 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.neutral << " deg, x " << c.x << ", gain " << c.gain);
    ORV_ControlSettings s;
    s.neutralDegrees = c.neutral;
    EXPECT_NEAR(s.tiltSteer(c.x, c.gain), c.steer, 1e-4f);
  }
  // Just past the edge of the dead zone steering starts from 0, with no jump.
  ORV_ControlSettings s;
  EXPECT_LT(std::abs(s.tiltSteer(ORV_ControlSettings::kDeadZone + 0.001f, 5)), 0.01f);
}

TEST(ORV_ControlSettings, ChoicesAreRememberedAcrossARestartAndStayInRange) {
  ConfigFolder config;
  ORV_ControlSettings& s = ORV_ControlSettings::current();
  EXPECT_EQ(s.sensitivity, 5) << "the default";
  EXPECT_EQ(s.neutralDegrees, 0);
  EXPECT_FALSE(s.desktopScheme);
  for (int i = 0; i < 10; ++i) s.StepSensitivity(+1);
  EXPECT_EQ(s.sensitivity, ORV_ControlSettings::kMaxSensitivity);
  s.StepSensitivity(-1);
  s.Calibrate({sinDeg(23.46f), 0, -std::cos(23.46f * math::kDegToRad)});
  EXPECT_FLOAT_EQ(s.neutralDegrees, 23.5f) << "kept to tenths of a degree, as stored";
  s.SetDesktopScheme(true);
  EXPECT_EQ(config.fresh().getInt("TiltSensitivity"), 7);
  EXPECT_EQ(config.fresh().getInt("TiltNeutral"), 235);
  EXPECT_EQ(config.fresh().getInt("ControlScheme"), 1);

  config.restart();
  ORV_ControlSettings& again = ORV_ControlSettings::current();
  EXPECT_EQ(again.sensitivity, 7);
  EXPECT_FLOAT_EQ(again.neutralDegrees, 23.5f);
  EXPECT_TRUE(again.desktopScheme);
  for (int i = 0; i < 10; ++i) again.StepSensitivity(-1);
  EXPECT_EQ(again.sensitivity, ORV_ControlSettings::kMinSensitivity);
  // A device lying on its side cannot be level: the calibration reaches 60 degrees at most.
  again.Calibrate({1, 0, 0});
  EXPECT_FLOAT_EQ(again.neutralDegrees, 60);
}

TEST(ORV_ControlSettings, HandEditedValuesReadAsTheNearestAllowedOne) {
  ConfigFolder config;
  struct Case {
    const char* file;
    int sensitivity;
    float neutral;
    bool desktop;
  } cases[] = {
      {"", 5, 0, false},
      {"TiltSensitivity=50\nTiltNeutral=9000\nControlScheme=1\n", 8, 60, true},
      {"TiltSensitivity=-3\nTiltNeutral=-9000\nControlScheme=7\n", 2, -60, false},
      {"TiltSensitivity=3\nTiltNeutral=-125\nControlScheme=0\n", 3, -12.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    config.write(c.file);
    config.restart();
    const ORV_ControlSettings& s = ORV_ControlSettings::current();
    EXPECT_EQ(s.sensitivity, c.sensitivity);
    EXPECT_FLOAT_EQ(s.neutralDegrees, c.neutral);
    EXPECT_EQ(s.desktopScheme, c.desktop);
  }
}

class RunCalibrationTest : public EngineTest {
 protected:
  ConfigFolder config;
  ScriptedInput input;
  ORV_FighterPlaneController* plane = nullptr;
  ORV_InputController* controller = nullptr;

  void start() {
    Input::system().setBackend(&input);
    startEmptyScene();
    prepareChannels();
    SceneObject& o = SceneObject::create("Player");
    plane = &o.addComponent<ORV_FighterPlaneController>();
    o.addComponent<ORV_Player>();
    controller = &o.addComponent<ORV_InputController>();
    engine.frame(kFrame);
  }
  void TearDown() override { Input::system().setBackend(nullptr); }
};

// The way the phone is held when steering is accepted is level; the keys' stand-in tilt is never
// calibrated, nor measured from a sensor's level.
TEST_F(RunCalibrationTest, TheRunTakesTheSensorsAngleAsLevelWhenSteeringIsAcceptedButNeverTheKeys) {
  ORV_ControlSettings::current().StepSensitivity(+1);  // 6, stored
  config.restart();
  start();
  const float held = sinDeg(25);
  input.next.acceleration = {held, 0, -std::cos(25 * math::kDegToRad)};
  input.next.tiltFromSensor = true;
  engine.runSeconds(3.1f, kFrame);
  EXPECT_NEAR(ORV_ControlSettings::current().neutralDegrees, 25.0f, 0.05f);
  EXPECT_EQ(config.fresh().getInt("TiltNeutral"), 250) << "remembered";
  EXPECT_EQ(controller->source()->sensitivity, 6) << "the stored sensitivity";
  EXPECT_NEAR(plane->steerDirection.x, 0, 1e-6f) << "held as at the start: straight";
  input.next.acceleration.x = sinDeg(31);
  engine.frame(kFrame);
  EXPECT_NEAR(plane->steerDirection.x, -past(sinDeg(6), 6), 1e-3f);

  // The keys' stand-in (no sensor) is the raw reading times the sensitivity, whatever the level.
  input.next.tiltFromSensor = false;
  input.next.acceleration = {-0.1f, 0, -0.99f};
  engine.frame(kFrame);
  EXPECT_NEAR(plane->steerDirection.x, 0.6f, 1e-5f);
}

TEST_F(RunCalibrationTest, WithoutASensorTheStoredLevelIsKept) {
  ORV_ControlSettings::current().Calibrate({sinDeg(10), 0, -1});
  start();
  input.next.acceleration = {0.25f, 0, -0.97f};  // a key held as steering begins
  engine.runSeconds(3.1f, kFrame);
  EXPECT_FLOAT_EQ(ORV_ControlSettings::current().neutralDegrees, 10.0f);
}

// The scheme chosen in the middle of a run (from the pause screen) takes over the steering.
TEST_F(RunCalibrationTest, AChangeOfSchemeOrSensitivityDuringTheRunApplies) {
  start();
  engine.runSeconds(3.1f, kFrame);
  ASSERT_NE(dynamic_cast<ORV_TouchController*>(controller->source()), nullptr);
  ORV_ControlSettings::current().SetDesktopScheme(true);
  ORV_ControlSettings::current().StepSensitivity(-1);
  engine.frame(kFrame);
  ASSERT_NE(dynamic_cast<ORV_DesktopController*>(controller->source()), nullptr);
  EXPECT_EQ(controller->source()->sensitivity, 4);
  input.press(Key::W);
  engine.runSeconds(0.5f, kFrame);
  EXPECT_GT(plane->steerDirection.y, 0.5f) << "W steers with the new source";
  input.release(Key::W);
  ORV_ControlSettings::current().SetDesktopScheme(false);
  engine.frame(kFrame);
  EXPECT_NE(dynamic_cast<ORV_TouchController*>(controller->source()), nullptr);
}

}  // namespace
}  // namespace contrail::testing
