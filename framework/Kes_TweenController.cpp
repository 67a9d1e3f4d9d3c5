/*
 * Runs each tween as a routine on a service object, steered through a static registry of abort
 * controls. Kes_TweenExtenstions::Animate draws an ID, registers its control and starts
 * Loop_Animate. Each pass of that loop computes the value afresh from the start value, the elapsed
 * time and the curves, writes it, waits for the end of the frame and looks its control up again by
 * ID. The registry is therefore the only link between a caller holding an ID and the running
 * routine.
 */
#include "framework/Kes_TweenController.h"

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace contrail {

AnimationCurveXYZ::AnimationCurveXYZ()
    : CurveX(Kes_TweenExtenstions::CreateCurveForAnimation()),
      CurveY(Kes_TweenExtenstions::CreateCurveForAnimation()),
      CurveZ(Kes_TweenExtenstions::CreateCurveForAnimation()) {}

void AnimationCurveXYZ::FixCurve() {
  // The qualified name is needed: a plain FixCurve in here would find this member, not the free
  // function.
  Kes_TweenExtenstions::FixCurve(CurveX);
  Kes_TweenExtenstions::FixCurve(CurveY);
  Kes_TweenExtenstions::FixCurve(CurveZ);
}

// Erasing the entry can drop the last owner and destroy this control, so the caller should hold
// its own shared_ptr, as Loop_Animate does.
void AnimateControl::DisposeFromList() const { Kes_TweenController::DisposeAnimateControl(ID); }

std::map<int, std::shared_ptr<AnimateControl>>& Kes_TweenController::lst_AnimateControls() {
  static std::map<int, std::shared_ptr<AnimateControl>> registry;  // made once, kept across scenes
  return registry;
}

Kes_TweenController& Kes_TweenController::Instance() {
  if (!instance) {
    SceneObject& o = SceneObject::create("Kes_TweenController_[DontEditOrDestroy]");
    instance = &o.addComponent<Kes_TweenController>();
  }
  return *instance;
}

void Kes_TweenController::AddAnimateControl(std::shared_ptr<AnimateControl> animCntrl) {
  if (!animCntrl) return;
  int id = animCntrl->GetID();
  auto [it, inserted] = lst_AnimateControls().try_emplace(id, animCntrl);
  if (!inserted) {
    Log::warning("Kes_TweenController : a second AnimateControl of ID " + std::to_string(id) +
                 " replaces the first; give each tween its own ID.");
    // The running tween looks its control up by ID, so from now on it obeys this flag; Abort() on
    // the replaced control no longer reaches it. The try_emplace above was given a copy, which
    // leaves animCntrl valid to move here.
    it->second = std::move(animCntrl);
  }
}

std::shared_ptr<AnimateControl> Kes_TweenController::GetAnimateCntrolFromIndex(int animateID) {
  auto& registry = lst_AnimateControls();
  auto it = registry.find(animateID);
  if (it == registry.end()) {
    Log::error("AnimateControl of ID: " + std::to_string(animateID) + " is either not created or is destroyed.");
    return nullptr;
  }
  return it->second;
}

void Kes_TweenController::DisposeAnimateControl(int animateID) { lst_AnimateControls().erase(animateID); }

bool Kes_TweenController::IsRegistered(int animateID) { return lst_AnimateControls().count(animateID) != 0; }

void Kes_TweenController::Animate(Mode mode, Transform& trans, Vec3 TargetLocalPostion, float Speed, float startDelay,
                                  bool doRepeat, const AnimationCurveXYZ& PathOfAnimation, Vec3 CurveDeviation,
                                  Callback callBack, int ID) {
  startRoutine(Loop_Animate(mode, &trans, TargetLocalPostion, Speed, startDelay, doRepeat, PathOfAnimation,
                            CurveDeviation, std::move(callBack), ID));
}

namespace {

// Loop_Animate uses this to keep Euler tweens away from the transform. A new mode needs a case in
// both switches below; without one it would start from 0 and write nothing.
bool isEulers(Kes_TweenConstants::Mode m) {
  return m == Kes_TweenConstants::Mode::LocalEulers || m == Kes_TweenConstants::Mode::GlobalEulers;
}

Vec3 readProperty(Kes_TweenConstants::Mode mode, const Transform& t) {
  switch (mode) {
    case Kes_TweenConstants::Mode::LocalPosition: return t.localPosition();
    case Kes_TweenConstants::Mode::LocalScale: return t.localScale();
    case Kes_TweenConstants::Mode::GlobalPosition: return t.position();
    default: return Vec3(0);
  }
}

void writeProperty(Kes_TweenConstants::Mode mode, Transform& t, Vec3 v) {
  switch (mode) {
    case Kes_TweenConstants::Mode::LocalPosition: t.setLocalPosition(v); break;
    case Kes_TweenConstants::Mode::LocalScale: t.setLocalScale(v); break;
    case Kes_TweenConstants::Mode::GlobalPosition: t.setPosition(v); break;
    default: break;
  }
}

}  // namespace

// The curves and the callback are taken by value because the routine outlives the caller's
// references. The transform comes as a Ref, so its destruction during a wait can be noticed.
Routine Kes_TweenController::Loop_Animate(Mode mode, Ref<Transform> trans, Vec3 T, float L, float startDelay,
                                          bool doRepeat, AnimationCurveXYZ PathOfAnimation, Vec3 D,
                                          Callback callBack, int ID) {
  if (startDelay != 0) co_await WaitSeconds{startDelay};
  const bool touches = !isEulers(mode);
  auto lost = [&] {
    if (trans) return false;
    Log::warning("Kes_TweenController : the object of tween " + std::to_string(ID) +
                 " was destroyed; the tween ends without its callback.");
    return true;
  };
  // Euler tweens skip this test, as they never use the transform; they keep their timing and
  // callback even when the object is gone.
  if (touches && lost()) co_return;
  // Read after the delay, so a move made during the delay counts as the starting point.
  const Vec3 F = touches ? readProperty(mode, *trans) : Vec3(0);
  int r = 0;  // 0 forward, 1 back toward F
  float t0 = Time::time();
  while (true) {
    float e = Time::time() - t0;
    // A zero length is over at once; u stays finite so the curves are never read at NaN.
    float along = L > 0 ? e / L : 1.0f;
    // On the way back the curve is read from its end: with L = 2 and e = 0.5, along is 0.25 and u
    // is 0.75.
    float u = r == 0 ? along : 1.0f - along;
    Vec3 c(PathOfAnimation.CurveX.evaluate(u), PathOfAnimation.CurveY.evaluate(u), PathOfAnimation.CurveZ.evaluate(u));
    // Per axis: F = 2, T = 6 and c = 0.5 give 4 with D = 1, but 3 with D = 0.5.
    Vec3 value = F + (T - F) * c * D;
    if (e >= L) {
      if (!doRepeat) {
        // Writes T rather than value, so the tween ends exactly on its target whatever the curve,
        // the deviation or a late frame gave. The callback comes after and already sees the final
        // state.
        if (touches) writeProperty(mode, *trans, T);
        if (callBack) callBack();
        co_return;
      }
      if (touches) writeProperty(mode, *trans, r == 0 ? T : F);
      r = 1 - r;
      t0 = Time::time();
    }
    if (touches) writeProperty(mode, *trans, value);
    // Each pass that does not end the tween waits here, so even a repeating tween of length 0
    // turns round once per frame instead of looping without a pause.
    co_await WaitEndOfFrame{};
    // Looked up anew after each wait, never kept across one. Removing the ID from the registry
    // thus also stops a running tween, with an error line and without its callback.
    std::shared_ptr<AnimateControl> control = GetAnimateCntrolFromIndex(ID);
    if (!control) co_return;
    if (control->AbortAnimation()) {
      control->DisposeFromList();
      co_return;
    }
    // Checked again because the object may have been destroyed during the wait, and the next pass
    // writes through trans.
    if (touches && lost()) co_return;
  }
}

namespace Kes_TweenExtenstions {

int Animate(Transform& trans, Kes_TweenConstants::Mode mode, Vec3 Target, float TimeLength, float startDelay,
            bool doRepeat, const AnimationCurveXYZ& PathOfAnimation, Vec3 CurveDeviation,
            Kes_TweenController::Callback callBack) {
  int id = Random::range(10000000, 99999999);
  while (Kes_TweenController::IsRegistered(id)) id = Random::range(10000000, 99999999);  // IDs stay unique
  // Must come before the start: Loop_Animate ends the tween if it finds no control after its first
  // frame wait.
  Kes_TweenController::AddAnimateControl(std::make_shared<AnimateControl>(id));
  Kes_TweenController::Instance().Animate(mode, trans, Target, TimeLength, startDelay, doRepeat, PathOfAnimation,
                                          CurveDeviation, std::move(callBack), id);
  return id;
}

KeyCurve CreateCurveForAnimation() { return KeyCurve::easeInOut(0, 0, 1, 1); }

void FixCurve(KeyCurve& curve) {
  if (curve.length() < 2) {
    Log::error("FixCurve Error : There must be atleast two keys in curve to fix it.");
    return;
  }
  // Works on a copy of the keys and moves only the two ends: times 0.2, 0.5 and 0.8 become 0, 0.5
  // and 1, with the middle key not rescaled.
  std::vector<CurveKey> keys = curve.keys();
  keys.front().time = 0;
  keys.front().value = 0;
  keys.back().time = 1;
  keys.back().value = 1;
  // Saved here because the curve is rebuilt from its keys alone, which do not carry the wrap
  // modes.
  WrapMode pre = curve.preWrapMode, post = curve.postWrapMode;
  curve = KeyCurve(std::move(keys));
  curve.preWrapMode = pre;
  curve.postWrapMode = post;
}

}  // namespace Kes_TweenExtenstions

}  // namespace contrail
