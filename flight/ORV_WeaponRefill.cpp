/*
 * Runs the base activation first, then starts the routine with which ORV_Player returns this
 * pickup to its pool.
 */
#include "flight/ORV_WeaponRefill.h"

#include "flight/ORV_Player.h"

namespace contrail {

void ORV_WeaponRefill::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(Check());
}

Routine ORV_WeaponRefill::Check() { return ORV_Player::ReturnToPoolOncePassed(*this); }

}  // namespace contrail
