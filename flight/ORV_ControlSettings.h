// ORV_ControlSettings: the player's choices for steering — the tilt sensitivity (a few steps
// around 5), the device angle that counts as level (the calibration), and the control scheme
// (tilt and touch, or the W/A/S/D keys) — remembered in the settings store.
//
// Lifecycle: current() reads the shared store on first use; every change through the
// operations below is saved at once. Readers: the input controller and its sources each frame
// (so a change made from the pause screen applies to the running flight); the settings panels.
//
// Keys: "TiltSensitivity" (2..8, default 5), "TiltNeutral" (the level angle, tenths of a degree,
// -600..600), "ControlScheme" (0 tilt and touch, 1 keys). A stored value out of range reads as
// the nearest allowed one.
#pragma once

#include <memory>

#include "platform/math/Math.h"

namespace contrail {

class SettingsStore;

class ORV_ControlSettings {
 public:
  static constexpr int kDefaultSensitivity = 5;
  static constexpr int kMinSensitivity = 2;
  static constexpr int kMaxSensitivity = 8;
  /// The calibration reaches this far either way, degrees of roll.
  static constexpr float kMaxNeutralDegrees = 60.0f;
  /// Tilt within this much of level (units of gravity along the screen's x) steers straight.
  static constexpr float kDeadZone = 0.03f;

  int sensitivity = kDefaultSensitivity;
  /// The roll that reads as level, degrees (positive: the right side down).
  float neutralDegrees = 0;
  bool desktopScheme = false;

  /// The settings of this process, read from SettingsStore::shared() on first use.
  static ORV_ControlSettings& current();
  static void ResetForNewProcess() { current_.reset(); }

  void Load(const SettingsStore& store);
  /// Writes into the shared store and saves it.
  void Save() const;

  /// One step of sensitivity up (+1) or down (-1), kept within its range; saved.
  void StepSensitivity(int delta);
  /// Takes the device's present tilt (acceleration in units of gravity, screen axes) as level;
  /// saved.
  void Calibrate(Vec3 acceleration);
  void SetDesktopScheme(bool on);

  /// The roll angle of a reading, degrees: asin of its x, the part of gravity along the screen.
  static float rollOf(float accelerationX);
  /// Steering from a sensor's x reading: the roll measured from neutral as a fraction of gravity,
  /// with the dead zone taken out (rising from 0 at its edge and reaching full steering at
  /// 1 / `gain`, where it would without a dead zone: 0.2 of gravity at the default 5), limited to
  /// -1..1, and reversed (tilting right steers right, which the plane reads as negative x).
  float tiltSteer(float accelerationX, float gain) const;

 private:
  static inline std::unique_ptr<ORV_ControlSettings> current_;
};

}  // namespace contrail
