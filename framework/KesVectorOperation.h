// KesVectorOperation: component-wise products and quotients of vectors.
#pragma once

#include "platform/math/Math.h"

namespace contrail {

struct KesVectorOperation {
  /// (a.x·b.x, a.y·b.y, a.z·b.z).
  static Vec3 Multiply(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// (a.x / b.x, a.y / b.y, a.z / b.z), plain float division: a 0 in b gives an infinite or NaN
  /// component in that place.
  static Vec3 Divide(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
};

}  // namespace contrail
