// ORV_LaserWallSweep: slides a laser wall from side to side along world x while it is active:
// x = the x it was activated at + `amplitude` × ORV_CommonParameters::laserWallMovCurve
// evaluated at the channel-2 seconds since activation divided by `period`. The curve of the
// game scene runs from -1 to 1 and back (ping-pong), so the wall sweeps `amplitude` either side
// of where it was placed; an amplitude of 0 leaves it standing. Paused with channel 2.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_LaserWallSweep : public SceneBehaviour {
 public:
  float amplitude = 0;  // world units either side of the placed x
  float period = 3;     // seconds of channel-2 time per unit of curve time

  void onActivated() override;
  void onFrame() override;

 private:
  float originX_ = 0;
  float elapsed_ = 0;
};

}  // namespace contrail
