/*
 * Serves input queries from one snapshot per frame, so callers within a frame agree on what is
 * pressed. frameStart keeps the last snapshot, lets the backend write the new one, then completes
 * the pointer's edges. Key edges are not stored; they come from comparing the two snapshots when
 * asked.
 */
#include "platform/input/Input.h"

namespace contrail {

void InputSystem::frameStart() {
  before_ = now_;
  // SdlInput only ever sets these flags, so without the reset one press would repeat in later
  // frames.
  now_.pointerPressed = now_.pointerReleased = false;
  now_.interrupted = false;
  if (backend_) backend_->poll(now_);
  // Backends that only report the held state get their presses from its changes.
  if (now_.pointerHeld && !before_.pointerHeld) now_.pointerPressed = true;
  if (!now_.pointerHeld && before_.pointerHeld) now_.pointerReleased = true;
}

namespace Input {
InputSystem& system() { return Engine::current().module<InputSystem>(); }
static const InputState& now() { return system().now(); }
static const InputState& before() { return system().before(); }
// Key::Count is one past the end of the key array and must not be passed.
static size_t idx(Key k) { return static_cast<size_t>(k); }

bool getKey(Key k) { return now().keys[idx(k)]; }
bool getKeyDown(Key k) { return now().keys[idx(k)] && !before().keys[idx(k)]; }
bool getKeyUp(Key k) { return !now().keys[idx(k)] && before().keys[idx(k)]; }
bool pointerHeld() { return now().pointerHeld; }
bool pointerDown() { return now().pointerPressed; }
bool pointerUp() { return now().pointerReleased; }
Vec2 pointerPosition() { return now().pointerPosition; }
const std::vector<Touch>& touches() { return now().touches; }
Vec3 acceleration() { return now().acceleration; }
Vec2 stick() { return now().stick; }
bool tiltFromSensor() { return now().tiltFromSensor; }
bool interrupted() { return now().interrupted; }
int screenWidth() { return now().screenWidth; }
int screenHeight() { return now().screenHeight; }
}  // namespace Input

}  // namespace contrail
