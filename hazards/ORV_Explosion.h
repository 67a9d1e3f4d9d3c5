// ORV_Explosion: the blast behind the pool "Big Bang". Whoever destroys something takes one,
// puts it at the spot and calls Activate(): the object becomes active (its look plays from its
// template), an "ExplosionSound" starts at the same place, and the blast returns to its pool 4 s
// later, or as soon as the player's plane has passed it (checked every 0.1 to 0.2 s). Both
// waits count engine time, so a blast runs out while the game is paused.
#pragma once

#include "framework/KesPoolDecentralized.h"

namespace contrail {

class ORV_Explosion : public KesPoolDecentralized {
 public:
  static constexpr float kLifetime = 4.0f;  // seconds

  void Activate() override;

 private:
  Routine DeactivateTimeOut();
  Routine Check();
};

}  // namespace contrail
