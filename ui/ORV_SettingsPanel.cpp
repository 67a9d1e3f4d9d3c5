/*
 * Connects the settings buttons to ORV_ControlSettings and copies its values back into the labels.
 * The panel keeps no copy of a setting: a click changes the shared settings, and the next late
 * frame shows the result.
 */
#include "ui/ORV_SettingsPanel.h"

#include <cmath>
#include <cstdio>

#include "flight/ORV_ControlSettings.h"
#include "platform/input/Input.h"

namespace contrail {

namespace {
void wire(const Ref<KesButton>& button, KesButton::OnClicked action) {
  if (KesButton* b = button.get()) b->onClicked = std::move(action);
}
// Runs for each label every late frame, so the text is assigned only when it differs.
void setText(const Ref<TextLabel>& label, const std::string& text) {
  if (TextLabel* l = label.get(); l && l->text != text) l->text = text;
}
}  // namespace

std::string ORV_SettingsPanel::SensitivityText() {
  return std::to_string(ORV_ControlSettings::current().sensitivity);
}

std::string ORV_SettingsPanel::CalibrationText() {
  char text[32];
  float level = ORV_ControlSettings::current().neutralDegrees;
  // Values that would round to zero are replaced by 0, so a level of -0.03 reads "+0.0" and not
  // "-0.0".
  std::snprintf(text, sizeof text, "%+.1f", std::abs(level) < 0.05f ? 0.0f : level);
  return text;
}

std::string ORV_SettingsPanel::SchemeText() {
  return ORV_ControlSettings::current().desktopScheme ? "CONTROLS: KEYS" : "CONTROLS: TILT";
}

void ORV_SettingsPanel::onBegin() {
  wire(sensitivityDownBtn, [] { ORV_ControlSettings::current().StepSensitivity(-1); });
  wire(sensitivityUpBtn, [] { ORV_ControlSettings::current().StepSensitivity(+1); });
  // Only a sensor's reading can be the level; the keys' and sticks' stand-in is level already.
  wire(calibrateBtn, [] {
    ORV_ControlSettings::current().Calibrate(Input::tiltFromSensor() ? Input::acceleration() : Vec3(0, 0, -1));
  });
  wire(schemeBtn, [] {
    ORV_ControlSettings& s = ORV_ControlSettings::current();
    s.SetDesktopScheme(!s.desktopScheme);
  });
  // Fills the labels at once instead of leaving their initial text until the first late frame.
  onLateFrame();
}

void ORV_SettingsPanel::onLateFrame() {
  setText(sensitivityText, SensitivityText());
  setText(calibrationText, CalibrationText());
  setText(schemeText, SchemeText());
}

}  // namespace contrail
