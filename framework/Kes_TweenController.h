// Kes_TweenController: the framework's older animation service. A tween moves an object's local
// position, world position or local scale from its value at the start to a target over a length
// of engine time, shaped per axis by an AnimationCurveXYZ and scaled per axis by a deviation,
// with an optional start delay, an optional endless back-and-forth repetition, a callback at the
// end (never for a repeating tween) and abort by a numeric ID.
//
// Lifecycle: the service is made on first use of Instance(), on an object
// "Kes_TweenController_[DontEditOrDestroy]" of the current scene, and dies with that scene,
// ending its tweens without their callbacks. The registry of abort controls is static and
// outlives scenes: a control is registered before its tween starts and is removed only when an
// aborted tween sees its flag (or by DisposeAnimateControl), so Abort() on the control of a
// tween that has ended stays harmless.
//
// Callers: Kes_TweenExtenstions::Animate, which draws the ID, registers the control and starts
// the tween; the caller later aborts through GetAnimateCntrolFromIndex(id)->Abort().
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "framework/AnimationCurveXYZ.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

struct Kes_TweenConstants {
  /// The animated property. The Euler modes read and write nothing: such a tween only keeps its
  /// timing and its callback.
  enum class Mode : int { LocalPosition = 0, LocalEulers = 1, LocalScale = 2, GlobalPosition = 3, GlobalEulers = 4 };
};

/// The abort flag of one tween.
class AnimateControl {
 public:
  explicit AnimateControl(int id) : ID(id) {}
  int GetID() const { return ID; }
  bool AbortAnimation() const { return abortAnimation; }
  /// The tween stops where it is at its next step (after its next frame wait).
  void Abort() { abortAnimation = true; }
  /// Removes this control's ID from the registry.
  void DisposeFromList() const;

 private:
  bool abortAnimation = false;
  int ID;
};

class Kes_TweenController : public SceneBehaviour {
 public:
  using Mode = Kes_TweenConstants::Mode;
  using Callback = std::function<void()>;

  Kes_TweenController() = default;
  // A copy of the service's object is a fresh, idle service: running tweens are not copied.
  Kes_TweenController(const Kes_TweenController& o) : SceneBehaviour(o) {}

  /// The service of the current scene, made on first use.
  static Kes_TweenController& Instance();

  /// Registers `animCntrl` under its ID. One control per ID: a second one under the same ID
  /// replaces the first (with a warning).
  static void AddAnimateControl(std::shared_ptr<AnimateControl> animCntrl);
  /// The control registered under `animateID`, or null with an error line.
  static std::shared_ptr<AnimateControl> GetAnimateCntrolFromIndex(int animateID);
  /// Removes `animateID` from the registry; nothing happens when it is absent.
  static void DisposeAnimateControl(int animateID);
  /// Whether a control is registered under `animateID` (no log line).
  static bool IsRegistered(int animateID);

  /// Starts a tween of `trans` toward `TargetLocalPostion` (in the space `mode` names) that takes
  /// `Speed` seconds, after `startDelay` seconds. A control for `ID` must be registered already.
  void Animate(Mode mode, Transform& trans, Vec3 TargetLocalPostion, float Speed, float startDelay, bool doRepeat,
               const AnimationCurveXYZ& PathOfAnimation, Vec3 CurveDeviation, Callback callBack, int ID);

 private:
  Routine Loop_Animate(Mode mode, Ref<Transform> trans, Vec3 TargetLocalPostion, float Speed, float startDelay,
                       bool doRepeat, AnimationCurveXYZ PathOfAnimation, Vec3 CurveDeviation, Callback callBack,
                       int ID);

  static std::map<int, std::shared_ptr<AnimateControl>>& lst_AnimateControls();
  static inline Ref<Kes_TweenController> instance;
};

/// The start call on the animated object, and the curve utilities of the tween service.
namespace Kes_TweenExtenstions {
/// Draws a free ID in [10000000, 99999999), registers its control, starts the tween of `trans`
/// on the service and returns the ID.
int Animate(Transform& trans, Kes_TweenConstants::Mode mode, Vec3 Target, float TimeLength, float startDelay,
            bool doRepeat, const AnimationCurveXYZ& PathOfAnimation, Vec3 CurveDeviation,
            Kes_TweenController::Callback callBack);
/// The two keys (0, 0) and (1, 1) with tangents 0: an ease in and out.
KeyCurve CreateCurveForAnimation();
/// Sets the first key to (0, 0) and the last to (1, 1), keeping the keys between and every
/// tangent; a curve of fewer than two keys is left alone, with an error line.
void FixCurve(KeyCurve& curve);
}  // namespace Kes_TweenExtenstions

}  // namespace contrail
