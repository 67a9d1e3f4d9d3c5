/*
 * Loops over pause, pool, placement and activation, and decides for each wall whether it will
 * sweep. A turn without a player or a wall goes back to a new pause.
 */
#include "hazards/ORV_LaserWallSpawner.h"

#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "hazards/ORV_HazardPace.h"
#include "hazards/ORV_LaserWallSweep.h"
#include "platform/core/Random.h"

namespace contrail {

void ORV_LaserWallSpawner::onActivated() { startRoutine(Spawn()); }

Routine ORV_LaserWallSpawner::Spawn() {
  co_await WaitSeconds{firstWallAfter};
  while (true) {
    // This pause comes on top of `firstWallAfter`: at the start 7 to 12 s is stretched to 17.5 to
    // 30 s.
    float delay = Random::range(randomRange.x, randomRange.y) * ORV_HazardPace::WaitScale();
    if (delay > 0)
      co_await KesChannelWait(ORV_Time::Other, delay);
    else
      co_await WaitFrame{};
    ORV_Player* player = ORV_Player::Instance.get();
    if (!player) continue;
    KesPoolDecentralized* wall = KesPoolManager::Instance().GetFromPool(KesPoolConstants::LaserWall);
    if (!wall) continue;
    float x = static_cast<float>(Random::range(-120, 120));
    wall->transform().setPosition(
        Vec3(x, player->playerPositionY(), player->ctransform().position().z + ORV_HazardPace::SpawnAhead(ahead, 0)));
    // Written for every wall because a reused one keeps its last amplitude. At difficulty 0.25
    // about one in four sweeps.
    if (auto* sweep = wall->sceneObject().getComponent<ORV_LaserWallSweep>())
      sweep->amplitude = Random::value() < ORV_HazardPace::Difficulty() ? sweepAmplitude : 0.0f;
    // Comes after the placement because the sweep records its centre x on activation.
    wall->Activate();
  }
}

}  // namespace contrail
