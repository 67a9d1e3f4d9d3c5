// Vectors, rotations and colours of the engine, with its conventions.
//
// The world is left-handed: +x right, +y up, +z forward. Angles are in degrees.
// Euler angles (x, y, z) become a rotation by applying z first, then x, then y
// (q = qy * qx * qz); read back, each angle lies in [0, 360).
// forward = q * (0,0,1), right = q * (1,0,0), up = q * (0,1,0).
// A positive x (pitch) lowers the nose, a positive y (yaw) turns forward toward +x,
// a positive z (roll) raises the right side.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace contrail {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour of four floats r, g, b, a in 0..1.
struct ColorRGBA {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr ColorRGBA() = default;
  constexpr ColorRGBA(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
  static constexpr ColorRGBA white() { return {1, 1, 1, 1}; }
  static constexpr ColorRGBA black() { return {0, 0, 0, 1}; }
};

namespace math {

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

inline float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

/// Wraps an angle in degrees into [0, 360).
float wrap360(float degrees);

/// a + d * clamp01(t), with d = (b - a) wrapped into [0, 360) and 360 taken off when above 180.
/// The result is not wrapped again.
float lerpAngle(float a, float b, float t);

inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
ColorRGBA lerp(const ColorRGBA& a, const ColorRGBA& b, float t);

/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat angleAxis(float degrees, Vec3 axis);

/// q = qy * qx * qz for Euler angles in degrees.
Quat fromEuler(Vec3 degrees);

/// Euler angles in degrees, each in [0, 360), such that fromEuler(result) == q.
Vec3 toEuler(const Quat& q);

/// Rotation whose forward is `forward` and whose up is as close to `up` as possible:
/// f = normalise(forward), r = normalise(cross(up, f)), u = cross(f, r).
/// A zero forward gives identity; a forward parallel to up picks another right.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

/// Smallest angle in degrees between two directions.
float angleBetween(Vec3 a, Vec3 b);

/// Distance between two points.
inline float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

/// Normalised vector, or zero for a (near) zero vector.
Vec3 normalizedOrZero(Vec3 v);

}  // namespace math
}  // namespace contrail
