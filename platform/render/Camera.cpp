/*
 * Picks the camera to view through and converts between world points and screen pixels. The
 * conversions read the transform and camera fields on each call and cache nothing, so a changed
 * field counts from the next call. The ray and the projection build on the same vertical field of
 * view and aspect.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace contrail {

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : all()) {
    if (!c->enabled || !c->sceneObject().activeInHierarchy() || c->sceneObject().isTemplate()) continue;
    if (c->sceneObject().tag == "MainCamera") return c;
    // The lowest handle index wins, so the fallback does not depend on the order of all().
    if (!first || c->handle().index < first->handle().index) first = c;
  }
  return first;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return glm::lookAtLH(t.position(), t.position() + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(fieldOfView * math::kDegToRad, aspect, nearClipPlane, farClipPlane);
}

Ray Camera::screenPointToRay(Vec2 pixels, Vec2 screenSize) const {
  float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  // Maps 0..width to -1..1: pixel 600 of 800 gives 0.5.
  float ndcX = screenSize.x > 0 ? pixels.x / screenSize.x * 2 - 1 : 0;
  float ndcY = screenSize.y > 0 ? pixels.y / screenSize.y * 2 - 1 : 0;
  float tanHalf = std::tan(fieldOfView * 0.5f * math::kDegToRad);
  Vec3 local(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f);
  const Transform& t = transform();
  Ray r;
  r.direction = glm::normalize(t.rotation() * local);
  r.origin = t.position() + r.direction * (nearClipPlane / glm::length(local));
  return r;
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  Vec4 clip = projectionMatrix(aspect) * viewMatrix() * Vec4(world, 1);
  Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  // On the camera's own plane the divide by w has no usable result; only the depth means anything
  // here.
  if (std::fabs(clip.w) < 1e-9f) return {0, 0, local.z};
  Vec3 ndc = Vec3(clip) / clip.w;
  // Behind the camera w is negative and mirrors x and y, so callers must check that z is positive.
  return {(ndc.x + 1) * 0.5f * screenSize.x, (ndc.y + 1) * 0.5f * screenSize.y, local.z};
}

}  // namespace contrail
