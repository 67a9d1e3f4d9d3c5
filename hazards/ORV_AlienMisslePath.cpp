/*
 * Each flight runs as two routines started by Activate(): one moves and rolls the object every
 * frame, the other polls its height and ends by handing it back to the pool.
 */
#include "hazards/ORV_AlienMisslePath.h"

#include "framework/KesTime.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsBody.h"

namespace contrail {

PhysicsBody* ORV_AlienMisslePath::body() {
  if (!body_) body_ = sceneObject().getComponent<PhysicsBody>();
  return body_.get();
}

void ORV_AlienMisslePath::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(Movement());
  startRoutine(Check());
}

void ORV_AlienMisslePath::Deactivate() { KesPoolDecentralized::Deactivate(); }

Routine ORV_AlienMisslePath::Movement() {
  while (true) {
    float d = KesTimeManager::Instance()[ORV_Time::Other].deltaTime();
    // A channel step of 0.02 s moves a unit-length direction 1 unit. With OwnAxes the roll below
    // turns the frame too, so a direction off the z axis would curl.
    ctransform().translate(direction * d * 50.0f, mode == OwnAxes ? Space::Self : Space::World);
    ctransform().rotate(Vec3(0, 0, 400.0f * d), Space::Self);
    co_await WaitEndOfFrame{};
  }
}

Routine ORV_AlienMisslePath::Check() {
  while (true) {
    co_await WaitSeconds{Random::range(0.1f, 0.2f)};
    if (ctransform().position().y < -1.0f) {
      DeactivateToPool();
      co_return;
    }
  }
}

}  // namespace contrail
