// ORV_EnemyPlaneDamage: makes the collision volume on its object stop taking bullets once one
// has hit it. In onBegin it adds its own ORV_BulletDamageCallback relay (always a new one); the
// first bullet hit switches the volume off, with no kill and no explosion; deactivating the
// object switches it on again for the next use.
#pragma once

#include "flight/iORV_BulletDamageCallback.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class Collider;

class ORV_EnemyPlaneDamage : public SceneBehaviour, public iORV_BulletDamageCallback {
 public:
  void onBegin() override;
  void OnBulletHit() override;
  void onDeactivated() override;

 private:
  Ref<Collider> collider;
};

}  // namespace contrail
