/*
 * Holds the layer matrix and gravity in function-local statics, made on first use and shared by
 * the whole process, and hands raycasts to the current physics world.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>

#include "platform/physics/PhysicsWorld.h"

namespace contrail::Physics {

namespace {
// Bit b of meets[a] says whether a meets b; the setter writes both directions, keeping the matrix
// symmetric.
struct LayerMatrix {
  std::array<std::uint32_t, kLayerCount> meets;
  unsigned version = 1;
  LayerMatrix() { meets.fill(0xffffffffu); }
};
LayerMatrix& matrix() {
  static LayerMatrix m;
  return m;
}
Vec3& gravityValue() {
  static Vec3 g{0, -9.81f, 0};
  return g;
}
bool valid(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

void setLayerCollision(int a, int b, bool collide) {
  if (!valid(a) || !valid(b)) return;
  LayerMatrix& m = matrix();
  // With a = 3, b = 5 and collide false, bit 5 of meets[3] and bit 3 of meets[5] are cleared. When
  // a equals b, both writes hit the same bit.
  std::uint32_t bitA = 1u << a, bitB = 1u << b;
  if (collide) {
    m.meets[static_cast<size_t>(a)] |= bitB;
    m.meets[static_cast<size_t>(b)] |= bitA;
  } else {
    m.meets[static_cast<size_t>(a)] &= ~bitB;
    m.meets[static_cast<size_t>(b)] &= ~bitA;
  }
  // Goes up even if the bits already had these values.
  ++m.version;
}

bool layersCollide(int a, int b) {
  if (!valid(a) || !valid(b)) return false;
  return (matrix().meets[static_cast<size_t>(a)] >> b) & 1u;
}

std::uint32_t layersMeeting(int layer) { return valid(layer) ? matrix().meets[static_cast<size_t>(layer)] : 0; }

void resetLayerCollisions() {
  matrix().meets.fill(0xffffffffu);
  ++matrix().version;
}

unsigned layerMatrixVersion() { return matrix().version; }

bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
  return PhysicsWorld::current().raycast(ray, maxDistance, hit, layerMask);
}

Vec3 gravity() { return gravityValue(); }
void setGravity(Vec3 g) { gravityValue() = g; }

}  // namespace contrail::Physics
