// PointSimplifier: the Ramer–Douglas–Peucker line simplification of a sampled curve, whose
// points are (time in seconds, value). Distances are measured in the plane of seconds and
// property units together. Static functions only; used by RecordElement::GetAnimationCurve.
#pragma once

#include <vector>

#include "platform/math/Math.h"

namespace contrail {

class PointSimplifier {
 public:
  /// The points of `pointList[startPosition..endPosition]` that the simplification keeps, in
  /// order, the two ends always among them; a negative `endPosition` means the last point. A
  /// point is kept when it lies at least `precision` from the line through the ends of its
  /// range (the first of equally distant points splits the range). A single point comes back
  /// twice; a range whose points all lie on the line, or a `precision` of 0 or less on such a
  /// range, comes back as its two ends.
  static std::vector<Vec2> RamerDouglasPeucker(const std::vector<Vec2>& pointList, float precision, int startPosition,
                                               int endPosition);

 private:
  friend class PointSimplifierProbe;  // tests
  static float PerpendicularDistance(Vec2 point, Vec2 lineStartPoint, Vec2 lineEndPoint);
  /// The slope (start.y − end.y) / (start.x − end.x), with a zero divisor read as 0.0001.
  static float AngularCoefficient(Vec2 point1, Vec2 point2);
  static float YIntercept(Vec2 point, float angularCoef);
};

}  // namespace contrail
