// PhysicsWorld: the engine module that runs colliders and bodies through Bullet.
//
// Made by the first Collider or PhysicsBody (Engine::module), it lives as long as the engine.
// It looks only at colliders and bodies on active objects (each tells it when its object goes
// active or inactive), so idle pooled objects and templates cost a step nothing; Bullet's memory
// is recycled (BulletMemory.h), so volumes joining and leaving allocate nothing once warm.
// Each fixed step (Engine step 2, 0.02 s), in this order:
//   1. sync: colliders and bodies that were enabled, disabled, activated, deactivated, resized
//      or moved by code since the last step are brought into Bullet (only moved objects get
//      new bounds; a transform counts as moved when it or one above it was written);
//   2. dynamic bodies take their velocity, drag, gravity, forces and torques;
//   3. Bullet steps the world;
//   4. dynamic bodies are written back to their transforms, velocities and angular velocities;
//   5. trigger enters: every pair of colliders that began to touch in this step, where at least
//      one is a trigger and at least one object of the pair carries a PhysicsBody (on itself or
//      above it) and the layer matrix lets their layers meet, sends onVolumeEntered(other) to
//      every behaviour of both objects, disabled ones included. A pair that already touched in
//      the last step sends nothing. A pair begins to touch when the two volumes overlap (they
//      stay touching while Bullet still holds contact points for them, so resting contacts do
//      not flicker). Pairs are handled in a fixed order; an object that went inactive or was
//      destroyed by an earlier pair of the same step takes no part in later ones.
//
// Fast movers: a collider that belongs to a body (kinematic or dynamic) and moved more than
// half of its own smallest size since the last step is also swept along a straight line from
// where it stood at the last step to where it stands now, against the other colliders where
// they stand now. Every trigger pair the sweep crosses counts as touching in this step, so a
// bullet that passes through a thin volume within one step still enters it once. The sweep
// cannot tell a jump from a fast move: an active body set far away by code sweeps over what
// lies between. Deactivate an object before placing it elsewhere (as pools do) to jump
// without a sweep; deactivating and activating it again within one frame is enough. Bodiless colliders moved by code are never swept.
//
// Bodies: kinematic bodies (and bodiless colliders) are placed by their transforms and push
// dynamic bodies out of the way without giving them speed. Dynamic bodies are simulated with
// their solid colliders (on the body's object and below it) as one rigid shape; their trigger
// colliders follow them. Contacts between two solid colliders push but send no hook.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace contrail {

class Collider;
class PhysicsBody;

class PhysicsWorld final : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The current engine's world, made on first use.
  static PhysicsWorld& current();

  /// One fixed step of `dt` seconds (called by the engine).
  void physicsStep(float dt) override;
  /// Brings Bullet up to date with the scene without stepping; queries call it first.
  void sync();
  /// See Physics::raycast.
  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask);

  /// Fixed steps run so far.
  std::int64_t stepCount() const;
  /// Collision objects in Bullet (a dynamic body's solid colliders count as one).
  int objectCount() const;
  /// Trigger pairs touching after the last step.
  int touchingPairCount() const;

  /// Colliders and bodies on active objects: the ones each step looks at.
  int activeColliderCount() const;
  int activeBodyCount() const;

  // Called by the components as they go.
  void colliderGone(Collider& c);
  /// Its object went inactive or active (or it was just added): the world starts or stops
  /// looking at it, and its next move is not swept.
  void colliderActiveChanged(Collider& c);
  void bodyGone(PhysicsBody& b);
  void bodyActiveChanged(PhysicsBody& b);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace contrail
