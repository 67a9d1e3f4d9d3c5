/*
 * Samples the random helpers after a fixed seed, which keeps runs repeatable, and checks range
 * limits, sequence replay and sphere points.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

namespace contrail {
namespace {

TEST(Random, IntegerRangesExcludeTheTopFloatRangesStayInside) {
  Random::seed(7);
  bool sawLow = false, sawTop = false;
  for (int i = 0; i < 5000; ++i) {
    int v = Random::range(-120, 120);
    ASSERT_GE(v, -120);
    ASSERT_LT(v, 120);
    // There are 240 possible values, so 5000 draws are very unlikely to miss either end.
    sawLow |= v == -120;
    sawTop |= v == 119;
    float f = Random::range(10.0f, 30.0f);
    ASSERT_GE(f, 10.0f);
    ASSERT_LE(f, 30.0f);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(sawTop);
  // Equal bounds leave nothing to exclude the top from, so the bound itself comes back.
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SeedReplaysTheSameSequence) {
  Random::seed(42);
  std::vector<float> a;
  for (int i = 0; i < 10; ++i) a.push_back(Random::range(0.0f, 1.0f));
  Random::seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::range(0.0f, 1.0f), a[static_cast<size_t>(i)]);
}

TEST(Random, SpherePoints) {
  Random::seed(3);
  Vec3 sum(0);
  for (int i = 0; i < 2000; ++i) {
    Vec3 u = Random::onUnitSphere();
    ASSERT_NEAR(glm::length(u), 1.0f, 1e-5f);
    sum += u;
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
  }
  // For 2000 even directions the mean has a length near 1 / sqrt(2000), about 0.022, well under
  // the limit.
  EXPECT_LT(glm::length(sum / 2000.0f), 0.1f);  // no favoured direction
}

}  // namespace
}  // namespace contrail
