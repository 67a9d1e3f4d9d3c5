/*
 * Announces bodies to the physics world as they come, go or change activity, and counts births and
 * deaths in one process-wide number.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail {

namespace {
// Both constructors and the destructor raise it, so a changed value means the set of bodies may
// differ even when their number is the same.
std::uint64_t g_bodyVersion = 0;
}

std::uint64_t PhysicsBody::instanceVersion() { return g_bodyVersion; }

PhysicsBody::PhysicsBody() {
  ++g_bodyVersion;
  PhysicsWorld::current();
}

PhysicsBody::PhysicsBody(const PhysicsBody& o)
    : Component(o), Registered<PhysicsBody>(o), isKinematic(o.isKinematic), useGravity(o.useGravity), mass(o.mass),
      drag(o.drag), angularDrag(o.angularDrag), velocity(o.velocity), angularVelocity(o.angularVelocity) {
  ++g_bodyVersion;
  PhysicsWorld::current();
}

PhysicsBody::~PhysicsBody() {
  ++g_bodyVersion;
  if (backend && Engine::exists())
    if (auto* w = Engine::current().findModule<PhysicsWorld>()) w->bodyGone(*this);
}

void PhysicsBody::refreshActive() {
  if (Engine::exists())
    if (auto* w = Engine::current().findModule<PhysicsWorld>()) w->bodyActiveChanged(*this);
}

}  // namespace contrail
