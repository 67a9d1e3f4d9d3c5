// Input: what the player does this frame, latched at the start of each frame.
//
// Keys are held, down this frame, or up this frame. The primary pointer is the mouse's left
// button or the first touch; its position is in pixels from the bottom-left of the screen.
// Acceleration is the device's, in units of gravity, in screen axes (x to the screen's right,
// y to its top, z toward the viewer); (0, 0, -1) lying flat face up; with no sensor the device
// backends make it from the arrows, A/D and a gamepad stick (InputMapping::tiltStandIn), and
// where there is a sensor too, the device used last steers (InputMapping::SteeringChoice).
// A backend fills an InputState each frame: SDL in the game (the page's events in the browser
// build), a ScriptedInput in tests.
#pragma once

#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

namespace contrail {

enum class Key {
  Escape, Space, Return, Backspace, Tab, Left, Right, Up, Down,
  A, D, S, W, P, F11, RightControl, Count
};

struct Touch {
  int id = 0;
  Vec2 position{0};
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

/// The device state at one moment, as a backend reports it.
struct InputState {
  std::array<bool, static_cast<size_t>(Key::Count)> keys{};
  bool pointerHeld = false;
  /// A press / release happened since the last poll (a tap shorter than a frame counts).
  bool pointerPressed = false;
  bool pointerReleased = false;
  Vec2 pointerPosition{0};
  std::vector<Touch> touches;
  Vec3 acceleration{0};
  /// Gamepad left stick (x right, y up), -1..1; zero with no gamepad.
  Vec2 stick{0};
  /// `acceleration` is a real sensor's reading this frame (not the keys' or a stick's stand-in).
  bool tiltFromSensor = false;
  /// Since the last poll the window lost focus, was minimised, or the app went to the
  /// background: the game should pause itself. Set for one frame.
  bool interrupted = false;
  int screenWidth = 1280;
  int screenHeight = 720;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  /// Writes the state of this moment into `state` (which holds the previous state).
  virtual void poll(InputState& state) = 0;
};

/// A backend for tests: the test writes `next` and the engine latches it each frame.
class ScriptedInput final : public InputBackend {
 public:
  InputState next;
  void poll(InputState& state) override { state = next; }
  void press(Key k) { next.keys[static_cast<size_t>(k)] = true; }
  void release(Key k) { next.keys[static_cast<size_t>(k)] = false; }
  void pointer(bool held, Vec2 pos) {
    next.pointerHeld = held;
    next.pointerPosition = pos;
  }
};

/// The engine module that latches the backend's state at the start of each frame.
class InputSystem final : public EngineModule {
 public:
  void setBackend(InputBackend* b) { backend_ = b; }
  InputBackend* backend() const { return backend_; }
  void frameStart() override;
  const InputState& now() const { return now_; }
  const InputState& before() const { return before_; }

 private:
  InputBackend* backend_ = nullptr;
  InputState now_, before_;
};

namespace Input {
/// The current engine's input module (made on first use, with no backend: nothing pressed).
InputSystem& system();
bool getKey(Key k);
bool getKeyDown(Key k);
bool getKeyUp(Key k);
bool pointerHeld();
/// Pressed this frame / released this frame.
bool pointerDown();
bool pointerUp();
Vec2 pointerPosition();
const std::vector<Touch>& touches();
Vec3 acceleration();
Vec2 stick();
/// Whether acceleration() is a sensor's reading (so a calibration applies to it).
bool tiltFromSensor();
/// The window lost focus, was minimised or the app went to the background since the last frame.
bool interrupted();
int screenWidth();
int screenHeight();
}  // namespace Input

}  // namespace contrail
