/*
 * Steers a plane controller with random sideways input from an endless routine.
 */
#include "ui/ORV_FighterAIForUi.h"

#include "flight/ORV_FighterPlaneController.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_FighterAIForUi::onBegin() {
  planeController = sceneObject().getComponent<ORV_FighterPlaneController>();
  startRoutine(Steer());
}

Routine ORV_FighterAIForUi::Steer() {
  while (true) {
    co_await WaitSeconds{Random::range(0.1f, 0.5f)};
    // The controller is fetched anew each round, so the routine just idles once it is gone.
    if (ORV_FighterPlaneController* c = planeController.get()) c->steerDirection = {Random::range(-1.0f, 1.0f) * 0.3f, 0};
  }
}

}  // namespace contrail
