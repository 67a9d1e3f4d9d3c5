// ORV_AntiAirBase: a ground base that keeps throwing missiles ("AntiAirAlienMissile") into the
// air. It stands in the world (on a map chunk, so it comes and goes with the chain): from its
// object's activation it launches one missile at once and then one after every pause of 0.7 to
// 2 s of channel-2 time, each from a random one of `missilePts`, thrown along the line from the
// base to that point at 10 to 30 units per second with a random spin. Deactivating the base
// (its chunk recycled) ends the loop; missiles in flight are their own pooled objects and
// finish on their own.
//
// A base holds its fire while the player's plane is closer than the reaction distance in front
// of it or past it (ORV_HazardPace::FarEnoughAhead), so no missile is launched where the
// player could not see it coming. A base with no launch points launches nothing, and neither
// does one in a scene without the missile pool (the menu's world) or before the pool exists.
#pragma once

#include <vector>

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class KesPoolManager;

class ORV_AntiAirBase : public KesSceneBehaviour {
 public:
  /// Horizontal speed, world units per second, with which a missile may come toward the plane.
  static constexpr float kMissileApproach = 12;

  /// The launch points; only their world positions are read. Set in the scene.
  std::vector<Ref<SceneObject>> missilePts;

  void onActivated() override;
  /// The launch loop; ends only with the base's object.
  Routine Shoot();

 private:
  void Launch();
  Ref<KesPoolManager> pools_;
};

}  // namespace contrail
