/*
 * Flies one plane through an otherwise empty scene and reads its transform to pin down speed,
 * banking, pitching, the sideways corridor and the reset on activation. The fixture prepares the
 * time channels before it adds the plane; a test then writes steerDirection or speedOfPlane and
 * advances the engine frame by frame. Steering is smoothed in the late part of a frame and shows
 * in the angles on the next one, so some tests run one more frame before they check.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "flight/ORV_FighterPlaneController.h"

namespace contrail::testing {
namespace {

class FlightTest : public EngineTest {
 protected:
  void SetUp() override {
    startEmptyScene();
    prepareChannels();
    plane = &SceneObject::create("plane").addComponent<ORV_FighterPlaneController>();
  }
  Transform& t() { return plane->sceneObject().transform(); }
  // Pitch and roll as signed angles in degrees.
  static float signedAngle(float a) { return a > 180 ? a - 360 : a; }
  ORV_FighterPlaneController* plane = nullptr;
};

TEST_F(FlightTest, FliesForwardAtItsSpeedOnChannelZero) {
  plane->speedOfPlane = 20;
  engine.runFrames(50, 0.02f);
  // 50 frames of 0.02 s make 1 s, so speed 20 covers 20 units, while deltaDistance holds one
  // frame's share: 20 * 0.02 = 0.4.
  EXPECT_NEAR(t().position().z, 20.0f, 1e-3);
  EXPECT_NEAR(plane->deltaDistance(), 0.4f, 1e-5);
}

TEST_F(FlightTest, PausedChannelFreezesMotionSmoothingAndAngles) {
  plane->steerDirection = {-1, 0};
  engine.runFrames(10, 0.02f);
  KesTimeManager::Instance()[ORV_Time::Player].timeScale = 0;
  engine.frame(0.02f);  // applies the smoothing of the last running late frame
  Vec3 pos = t().position();
  Vec3 angles = t().eulerAngles();
  engine.runFrames(20, 0.02f);
  EXPECT_EQ(plane->deltaDistance(), 0.0f);
  EXPECT_NEAR(glm::distance(t().position(), pos), 0, 1e-5);
  EXPECT_NEAR(glm::distance(t().eulerAngles(), angles), 0, 1e-3);
  KesTimeManager::Instance()[ORV_Time::Player].timeScale = 1;
}

TEST_F(FlightTest, NegativeLateralSteeringMovesTowardPlusXAndRollsRightWingDown) {
  plane->steerDirection = {-1, 0};
  engine.runFrames(100, 0.02f);
  EXPECT_GT(t().position().x, 1.0f);
  float roll = signedAngle(t().eulerAngles().z);
  // Full steering asks for 40 degrees of roll, which the smoothing approaches over these 2 s
  // without passing it.
  EXPECT_LT(roll, -30.0f);
  EXPECT_GE(roll, -40.0f - 1e-3f);
  EXPECT_GT(t().right().y, -1.0f);
  EXPECT_LT(t().right().y, 0.0f);  // right wing down
}

TEST_F(FlightTest, PositiveVerticalSteeringLowersTheNoseAndDescends) {
  plane->steerDirection = {0, 1};
  engine.runFrames(100, 0.02f);
  EXPECT_LT(t().position().y, -1.0f);
  float pitch = signedAngle(t().eulerAngles().x);
  EXPECT_GT(pitch, 15.0f);
  EXPECT_LE(pitch, 20.0f + 1e-3f);
}

// With a 0.2 s step the smoothing reaches its target at once, so steering 0.5 reads as 20 degrees
// of roll and -0.25 as -5 degrees of pitch.
TEST_F(FlightTest, BigFrameDeltaMakesTheSmoothingJumpInOneLateFrame) {
  plane->steerDirection = {0.5f, -0.25f};
  engine.frame(0.2f);
  engine.frame(0.02f);  // the angles read the smoothed value of the last late frame
  EXPECT_NEAR(signedAngle(t().eulerAngles().z), 0.5f * 40, 1e-2);
  EXPECT_NEAR(signedAngle(t().eulerAngles().x), -0.25f * 20, 1e-2);
}

TEST_F(FlightTest, CorridorCancelsOnlyOutwardSteeringBeyond160) {
  struct Case {
    float x, steer, after;
  };
  // Negative steering moves toward +x, so at x = 170 a steer of -1 points outward and is cleared,
  // while 1 points home and stays. The limit itself is still inside: at exactly 160 outward
  // steering survives.
  for (Case c : {Case{170, -1, 0}, Case{170, 1, 1}, Case{-170, 1, 0}, Case{-170, -1, -1}, Case{160, -1, -1},
                 Case{-160, 1, 1}}) {
    t().setPosition({c.x, 0, 0});
    plane->steerDirection = {c.steer, 0};
    engine.frame(0.0f);  // a late frame with no motion
    EXPECT_EQ(plane->steerDirection.x, c.after) << "x=" << c.x << " steer=" << c.steer;
  }
}

TEST_F(FlightTest, SteeringOutwardStopsShortlyAfterCrossingTheCorridor) {
  t().setPosition({150, 0, 0});
  plane->speedOfPlane = 50;
  for (int i = 0; i < 600; ++i) {
    // Written again before each frame because the corridor check clears the field itself.
    plane->steerDirection = {-1, 0};  // a source that keeps pushing outward every frame
    engine.frame(0.02f);
  }
  float x = t().position().x;
  EXPECT_GT(x, 160.0f);
  EXPECT_LT(x, 200.0f);
  // Steering back toward the centre still works.
  for (int i = 0; i < 100; ++i) {
    plane->steerDirection = {1, 0};
    engine.frame(0.02f);
  }
  EXPECT_LT(t().position().x, x - 10);
}

TEST_F(FlightTest, AnglesStayWithinTheirLimits) {
  // A fixed seed repeats the same steering sequence on each run, so a failure can be reproduced.
  Random::seed(9);
  for (int i = 0; i < 300; ++i) {
    plane->steerDirection = {Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
    engine.frame(0.05f);
    Vec3 e = t().eulerAngles();
    ASSERT_LE(std::abs(signedAngle(e.x)), 20.0f + 1e-2f);
    ASSERT_LE(std::abs(signedAngle(e.z)), 40.0f + 1e-2f);
  }
}

TEST_F(FlightTest, ActivationStartsFromLevelUnsteeredFlight) {
  plane->steerDirection = {-1, 1};
  engine.runFrames(30, 0.02f);
  plane->sceneObject().setActive(false);
  plane->sceneObject().setActive(true);
  EXPECT_EQ(plane->steerDirection, Vec2(0));
  engine.frame(0.02f);
  EXPECT_NEAR(signedAngle(t().eulerAngles().z), 0, 1e-3);
  EXPECT_NEAR(signedAngle(t().eulerAngles().x), 0, 1e-3);
}

TEST_F(FlightTest, KeepsItsYaw) {
  t().setEulerAngles({0, 90, 0});
  plane->steerDirection = {0.3f, 0};
  engine.runFrames(20, 0.02f);
  EXPECT_NEAR(t().eulerAngles().y, 90.0f, 1e-2);
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_GT(t().position().x, 3.0f);  // forward is now +x
}

}  // namespace
}  // namespace contrail::testing
