/*
 * Runs a timeout beside a check against the player, and whichever ends first returns the blast to
 * its pool.
 */
#include "hazards/ORV_Explosion.h"

#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"

namespace contrail {

void ORV_Explosion::Activate() {
  KesPoolDecentralized::Activate();
  // The sound takes the blast's current position, so the caller must place the blast before
  // activating it.
  KesPoolManager::Instance().SpawnAt(KesPoolConstants::ExplosionSound, ctransform().position());
  startRoutine(DeactivateTimeOut());
  startRoutine(Check());
}

Routine ORV_Explosion::DeactivateTimeOut() {
  co_await WaitSeconds{kLifetime};
  ctransform().setParent(nullptr, true);
  DeactivateToPool();
}

Routine ORV_Explosion::Check() { return ORV_Player::ReturnToPoolOncePassed(*this); }

}  // namespace contrail
