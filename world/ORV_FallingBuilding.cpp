/*
 * Each activation resets the pose and draws a tipping rate, which Fall applies frame by frame
 * after its delay.
 */
#include "world/ORV_FallingBuilding.h"

#include "framework/KesTime.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_FallingBuilding::onActivated() {
  ctransform().setLocalEulerAngles(Vec3(0));
  int a = Random::range(-10, 10);
  int b = Random::range(-10, 10);
  // Whole draws of -10 to 9 become -8 to 7.2 degrees per second.
  angle = Vec3(a * 0.8f, 0, b * 0.8f);
  startRoutine(Fall());
}

Routine ORV_FallingBuilding::Fall() {
  co_await WaitSeconds{1.0f};
  while (true) {
    ctransform().rotate(angle * KesTimeManager::Instance()[ORV_Time::Other].deltaTime(), Space::Self);
    co_await WaitEndOfFrame{};
  }
}

}  // namespace contrail
