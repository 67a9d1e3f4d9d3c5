// The hazards of a run, made in code: the templates of "EnemyPlane", "AntiAirAlienMissile",
// "Spike" and "LaserWall", and the spawners that send them. The anti-air bases stand in the
// world's chunks (ChunkTemplates), not here.
//
// addHazards registers the templates with the scene's KesPoolDataManager (before it begins),
// gives the common parameters the laser walls' sweep curve, sets which of the hazards' layers
// meet, and makes the spawner objects "EnemyAirAttack", "SpikesShoot" and "LaserWallSpawner".
#pragma once

namespace contrail {

class KesPoolDataManager;
class KesPoolDecentralized;
class ORV_CommonParameters;

namespace props {

/// Speed of an enemy fighter, world units per second of channel-0 time.
inline constexpr float kEnemySpeed = 12;
/// Width of a laser wall between its posts, world units.
inline constexpr float kLaserWallWidth = 56;

KesPoolDecentralized& makeEnemyPlaneTemplate();
KesPoolDecentralized& makeMissileTemplate();
KesPoolDecentralized& makeSpikeTemplate();
/// `flightHeight`: the height walls are placed at, so that the posts reach the ground.
KesPoolDecentralized& makeLaserWallTemplate(float flightHeight);

/// Only the hazards' layers: enemies meet the plane and its bullets, laser walls the plane.
void setHazardLayers();

void addHazards(KesPoolDataManager& pools, ORV_CommonParameters& common, float flightHeight);

}  // namespace props
}  // namespace contrail
