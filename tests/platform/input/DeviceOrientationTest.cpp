// A browser's orientation angles, turned into the tilt the game reads, for each way the
// screen can be turned.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/DeviceOrientation.h"
#include "platform/input/InputMapping.h"

namespace contrail::testing {
namespace {

// Joins the two conversions: browser angles in degrees become a vector in device axes, which is
// then turned into screen axes for the given screen angle.
Vec3 tiltOf(float beta, float gamma, int screenAngle) {
  return InputMapping::accelerationFromSensor(DeviceOrientation::sensorFromAngles(beta, gamma),
                                              DeviceOrientation::rotationFromAngle(screenAngle));
}

TEST(DeviceOrientation, AnglesGiveThePullOfGravityInScreenAxes) {
  // About 0.342 and 0.940: a tilt of 20 degrees moves the first share of the unit pull into a
  // screen axis and leaves the second along z.
  const float s20 = std::sin(glm::radians(20.0f)), c20 = std::cos(glm::radians(20.0f));
  struct Case {
    const char* what;
    float beta, gamma;
    int angle;
    Vec3 expected;
  };
  for (Case c : {
           // Screen axes have x to the right, y up and z out of the display, so a device lying
           // face up feels gravity along -z.
           Case{"flat, face up", 0, 0, 0, {0, 0, -1}},
           Case{"upright in portrait", 90, 0, 0, {0, -1, 0}},
           Case{"flat, right edge lowered", 0, 20, 0, {s20, 0, -c20}},
           Case{"flat, left edge lowered", 0, -20, 0, {-s20, 0, -c20}},
           Case{"flat, top edge raised", 20, 0, 0, {0, -s20, -c20}},
           // Turned a quarter counter-clockwise (landscape, top to the left): the screen's right
           // is the device's bottom edge.
           Case{"upright in landscape", 0, -90, 90, {0, -1, 0}},
           Case{"landscape, screen's right edge lowered", 20, 0, 90, {s20, 0, -c20}},
           Case{"landscape the other way, screen's right edge lowered", -20, 0, 270, {s20, 0, -c20}},
           Case{"upside down in portrait, screen's right edge lowered", 0, -20, 180, {s20, 0, -c20}},
           Case{"face down", 180, 0, 0, {0, 0, 1}},
       }) {
    Vec3 a = tiltOf(c.beta, c.gamma, c.angle);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], c.expected[i], 1e-4f) << c.what << ", axis " << i;
    // Turning the axes must not change the strength of the pull.
    EXPECT_NEAR(glm::length(a), 1.0f, 1e-4f) << c.what << ": one gravity";
  }
}

TEST(DeviceOrientation, ScreenAnglesOfEitherSignAndBeyondATurnMapToTheFourRotations) {
  using R = InputMapping::DisplayRotation;
  struct Case {
    int angle;
    R rotation;
  };
  // Angles count modulo a full turn: -90 + 360 = 270 gives ThreeQuarters, and 450 - 360 = 90 gives
  // Quarter. An angle between the quarter steps, such as 45, falls back to None.
  for (Case c : {Case{0, R::None}, Case{90, R::Quarter}, Case{180, R::Half}, Case{270, R::ThreeQuarters},
                 Case{-90, R::ThreeQuarters}, Case{-270, R::Quarter}, Case{450, R::Quarter}, Case{360, R::None},
                 Case{45, R::None}})
    EXPECT_EQ(DeviceOrientation::rotationFromAngle(c.angle), c.rotation) << c.angle << " degrees";
}

}  // namespace
}  // namespace contrail::testing
