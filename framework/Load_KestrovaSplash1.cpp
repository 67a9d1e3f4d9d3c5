/*
 * Starts a routine on begin that waits out the delay and then asks the engine for the next scene
 * by name.
 */
#include "framework/Load_KestrovaSplash1.h"

#include "platform/core/Engine.h"

namespace contrail {

void Load_KestrovaSplash1::onBegin() { startRoutine(OpenSplash()); }

Routine Load_KestrovaSplash1::OpenSplash() {
  co_await WaitSeconds{0.5f};
  Engine::current().loadScene("KestrovaSplash_1");
}

}  // namespace contrail
