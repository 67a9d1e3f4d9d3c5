#include "content/models/Aircraft.h"

#include <vector>

#include "content/models/Primitives.h"

namespace contrail::models {

namespace {

// A triangle turned so that its face normal points along `outward`.
void facing(MeshBuilder& b, Vec3 p, Vec3 q, Vec3 r, ColorRGBA color, Vec3 outward) {
  if (glm::dot(glm::cross(q - p, r - p), outward) < 0) std::swap(q, r);
  b.triangle(p, q, r, color);
}

// A flat plate: the convex outline `top` (in order around it), extruded by `-thickness`.
// The side toward `thickness` gets `upper`, the other side `lower`, the rim `rim`.
void plate(MeshBuilder& b, const std::vector<Vec3>& top, Vec3 thickness, ColorRGBA upper, ColorRGBA lower,
           ColorRGBA rim) {
  const size_t n = top.size();
  Vec3 centre(0);
  for (Vec3 p : top) centre += p;
  centre /= static_cast<float>(n);
  Vec3 out = glm::normalize(thickness);
  std::vector<Vec3> bottom;
  for (Vec3 p : top) bottom.push_back(p - thickness);
  for (size_t i = 1; i + 1 < n; ++i) {
    facing(b, top[0], top[i], top[i + 1], upper, out);
    facing(b, bottom[0], bottom[i], bottom[i + 1], lower, -out);
  }
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    Vec3 mid = (top[i] + top[j]) * 0.5f - thickness * 0.5f;
    Vec3 side = mid - (centre - thickness * 0.5f);
    side -= out * glm::dot(side, out);
    facing(b, top[i], top[j], bottom[j], rim, side);
    facing(b, top[i], bottom[j], bottom[i], rim, side);
  }
}

// A tube along +z from `z0` to `z1` with an elliptical section (half width w, half height h at
// each end, centred at height y), `sides` facets, capped at both ends.
void tube(MeshBuilder& b, float z0, float z1, float y, Vec2 r0, Vec2 r1, int sides, ColorRGBA side, ColorRGBA back,
          ColorRGBA front, ColorRGBA belly) {
  auto ring = [&](float z, Vec2 r, int i) {
    float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    return Vec3(std::sin(a) * r.x, y + std::cos(a) * r.y, z);
  };
  Vec3 c0(0, y, z0), c1(0, y, z1);
  for (int i = 0; i < sides; ++i) {
    Vec3 a0 = ring(z0, r0, i), b0 = ring(z0, r0, i + 1), a1 = ring(z1, r1, i), b1 = ring(z1, r1, i + 1);
    Vec3 mid = (a0 + b1) * 0.5f;
    Vec3 out = mid - Vec3(0, y, mid.z);
    ColorRGBA c = (a0.y + b0.y) * 0.5f < y - 0.3f * r0.y ? belly : side;
    if (glm::length(b1 - a1) > 1e-5f || glm::length(b0 - a0) > 1e-5f) {
      facing(b, a0, b0, b1, c, out);
      facing(b, a0, b1, a1, c, out);
    }
    if (r0.x > 1e-4f) facing(b, c0, a0, b0, back, {0, 0, -1});
    if (r1.x > 1e-4f) facing(b, c1, a1, b1, front, {0, 0, 1});
  }
}

}  // namespace

FighterPalette playerPalette() {
  return {{0.95f, 0.96f, 0.97f, 1}, {0.33f, 0.66f, 0.93f, 1}, {1.0f, 0.52f, 0.10f, 1}, {0.12f, 0.20f, 0.30f, 1},
          {0.28f, 0.30f, 0.33f, 1}};
}

FighterPalette enemyPalette() {
  return {{0.52f, 0.07f, 0.07f, 1}, {0.07f, 0.07f, 0.08f, 1}, {0.75f, 0.12f, 0.08f, 1}, {0.95f, 0.55f, 0.15f, 1},
          {0.12f, 0.12f, 0.13f, 1}};
}

MeshPtr buildFighter(const FighterPalette& p) {
  MeshBuilder b("Fighter");
  const ColorRGBA white = p.body, blue = p.accent;

  // Fuselage: nozzle, body, a tapering nose and its tip.
  tube(b, -2.3f, -1.9f, 0.0f, {0.30f, 0.26f}, {0.36f, 0.32f}, 8, p.engine, p.engine, p.engine, p.engine);
  tube(b, -1.9f, 1.0f, 0.0f, {0.36f, 0.32f}, {0.42f, 0.36f}, 8, white, p.engine, white, blue);
  tube(b, 1.0f, 2.0f, -0.02f, {0.42f, 0.36f}, {0.16f, 0.14f}, 8, white, white, white, blue);
  tube(b, 2.0f, 2.35f, -0.04f, {0.16f, 0.14f}, {0.0f, 0.0f}, 8, blue, blue, blue, blue);

  // Canopy: a faceted bubble on the spine, ahead of the wings.
  size_t m = b.mark();
  b.ball(Vec3(0), 1.0f, 1, p.canopy);
  b.transformSince(m, glm::translate(Mat4(1), Vec3(0, 0.32f, 0.75f)) * glm::scale(Mat4(1), Vec3(0.26f, 0.22f, 0.7f)));
  // Spine stripe behind the canopy.
  b.box({0, 0.37f, -0.5f}, {0.14f, 0.04f, 1.8f}, blue);

  // Wings: swept, with the tips in their own colour.
  const float t = 0.10f;
  for (float s : {1.0f, -1.0f}) {
    std::vector<Vec3> wing = {{0.35f * s, 0.0f, 0.55f}, {2.05f * s, 0.0f, -0.85f}, {2.05f * s, 0.0f, -1.35f},
                              {0.35f * s, 0.0f, -1.35f}};
    plate(b, wing, {0, t, 0}, white, blue, white);
    std::vector<Vec3> tip = {{2.05f * s, 0.0f, -0.80f}, {2.40f * s, 0.0f, -1.10f}, {2.40f * s, 0.0f, -1.45f},
                             {2.05f * s, 0.0f, -1.35f}};
    plate(b, tip, {0, t, 0}, p.tips, p.tips, p.tips);
    // Tail planes.
    std::vector<Vec3> stab = {{0.30f * s, 0.02f, -1.45f}, {1.15f * s, 0.02f, -1.95f}, {1.15f * s, 0.02f, -2.2f},
                              {0.30f * s, 0.02f, -2.2f}};
    plate(b, stab, {0, 0.07f, 0}, blue, blue, blue);
    // Intakes beside the cockpit.
    b.box({0.42f * s, -0.08f, 0.15f}, {0.16f, 0.26f, 0.7f}, p.engine);
  }

  // Fin.
  std::vector<Vec3> fin = {{0.05f, 0.28f, -1.0f}, {0.05f, 1.15f, -1.85f}, {0.05f, 1.15f, -2.15f}, {0.05f, 0.28f, -2.2f}};
  plate(b, fin, {0.10f, 0, 0}, blue, blue, blue);
  return b.build();
}

}  // namespace contrail::models
