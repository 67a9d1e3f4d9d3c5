#include "flight/ORV_BaseInput.h"

#include <algorithm>

#include "flight/ORV_ControlSettings.h"
#include "framework/InputX.h"
#include "platform/input/Input.h"

namespace contrail {

bool ORV_BaseInput::shotPressed(bool orRightControl) {
  // Space (and a pad's face button, which the backend reports as Space) shoots wherever the
  // pointer is.
  if (Input::getKeyDown(Key::Space)) return true;
  bool pressed = Input::pointerDown() || (orRightControl && Input::getKeyDown(Key::RightControl));
  return pressed && Input::pointerPosition().y < 0.75f * static_cast<float>(Input::screenHeight());
}

void ORV_TouchController::UpdateInput() {
  float a = Input::acceleration().x;
  if (Input::tiltFromSensor()) {
    // A real device: measured from the calibrated level, with the dead zone.
    steer_ = Vec2(ORV_ControlSettings::current().tiltSteer(a, sensitivity), 0.0f);
  } else {
    steer_ = Vec2(std::clamp(-(a * sensitivity), -1.0f, 1.0f), 0.0f);
  }
  if (shotPressed(false)) _canShoot = true;
}

void ORV_DesktopController::UpdateInput() {
  const float step = Time::deltaTime() * sensitivity;
  float x = steer_.x, y = steer_.y;
  if (InputX::GetKey(Key::A))
    x = std::clamp(x + step, -1.0f, 1.0f);
  else if (InputX::GetKey(Key::D))
    x = std::clamp(x - step, -1.0f, 1.0f);
  if (InputX::GetKey(Key::W))
    y = std::clamp(y + step, -1.0f, 1.0f);
  else if (InputX::GetKey(Key::S))
    y = std::clamp(y - step, -1.0f, 1.0f);
  // A pad's stick steers as far as it is pushed (up noses down, as W does).
  Vec2 stick = Input::stick();
  if (stick != Vec2(0)) {
    x = std::clamp(-stick.x, -1.0f, 1.0f);
    y = std::clamp(stick.y, -1.0f, 1.0f);
  }
  steer_ = Vec2(x, y);
  if (shotPressed(true)) _canShoot = true;
}

}  // namespace contrail
