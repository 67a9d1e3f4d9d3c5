#include "tools/PhysicsClock.h"

#include <cmath>

namespace contrail {

// The engine runs a step each time its accumulator holds one: after t seconds it has run
// floor(t / step) of them (the same small slack as the engine's own test).
PhysicsClock::PhysicsClock()
    : steps_(Engine::exists() ? static_cast<std::int64_t>(
                                    std::floor((Engine::current().timePrecise() + 1e-7) / Engine::kFixedStep))
                              : 0) {}

void PhysicsClock::physicsStep(float) { ++steps_; }

}  // namespace contrail
