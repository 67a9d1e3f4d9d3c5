// KesCBAnimation: the curve-based animation service. It moves one property of a scene object
// (local position, local scale, world Euler angles or world position) from its value at the
// start to a target over a length of engine time, shaped per axis by a KesAnimationCurveXYZ,
// with an optional start delay, an optional endless ping-pong loop and a callback at the end.
//
// Lifecycle: the service is made on first use of Instance(), on an object "KesCBAnimation" of
// the current scene, and dies with that scene; the next Instance() makes a new one whose indexes
// start again at 101. Every animation is a routine of the service, not of the animated object:
// deactivating the object does not stop it. An animation ends when its length is over (target
// applied, callback called), when StopAnimation stops it, when its object is destroyed (one
// warning, no callback), or with the service's scene (no callback).
//
// Callers: the main screen's panels; any screen that slides or swings something. Time is the
// engine's: pausing the game's time channels does not slow these animations.
#pragma once

#include <functional>
#include <map>

#include "framework/KesAnimationCurveXYZ.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class KesCBAnimation;

/// Identifies one animation of the service: its key in the service's table and its routine.
class KesAnimationID {
 public:
  KesAnimationID(int index, RoutineHandle routine) : index_(index), routine_(routine) {}
  int index() const { return index_; }
  RoutineHandle routine() const { return routine_; }
  /// Stops this animation on the current service; nothing happens when it is not running.
  void StopAnimation() const;

 private:
  int index_;
  RoutineHandle routine_;
};

class KesCBAnimation : public SceneBehaviour {
 public:
  /// The animated property.
  enum class Mode : int {
    LocalPosition = 0,  // position relative to the parent
    LocalScale = 1,     // scale relative to the parent
    LocalEulers = 2,    // the world Euler angles, as Eulers
    Position = 3,       // world position
    Eulers = 4,         // world Euler angles (degrees), each axis the shorter way round
  };
  using Callback = std::function<void()>;

  KesCBAnimation() = default;
  // A copy of the service's object is a fresh, idle service: running animations are not copied.
  KesCBAnimation(const KesCBAnimation& o) : SceneBehaviour(o) {}

  /// The service of the current scene, made on first use.
  static KesCBAnimation& Instance();

  /// Starts an animation of `m_transform` toward `target` over `animationLength` seconds, after
  /// `delay` seconds (none when not above 0). The start value is read when the delay is over;
  /// without a delay the curves' value at time 0 is applied inside this call. With `loop` the
  /// curves are set to ping-pong (on `curve` itself) and the property swings between start and
  /// target with a period of 2 × animationLength until stopped; its callback is never called.
  /// A length that is not above 0 ends the animation at once, looping or not. `curve` is
  /// copied: later changes to it do not reach a running animation.
  KesAnimationID Animate(Transform& m_transform, Mode mode, Vec3 target, KesAnimationCurveXYZ& curve,
                         float animationLength, float delay, bool loop, Callback callback);
  KesAnimationID Animate(Transform& m_transform, Mode mode, Vec3 target, KesAnimationCurveXYZ&& curve,
                         float animationLength, float delay, bool loop, Callback callback) {
    return Animate(m_transform, mode, target, curve, animationLength, delay, loop, std::move(callback));
  }
  /// Stops the animation where it is (no target written, no callback); nothing happens when it
  /// has ended or was stopped before.
  void StopAnimation(KesAnimationID id);

  /// Animations running now.
  int runningCount() const { return static_cast<int>(pool.size()); }

 private:
  Routine _Animate(Ref<Transform> m_transform, Mode mode, Vec3 target, KesAnimationCurveXYZ curve,
                   float animationLength, float delay, bool loop, int id, Callback callback);
  static void Apply(Mode mode, Transform& m_transform, Vec3 value);
  static Vec3 Read(Mode mode, const Transform& m_transform);

  static inline Ref<KesCBAnimation> instance;
  std::map<int, KesAnimationID> pool;
  int m_animationCounter = 100;
};

/// The start call on the animated object itself.
namespace KesCBanimationExtension {
inline KesAnimationID Animate(Transform& m_transform, KesCBAnimation::Mode mode, Vec3 target,
                              KesAnimationCurveXYZ& curve, float animationLength, float delay, bool loop,
                              KesCBAnimation::Callback callback = nullptr) {
  return KesCBAnimation::Instance().Animate(m_transform, mode, target, curve, animationLength, delay, loop,
                                            std::move(callback));
}
}  // namespace KesCBanimationExtension

}  // namespace contrail
