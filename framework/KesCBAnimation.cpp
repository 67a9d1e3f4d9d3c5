/*
 * Animate numbers each animation and starts a routine for it, and the table keeps the handles of
 * those still running. The routine waits out its delay, reads the start value, then writes a
 * blended value each frame. Whichever way an animation ends, by itself or through StopAnimation,
 * its table entry is removed.
 */
#include "framework/KesCBAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace contrail {

namespace {

// The signed angle from `from` to `to` the shorter way round, in (-180, 180] degrees.
float shorterTurn(float from, float to) {
  float d = to - from;
  // Wraps the difference into 0 to 360 before the long way is turned round: 350 to 10 gives -340,
  // then 20; 10 to 350 gives 340, then -20.
  d -= 360.0f * std::floor(d / 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

}  // namespace

void KesAnimationID::StopAnimation() const { KesCBAnimation::Instance().StopAnimation(*this); }

KesCBAnimation& KesCBAnimation::Instance() {
  if (!instance) {
    // The engine has no editor hierarchy to hide the object from; the name marks it as the
    // framework's own.
    SceneObject& o = SceneObject::create("KesCBAnimation");
    instance = &o.addComponent<KesCBAnimation>();
  }
  return *instance;
}

KesAnimationID KesCBAnimation::Animate(Transform& m_transform, Mode mode, Vec3 target, KesAnimationCurveXYZ& curve,
                                       float animationLength, float delay, bool loop, Callback callback) {
  if (loop) curve.PrepareForLoop();
  curve.CorrectTheCurveEnds();
  int index = ++m_animationCounter;
  // The index is fixed before the start because the routine needs it to remove its own entry.
  RoutineHandle routine =
      startRoutine(_Animate(&m_transform, mode, target, curve, animationLength, delay, loop, index, std::move(callback)));
  KesAnimationID id(index, routine);
  // An animation that ended inside this call (length 0, no delay) has nothing left to stop.
  if (routine.alive()) pool.insert_or_assign(index, id);
  return id;
}

void KesCBAnimation::StopAnimation(KesAnimationID id) {
  auto it = pool.find(id.index());
  // A missing entry means the animation has already ended, so a second stop does nothing.
  if (it == pool.end()) return;
  stopRoutine(id.routine());
  pool.erase(it);
}

Routine KesCBAnimation::_Animate(Ref<Transform> m_transform, Mode mode, Vec3 target, KesAnimationCurveXYZ curve,
                                 float animationLength, float delay, bool loop, int id, Callback callback) {
  if (delay > 0) co_await WaitSeconds{delay};
  if (!m_transform) {
    Log::warning("KesCBAnimation : the animated object of animation " + std::to_string(id) +
                 " was destroyed; the animation ends without its callback.");
    pool.erase(id);
    co_return;
  }
  const Vec3 from = Read(mode, *m_transform);
  const bool angles = mode == Mode::LocalEulers || mode == Mode::Eulers;
  const Vec3 turn = angles ? Vec3(shorterTurn(from.x, target.x), shorterTurn(from.y, target.y),
                                  shorterTurn(from.z, target.z))
                           : target - from;
  // Taken after the delay, so the delay uses up none of the animation's length.
  const float t0 = Time::time();
  const bool runs = animationLength > 0;
  while (true) {
    float e = Time::time() - t0;
    // Testing `runs` first keeps a zero length out of the division below, even for a loop.
    if (runs && (e < animationLength || loop)) {
      // In a loop this grows past 1: 3 s into a length of 2 s gives 1.5, which ping-pong reads as
      // 0.5.
      float u = e / animationLength;
      Vec3 c(curve.x.evaluate(u), curve.y.evaluate(u), curve.z.evaluate(u));
      if (angles) c = glm::clamp(c, Vec3(0), Vec3(1));  // angles never overshoot their target
      Apply(mode, *m_transform, from + turn * c);
      co_await WaitEndOfFrame{};
      // The object can be destroyed while the routine is suspended, so the reference is tested
      // again before the next write.
      if (!m_transform) {
        Log::warning("KesCBAnimation : the animated object of animation " + std::to_string(id) +
                     " was destroyed; the animation ends without its callback.");
        pool.erase(id);
        co_return;
      }
      continue;
    }
    // The last blended frame falls short of time 1, so the exact target is written here.
    Apply(mode, *m_transform, target);
    // Removed before the callback, which therefore finds this animation already gone from
    // runningCount.
    pool.erase(id);
    if (callback) callback();
    co_return;
  }
}

Vec3 KesCBAnimation::Read(Mode mode, const Transform& t) {
  switch (mode) {
    case Mode::LocalPosition: return t.localPosition();
    case Mode::LocalScale: return t.localScale();
    case Mode::Position: return t.position();
    case Mode::LocalEulers:
    case Mode::Eulers: return t.eulerAngles();
  }
  return Vec3(0);
}

void KesCBAnimation::Apply(Mode mode, Transform& t, Vec3 value) {
  switch (mode) {
    case Mode::LocalPosition: t.setLocalPosition(value); break;
    case Mode::LocalScale: t.setLocalScale(value); break;
    case Mode::Position: t.setPosition(value); break;
    case Mode::LocalEulers:
    case Mode::Eulers: t.setEulerAngles(value); break;
  }
}

}  // namespace contrail
