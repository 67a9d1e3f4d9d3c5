// ORV_FallingBuilding: a building that starts to topple one second after it becomes active and
// keeps tipping, slowly and without end, in a direction drawn at each activation. The tipping
// runs on time channel 2, so it stops while the game is paused. Put it on an object whose origin
// is the building's foot: it is stood upright (local rotation 0) at every activation.
#pragma once

#include "framework/KesSceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class ORV_FallingBuilding : public KesSceneBehaviour {
 public:
  void onActivated() override;

  /// Degrees per second about the own x, y and z axes, drawn at the last activation.
  Vec3 tippingRate() const { return angle; }

 private:
  Routine Fall();

  Vec3 angle{0};
};

}  // namespace contrail
