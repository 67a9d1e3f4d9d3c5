// ORV_EnemyAirCraftAI: one enemy fighter, from the pool "EnemyPlane". It flies with its own
// ORV_FighterPlaneController (speed, tilt limits and `sign` come from the template) and writes
// that controller's steering every 0.2 to 1 s: toward the player's x with `sign` +1, away from
// it with -1.
//
// Life: the spawner places it and calls Activate() (controller on, steering zeroed, alive). The
// first bullet hit (OnBulletHit, relayed by the ORV_BulletDamageCallback it attaches in onBegin)
// credits one kill, leaves a "Big Bang", switches its controller and collision volume off, and
// the wreck spins and drops on channel 2 until it is below y = 0, where a second "Big Bang"
// goes off at height 2.23 and it returns to its pool. Once the player has passed it (its z
// below the player's), it returns without an explosion, alive or dead; checked every 0.1 to
// 0.2 s of engine time. Touching the player's plane crashes the plane (ORV_Player).
#pragma once

#include "flight/iORV_BulletDamageCallback.h"
#include "framework/KesPoolDecentralized.h"

namespace contrail {

class Collider;
class ORV_FighterPlaneController;

class ORV_EnemyAirCraftAI : public KesPoolDecentralized, public iORV_BulletDamageCallback {
 public:
  static constexpr float kSecondBlastHeight = 2.23f;  // world units

  void onBegin() override;
  void Activate() override;
  void OnBulletHit() override;
  void onDeactivated() override;

  /// Shot down and falling (or back in the pool after that), until the next Activate().
  bool isDead() const { return dead; }

 private:
  Routine Steer();
  Routine Check();
  Routine AfterDead();

  Ref<Collider> collider;
  Ref<ORV_FighterPlaneController> planeController;
  bool dead = false;
};

}  // namespace contrail
