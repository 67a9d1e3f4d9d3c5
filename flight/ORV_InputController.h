// ORV_InputController: on the player's plane, turns one input source into flight, shots and
// pauses. When the plane begins it attaches its source (ORV_TouchController, or
// ORV_DesktopController when useDesktopControls is set or the stored scheme says so, or
// ORV_AutopilotController when useAutopilot is), disabled,
// with the stored sensitivity, and enables it `enableInputAfter` seconds of engine time later,
// logging the source's sensitivity; a real tilt sensor's reading at that moment becomes level
// (ORV_ControlSettings::Calibrate). From then on, every frame in which channel 0 runs: a scheme or
// sensitivity changed meanwhile is applied (the source is swapped for the other kind); Escape
// pauses the game (P and a pad's Start are the HUD's own); otherwise the source's steering goes to the plane
// controller and a shot request, with shots left, the plane not crashed and the game not over,
// fires the guns and consumes a shot.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_BaseInput;
class ORV_FighterPlaneController;
class ORV_FighterShooter;

class ORV_InputController : public SceneBehaviour {
 public:
  /// Attach the keyboard-and-mouse source instead of the tilt-and-touch one (the app's
  /// "--controls desktop").
  static inline bool useDesktopControls = false;
  /// Attach the autopilot (ORV_AutopilotController) instead of either (the app's "--autopilot").
  static inline bool useAutopilot = false;

  float tiltSensitivity = 5;   // sensitivity given to the source
  float enableInputAfter = 3;  // seconds after the plane begins before input is read

  void onBegin() override;
  void onFrame() override;

  /// The attached input source, or null before the plane begins.
  ORV_BaseInput* source() const;

 private:
  Routine Begin();
  static bool wantsDesktopControls();
  ORV_BaseInput* attachSource(bool desktop);
  Ref<ORV_FighterPlaneController> playerController;
  Ref<ORV_FighterShooter> playerShooter;
  Ref<ORV_BaseInput> currentInputController;
};

}  // namespace contrail
