// ORV_CollisionsManager: a minimal crash handler for a plane. On the first trigger contact of
// any kind it disables itself and the plane controller on its object, hands the plane's
// PhysicsBody to physics with its last velocity and asks for the game-over screen 3 s later
// (engine time). Later contacts change nothing. It plays no sound and makes no exception for
// refill pickups; the player's own handler is ORV_Player.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_FighterPlaneController;

class ORV_CollisionsManager : public SceneBehaviour {
 public:
  void onBegin() override;
  void onVolumeEntered(Collider& other) override;

 private:
  Ref<ORV_FighterPlaneController> controller;
};

}  // namespace contrail
