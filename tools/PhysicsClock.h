// PhysicsClock: the time of the engine's latest physics step (seconds), for the recorders that
// stamp their samples with the physics clock rather than the frame clock.
//
// An engine module, made on first use and living as long as the engine. It counts the steps
// the physics world has taken: between steps it reads the time of the last one. A step is
// counted once the world has moved in it, so its own onPhysicsStep pass and the routines it
// resumes still read the step before; code that knows it runs there adds one kFixedStep for the
// step under way. Made part-way through a run it starts from the steps the engine's time has
// already held (engine time counts the same fixed steps), so early and late users read one clock.
#pragma once

#include <cstdint>

#include "platform/core/Engine.h"

namespace contrail {

class PhysicsClock final : public EngineModule {
 public:
  PhysicsClock();
  void physicsStep(float dt) override;

  /// Seconds: steps run × the fixed step.
  float time() const { return static_cast<float>(static_cast<double>(steps_) * Engine::kFixedStep); }

  /// The clock of the current engine.
  static float now() { return Engine::current().module<PhysicsClock>().time(); }

 private:
  std::int64_t steps_ = 0;
};

}  // namespace contrail
