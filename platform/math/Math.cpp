#include "platform/math/Math.h"

#include <cmath>

namespace contrail::math {

float wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
  return r;
}

float lerpAngle(float a, float b, float t) {
  float d = wrap360(b - a);
  if (d > 180.0f) d -= 360.0f;
  return a + d * clamp01(t);
}

ColorRGBA lerp(const ColorRGBA& a, const ColorRGBA& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat angleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat fromEuler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 toEuler(const Quat& q) {
  // R = Ry * Rx * Rz gives m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
  // m10 = cos x sin z, m11 = cos x cos z (row, column).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  float sx = -at(1, 2);
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: roll folds into yaw.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-12f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    r = glm::cross(f, r);  // any right perpendicular to f
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angleBetween(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return 0;
  float c = glm::dot(a, b) / (la * lb);
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  return std::acos(c) * kRadToDeg;
}

Vec3 normalizedOrZero(Vec3 v) {
  float len = glm::length(v);
  return len < 1e-9f ? Vec3(0) : v / len;
}

}  // namespace contrail::math
