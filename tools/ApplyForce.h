// ApplyForce: a test rig for Transform2Animation. At start it begins the recording of the
// recorder on its own object; then, in every physics step, the A key (pressed this frame) pushes
// the object named "Name" to the world's left with 1000 N and the S key pushes it up with 2000 N,
// so that a physics motion can be captured. A press seen by several steps of one frame pushes
// in each of them.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ApplyForce : public SceneBehaviour {
 public:
  void onBegin() override;
  void onPhysicsStep() override;
};

}  // namespace contrail
