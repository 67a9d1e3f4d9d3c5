/*
 * Keeps its only state in the collider's enabled flag, which a hit clears and deactivation sets;
 * until onBegin() has found a collider, both leave things as they are.
 */
#include "hazards/ORV_EnemyPlaneDamage.h"

#include "flight/ORV_BulletDamageCallback.h"
#include "platform/physics/Collider.h"

namespace contrail {

void ORV_EnemyPlaneDamage::onBegin() {
  collider = sceneObject().getComponent<Collider>();
  sceneObject().addComponent<ORV_BulletDamageCallback>().listener = this;
}

void ORV_EnemyPlaneDamage::OnBulletHit() {
  if (Collider* c = collider.get()) c->enabled = false;
}

void ORV_EnemyPlaneDamage::onDeactivated() {
  if (Collider* c = collider.get()) c->enabled = true;
}

}  // namespace contrail
