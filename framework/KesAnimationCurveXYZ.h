// KesAnimationCurveXYZ: the three curves, one per axis, that shape an animation of
// KesCBAnimation. Each is read at times 0 (start) to 1 (end of the animation's length); value 0
// stands for the start value and 1 for the target. A plain value: screens keep one as a field
// and pass it to every animation they start.
#pragma once

#include "platform/anim/KeyCurve.h"

namespace contrail {

class KesAnimationCurveXYZ {
 public:
  /// Each axis eases in and out: keys (0, 0) and (1, 1), tangents 0 (3u² − 2u³ at time u).
  KesAnimationCurveXYZ();

  KeyCurve x;
  KeyCurve y;
  KeyCurve z;

  /// A fresh set of the three default curves on every call.
  static KesAnimationCurveXYZ defaultcurve() { return {}; }

  /// Reads each curve back and forth past its last key (post-wrap ping-pong), so that a
  /// looping animation swings between its start and its target.
  void PrepareForLoop();
  /// Checks the curve ends on a scratch copy of each key list; the curves themselves are left
  /// as the caller made them (an end other than (0, 0) or (1, 1) shows as a jump).
  void CorrectTheCurveEnds();

 private:
  static KeyCurve get();
  static void correct(const KeyCurve& curve);
};

}  // namespace contrail
