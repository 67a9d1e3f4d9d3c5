/*
 * Grows one coloured triangle mesh out of simple solids. Each shape ends in the triangle call that
 * takes three colours, which appends to mesh_ and keeps positions, normals and colours the same
 * length. Corners run clockwise as seen from outside, so that cross(b - a, c - a) points outward.
 * To place a part, a caller takes mark(), adds shapes and passes the mark to transformSince;
 * build() then hands out the result.
 */
#include "content/models/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace contrail::models {

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, ColorRGBA ca, ColorRGBA cb, ColorRGBA cc) {
  // The index of the first new vertex has to be read before the pushes below. Corners are not
  // shared between triangles, so each face keeps its own normal and looks flat.
  auto base = static_cast<std::uint32_t>(mesh_.positions.size());
  Vec3 n = math::normalizedOrZero(glm::cross(b - a, c - a));
  for (Vec3 p : {a, b, c}) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
  }
  mesh_.colors.push_back(ca);
  mesh_.colors.push_back(cb);
  mesh_.colors.push_back(cc);
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, ColorRGBA color) { triangle(a, b, c, color, color, color); }

// Splits along the diagonal from a to c, so the four corners must go round the outline in order
// and lie in one plane.
void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, ColorRGBA color) {
  triangle(a, b, c, color);
  triangle(a, c, d, color);
}

void MeshBuilder::box(Vec3 center, Vec3 size, ColorRGBA sides, ColorRGBA top) {
  Vec3 h = size * 0.5f;
  auto p = [&](float x, float y, float z) { return center + Vec3(x * h.x, y * h.y, z * h.z); };
  // Each face clockwise as seen from outside (left-handed, normals outward).
  quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), top);        // +y
  quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), sides);  // -y
  walls(center, size, sides);                                            // -z, +z, +x, -x
}

void MeshBuilder::walls(Vec3 center, Vec3 size, ColorRGBA color) {
  Vec3 h = size * 0.5f;
  auto p = [&](float x, float y, float z) { return center + Vec3(x * h.x, y * h.y, z * h.z); };
  quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), color);  // -z
  quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), color);      // +z
  quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), color);      // +x
  quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), color);  // -x
}

void MeshBuilder::box(Vec3 center, Vec3 size, ColorRGBA color) { box(center, size, color, color); }

void MeshBuilder::box(Vec3 center, Vec3 size, Quat rotation, ColorRGBA color) {
  size_t m = mark();
  box(Vec3(0), size, color);
  // The box is made around the origin first so that it turns about its own centre; made in place,
  // it would swing around the mesh's origin.
  transformSince(m, glm::translate(Mat4(1), center) * glm::mat4_cast(rotation));
}

// The base is the centre of the bottom ring, not of the solid, and the shape rises along +y from
// there. Fewer than 3 sides are raised to 3.
void MeshBuilder::frustum(Vec3 base, float r0, float r1, float height, int sides, ColorRGBA color) {
  if (sides < 3) sides = 3;
  Vec3 top = base + Vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * 3.14159265f * i / sides, a1 = 2.0f * 3.14159265f * (i + 1) / sides;
    Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    Vec3 b0 = base + d0 * r0, b1 = base + d1 * r0, t0 = top + d0 * r1, t1 = top + d1 * r1;
    // A top radius of almost nothing makes a cone: one triangle a side instead of two, and no cap.
    // Five sides take 15 triangles as a cone and 20 as a frustum.
    if (r1 > 1e-5f)
      quad(b1, t1, t0, b0, color);
    else
      triangle(b1, top, b0, color);
    if (r1 > 1e-5f) triangle(top, t0, t1, color);  // cap
    triangle(base, b1, b0, color);                  // bottom
  }
}

void MeshBuilder::cylinder(Vec3 base, float radius, float height, int sides, ColorRGBA color) {
  frustum(base, radius, radius, height, sides, color);
}

// Unlike cylinder, this has neither cap nor bottom, and its wall faces outward only.
void MeshBuilder::tube(Vec3 base, float radius, float height, int sides, ColorRGBA color) {
  if (sides < 3) sides = 3;
  Vec3 top = base + Vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * 3.14159265f * i / sides, a1 = 2.0f * 3.14159265f * (i + 1) / sides;
    Vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
    quad(base + d1 * radius, top + d1 * radius, top + d0 * radius, base + d0 * radius, color);
  }
}

void MeshBuilder::cone(Vec3 base, float radius, float height, int sides, ColorRGBA color) {
  frustum(base, radius, 0.0f, height, sides, color);
}

// Starts from an icosahedron's 20 faces and splits each into four per level of detail: 20, 80,
// then 320 triangles.
void MeshBuilder::ball(Vec3 center, float radius, int detail, ColorRGBA color) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p);
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                       {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                       {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  for (int d = 0; d < detail; ++d) {
    std::map<std::pair<int, int>, int> mid;
    auto middle = [&](int a, int b) {
      // Neighbouring faces name their common edge in opposite directions, so the pair is sorted to
      // find the same midpoint for both. Normalizing pushes that midpoint out onto the unit
      // sphere.
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back(glm::normalize((v[static_cast<size_t>(a)] + v[static_cast<size_t>(b)]) * 0.5f));
      int idx = static_cast<int>(v.size()) - 1;
      mid[key] = idx;
      return idx;
    };
    std::vector<std::array<int, 3>> nf;
    for (auto& tri : f) {
      int a = middle(tri[0], tri[1]), b = middle(tri[1], tri[2]), c = middle(tri[2], tri[0]);
      nf.push_back({tri[0], a, c});
      nf.push_back({tri[1], b, a});
      nf.push_back({tri[2], c, b});
      nf.push_back({a, b, c});
    }
    f = std::move(nf);
  }
  for (auto& tri : f) {
    Vec3 a = center + v[static_cast<size_t>(tri[0])] * radius, b = center + v[static_cast<size_t>(tri[1])] * radius,
         c = center + v[static_cast<size_t>(tri[2])] * radius;
    // Wind so the face normal points away from the centre.
    if (glm::dot(glm::cross(b - a, c - a), a - center) < 0) std::swap(b, c);
    triangle(a, b, c, color);
  }
}

void MeshBuilder::transformSince(size_t m, const Mat4& xf) {
  // Normals need the inverse transpose to stay at right angles to their faces under uneven
  // scaling. The matrix must be invertible, and it must not mirror, because the winding of the
  // triangles is left as it was.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf)));
  for (size_t i = m; i < mesh_.positions.size(); ++i) {
    mesh_.positions[i] = Vec3(xf * Vec4(mesh_.positions[i], 1));
    mesh_.normals[i] = math::normalizedOrZero(nm * mesh_.normals[i]);
  }
}

std::shared_ptr<Mesh> MeshBuilder::build() {
  // Copies the mesh, so shapes added to the builder afterwards do not reach one already handed
  // out.
  auto m = std::make_shared<Mesh>(mesh_);
  m->markChanged();
  return m;
}

}  // namespace contrail::models
