// Mesh: triangles with per-vertex positions, normals and colours (object space, world units).
// Meshes are shared between renderers through shared_ptr; a renderer that must change its own
// copy makes one (MeshRenderer::ownMesh).
// Front faces wind clockwise seen from outside: the face normal cross(b - a, c - a) points out
// of the model. The renderer culls back faces unless the material is double-sided.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace contrail {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<ColorRGBA> colors;        // one per vertex, or empty for white
  std::vector<Vec2> uvs;                // texture coordinates (0..1, v from the top), or empty
  std::vector<std::uint32_t> indices;   // triangles, three per face
  /// Bumped by whoever edits the arrays, so a renderer knows to upload them again.
  std::uint32_t version = 0;

  Bounds bounds() const { return bounds_; }
  void recalculateBounds();
  /// Flat normals: each triangle's vertices get the face normal (vertices must not be shared).
  void recalculateNormals();
  void markChanged() {
    ++version;
    recalculateBounds();
  }

 private:
  Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace contrail
