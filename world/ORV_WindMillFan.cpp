/*
 * Activation sets the starting angle, onBegin the speed, and onFrame adds speed times channel
 * time: 60 degrees per second over 0.02 s turns 1.2 degrees.
 */
#include "world/ORV_WindMillFan.h"

#include "framework/KesTime.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_WindMillFan::onActivated() { ctransform().setLocalEulerAngles(Vec3(0, 0, Random::range(0.0f, 360.0f))); }

void ORV_WindMillFan::onBegin() { speed = static_cast<float>(Random::range(50, 100)); }

void ORV_WindMillFan::onFrame() {
  ctransform().rotate(math::kForward, speed * KesTimeManager::Instance()[ORV_Time::Other].deltaTime(), Space::Self);
}

}  // namespace contrail
