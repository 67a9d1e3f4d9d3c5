// ORV_Player: the run's state on the player's plane — distance flown, enemies destroyed, shots
// left — and the crash that ends the run.
//
// Lifecycle: placed on the plane beside its ORV_FighterPlaneController, guns, input controller,
// a kinematic PhysicsBody and a trigger volume. onBegin makes it the Instance, fills the
// magazine and puts the first refill pickup 200 units ahead at the end of the first frame.
// Every late frame it speeds the plane up on channel 0 and counts the distance. The first
// contact that is not a refill pickup crashes the plane: the music stops, the damage sound
// plays, the plane tumbles under physics, explodes below height 5, the chase camera pulls back
// over 2 s, and 3 s later (engine time, also while paused) the HUD shows the game over.
// Callers: enemies (AddKill), the input controller (ConsumeShot, currentShotsAvailable),
// spawners and hazards (Instance's position, playerPositionY), the tally (totals).
#pragma once

#include <limits>

#include "framework/KesPoolDecentralized.h"
#include "framework/KesSceneBehaviour.h"

namespace contrail {

class ORV_FighterPlaneController;
class PhysicsBody;
class SmoothFollowVantor;

class ORV_Player : public KesSceneBehaviour {
 public:
  /// The player of the running game scene; set in onBegin, kept until the next player begins.
  static inline Ref<ORV_Player> Instance;
  /// Whether the running game's plane has flown past `position` (it lies at a smaller z); false
  /// with no plane. Pooled objects ask this to go back to their pool once they are behind it.
  static bool HasPassed(Vec3 position) {
    ORV_Player* player = Instance.get();
    return player && position.z < player->ctransform().position().z;
  }
  /// Looks every 0.1 to 0.2 s and sends `pooled` back to its pool once the plane has passed it,
  /// or once it has fallen below `fallsBelow`, with a "Big Bang" at `blastHeight` where it fell.
  /// A routine of `pooled`'s own, started by it when it is taken from its pool.
  static Routine ReturnToPoolOncePassed(KesPoolDecentralized& pooled,
                                        float fallsBelow = -std::numeric_limits<float>::infinity(),
                                        float blastHeight = 0);

  Ref<SmoothFollowVantor> smoothFollow;  // the chase camera; set in the scene
  bool recordVideo = false;              // read by the map generator; cleared in onBegin
  int maxShotsAvailable = 50;            // size of the magazine

  /// The plane's world height at start, world units; spawners place things at it.
  float playerPositionY() const { return playerPositionY_; }
  /// Distance flown, in hundreds of world units.
  float totalDistance() const { return totalDistance_; }
  int totalKills() const { return totalKills_; }
  /// Shots left, 0..maxShotsAvailable.
  int currentShotsAvailable = 0;

  /// One more enemy destroyed; tells the HUD the new total.
  void AddKill();
  /// One shot fired (never below 0); tells the HUD the magazine's fill ratio.
  void ConsumeShot();

  void onBegin() override;
  void onLateFrame() override;
  void onVolumeEntered(Collider& other) override;

  /// Crash routines, started by the first crash contact.
  Routine CheckForGroundCrash();
  Routine IncreaseSmoothFollowDistance();

 private:
  Routine Begin();
  void Refill();

  Ref<ORV_FighterPlaneController> planeController;
  Ref<PhysicsBody> body_;
  float accelartion = 0.1f;  // speed gained per second of channel-0 time, units per second
  float playerPositionY_ = 0;
  float totalDistance_ = 0;
  int totalKills_ = 0;
  int lastDistance = 0;
};

}  // namespace contrail
