/*
 * Turns raw device readings into the engine's screen coordinates, stick range and units of
 * gravity, and decides which device tilts the screen. The conversions are free functions without
 * state; only SteeringChoice remembers anything between polls. Its apply first lets update pick
 * the device, then reports the sensor's reading or a lean that tiltStandIn makes from that device
 * alone.
 */
#include "platform/input/InputMapping.h"

#include <algorithm>
#include <cmath>

namespace contrail::InputMapping {

Key keyFromScancode(int scancode) {
  switch (scancode) {
    case 4: return Key::A;
    case 7: return Key::D;
    case 19: return Key::P;
    case 22: return Key::S;
    case 26: return Key::W;
    case 40: return Key::Return;
    case 88: return Key::Return;  // keypad enter
    case 41: return Key::Escape;
    case 42: return Key::Backspace;
    case 43: return Key::Tab;
    case 44: return Key::Space;
    case 68: return Key::F11;
    case 79: return Key::Right;
    case 80: return Key::Left;
    case 81: return Key::Down;
    case 82: return Key::Up;
    case 228: return Key::RightControl;
    default: return Key::Count;
  }
}

Vec2 pointerFromWindow(Vec2 point, Vec2 windowPoints, Vec2 drawablePixels) {
  // A window of 640x360 points on 1280x720 pixels gives a scale of 2, so point (100, 50) becomes
  // (200, 620). A size of zero falls back to a scale of 1 instead of dividing by it.
  Vec2 scale(windowPoints.x > 0 ? drawablePixels.x / windowPoints.x : 1.0f,
             windowPoints.y > 0 ? drawablePixels.y / windowPoints.y : 1.0f);
  return {point.x * scale.x, drawablePixels.y - point.y * scale.y};
}

Vec2 pointerFromTouch(Vec2 normalized, Vec2 drawablePixels) {
  return {normalized.x * drawablePixels.x, (1.0f - normalized.y) * drawablePixels.y};
}

Vec2 stickFromAxes(int x, int y, float deadZone) {
  // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
  auto axis = [](int v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); };
  Vec2 s(axis(x), -axis(y));
  float length = glm::length(s);
  if (length <= deadZone || length <= 0.0f) return Vec2(0);
  // Rescale the travel beyond the dead zone to 0..1, keeping the direction.
  float scaled = std::min((length - deadZone) / (1.0f - deadZone), 1.0f);
  // With a dead zone of 0.15, a push of 0.575 gives 0.425 / 0.85 = 0.5. A corner push of (1, 1) is
  // capped at length 1, about (0.71, 0.71).
  return s * (scaled / length);
}

Vec3 accelerationFromSensor(Vec3 a, DisplayRotation rotation) {
  // The sensor reads the push that holds the device up; the engine reports the pull.
  Vec3 g = -a / kStandardGravity;
  // For Quarter, a pull of (-1, 0, 0) in the device's axes becomes (0, -1, 0), toward the bottom
  // of the screen.
  switch (rotation) {
    case DisplayRotation::None: return g;
    case DisplayRotation::Quarter: return {-g.y, g.x, g.z};
    case DisplayRotation::Half: return {-g.x, -g.y, g.z};
    case DisplayRotation::ThreeQuarters: return {g.y, -g.x, g.z};
  }
  return g;
}

Vec3 tiltStandIn(const InputState& state) {
  auto held = [&](Key k) { return state.keys[static_cast<size_t>(k)]; };
  float x = 0;
  if (held(Key::Right) || held(Key::D)) x += kStandInTilt;
  if (held(Key::Left) || held(Key::A)) x -= kStandInTilt;
  x += state.stick.x * kStandInTilt;
  // Leaning right pulls toward the screen's right edge; the rest of gravity goes into the
  // screen, as for a phone held flat.
  x = std::clamp(x, -kStandInTilt, kStandInTilt);
  // Keeps the vector one unit long: a held key gives x = 0.25 and z of about -0.97. Opposite keys
  // cancel out to level.
  return {x, 0, -std::sqrt(1 - x * x)};
}

namespace {
bool steeringKeysHeld(const InputState& s) {
  auto held = [&](Key k) { return s.keys[static_cast<size_t>(k)]; };
  return held(Key::Left) || held(Key::Right) || held(Key::A) || held(Key::D);
}
bool stickHeld(const InputState& s) { return s.stick.x != 0 || s.stick.y != 0; }
}  // namespace

SteeringDevice SteeringChoice::update(const InputState& state, const Vec3* sensor) {
  const bool keys = steeringKeysHeld(state), pad = stickHeld(state);
  // Only the start of a hold takes over. If both start in the same poll, the pad wins because it
  // is checked last.
  if (keys && !keysBefore_) current_ = SteeringDevice::Keys;
  if (pad && !padBefore_) current_ = SteeringDevice::Pad;
  // The device that took over was let go while the other is still held: the held one steers.
  if (current_ == SteeringDevice::Keys && !keys && pad) current_ = SteeringDevice::Pad;
  if (current_ == SteeringDevice::Pad && !pad && keys) current_ = SteeringDevice::Keys;
  keysBefore_ = keys;
  padBefore_ = pad;
  if (sensor) {
    // The rest point follows the sensor while something is held, so take-over is measured from the
    // tilt at the last hold. Let go at 0.05, the sensor wakes above 0.17 or below -0.07.
    if (keys || pad || current_ == SteeringDevice::Sensor) {
      sensorRest_ = sensor->x;
    } else if (current_ == SteeringDevice::None || std::abs(sensor->x - sensorRest_) > kSensorTakeOver) {
      current_ = SteeringDevice::Sensor;
      sensorRest_ = sensor->x;
    }
  }
  return current_;
}

void SteeringChoice::apply(InputState& state, const Vec3* sensor) {
  update(state, sensor);
  state.acceleration = acceleration(state, sensor);
  state.tiltFromSensor = current_ == SteeringDevice::Sensor && sensor != nullptr;
}

Vec3 SteeringChoice::acceleration(const InputState& state, const Vec3* sensor) const {
  // A copy, so that silencing the other device here leaves the reported keys and stick untouched.
  InputState only = state;
  switch (current_) {
    case SteeringDevice::Sensor:
      if (sensor) return *sensor;
      break;
    case SteeringDevice::Keys: only.stick = Vec2(0); break;
    case SteeringDevice::Pad:
      for (Key k : {Key::Left, Key::Right, Key::A, Key::D}) only.keys[static_cast<size_t>(k)] = false;
      break;
    case SteeringDevice::None: break;
  }
  return tiltStandIn(only);
}

}  // namespace contrail::InputMapping
