// SdlInput: the input backend of a real device, on SDL2. Each poll drains SDL's event queue:
// keys, the mouse and touches as the primary pointer, game controllers (left stick into
// InputState::stick, the d-pad as the arrow keys), the accelerometer where there is one, and
// the window's own events (close, resize, F11 for fullscreen), which it hands to the window.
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
