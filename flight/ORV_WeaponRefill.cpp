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
    ORV_Player* player = ORV_Player::Instance.get();
    if (player && ctransform().position().z - player->ctransform().position().z < 0) {
      DeactivateToPool();
      co_return;
    }
  }
}

}  // namespace contrail
