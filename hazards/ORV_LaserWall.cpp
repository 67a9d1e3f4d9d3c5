/*
 * Leaves the watching to the player's shared routine, started once the base class has done its own
 * activation.
 */
#include "hazards/ORV_LaserWall.h"

#include "flight/ORV_Player.h"

namespace contrail {

void ORV_LaserWall::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(Check());
}

void ORV_LaserWall::Deactivate() { KesPoolDecentralized::Deactivate(); }

Routine ORV_LaserWall::Check() { return ORV_Player::ReturnToPoolOncePassed(*this); }

}  // namespace contrail
