/*
 * Derives spawn pauses and distances from the player's flown distance and speed, read afresh on
 * each call.
 */
#include "hazards/ORV_HazardPace.h"

#include <algorithm>

#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"

namespace contrail::ORV_HazardPace {

float Difficulty() {
  ORV_Player* player = ORV_Player::Instance.get();
  if (!player) return 0;
  return std::clamp(player->totalDistance() / kFullPaceDistance, 0.0f, 1.0f);
}

// At distance 60 the difficulty is 0.5, giving 2.5 - 1.5 * 0.5 = 1.75.
float WaitScale() { return kEarlyWaitScale + (1.0f - kEarlyWaitScale) * Difficulty(); }

float PlaneSpeed() {
  ORV_Player* player = ORV_Player::Instance.get();
  if (!player) return 0;
  auto* controller = player->sceneObject().getComponent<ORV_FighterPlaneController>();
  return controller ? controller->speedOfPlane : 0.0f;
}

float SpawnAhead(float nominal, float approachSpeed) {
  // A hazard moving away counts as standing still. Plane speed 100 with approach 12 needs 112 *
  // 2.5 = 280 units.
  return std::max(nominal, (PlaneSpeed() + std::max(approachSpeed, 0.0f)) * kReactionTime);
}

bool FarEnoughAhead(float z, float approachSpeed) {
  ORV_Player* player = ORV_Player::Instance.get();
  if (!player) return true;
  // A nominal of 0 leaves just the reaction distance; something already passed gives a negative
  // gap and fails.
  return z - player->ctransform().position().z >= SpawnAhead(0, approachSpeed);
}

}  // namespace contrail::ORV_HazardPace
