// InputMapping: the pure conversions between what a device reports and the engine's InputState
// (key positions, pointer pixels, stick axes, accelerometer axes). The SDL and browser backends
// use them; they need no device, so tests call them directly.
#pragma once

#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace contrail::InputMapping {

/// The engine's key at a physical key position (a USB HID usage id, which SDL scancodes
/// follow), or Key::Count when the game has no use for that key.
Key keyFromScancode(int scancode);

/// A window point (points from the top-left, as mouse events give it) in drawable pixels from
/// the bottom-left, which is where the engine's pointer lives.
Vec2 pointerFromWindow(Vec2 point, Vec2 windowPoints, Vec2 drawablePixels);
/// A touch position (0..1 across the window from the top-left) in pixels from the bottom-left.
Vec2 pointerFromTouch(Vec2 normalized, Vec2 drawablePixels);

/// Raw stick axes (-32768..32767, y growing downward) as x right, y up in -1..1. Inside the
/// dead zone (a fraction of full travel) the stick reads 0; outside it rises from 0 to 1.
Vec2 stickFromAxes(int x, int y, float deadZone = 0.15f);
/// Raw travel of an axis (of 32767) beyond which moving it makes its pad the one used last, so
/// a stick that only drifts near the centre takes nothing over.
inline constexpr int kPadTakeOverAxis = 8000;

/// How the picture on the screen is turned from the device's natural orientation: the display
/// draws turned by this much clockwise to make up for the device turned counter-clockwise.
enum class DisplayRotation { None, Quarter, Half, ThreeQuarters };

/// An accelerometer reading in the device's natural axes (metres per second squared; at rest it
/// reads +g away from the ground) as the engine's acceleration: units of gravity in screen axes,
/// pointing with the pull (flat face up reads (0, 0, -1), held upright (0, -1, 0)).
Vec3 accelerationFromSensor(Vec3 metersPerSecondSquared, DisplayRotation rotation);

/// What stands in for tilting a device that has no accelerometer: the left and right arrows (or
/// A and D) and a gamepad's left stick lean the screen sideways, the way the player would tilt a
/// phone to steer, and it stands level again once they are let go. Units of gravity in screen
/// axes, like a sensor's reading; a key leans by kStandInTilt, the stick by up to that much.
Vec3 tiltStandIn(const InputState& state);
inline constexpr float kStandInTilt = 0.25f;

/// The devices that can steer by tilting.
enum class SteeringDevice { None, Keys, Pad, Sensor };

/// The rule that the device used last steers, so a resting phone's tilt never fights a pad or
/// the keys, and a stick left off-centre never fights the keys. Keys (arrows, A/D, a d-pad) and
/// the stick take over when they start to be held; the sensor takes over once the device has
/// been tilted by more than kSensorTakeOver since another device last steered (or at once when
/// nothing has steered yet). The device keeps steering after it is let go, level, until another
/// is used.
class SteeringChoice {
 public:
  /// Units of gravity along the screen's x that wake the sensor up again.
  static constexpr float kSensorTakeOver = 0.12f;

  /// Feeds one poll: the keys and stick of `state`, and the sensor's reading when there is one.
  /// Returns the device that steers from now on.
  SteeringDevice update(const InputState& state, const Vec3* sensor);
  SteeringDevice current() const { return current_; }
  /// The acceleration to report for `state`: the sensor's reading, or the stand-in tilt of the
  /// keys or of the stick alone, whichever device steers.
  Vec3 acceleration(const InputState& state, const Vec3* sensor) const;
  /// One poll's steering written into `state`: update, then its acceleration, and whether that
  /// is a real sensor's tilt (measured from the calibrated level, with the dead zone). What the
  /// backends call once a poll.
  void apply(InputState& state, const Vec3* sensor);

 private:
  SteeringDevice current_ = SteeringDevice::None;
  bool keysBefore_ = false, padBefore_ = false;
  float sensorRest_ = 0;  // the sensor's x when another device last steered
};

/// Standard gravity, metres per second squared.
inline constexpr float kStandardGravity = 9.80665f;

}  // namespace contrail::InputMapping
