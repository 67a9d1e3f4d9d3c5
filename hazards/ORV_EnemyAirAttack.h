// ORV_EnemyAirAttack: the spawner of head-on enemy fighters, placed once in the game scene.
// From its object's activation it waits kQuietStart seconds (engine time), then, after every
// random pause of `randomRange` seconds of channel-2 time (so none come while the game is
// paused), takes an enemy from the pool "EnemyPlane" and puts it 600 units ahead of the player
// (farther when the closing speed would leave less than the reaction time, see ORV_HazardPace),
// at a whole-number x from -120 to 119 and the player's starting height, facing -z. The pauses
// are stretched early in the run (ORV_HazardPace::WaitScale). It never counts the enemies out.
#pragma once

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class ORV_EnemyAirAttack : public KesSceneBehaviour {
 public:
  static constexpr float kAhead = 600;  // world units ahead of the player

  /// Shortest (x) and longest (y) pause between two enemies at the full pace, seconds.
  Vec2 randomRange{1.5f, 2.5f};

  void onActivated() override;
  /// The spawn loop; ends only with the spawner's object.
  Routine ShootAirAttack();
};

}  // namespace contrail
