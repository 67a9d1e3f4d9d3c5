/*
 * Once activated, a coroutine loops forever: it pauses, looks up the player, borrows a spike,
 * places it and only then activates it.
 */
#include "hazards/ORV_SpikesShoot.h"

#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "hazards/ORV_HazardPace.h"
#include "hazards/ORV_SpikeAttack.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_SpikesShoot::onActivated() { startRoutine(ShootSpikes()); }

Routine ORV_SpikesShoot::ShootSpikes() {
  co_await WaitSeconds{ORV_HazardPace::kQuietStart};
  while (true) {
    co_await KesChannelWait(ORV_Time::Other, Random::range(0.3f, 2.0f) * ORV_HazardPace::WaitScale());
    ORV_Player* player = ORV_Player::Instance.get();
    // With no player or no free spike this turn is skipped; `continue` leads back to the wait, so
    // the loop still yields.
    if (!player) continue;
    KesPoolDecentralized* spike = KesPoolManager::Instance().GetFromPool(KesPoolConstants::Spike);
    if (!spike) continue;
    // The spike draws its speed in Activate(), so the distance allows for the fastest.
    float ahead = ORV_HazardPace::SpawnAhead(kAhead, ORV_SpikeAttack::kFastest);
    float x = static_cast<float>(Random::range(-120, 120));
    spike->transform().setPosition(Vec3(x, player->playerPositionY(), player->ctransform().position().z + ahead));
    spike->Activate();
  }
}

}  // namespace contrail
