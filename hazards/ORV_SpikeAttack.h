// ORV_SpikeAttack: one tumbling spike, from the pool "Spike". The launcher places it and calls
// Activate(): it grows from scale 0.2 to 1 (engine time, so also while paused), spins at 500
// degrees per second about the world x axis and flies along -z at a random 20 to 50 units per
// second of channel-2 time. A player's bullet (relayed by the ORV_BulletDamageCallback it
// attaches in onBegin) credits one kill, plays a "DamageSound", switches its volume off and
// knocks it forward and down, tumbling; once below height 2.23 it explodes there ("Big Bang")
// and returns to its pool. Passed by the player (its z below the player's), it returns without
// an explosion; both checked every 0.1 to 0.2 s of engine time. Touching the player's plane
// crashes the plane (ORV_Player).
#pragma once

#include "flight/iORV_BulletDamageCallback.h"
#include "framework/KesPoolDecentralized.h"

namespace contrail {

class Collider;

class ORV_SpikeAttack : public KesPoolDecentralized, public iORV_BulletDamageCallback {
 public:
  static constexpr float kSlowest = 20, kFastest = 50;  // world units per second
  static constexpr float kBlastHeight = 2.23f;          // world units

  Vec3 movementDirection{0, 0, -1};  // world space; set again at every activation
  float movementSpeed = 20;          // world units per second; drawn again at every activation

  void onBegin() override;
  void Activate() override;
  void Deactivate() override;
  void onDeactivated() override;
  void OnBulletHit() override;

  /// Shot (and dying, or back in the pool after that), until the next Activate().
  bool isDead() const { return dead; }

 private:
  Routine AnimateScale();
  Routine Movement();
  Routine Check();

  Ref<Collider> collider;
  bool dead = false;
  Vec3 rotationAngle{0};  // a fifth of the spin, degrees per second about each world axis
};

}  // namespace contrail
