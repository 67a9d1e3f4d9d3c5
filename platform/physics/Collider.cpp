/*
 * Ties a collider's lifetime to the physics world: construction makes sure the world exists, while
 * destruction and activity changes are reported only if engine and world are still there.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail {

Collider::Collider(Kind kind) : kind_(kind) { PhysicsWorld::current(); }

// A copy is a new volume with the same settings; Bullet learns of it at the next sync.
Collider::Collider(const Collider& o)
    : Component(o), Registered<Collider>(o), enabled(o.enabled), isTrigger(o.isTrigger), center(o.center),
      shapeVersion(o.shapeVersion), kind_(o.kind_) {
  // backend is left out of the list above, so the copy starts with null and never shares the
  // source's.
  PhysicsWorld::current();
}

Collider::~Collider() {
  if (backend && Engine::exists())
    if (auto* w = Engine::current().findModule<PhysicsWorld>()) w->colliderGone(*this);
}

void Collider::refreshActive() {
  if (Engine::exists())
    if (auto* w = Engine::current().findModule<PhysicsWorld>()) w->colliderActiveChanged(*this);
}

// Starts at the collider's own object, so a body there wins over one on a parent.
PhysicsBody* Collider::attachedBody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (PhysicsBody* b = t->sceneObject().getComponent<PhysicsBody>()) return b;
  return nullptr;
}

}  // namespace contrail
