// The line simplification that thins recorded curves: which points it keeps and drops.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/PointSimplifier.h"

namespace contrail {

class PointSimplifierProbe {
 public:
  static float distance(Vec2 p, Vec2 a, Vec2 b) { return PointSimplifier::PerpendicularDistance(p, a, b); }
};

namespace {

using Points = std::vector<Vec2>;

TEST(PointSimplifier, KeepsThePointsFarEnoughOffTheLine) {
  struct Case {
    const char* what;
    Points in;
    float precision;
    Points want;
  };
  const Case cases[] = {
      {"a straight line keeps its ends", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.9f, {{0, 0}, {3, 3}}},
      {"a still node keeps its first and last sample", {{0, 5}, {1, 5}, {2, 5}}, 0.9f, {{0, 5}, {2, 5}}},
      {"one unit off stays at precision 0.9", {{0, 0}, {1, 1}, {2, 0}}, 0.9f, {{0, 0}, {1, 1}, {2, 0}}},
      {"half a unit off goes", {{0, 0}, {1, 0.5f}, {2, 0}}, 0.9f, {{0, 0}, {2, 0}}},
      {"exactly the precision off stays", {{0, 0}, {1, 0.75f}, {2, 0}}, 0.75f, {{0, 0}, {1, 0.75f}, {2, 0}}},
      {"one sample comes back twice", {{0.5f, 3}}, 0.9f, {{0.5f, 3}, {0.5f, 3}}},
      {"two samples are their own ends", {{0, 0}, {1, 9}}, 0.9f, {{0, 0}, {1, 9}}},
      {"nothing gives nothing", {}, 0.9f, {}},
      // Split at the peak, then each half again: the feet of the spike lie 0.98 off the lines
      // to the peak and stay; the points beside them on the ground lie on a line and go.
      {"both halves are simplified", {{-1, 0}, {0, 0}, {1, 0}, {2, 10}, {3, 0}, {4, 0}, {5, 0}}, 0.9f,
       {{-1, 0}, {1, 0}, {2, 10}, {3, 0}, {5, 0}}},
      {"a shoulder close to the line to the peak goes", {{0, 0}, {1, 2}, {2, 10}, {3, 2}, {4, 0}}, 0.9f,
       {{0, 0}, {2, 10}, {4, 0}}},
      // At precision 0 or below a line of points has nothing to split at, and a bend still does.
      {"no precision on a line", {{0, 0}, {1, 1}, {2, 2}}, 0.0f, {{0, 0}, {2, 2}}},
      {"negative precision keeps every bend", {{0, 0}, {1, 0.001f}, {2, 0}, {3, 0}}, -1.0f,
       {{0, 0}, {1, 0.001f}, {2, 0}, {3, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PointSimplifier::RamerDouglasPeucker(c.in, c.precision, 0, -1), c.want) << c.what;
}

TEST(PointSimplifier, TheFirstOfEquallyDistantPointsSplits) {
  // Points 1 and 3 both lie 1 unit off the line; splitting at 1 leaves 3 only 0.63 off the line
  // from 1 to 4, so 1 stays and 3 goes. Splitting at 3 would have kept 3 and dropped 1.
  Points in{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
  EXPECT_EQ(PointSimplifier::RamerDouglasPeucker(in, 0.9f, 0, -1), (Points{{0, 0}, {1, 1}, {4, 0}}));
}

TEST(PointSimplifier, WorksOnARangeOfTheList) {
  Points in{{0, 100}, {1, 0}, {2, 1}, {3, 0}, {4, -100}};
  EXPECT_EQ(PointSimplifier::RamerDouglasPeucker(in, 0.9f, 1, 3), (Points{{1, 0}, {2, 1}, {3, 0}}));
}

TEST(PointSimplifier, DistancesAreMeasuredInTheTimeValuePlane) {
  EXPECT_FLOAT_EQ(PointSimplifierProbe::distance({1, 1}, {0, 0}, {2, 0}), 1);
  EXPECT_FLOAT_EQ(PointSimplifierProbe::distance({0, 1}, {0, 0}, {2, 2}), std::sqrt(0.5f));
  // Two line points at one time: the distance along the time axis.
  EXPECT_FLOAT_EQ(PointSimplifierProbe::distance({3, 7}, {1, 0}, {1, 5}), 2);
}

TEST(PointSimplifier, AVeryLongRecordingDoesNotExhaustTheStack) {
  // A curve that bends away at every sample splits once per point, deepest at one end.
  Points in;
  for (int i = 0; i < 200000; ++i) in.emplace_back(static_cast<float>(i), std::exp2(static_cast<float>(i) * 0.01f) * 0.001f);
  Points out = PointSimplifier::RamerDouglasPeucker(in, 0.5f, 0, -1);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front(), in.front());
  EXPECT_EQ(out.back(), in.back());
  for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i - 1].x, out[i].x);
}

}  // namespace
}  // namespace contrail
