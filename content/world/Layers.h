// Physics layers of the world's scenery. An object's `layer` field is its layer; the layer
// matrix (Physics::setLayerCollision) says which layers meet.
#pragma once

#include "platform/render/ScreenLayer.h"

namespace contrail::layers {

/// Objects with no particular layer.
inline constexpr int kDefault = 0;
/// Solid scenery that ends a run on contact: buildings, windmills and their fans, mesas, arches,
/// spires, columns, crystals, lighthouses. Static colliders with no body (falling buildings and
/// fans are moved by code). Ground and low decoration carry no collider at all.
inline constexpr int kWorldObstacle = 8;

}  // namespace contrail::layers

namespace contrail::layers {

/// The player's plane: its kinematic body and trigger volume.
inline constexpr int kPlayer = 9;
/// The player's bullets; they never meet the plane, nor refill pickups.
inline constexpr int kPlayerBullet = 10;
/// Refill pickups.
inline constexpr int kPickup = 11;
/// The screens (HUD, pause, game over): drawn over the world; the pointer's ray finds their
/// buttons first, and nothing else meets them.
inline constexpr int kScreen = kScreenLayer;

}  // namespace contrail::layers

namespace contrail::layers {

/// Enemy fighters, spikes and anti-air missiles: they meet the plane and its bullets only.
inline constexpr int kEnemy = 13;
/// Laser walls: they meet the plane only; bullets pass through.
inline constexpr int kLaserWall = 14;

}  // namespace contrail::layers
