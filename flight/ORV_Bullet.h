// ORV_Bullet: one of the player's bullets, from the pool "Bullet_1" (so every bullet in play is
// named "Bullet_1(Clone)"). Activate() sends it along its own forward axis at 600 units per
// second of engine time; it returns to its pool 2 s later or at the first trigger contact,
// leaving a "Big Bang" where it hit unless what it touched is an "Enemy" or a "WeaponRefill".
#pragma once

#include "framework/KesPoolDecentralized.h"

namespace contrail {

class ORV_Bullet : public KesPoolDecentralized {
 public:
  static constexpr float kSpeed = 600.0f;   // world units per second
  static constexpr float kLifetime = 2.0f;  // seconds

  void Activate() override;
  void onVolumeEntered(Collider& other) override;

 private:
  Routine DestroySelf();
  Routine Movement();
};

}  // namespace contrail
