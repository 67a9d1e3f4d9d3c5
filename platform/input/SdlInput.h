// SdlInput: the input backend of a real device, on SDL2. Each poll drains SDL's event queue:
// keys, the mouse and touches as the primary pointer, game controllers (any number, plugged in
// or out at any time: the left stick of the one used last into InputState::stick; the d-pad of
// each as the arrow keys, its south face button as Space, Start as P), the accelerometer where
// there is one (the device used last steers: InputMapping::SteeringChoice), and the window's own
// events (close, resize, F11 for fullscreen), which it hands to the window. Losing focus, being
// minimised or hidden, and the app going to the background set InputState::interrupted.
//
// Nothing short is lost between two polls: a key pressed and released within one poll is down in
// that frame and up in the next; a finger's touch is the pointer from its press to its release,
// both at the finger's place, also when it goes down and up within one poll (the pointer is then
// pressed and released in that frame, and the touch shows as begun in it and ended in the next).
#pragma once

#include <memory>

#include "platform/input/Input.h"

namespace contrail {

class Window;

class SdlInput final : public InputBackend {
 public:
  /// Reads the events of `window`, which must outlive this backend.
  explicit SdlInput(Window& window);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void poll(InputState& state) override;
  /// Controllers open now (for the log and tests of a real machine).
  int controllerCount() const;
  bool hasAccelerometer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace contrail
