#include "tools/PointSimplifier.h"

#include <cmath>
#include <utility>

namespace contrail {

float PointSimplifier::AngularCoefficient(Vec2 point1, Vec2 point2) {
  float dx = point1.x - point2.x;
  if (dx == 0) dx = 0.0001f;
  return (point1.y - point2.y) / dx;
}

float PointSimplifier::YIntercept(Vec2 point, float angularCoef) { return point.y - point.x * angularCoef; }

float PointSimplifier::PerpendicularDistance(Vec2 point, Vec2 lineStartPoint, Vec2 lineEndPoint) {
  if (lineStartPoint.x == lineEndPoint.x) return std::fabs(point.x - lineStartPoint.x);
  float m = AngularCoefficient(lineStartPoint, lineEndPoint);
  float b = YIntercept(lineStartPoint, m);
  return std::fabs(m * point.x - point.y + b) / std::sqrt(m * m + 1);
}

// The recursion of the textbook form (split at the farthest point, simplify both halves, join
// them at the shared point) keeps exactly the ends and the split points, in index order. Long
// recordings can split tens of thousands of times in a row, so the ranges wait on an explicit
// stack instead of the call stack, and each split point is marked in one shared array.
std::vector<Vec2> PointSimplifier::RamerDouglasPeucker(const std::vector<Vec2>& pointList, float precision,
                                                       int startPosition, int endPosition) {
  const int count = static_cast<int>(pointList.size());
  if (endPosition < 0) endPosition = count - 1;
  if (count == 0 || startPosition < 0 || endPosition >= count || startPosition > endPosition) return {};
  if (startPosition == endPosition) return {pointList[static_cast<size_t>(startPosition)], pointList[static_cast<size_t>(endPosition)]};

  std::vector<char> kept(static_cast<size_t>(endPosition - startPosition + 1), 0);
  kept.front() = kept.back() = 1;
  std::vector<std::pair<int, int>> ranges{{startPosition, endPosition}};
  while (!ranges.empty()) {
    auto [from, to] = ranges.back();
    ranges.pop_back();
    Vec2 a = pointList[static_cast<size_t>(from)], b = pointList[static_cast<size_t>(to)];
    float greatest = 0;
    int found = -1;
    for (int i = from; i < to; ++i) {
      float d = PerpendicularDistance(pointList[static_cast<size_t>(i)], a, b);
      if (d > greatest) {
        greatest = d;
        found = i;
      }
    }
    // No point off the line splits nothing, whatever the precision.
    if (found < 0 || !(greatest >= precision)) continue;
    kept[static_cast<size_t>(found - startPosition)] = 1;
    ranges.emplace_back(found, to);
    ranges.emplace_back(from, found);
  }
  std::vector<Vec2> out;
  for (int i = startPosition; i <= endPosition; ++i)
    if (kept[static_cast<size_t>(i - startPosition)]) out.push_back(pointList[static_cast<size_t>(i)]);
  return out;
}

}  // namespace contrail
