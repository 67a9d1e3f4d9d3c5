/*
 * Keeps each node's local position, rotation and scale, and derives its world matrix, rotation and
 * scale from them lazily. Writes go through markDirty, which flags the node and its descendants; a
 * later world read calls refresh, which brings the ancestors up to date first. World-space setters
 * convert their argument into the parent's frame and store only local values. Re-parenting relinks
 * the child lists, then passes the change to the owning object so its active state can follow.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace contrail {

void Transform::markDirty() {
  // A dirty node's subtree is already dirty (a read cleans the path from the root down), so
  // the walk stops there.
  if (worldDirty_ && moved_) return;
  worldDirty_ = true;
  moved_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::refresh() const {
  if (!worldDirty_) return;
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  if (parent_) {
    // This call refreshes the parent, so it must come before the two direct reads of the parent's
    // cached rotation and scale.
    world_ = parent_->localToWorld() * local;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  markDirty();
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

void Transform::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
  refresh();
  return worldRotation_;
}

void Transform::setRotation(Quat q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
  refresh();
  return worldScale_;
}

const Mat4& Transform::localToWorld() const {
  refresh();
  return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
  Quat r = math::fromEuler(eulerDegrees);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * r);
  else
    setRotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRotation_ * math::angleAxis(degrees, axis));
  else
    setRotation(math::angleAxis(degrees, axis) * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // A target at this position gives no direction, so the rotation stays as it is.
  if (glm::length(d) < 1e-9f) return;
  setRotation(math::lookRotation(d, worldUp));
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->owner_->name == name) return c;
  return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this node, so a transform counts as its own child; setParent relies on that
  // to refuse itself as parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  Vec3 wp{}, ws{};
  Quat wr{};
  // World values must be read before the links change, while they still reflect the old parent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis takes the world
    // value undivided.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z);
    localPosition_ = parent_ ? parent_->inverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
  }
  worldDirty_ = false;  // force the walk below to reach every child
  moved_ = false;
  markDirty();
  // Comes last because activation hooks may run inside it and must see the finished links and
  // local values.
  owner_->hierarchyChanged();
}

}  // namespace contrail
