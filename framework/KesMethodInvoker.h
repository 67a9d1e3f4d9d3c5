// KesMethodInvoker: calls a parameterless action once, a number of seconds of engine time
// later (it goes on while the game is paused). It lives in an object of the current scene,
// "Kes_MethodInvoker [Don't Edit or Destroy]", made on first use; a scene change drops every
// pending call with it.
#pragma once

#include <functional>

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesMethodInvoker : public SceneBehaviour {
 public:
  static KesMethodInvoker& Instance();
  /// Calls `action` once, `delay` seconds from now; a delay that is not above 0 logs an error
  /// and calls nothing.
  void WaitAndCall(float delay, std::function<void()> action);

 private:
  Routine ActualWaitAndCall(float delay, std::function<void()> action);
  static inline Ref<KesMethodInvoker> instance;
};

}  // namespace contrail
