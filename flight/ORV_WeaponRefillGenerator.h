// ORV_WeaponRefillGenerator: drops a refill pickup 600 units ahead of the plane, at its starting
// height and a whole-number x from -120 to 119, after every random wait of `randomWaitRange`
// seconds of channel-2 time (so none come while the game is paused). It runs from its onBegin
// for as long as its object is active.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_WeaponRefillGenerator : public SceneBehaviour {
 public:
  Vec2 randomWaitRange{10, 30};  // shortest and longest wait between pickups, seconds

  void onBegin() override;

 private:
  Routine Generate();
};

}  // namespace contrail
