// AnimationCurveXYZ: the three per-axis curves of a tween of Kes_TweenController, each read at
// times 0 to 1. A plain value, set per placed object like any other field.
#pragma once

#include "platform/anim/KeyCurve.h"

namespace contrail {

class AnimationCurveXYZ {
 public:
  /// Each axis starts as Kes_TweenExtenstions::CreateCurveForAnimation() (an ease in and out).
  AnimationCurveXYZ();

  KeyCurve CurveX;
  KeyCurve CurveY;
  KeyCurve CurveZ;

  /// Pins the ends of CurveX, CurveY and CurveZ, in that order (Kes_TweenExtenstions::FixCurve).
  void FixCurve();
};

}  // namespace contrail
