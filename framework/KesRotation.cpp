/*
 * Scales angle by the frame delta: 90 at 0.02 s turns 1.8 degrees.
 */
#include "framework/KesRotation.h"

#include "platform/core/Engine.h"

namespace contrail {

void KesRotation::onFrame() { ctransform().rotate(angle * Time::deltaTime(), Space::Self); }

}  // namespace contrail
