/*
 * Flies an aircraft from steerDirection in two halves: onFrame moves and tilts it by the smoothed
 * steering, and onLateFrame eases that steering towards the wanted one for the next frame. Both
 * use the Player channel's time, so a scale of 0 holds the aircraft still.
 */
#include "flight/ORV_FighterPlaneController.h"

#include "framework/KesTime.h"
#include "platform/core/Engine.h"

namespace contrail {

namespace {
float channel0Delta() { return Time::deltaTime() * KesTimeManager::Instance()[ORV_Time::Player].timeScale; }
}  // namespace

void ORV_FighterPlaneController::onActivated() {
  targetSteeringValue = Vec2(0);
  steerDirection = Vec2(0);
}

void ORV_FighterPlaneController::onFrame() {
  Transform& t = ctransform();
  deltaDistance_ = channel0Delta() * speedOfPlane;
  t.translate(Vec3(0, 0, deltaDistance_), Space::Self);
  // Uses the value set at the end of the previous frame. World space keeps the slide level while
  // the plane is rolled.
  t.translate(Vec3(horizontalMovement * channel0Delta() * speedOfPlane, 0, 0), Space::World);

  float yaw = t.eulerAngles().y;
  horizontalMovement = targetSteeringValue.x * sign;
  t.setEulerAngles(Vec3(targetSteeringValue.y * maxVerticlTitleOfPlane, yaw,
                        targetSteeringValue.x * maxHorizontlTitleOfPlane));
}

void ORV_FighterPlaneController::onLateFrame() {
  float x = ctransform().position().x;
  // With the default sign of -1, negative steering moves towards +x, so past 160 it is cancelled
  // while steering back still works.
  if (x > kCorridor && steerDirection.x < 0)
    steerDirection.x = 0;
  else if (x < -kCorridor && steerDirection.x > 0)
    steerDirection.x = 0;
  targetSteeringValue = math::lerp(targetSteeringValue, steerDirection, channel0Delta() * 5.0f);
}

}  // namespace contrail
