/*
 * Builds the hazards' meshes out of MeshBuilder solids. Parts that point away from +y are modelled
 * upright at the origin, then turned by upTo and moved into place through mark and transformSince.
 * The anti-air base, its glow and its launch points share tubeFoot, tubeAxis and kTubeLength, so
 * they stay lined up when a tube is changed.
 */
#include "content/models/Hazards.h"

#include <cmath>

#include "content/models/Primitives.h"

namespace contrail::models {

namespace {

// The twelve corners of an icosahedron, as directions.
Vec3 icoDirection(int i) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  const Vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  return glm::normalize(v[i]);
}

// The rotation that turns +y onto `d`.
Mat4 upTo(Vec3 d) {
  // For a unit d, the cross product's length is the sine of the angle from +y and d.y is its
  // cosine. When d lies along the y axis there is no axis to divide by, so straight up gives the
  // identity and straight down a half turn about x.
  Vec3 axis = glm::cross(Vec3(0, 1, 0), d);
  float s = glm::length(axis), c = d.y;
  if (s < 1e-5f) return c > 0 ? Mat4(1) : glm::rotate(Mat4(1), 3.14159265f, Vec3(1, 0, 0));
  return glm::rotate(Mat4(1), std::atan2(s, c), axis / s);
}

}  // namespace

MeshPtr buildSpike() {
  MeshBuilder b("Spike");
  const ColorRGBA metal(0.16f, 0.16f, 0.19f), dark(0.10f, 0.10f, 0.12f), tip(1.0f, 0.84f, 0.12f);
  b.ball(Vec3(0), 1.7f, 1, metal);
  for (int i = 0; i < 12; ++i) {
    size_t m = b.mark();
    // The shaft starts at 1.2, inside the ball of radius 1.7, so no gap shows at its foot. It ends
    // at 3.6, where the tip takes over and reaches 4.7.
    b.frustum(Vec3(0, 1.2f, 0), 0.7f, 0.25f, 2.4f, 5, dark);
    b.cone(Vec3(0, 3.6f, 0), 0.25f, 1.1f, 5, tip);
    b.transformSince(m, upTo(icoDirection(i)));
  }
  return b.build();
}

MeshPtr buildMissileOrb() {
  MeshBuilder b("AlienMissile");
  b.ball(Vec3(0), 1.5f, 1, ColorRGBA(0.35f, 1.0f, 0.40f));
  b.ball(Vec3(0), 0.9f, 0, ColorRGBA(0.80f, 1.0f, 0.70f));
  return b.build();
}

namespace {
Vec3 tubeFoot(int i) {
  // Quarter turns offset by 45 degrees put the feet on the diagonals: tube 0 stands at about
  // (0.78, 1.6, 0.78).
  float a = 1.5707963f * static_cast<float>(i) + 0.785398f;
  return Vec3(std::sin(a) * 1.1f, 1.6f, std::cos(a) * 1.1f);
}
Vec3 tubeAxis(int i) {
  Vec3 at = tubeFoot(i);
  return glm::normalize(Vec3(at.x * 0.35f, 1, at.z * 0.35f));
}
constexpr float kTubeLength = 2.6f;
}  // namespace

Vec3 antiAirLaunchPoint(int i, float size) { return (tubeFoot(i) + tubeAxis(i) * (kTubeLength + 0.5f)) * size; }

MeshPtr buildAntiAirBase(float size) {
  MeshBuilder b("AntiAirBase");
  const ColorRGBA hull(0.20f, 0.17f, 0.26f), plate(0.30f, 0.26f, 0.36f), tube(0.12f, 0.11f, 0.15f);
  b.frustum(Vec3(0), 2.8f, 2.2f, 1.2f, 8, hull);
  b.frustum(Vec3(0, 1.2f, 0), 2.2f, 1.4f, 1.0f, 8, plate);
  for (int i = 0; i < 4; ++i) {
    size_t m = b.mark();
    b.cylinder(Vec3(0), 0.45f, kTubeLength, 6, tube);
    b.transformSince(m, glm::translate(Mat4(1), tubeFoot(i)) * upTo(tubeAxis(i)));
  }
  // Mark 0 takes in the whole mesh, so scaling has to come last, after the tubes are in place.
  b.transformSince(0, glm::scale(Mat4(1), Vec3(size)));
  return b.build();
}

MeshPtr buildAntiAirBaseGlow(float size) {
  MeshBuilder b("AntiAirBaseGlow");
  for (int i = 0; i < 4; ++i) b.ball((tubeFoot(i) + tubeAxis(i) * kTubeLength) * size, 0.38f * size, 0, ColorRGBA(0.40f, 1.0f, 0.45f));
  return b.build();
}

MeshPtr buildLaserWallPosts(float width, float groundBelow) {
  MeshBuilder b("LaserWallPosts");
  const ColorRGBA post(0.14f, 0.13f, 0.15f), band(0.55f, 0.08f, 0.10f);
  // With groundBelow 12 the post is 19.2 high and runs from -12 to 7.2, where the cap sits on it.
  const float top = kLaserWallTop + 1.2f, height = top + groundBelow;
  for (float side : {-0.5f, 0.5f}) {
    Vec3 base(side * width, -groundBelow, 0);
    b.box(base + Vec3(0, height / 2, 0), Vec3(1.6f, height, 1.6f), post);
    b.box(Vec3(side * width, top + 0.3f, 0), Vec3(2.0f, 0.6f, 2.0f), band);
    b.box(Vec3(side * width, kLaserWallBottom - 0.8f, 0), Vec3(1.9f, 0.4f, 1.9f), band);
  }
  return b.build();
}

MeshPtr buildLaserWallBeams(float width) {
  MeshBuilder b("LaserWallBeams");
  const int beams = 5;
  for (int i = 0; i < beams; ++i) {
    // Spreads the beams evenly with both ends included: -2.5, -0.375, 1.75, 3.875 and 6.
    float y = kLaserWallBottom + (kLaserWallTop - kLaserWallBottom) * static_cast<float>(i) / (beams - 1);
    b.box(Vec3(0, y, 0), Vec3(width, 0.55f, 0.55f), ColorRGBA(1.0f, 0.18f, 0.22f));
  }
  return b.build();
}

}  // namespace contrail::models
