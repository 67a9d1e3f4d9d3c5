/*
 * Runs delayed calls as routines on one scene object that is made on demand. WaitAndCall screens
 * the delay, then starts ActualWaitAndCall, which waits and calls.
 */
#include "framework/KesMethodInvoker.h"

#include "platform/core/Log.h"

namespace contrail {

KesMethodInvoker& KesMethodInvoker::Instance() {
  if (!instance) {
    SceneObject& o = SceneObject::create("Kes_MethodInvoker [Don't Edit or Destroy]");
    instance = &o.addComponent<KesMethodInvoker>();
  }
  return *instance;
}

void KesMethodInvoker::WaitAndCall(float delay, std::function<void()> action) {
  if (!(delay > 0)) {  // also a delay that is not a number
    Log::error("KesMethodInvoker : Delay must be Greater than zero.");
    return;
  }
  startRoutine(ActualWaitAndCall(delay, std::move(action)));
}

// Takes action by value, so the routine owns it across the wait, after WaitAndCall has returned.
Routine KesMethodInvoker::ActualWaitAndCall(float delay, std::function<void()> action) {
  co_await WaitSeconds{delay};
  if (action) action();
}

}  // namespace contrail
