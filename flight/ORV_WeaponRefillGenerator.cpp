/*
 * Runs one endless loop that waits, looks up the player, takes a pickup from the pool and places
 * it. Player and pickup are fetched anew on each pass, and a pass that lacks either drops nothing.
 */
#include "flight/ORV_WeaponRefillGenerator.h"

#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_WeaponRefillGenerator::onBegin() { startRoutine(Generate()); }

Routine ORV_WeaponRefillGenerator::Generate() {
  co_await WaitSeconds{0.1f};
  while (true) {
    float delay = Random::range(randomWaitRange.x, randomWaitRange.y);
    if (delay > 0)
      co_await KesChannelWait(ORV_Time::Other, delay);
    else
      co_await WaitFrame{};  // a range of 0 still drops at most one pickup a frame
    ORV_Player* player = ORV_Player::Instance.get();
    // Going straight back to the top cannot spin, because both branches above wait before this
    // test.
    if (!player) continue;
    if (KesPoolDecentralized* pickup = KesPoolManager::Instance().GetFromPool(KesPoolConstants::WeaponRefill)) {
      float x = static_cast<float>(Random::range(-120, 120));
      pickup->transform().setPosition(
          Vec3(x, player->playerPositionY(), player->ctransform().position().z + 600.0f));
      // Activated only once placed, so the pickup's own check starts from the new position.
      pickup->Activate();
    }
  }
}

}  // namespace contrail
