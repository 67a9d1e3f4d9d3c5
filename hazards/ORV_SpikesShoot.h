// ORV_SpikesShoot: the launcher of tumbling spikes, placed once in the game scene. From its
// object's activation it waits kQuietStart seconds (engine time), then, after every random
// pause of 0.3 to 2 s of channel-2 time (stretched early in the run, ORV_HazardPace::WaitScale),
// takes a spike from the pool "Spike" and puts it 300 units ahead of the player (farther when
// the closing speed would leave less than the reaction time), at a whole-number x from -120 to
// 119 and the player's starting height. It does not look at the game-over state.
#pragma once

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class ORV_SpikesShoot : public KesSceneBehaviour {
 public:
  static constexpr float kAhead = 300;  // world units ahead of the player

  void onActivated() override;
  /// The launch loop; ends only with the launcher's object.
  Routine ShootSpikes();
};

}  // namespace contrail
