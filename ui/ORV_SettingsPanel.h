// ORV_SettingsPanel: the settings panel's behaviour — sound (the panel carries a sound switch of
// its own), tilt sensitivity one step down or up, calibration (the device's present tilt becomes
// level; with no sensor steering, level is level again) and the control scheme (tilt and touch, or the W/A/S/D keys). Every choice goes
// through ORV_ControlSettings, which remembers it; the labels show the current values.
//
// Lifecycle: built by the main screen and by the run's pause screen; onBegin wires the buttons,
// every late frame refreshes the labels (a change made on one screen shows on the other).
#pragma once

#include <string>

#include "framework/KesButton.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/render/TextLabel.h"

namespace contrail {

class ORV_SettingsPanel : public SceneBehaviour {
 public:
  Ref<KesButton> sensitivityDownBtn, sensitivityUpBtn, calibrateBtn, schemeBtn;
  Ref<TextLabel> sensitivityText;  // "5"
  Ref<TextLabel> calibrationText;  // "+0.0": the level roll, degrees
  Ref<TextLabel> schemeText;       // the scheme button's caption

  void onBegin() override;
  void onLateFrame() override;

  /// The labels' texts for the current settings.
  static std::string SensitivityText();
  static std::string CalibrationText();
  static std::string SchemeText();
};

}  // namespace contrail
