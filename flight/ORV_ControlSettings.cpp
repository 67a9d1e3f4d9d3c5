/*
 * Holds one shared set of steering choices and turns a tilt reading into steering. The first call
 * of current() loads the set from the store, and the changing operations write the whole set back
 * at once. Calibrate() sets the level angle that tiltSteer() later subtracts.
 */
#include "flight/ORV_ControlSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/settings/SettingsStore.h"

namespace contrail {

namespace {
constexpr const char* kSensitivityKey = "TiltSensitivity";
constexpr const char* kNeutralKey = "TiltNeutral";
constexpr const char* kSchemeKey = "ControlScheme";
}  // namespace

ORV_ControlSettings& ORV_ControlSettings::current() {
  if (!current_) {
    current_ = std::make_unique<ORV_ControlSettings>();
    current_->Load(SettingsStore::shared());
  }
  return *current_;
}

void ORV_ControlSettings::Load(const SettingsStore& store) {
  sensitivity = std::clamp(store.getInt(kSensitivityKey, kDefaultSensitivity), kMinSensitivity, kMaxSensitivity);
  const int tenths = static_cast<int>(kMaxNeutralDegrees * 10);
  // Stored in whole tenths of a degree: 125 reads as 12.5.
  neutralDegrees = static_cast<float>(std::clamp(store.getInt(kNeutralKey, 0), -tenths, tenths)) / 10.0f;
  desktopScheme = store.getInt(kSchemeKey, 0) == 1;
}

void ORV_ControlSettings::Save() const {
  SettingsStore& store = SettingsStore::shared();
  store.setInt(kSensitivityKey, sensitivity);
  // Rounding keeps a product that lands just under a whole number from losing a tenth, as a plain
  // cast would.
  store.setInt(kNeutralKey, static_cast<int>(std::lround(neutralDegrees * 10.0f)));
  store.setInt(kSchemeKey, desktopScheme ? 1 : 0);
  store.save();
}

void ORV_ControlSettings::StepSensitivity(int delta) {
  sensitivity = std::clamp(sensitivity + delta, kMinSensitivity, kMaxSensitivity);
  Save();
}

void ORV_ControlSettings::Calibrate(Vec3 acceleration) {
  float roll = std::clamp(rollOf(acceleration.x), -kMaxNeutralDegrees, kMaxNeutralDegrees);
  neutralDegrees = std::round(roll * 10.0f) / 10.0f;  // as stored
  Save();
}

void ORV_ControlSettings::SetDesktopScheme(bool on) {
  desktopScheme = on;
  Save();
}

// A shaken device can read beyond 1, where asin would give NaN; the clamp prevents that.
float ORV_ControlSettings::rollOf(float x) { return std::asin(std::clamp(x, -1.0f, 1.0f)) * math::kRadToDeg; }

float ORV_ControlSettings::tiltSteer(float accelerationX, float gain) const {
  float x = std::sin((rollOf(accelerationX) - neutralDegrees) * math::kDegToRad);
  // Rising from 0 at the dead zone's edge and still full at 1 / gain, as without a dead zone.
  float beyond = std::max(std::abs(x) - kDeadZone, 0.0f);
  // With gain 5 and x = 0.115, beyond is 0.085 and steer is 0.425 / 0.85 = 0.5. The floor of 0.01
  // keeps the divisor positive once the gain nears 1 / kDeadZone.
  float steer = gain > 0 ? gain * beyond / std::max(1.0f - kDeadZone * gain, 0.01f) : 0.0f;
  return std::clamp(-std::copysign(steer, x), -1.0f, 1.0f);
}

}  // namespace contrail
