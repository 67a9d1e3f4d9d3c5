/*
 * Derives a mesh's box and flat normals from its arrays; only the normals pass bumps version.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace contrail {

void Mesh::recalculateBounds() {
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  // Starting at a real vertex keeps the origin out of the box unless the mesh reaches it.
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = {lo, hi};
}

void Mesh::recalculateNormals() {
  // Vertices that no triangle uses keep this upward normal.
  normals.assign(positions.size(), Vec3(0, 1, 0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    // Left-handed, clockwise front faces seen from outside.
    Vec3 n = math::normalizedOrZero(glm::cross(b - a, c - a));
    normals[indices[i]] = normals[indices[i + 1]] = normals[indices[i + 2]] = n;
  }
  ++version;
}

}  // namespace contrail
