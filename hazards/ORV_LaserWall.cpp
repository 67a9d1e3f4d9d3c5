#include "hazards/ORV_LaserWall.h"

#include "flight/ORV_Player.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_LaserWall::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(Check());
}

void ORV_LaserWall::Deactivate() { KesPoolDecentralized::Deactivate(); }

Routine ORV_LaserWall::Check() {
  while (true) {
    co_await WaitSeconds{Random::range(0.1f, 0.2f)};
    if (ORV_Player::HasPassed(ctransform().position())) {
      DeactivateToPool();
      co_return;
    }
  }
}

}  // namespace contrail
