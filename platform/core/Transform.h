// Transform: where a scene object is: local position, rotation and scale under its parent,
// and the world values derived from them.
//
// Every SceneObject owns exactly one Transform for its whole life. World values are cached and
// recomputed on first read after any change above them in the hierarchy. Writes also raise a
// "moved" mark that the physics world consumes to push only objects moved by code.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace contrail {

class SceneObject;

enum class Space { Self, World };

class Transform final : public Object {
 public:
  SceneObject& sceneObject() const { return *owner_; }

  // Local values, relative to the parent (world units, degrees).
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(math::fromEuler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  // World values.
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return math::toEuler(rotation()); }
  void setEulerAngles(Vec3 degrees) { setRotation(math::fromEuler(degrees)); }
  /// World scale as the product of the local scales up the hierarchy (ignores skew).
  Vec3 lossyScale() const;
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }

  Vec3 transformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
  Vec3 inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  /// Moves by `delta`: along the own axes (Self, ignoring scale) or the world axes.
  void translate(Vec3 delta, Space space = Space::Self);
  /// Turns by Euler angles in degrees about the own axes (Self) or the world axes.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Turns by `degrees` about `axis`, given in own (Self) or world axes.
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  /// Points forward at `target`, with up as close to `worldUp` as possible.
  void lookAt(Vec3 target, Vec3 worldUp = math::kUp);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  /// The direct child with this name, or null.
  Transform* find(std::string_view name) const;
  bool isChildOf(const Transform& ancestor) const;
  Transform& root();

  /// True once since the last call if this transform (or one above it) was written.
  bool consumeMoved() {
    bool m = moved_;
    moved_ = false;
    return m;
  }

 private:
  friend class SceneObject;
  explicit Transform(SceneObject* owner) : owner_(owner) {}
  void markDirty();
  void refresh() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};

  mutable bool worldDirty_ = true;
  bool moved_ = true;
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1};
};

}  // namespace contrail
