// Physics: the layer matrix and queries of the physics world (see PhysicsWorld.h for the step).
// The layer matrix and gravity belong to the process, like a project's settings: they outlast
// scenes and engines.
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
/// The layers that meet `layer`, one bit per layer.
std::uint32_t layersMeeting(int layer);
/// Every layer meets every other again.
void resetLayerCollisions();
/// Bumped by every change of the matrix.
unsigned layerMatrixVersion();
/// The nearest collider (triggers included) hit by the ray within `maxDistance` world units, on
/// a layer whose bit is set in `layerMask`. A ray that starts inside a volume does not hit it.
/// Colliders changed since the last physics step are brought up to date first.
bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = 0xffffffffu);
/// The gravity of the world, units per second squared; (0, -9.81, 0) at start.
Vec3 gravity();
void setGravity(Vec3 g);
}  // namespace Physics

}  // namespace contrail
