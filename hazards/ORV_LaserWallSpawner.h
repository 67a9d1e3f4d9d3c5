// ORV_LaserWallSpawner: places the laser walls of a run, placed once in the game scene. From its
// object's activation it waits `firstWallAfter` seconds (engine time), then, after every random
// pause of `randomRange` seconds of channel-2 time (stretched early in the run,
// ORV_HazardPace::WaitScale), takes a wall from the pool "LaserWall" and puts it `ahead` units
// in front of the player (farther when the plane's speed would leave less than the reaction
// time), at a whole-number x from -120 to 119 and the player's starting height. A wall spans
// part of the corridor only, so it can be flown round, and its beams start above the ground, so
// it can be flown under. Later in the run more of the walls sweep from side to side: each one
// does with the chance ORV_HazardPace::Difficulty(), by `sweepAmplitude`.
#pragma once

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class ORV_LaserWallSpawner : public KesSceneBehaviour {
 public:
  Vec2 randomRange{7, 12};       // shortest and longest pause at the full pace, seconds
  float firstWallAfter = 16;     // seconds of engine time before the first wall
  float ahead = 360;             // world units ahead of the player
  float sweepAmplitude = 35;     // world units either side, for a wall that sweeps

  void onActivated() override;

 private:
  Routine Spawn();
};

}  // namespace contrail
