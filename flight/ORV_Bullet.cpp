#include "flight/ORV_Bullet.h"

#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "platform/physics/Collider.h"

namespace contrail {

void ORV_Bullet::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(DestroySelf());
  startRoutine(Movement());
}

Routine ORV_Bullet::DestroySelf() {
  co_await WaitSeconds{kLifetime};
  DeactivateToPool();
}

Routine ORV_Bullet::Movement() {
  while (true) {
    ctransform().translate(Vec3(0, 0, kSpeed * Time::deltaTime()));
    co_await WaitEndOfFrame{};
  }
}

void ORV_Bullet::onVolumeEntered(Collider& other) {
  // A bullet already back in its pool hears nothing more (a second contact of the same step).
  if (!sceneObject().activeInHierarchy()) return;
  const SceneObject& o = other.sceneObject();
  if (!o.compareTag("Enemy") && !o.compareTag("WeaponRefill")) {
    KesPoolManager::Instance().SpawnAt(KesPoolConstants::Big_Bang, ctransform().position());
  }
  DeactivateToPool();
}

}  // namespace contrail
