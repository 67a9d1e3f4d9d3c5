// Camera: a perspective view from its object's transform, looking along its forward (+z).
// The main camera is the first active, enabled camera tagged "MainCamera", else the first
// active, enabled camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registered.h"
#include "platform/math/Math.h"

namespace contrail {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 at(float d) const { return origin + direction * d; }
};

class Camera : public Component, public Registered<Camera> {
 public:
  bool enabled = true;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;  // world units
  float farClipPlane = 1000.0f;
  ColorRGBA backgroundColor{0.19f, 0.30f, 0.47f, 1};

  static Camera* main();

  /// Left-handed view and projection for a screen of this aspect (width / height).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  /// The ray through a screen point in pixels from the bottom-left.
  Ray screenPointToRay(Vec2 pixels, Vec2 screenSize) const;
  /// Pixels from the bottom-left (x, y) and depth along forward (z) of a world point.
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

}  // namespace contrail
