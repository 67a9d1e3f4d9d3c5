// DeviceOrientation: a device's orientation, as a browser's "deviceorientation" event gives it
// (beta: front-back tilt about the device's x axis, gamma: left-right tilt about its y axis,
// in degrees; alpha, the compass heading, does not change where gravity points), turned into
// the reading an accelerometer at rest would give in the device's natural axes. The browser
// input backend feeds it to InputMapping::accelerationFromSensor, as the SDL backend feeds
// its sensor. Pure: tests call it directly.
#pragma once

#include <cmath>

#include "platform/input/InputMapping.h"
#include "platform/math/Math.h"

namespace contrail::DeviceOrientation {

/// Metres per second squared, +g away from the ground: lying flat face up (0, 0, +g); held
/// upright (0, +g, 0); the right edge lowered by gamma, x turns negative.
inline Vec3 sensorFromAngles(float betaDegrees, float gammaDegrees) {
  constexpr float kRadians = 3.14159265358979f / 180.0f;
  float b = betaDegrees * kRadians, g = gammaDegrees * kRadians;
  // The device's frame is earth's turned by beta about x, then by gamma about y; gravity
  // (0, 0, -1) seen from it, negated, is what the sensor reads.
  return InputMapping::kStandardGravity * Vec3(-std::cos(b) * std::sin(g), std::sin(b), std::cos(b) * std::cos(g));
}

/// How the display is turned, from the screen orientation angle the browser reports (the device
/// turned that many degrees counter-clockwise: 0, 90, 180, 270, or -90).
inline InputMapping::DisplayRotation rotationFromAngle(int degrees) {
  using R = InputMapping::DisplayRotation;
  switch (((degrees % 360) + 360) % 360) {
    case 90: return R::Quarter;
    case 180: return R::Half;
    case 270: return R::ThreeQuarters;
    default: return R::None;
  }
}

}  // namespace contrail::DeviceOrientation
