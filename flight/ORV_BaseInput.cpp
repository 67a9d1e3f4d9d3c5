#include "flight/ORV_BaseInput.h"

#include <algorithm>

#include "framework/InputX.h"
#include "platform/input/Input.h"

namespace contrail {

bool ORV_BaseInput::shotPressed(bool orRightControl) {
  bool pressed = Input::pointerDown() || (orRightControl && Input::getKeyDown(Key::RightControl));
  return pressed && Input::pointerPosition().y < 0.75f * static_cast<float>(Input::screenHeight());
}

void ORV_TouchController::UpdateInput() {
  float a = Input::acceleration().x;
  steer_ = Vec2(std::clamp(-(a * sensitivity), -1.0f, 1.0f), 0.0f);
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
  steer_ = Vec2(x, y);
  if (shotPressed(true)) _canShoot = true;
}

}  // namespace contrail
