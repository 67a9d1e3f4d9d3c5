// Input sources of the player's plane. ORV_BaseInput is their common surface: UpdateInput()
// reads the devices once a frame into `steer` (x lateral, y vertical, each -1..1) and latches a
// shot request that CanShoot() hands out once. ORV_InputController owns one source, attaches
// it when the plane begins and enables it once input is accepted.
//
//   ORV_TouchController    tilt steers sideways (acceleration x times sensitivity, reversed; a
//                          real sensor's reading is measured from the calibrated level, with a
//                          small dead zone: ORV_ControlSettings::tiltSteer); a press in the lower
//                          three quarters of the screen, or Space, asks for a shot
//   ORV_DesktopController  A/D steer sideways and W/S up and down, by sensitivity per second,
//                          staying where released (a pad's stick sets the steering while it is
//                          pushed); a press, Right Control or Space asks for a shot
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_BaseInput : public SceneBehaviour {
 public:
  /// Reads the devices; updates steer and the shot request. The base reads nothing.
  virtual void UpdateInput() {}
  /// The latched shot request, cleared by this call.
  virtual bool CanShoot() {
    bool s = _canShoot;
    _canShoot = false;
    return s;
  }

  Vec2 steer() const { return steer_; }
  float sensitivity = 0;  // gain of the source

 protected:
  /// A press of the primary pointer this frame below the top quarter of the screen.
  static bool shotPressed(bool orRightControl);
  Vec2 steer_{0};
  bool _canShoot = false;
};

class ORV_TouchController : public ORV_BaseInput {
 public:
  void UpdateInput() override;
};

class ORV_DesktopController : public ORV_BaseInput {
 public:
  void UpdateInput() override;
};

}  // namespace contrail
