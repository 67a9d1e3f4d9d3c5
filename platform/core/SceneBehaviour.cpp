/*
 * Turns the enabled flag and the object's active state into activation hooks, and passes routines
 * and delayed calls to the engine. activeNotified_ holds the state last acted on, so repeated
 * refreshes without a change do nothing.
 */
#include "platform/core/SceneBehaviour.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace contrail {

SceneBehaviour::~SceneBehaviour() {
  // The scheduler keeps raw owner pointers, so the routines must be stopped before this object
  // goes.
  if (Scheduler* s = Scheduler::current()) s->stopAll(*this);
  if (Engine::exists()) Engine::current().unregisterBehaviour(*this);
}

void SceneBehaviour::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  refreshActive();
}

void SceneBehaviour::refreshActive() {
  bool now = enabled_ && sceneObject().activeInHierarchy();
  if (now == activeNotified_) return;
  Engine& engine = Engine::current();
  // activeNotified_ stays unchanged here, so a later refresh still sees the difference.
  if (engine.batchDepth_ > 0) {
    engine.deferActivation(*this);
    return;
  }
  // Set before the hooks run, so a hook that toggles enabled compares against the new state.
  activeNotified_ = now;
  engine.refreshHookReady(*this);
  if (now) {
    if (!begun_) engine.queueBegin(*this);
    onActivated();
  } else {
    onDeactivated();
  }
}

RoutineHandle SceneBehaviour::startRoutine(Routine r) { return Engine::current().scheduler().start(*this, std::move(r)); }
void SceneBehaviour::stopRoutine(RoutineHandle h) { Engine::current().scheduler().stop(*this, h); }

void SceneBehaviour::stopAllRoutines() {
  // 0xffffffff marks an empty routine list, as Scheduler::kNone does.
  if (routineHead_ != 0xffffffffu) Engine::current().scheduler().stopAll(*this);
}

int SceneBehaviour::routineCount() const { return Engine::current().scheduler().ownedBy(*this); }

void SceneBehaviour::addInvoke(Thunk thunk, const void* method, std::size_t size, float seconds) {
  Engine& e = Engine::current();
  Engine::Invocation inv{};
  inv.behaviour = handle();
  inv.thunk = thunk;
  std::memcpy(inv.method, method, size);
  // At time 10, a delay of 2.5 gives 12.5.
  inv.until = e.timePrecise() + seconds;
  inv.frame = e.frameCount();
  e.invocations_.push_back(inv);
}

void SceneBehaviour::cancelInvoke() {
  Engine& e = Engine::current();
  Handle me = handle();
  std::erase_if(e.invocations_, [&](const Engine::Invocation& i) { return i.behaviour == me; });
  // Blanking the handle keeps this list's size and positions intact, which erasing would not.
  for (auto& i : e.invocationScratch_)
    if (i.behaviour == me) i.behaviour = {};
}

bool SceneBehaviour::isInvoking() const {
  const Engine& e = Engine::current();
  Handle me = handle();
  return std::any_of(e.invocations_.begin(), e.invocations_.end(),
                     [&](const Engine::Invocation& i) { return i.behaviour == me; });
}

}  // namespace contrail
