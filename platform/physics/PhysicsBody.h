// PhysicsBody: makes its object part of the physics simulation.
//
// Kinematic bodies are moved by code (their transform) and push others; dynamic bodies are
// moved by the world (velocity, gravity, forces) and written back to their transform after each
// step. Trigger-enter events need at least one body in the pair. Units: world units, seconds,
// degrees for angular velocity (degrees per second about each axis).
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Registered.h"
#include "platform/math/Math.h"

namespace contrail {

class PhysicsBody : public Component, public Registered<PhysicsBody> {
 public:
  /// Makes the engine's physics world on first use.
  PhysicsBody();
  PhysicsBody(const PhysicsBody& o);
  ~PhysicsBody() override;

  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1.0f;         // kilograms
  float drag = 0.0f;         // linear damping, 1/s
  float angularDrag = 0.05f; // angular damping, 1/s
  Vec3 velocity{0};          // world units per second
  Vec3 angularVelocity{0};   // degrees per second, world axes

  /// Adds a force (newtons, world axes) for the next step.
  void addForce(Vec3 force) { pendingForce += force; }
  /// Adds a torque (newton-metres, world axes) for the next step.
  void addTorque(Vec3 torque) { pendingTorque += torque; }

  // Backend bookkeeping.
  Vec3 pendingForce{0}, pendingTorque{0};
  void* backend = nullptr;
  /// Bumped whenever a body is made or destroyed, so colliders look for theirs again.
  static std::uint64_t instanceVersion();

 protected:
  /// Tells the physics world: only bodies on active objects are looked at in a step.
  void refreshActive() override;
};

}  // namespace contrail
