#include "framework/KesAnimationCurveXYZ.h"

#include <vector>

namespace contrail {

KesAnimationCurveXYZ::KesAnimationCurveXYZ() : x(get()), y(get()), z(get()) {}

KeyCurve KesAnimationCurveXYZ::get() { return KeyCurve::easeInOut(0, 0, 1, 1); }

void KesAnimationCurveXYZ::PrepareForLoop() {
  for (KeyCurve* c : {&x, &y, &z})
    if (c->postWrapMode != WrapMode::PingPong) c->postWrapMode = WrapMode::PingPong;
}

void KesAnimationCurveXYZ::CorrectTheCurveEnds() {
  correct(x);
  correct(y);
  correct(z);
}

void KesAnimationCurveXYZ::correct(const KeyCurve& curve) {
  if (curve.length() < 2) return;
  // Pinned on a copy that is dropped: callers' curves are evaluated exactly as they made them.
  std::vector<CurveKey> keys = curve.keys();
  keys.front().time = 0;
  keys.front().value = 0;
  keys.back().time = 1;
  keys.back().value = 1;
}

}  // namespace contrail
