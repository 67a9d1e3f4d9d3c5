// Physics: the layer matrix and queries of the physics world.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace contrail {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

namespace Physics {
constexpr int kLayerCount = 32;
/// Whether objects on layers a and b can touch (both ways). All pairs do at start.
void setLayerCollision(int a, int b, bool collide);
bool layersCollide(int a, int b);
void resetLayerCollisions();
/// The nearest collider (triggers included) hit by the ray within `maxDistance`, on a layer
/// whose bit is set in `layerMask`.
bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = 0xffffffffu);
/// The gravity of the world, units per second squared.
Vec3 gravity();
void setGravity(Vec3 g);
}  // namespace Physics

}  // namespace contrail
