/*
 * Pins the conventions of the rotation and interpolation helpers to values worked out by hand.
 * Rotations are checked by turning the axis vectors, or by comparing whole quaternions. The second
 * way takes the absolute dot product, because q and -q are the same rotation.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace contrail {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, AxesAndSignsOfTheConvention) {
  // Positive pitch lowers the nose, positive yaw turns toward +x, positive roll raises the right.
  expectNear(math::fromEuler({90, 0, 0}) * math::kForward, {0, -1, 0});
  expectNear(math::fromEuler({0, 90, 0}) * math::kForward, {1, 0, 0});
  expectNear(math::fromEuler({0, 0, 90}) * math::kRight, {0, 1, 0});
  // z first, then x, then y: q = qy * qx * qz.
  Quat q = math::fromEuler({30, 40, 50});
  Quat manual = math::angleAxis(40, {0, 1, 0}) * math::angleAxis(30, {1, 0, 0}) * math::angleAxis(50, {0, 0, 1});
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(Euler, ReadBackLiesInZeroTo360AndRoundTrips) {
  struct Case {
    Vec3 in, out;
  };
  // Angles come back wrapped: -10 reads as 350, 370 as 10 and -40 as 320.
  for (Case c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{-10, 0, 0}, {350, 0, 0}}, Case{{0, -90, 0}, {0, 270, 0}},
                 Case{{20, 370, -40}, {20, 10, 320}}, Case{{45, 135, 225}, {45, 135, 225}}}) {
    Vec3 e = math::toEuler(math::fromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    expectNear(e, c.out, 2e-3f);
  }
  // Near the pole the rotation still round-trips.
  Quat pole = math::fromEuler({90, 30, 0});
  EXPECT_NEAR(std::abs(glm::dot(math::fromEuler(math::toEuler(pole)), pole)), 1.0f, 1e-4f);
}

TEST(LerpAngle, TakesTheShortWayAndIsNotWrappedAfterwards) {
  struct Case {
    float a, b, t, want;
  };
  // From 350 to 10 the short way is +20, so halfway is 360, not wrapped to 0. A factor of 2 is
  // clamped to 1.
  for (Case c : {Case{350, 10, 0.5f, 360}, Case{10, 350, 0.5f, 0}, Case{0, 90, 2.0f, 90}, Case{0, 270, 1, -90},
                 Case{-30, 30, 0.5f, 0}, Case{0, 180, 1, 180}}) {
    EXPECT_NEAR(math::lerpAngle(c.a, c.b, c.t), c.want, 1e-4f) << c.a << " " << c.b << " " << c.t;
  }
}

TEST(LookRotation, BuildsForwardRightUpAsLeftHanded) {
  Quat q = math::lookRotation({1, 0, 0});
  expectNear(q * math::kForward, {1, 0, 0});
  expectNear(q * math::kRight, {0, 0, -1});
  expectNear(q * math::kUp, {0, 1, 0});
  // Straight up still gives a valid rotation.
  Quat up = math::lookRotation({0, 1, 0});
  expectNear(up * math::kForward, {0, 1, 0});
}

TEST(Lerp, ClampsTheFactor) {
  expectNear(math::lerp(Vec3(0), Vec3(10), 1.5f), Vec3(10));
  expectNear(math::lerp(Vec3(0), Vec3(10), -1.0f), Vec3(0));
  ColorRGBA c = math::lerp(ColorRGBA(0, 0, 0, 0), ColorRGBA(1, 1, 1, 1), 0.25f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
}

}  // namespace
}  // namespace contrail
