// Low-poly mesh builders with flat normals and vertex colours, for models made in code.
// Every builder appends to a MeshBuilder, so a model is one mesh of several parts.
// Coordinates are object space in world units: +x right, +y up, +z forward.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace contrail::models {

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name = "mesh") { mesh_.name = std::move(name); }

  /// A triangle whose face normal is cross(b - a, c - a) (pointing out of the model), one colour.
  void triangle(Vec3 a, Vec3 b, Vec3 c, ColorRGBA color);
  void triangle(Vec3 a, Vec3 b, Vec3 c, ColorRGBA ca, ColorRGBA cb, ColorRGBA cc);
  /// A quad a-b-c-d, clockwise from its front.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, ColorRGBA color);
  /// An axis-aligned box around `center` with full `size`.
  void box(Vec3 center, Vec3 size, ColorRGBA color);
  /// A box whose top face has its own colour.
  void box(Vec3 center, Vec3 size, ColorRGBA sides, ColorRGBA top);
  /// The four upright faces of an axis-aligned box, without its top and bottom: for a slab whose
  /// top other faces cover and whose bottom is never seen.
  void walls(Vec3 center, Vec3 size, ColorRGBA color);
  /// A box turned by `rotation` about its centre.
  void box(Vec3 center, Vec3 size, Quat rotation, ColorRGBA color);
  /// A vertical prism (cylinder) of `sides` sides from `base` up by `height`.
  void cylinder(Vec3 base, float radius, float height, int sides, ColorRGBA color);
  /// The side faces of a cylinder only, open at both ends: for a part whose ends are always
  /// hidden (standing on the ground, reaching into another part).
  void tube(Vec3 base, float radius, float height, int sides, ColorRGBA color);
  /// A vertical cone (pyramid for few sides) from `base` up to its tip.
  void cone(Vec3 base, float radius, float height, int sides, ColorRGBA color);
  /// A frustum: radius `r0` at the base, `r1` at the top.
  void frustum(Vec3 base, float r0, float r1, float height, int sides, ColorRGBA color);
  /// A low-poly ball (icosahedron, subdivided `detail` times).
  void ball(Vec3 center, float radius, int detail, ColorRGBA color);
  /// Parts of the mesh built between begin and end are turned and moved.
  size_t mark() const { return mesh_.positions.size(); }
  void transformSince(size_t mark, const Mat4& m);

  std::shared_ptr<Mesh> build();
  Mesh& mesh() { return mesh_; }

 private:
  Mesh mesh_;
};

}  // namespace contrail::models
