#include "hazards/ORV_Explosion.h"

#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_Explosion::Activate() {
  KesPoolDecentralized::Activate();
  if (KesPoolDecentralized* sound = KesPoolManager::Instance().GetFromPool(KesPoolConstants::ExplosionSound)) {
    sound->transform().setPosition(ctransform().position());
    sound->Activate();
  }
  startRoutine(DeactivateTimeOut());
  startRoutine(Check());
}

Routine ORV_Explosion::DeactivateTimeOut() {
  co_await WaitSeconds{kLifetime};
  ctransform().setParent(nullptr, true);
  DeactivateToPool();
}

Routine ORV_Explosion::Check() {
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
