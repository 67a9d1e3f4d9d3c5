// Colliders: box and sphere volumes on an object, on the object's layer.
//
// A trigger collider reports others entering it (onVolumeEntered on the behaviours of both
// objects) and pushes nothing. A solid collider on an object without a body is static scenery.
// Inactive objects and disabled colliders take no part. Changes (size, trigger flag, enabled,
// layer, the object's transform) reach the physics world at its next step or query; the
// world is made by the first collider or body (see PhysicsWorld.h).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registered.h"
#include "platform/math/Math.h"

namespace contrail {

class PhysicsBody;

class Collider : public Component, public Registered<Collider> {
 public:
  /// The volume's shape, fixed when it is made.
  enum class Kind { Box, Sphere };

  Collider(const Collider& o);
  ~Collider() override;

  bool enabled = true;
  bool isTrigger = false;
  Vec3 center{0};  // object space

  Kind kind() const { return kind_; }
  /// The body on this object or the nearest one above it, or null.
  PhysicsBody* attachedBody() const;

  // Backend bookkeeping.
  void* backend = nullptr;
  /// Bumped when the shape changes, so the backend rebuilds it.
  unsigned shapeVersion = 0;

 protected:
  /// Makes the engine's physics world on first use.
  explicit Collider(Kind kind);
  /// Tells the physics world: only colliders on active objects are looked at in a step, and
  /// going inactive or active again is a jump, never a sweep (see PhysicsWorld.h).
  void refreshActive() override;

 private:
  Kind kind_;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}

  /// Full size along each object axis (before the object's scale).
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) {
    size_ = s;
    ++shapeVersion;
  }

 private:
  Vec3 size_{1};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}

  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    ++shapeVersion;
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace contrail
