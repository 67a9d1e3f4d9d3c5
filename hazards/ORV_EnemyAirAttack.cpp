/*
 * Runs an endless loop that pauses, takes an enemy from the pool, places it relative to the player
 * and activates it. A turn without a player or a free enemy is dropped, and the next try comes
 * after a new pause.
 */
#include "hazards/ORV_EnemyAirAttack.h"

#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "hazards/ORV_HazardPace.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_EnemyAirAttack::onActivated() { startRoutine(ShootAirAttack()); }

Routine ORV_EnemyAirAttack::ShootAirAttack() {
  co_await WaitSeconds{ORV_HazardPace::kQuietStart};
  while (true) {
    // At the start of a run the scale is 2.5, so the default 1.5 to 2.5 s becomes 3.75 to 6.25 s.
    float delay = Random::range(randomRange.x, randomRange.y) * ORV_HazardPace::WaitScale();
    if (delay > 0)
      co_await KesChannelWait(ORV_Time::Other, delay);
    else
      co_await WaitFrame{};  // a range of 0 still sends at most one enemy a frame
    ORV_Player* player = ORV_Player::Instance.get();
    if (!player) continue;
    KesPoolDecentralized* enemy = KesPoolManager::Instance().GetFromPool(KesPoolConstants::EnemyPlane);
    if (!enemy) continue;
    auto* controller = enemy->sceneObject().getComponent<ORV_FighterPlaneController>();
    // With plane speed 100 and enemy speed 150, 2.5 s of closing is 625 units, which replaces the
    // nominal 600.
    float ahead = ORV_HazardPace::SpawnAhead(kAhead, controller ? controller->speedOfPlane : 0.0f);
    float x = static_cast<float>(Random::range(-120, 120));
    enemy->transform().setPosition(Vec3(x, player->playerPositionY(), player->ctransform().position().z + ahead));
    // Set on every spawn, since a reused enemy may have ended its last life spinning as a wreck.
    enemy->transform().setEulerAngles(Vec3(0, 180, 0));
    enemy->Activate();
  }
}

}  // namespace contrail
