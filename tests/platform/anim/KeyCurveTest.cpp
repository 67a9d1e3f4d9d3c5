/*
 * Checks curve evaluation, wrapping and tangent smoothing against values worked out by hand, then
 * how a clip stores its curves. Each curve test builds a small KeyCurve and samples it or reads
 * its tangents back. The clip test looks curves up by path and property together, so one property
 * name can serve several nodes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/anim/KeyCurve.h"
#include "platform/anim/MotionClip.h"

namespace contrail {
namespace {

TEST(KeyCurve, TwoKeysWithZeroTangentsEaseInAndOut) {
  KeyCurve c = KeyCurve::easeInOut(0, 0, 1, 1);
  for (float u : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(c.evaluate(u), 3 * u * u - 2 * u * u * u, 1e-6f);
}

TEST(KeyCurve, UsesTheLeftOutTangentAndTheRightInTangent) {
  KeyCurve c({{0, 0, 99, 1}, {1, 1, 1, 99}});  // the 99s must not be read
  EXPECT_NEAR(c.evaluate(0.5f), 0.5f, 1e-6f);
  // An infinite out tangent holds the left value for the whole segment: still 2 at 0.99, then 5 at
  // the key itself.
  KeyCurve step({{0, 2, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}});
  EXPECT_EQ(step.evaluate(0.99f), 2.0f);
  EXPECT_EQ(step.evaluate(1.0f), 5.0f);
}

TEST(KeyCurve, WrapModesOutsideTheKeys) {
  KeyCurve c = KeyCurve::linear(0, 0, 2, 4);
  struct Case {
    WrapMode mode;
    float t, want;
  };
  // The curve is 2 s long with slope 2. Loop takes 2.5 to 0.5, value 1, and -0.5 to 1.5, value 3.
  // PingPong runs back from the end, so 3 reads at 1, value 2, and -0.5 reads at 0.5, value 1.
  for (Case k : {Case{WrapMode::Clamp, 3, 4}, Case{WrapMode::Clamp, -1, 0}, Case{WrapMode::Loop, 2.5f, 1},
                 Case{WrapMode::Loop, -0.5f, 3}, Case{WrapMode::PingPong, 3, 2}, Case{WrapMode::PingPong, 4.5f, 1},
                 Case{WrapMode::PingPong, -0.5f, 1}}) {
    c.preWrapMode = c.postWrapMode = k.mode;
    EXPECT_NEAR(c.evaluate(k.t), k.want, 1e-5f) << static_cast<int>(k.mode) << " t=" << k.t;
  }
}

TEST(KeyCurve, SmoothingWeighsTheNeighbouringSlopes) {
  KeyCurve c({{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 2, 0, 0}});
  c.smoothTangents(1, 0);  // mean of 2 and 0
  EXPECT_FLOAT_EQ(c.keys()[1].inTangent, 1.0f);
  EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 1.0f);
  c.smoothTangents(1, 1);  // all of the slope before
  EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 2.0f);
  c.smoothTangents(0, 0.3f);  // an end key takes its one segment
  EXPECT_FLOAT_EQ(c.keys()[0].outTangent, 2.0f);
  c.smoothTangents(2, 0.3f);
  EXPECT_FLOAT_EQ(c.keys()[2].inTangent, 0.0f);
}

TEST(MotionClip, CurvesAreBoundByPathAndProperty) {
  MotionClip clip;
  clip.setCurve("", "localPosition.x", KeyCurve::linear(0, 0, 2, 1));
  clip.setCurve("Wing", "localPosition.x", KeyCurve::linear(0, 0, 1, 1));
  clip.setCurve("", "localPosition.x", KeyCurve::linear(0, 0, 3, 1));  // replaces
  EXPECT_EQ(clip.curves.size(), 2u);
  // The length comes from the longest curve, here the replacement that ends at 3.
  EXPECT_EQ(clip.length(), 3.0f);
  ASSERT_NE(clip.curve("Wing", "localPosition.x"), nullptr);
  EXPECT_EQ(clip.curve("Wing", "localPosition.y"), nullptr);
}

}  // namespace
}  // namespace contrail
