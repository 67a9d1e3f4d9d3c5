#include "flight/ORV_WeaponRefill.h"

#include "flight/ORV_Player.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_WeaponRefill::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(Check());
}

Routine ORV_WeaponRefill::Check() {
  while (true) {
    co_await WaitSeconds{Random::range(0.1f, 0.2f)};
    if (ORV_Player::HasPassed(ctransform().position())) {
      DeactivateToPool();
      co_return;
    }
  }
}

}  // namespace contrail
