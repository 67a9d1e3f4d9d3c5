// ORV_AntiAirAlienMissile: a missile thrown by an anti-air base, from the pool
// "AntiAirAlienMissile": a glowing orb on a dynamic physics body (the template's gravity, mass
// and drag decide the flight). The base places it, calls Activate() and gives it its velocity
// and spin; from then on only the physics engine moves it, also while the game is paused. Two
// seconds after launch it swells toward scale 1.6 for 2 s (engine time). It returns to its pool
// once it has fallen below y = -1 (checked every 0.1 to 0.2 s) or when a player's bullet hits
// it, which credits one kill and leaves a "Big Bang" where it was. Back in the pool it is at
// rest at scale 0.2. Touching the player's plane crashes the plane (ORV_Player).
#pragma once

#include "flight/iORV_BulletDamageCallback.h"
#include "framework/KesPoolDecentralized.h"

namespace contrail {

class PhysicsBody;

class ORV_AntiAirAlienMissile : public KesPoolDecentralized, public iORV_BulletDamageCallback {
 public:
  static constexpr float kPooledScale = 0.2f;
  static constexpr float kSwollenScale = 1.6f;

  /// The body on the missile's object, looked up the first time and kept.
  PhysicsBody* body();

  void onBegin() override;
  void Activate() override;
  void Deactivate() override;
  void OnBulletHit() override;

 private:
  Routine AnimateScale();
  Routine Check();

  Ref<PhysicsBody> body_;
};

}  // namespace contrail
