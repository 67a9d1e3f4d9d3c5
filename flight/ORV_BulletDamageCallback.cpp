/*
 * Passes a trigger contact on to the listener when the other object carries a pooled bullet's
 * exact name.
 */
#include "flight/ORV_BulletDamageCallback.h"

#include "platform/physics/Collider.h"

namespace contrail {

void ORV_BulletDamageCallback::onVolumeEntered(Collider& col) {
  if (col.sceneObject().name == "Bullet_1(Clone)" && listener) listener->OnBulletHit();
}

}  // namespace contrail
