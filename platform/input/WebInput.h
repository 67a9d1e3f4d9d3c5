// WebInput: the input backend of the browser build, on the page's own events. Touches on the
// canvas are the primary pointer (the mouse stands in on a desktop browser; TouchTracker keeps
// the fingers); keys come from the page; the tilt is the device's orientation sensor, which the
// page forwards once the player has allowed it (browsers ask on the first touch). Gamepads in
// the browser's standard layout are sampled once a poll through the Gamepad API and read as the
// SDL backend reads game controllers: any number, plugged in or out at any time, the left stick
// of the one used last into InputState::stick, the d-pad of each as the arrow keys, its south
// face button as Space, Start as P. The arrows, A/D and the stick stand in for the tilt, and where
// the sensor reports too, the device used last steers (InputMapping::SteeringChoice). Events are
// queued as they arrive and applied at the next poll, with the same rules as the SDL backend: a
// key pressed and released within one poll is down in that frame and up in the next; a touch
// begun and lifted within one poll shows as begun, then ended.
//
// One per page; made by the browser's main (app/WebMain.cpp) after the window, which it reads
// for the canvas size. Only the emscripten build has it.
#pragma once

#ifdef __EMSCRIPTEN__

#include <memory>

#include "platform/input/Input.h"

namespace contrail {

class Window;

class WebInput final : public InputBackend {
 public:
  explicit WebInput(Window& window);
  ~WebInput() override;
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  void poll(InputState& state) override;
  /// The player has touched, clicked or typed on the page (browsers start audio only after it).
  bool gestured() const;
  /// An orientation reading from the page: degrees as the "deviceorientation" event gives them,
  /// and the screen orientation angle.
  void orientation(float beta, float gamma, int screenAngle);
  /// The page was hidden: keys and touches held are let go (their releases are not seen).
  void releaseAll();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace contrail

#endif
