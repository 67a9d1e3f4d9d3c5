#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PointerEvents.h"

namespace contrail {

namespace {

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
float minOf(Vec3 v) { return std::min(v.x, std::min(v.y, v.z)); }
float maxOf(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }
std::uint64_t keyOf(Handle h) { return (std::uint64_t{h.index} << 32) | h.generation; }

constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
constexpr float kMinExtent = 1e-4f;  // world units; degenerate volumes are kept this thick

struct BodyProxy;

// The transform of one object, as the colliders and the body on it see it: its moved mark is
// read once per sync and the answer is shared by all of them.
struct Placement {
  const Transform* transform = nullptr;
  std::int64_t stamp = -1;  // the sync that read the mark
  bool moved = false;
  int users = 0;
};

// Bullet's side of one collider, made when the collider is first on an active object.
struct ColliderProxy {
  enum class Mode { Out, Own, Child };

  // What each sync compares, together in one cache line.
  Mode mode = Mode::Out;      // Own: its own object; Child: part of a dynamic body's shape
  BodyProxy* body = nullptr;  // the body it belongs to, while in the world
  Placement* placement = nullptr;
  int layer = 0;
  unsigned shapeVersion = ~0u;
  Vec3 center{0};
  bool trigger = false;
  bool follows = false;  // a trigger riding on a dynamic body
  bool awake = false;    // pushed since the last step; Bullet checks its pairs in the next one
  bool hasStepPose = false;

  Collider* collider = nullptr;
  Handle handle;
  int liveIndex = -1;    // in the world's list of colliders on active objects, or -1
  bool leaving = false;  // went inactive while in Bullet; the next sync takes it out
  std::unique_ptr<btConvexInternalShape> shape;  // a unit box or sphere, scaled to the volume
  bool isBox = true;
  const Transform* parentSeen = nullptr;  // the hierarchy its body was looked up in
  const Transform* rootSeen = nullptr;
  int childIndex = -1;
  Vec3 scale{-1};
  Vec3 size{0};       // full extents along its own axes, world units
  float minSize = 0;  // the smallest of them
  btTransform stepPose;      // where it stood after the last step
  btCollisionObject object;  // used in mode Own
};

// Bullet's side of one body. Kinematic bodies only mark their colliders; dynamic ones own a
// rigid body whose shape is the compound of their solid colliders.
struct BodyProxy {
  PhysicsBody* body = nullptr;
  Handle handle;
  Placement* placement = nullptr;
  int liveIndex = -1;    // in the world's list of bodies on active objects, or -1
  bool leaving = false;  // went inactive while simulated; the next sync takes it out
  bool dynamic = false;
  bool inWorld = false;
  bool shapeDirty = true;
  bool childMoved = false;
  float mass = 0;
  std::uint32_t layers = 0;  // layers of the solid colliders
  btCompoundShape compound{true, 0};
  btSphereShape ghost{0.05f};  // stands in while it has no solid collider; meets nothing
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderProxy*> children;   // by child index of `compound`
  std::vector<ColliderProxy*> followers;  // its trigger colliders
};

// What the pair filter needs to know of one Bullet object.
struct MeetInfo {
  std::uint32_t layers = 0;
  const BodyProxy* body = nullptr;
  bool trigger = false;
  bool dynamic = false;
  bool ghost = false;
};

MeetInfo infoOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderObject) {
    auto* p = static_cast<const ColliderProxy*>(o->getUserPointer());
    return {1u << p->layer, p->body, p->trigger, false, false};
  }
  auto* b = static_cast<const BodyProxy*>(o->getUserPointer());
  return {b->layers, b, false, true, b->children.empty()};
}

MeetInfo infoOf(const ColliderProxy& p) {
  bool dynamicSolid = p.mode == ColliderProxy::Mode::Child;
  return {1u << p.layer, p.body, p.trigger, dynamicSolid, false};
}

// Whether two Bullet objects need to be checked against each other at all: two bodiless
// volumes never meet, nor two parts of one body, nor two solids of which neither is simulated.
bool canMeet(const MeetInfo& a, const MeetInfo& b) {
  if (a.ghost || b.ghost) return false;
  if (!a.body && !b.body) return false;
  if (a.body && a.body == b.body) return false;
  if (!(a.trigger || b.trigger || a.dynamic || b.dynamic)) return false;
  for (std::uint32_t m = a.layers; m; m &= m - 1)
    if (Physics::layersMeeting(std::countr_zero(m)) & b.layers) return true;
  return false;
}

// Whether a touching pair of colliders sends onVolumeEntered.
bool pairCounts(const ColliderProxy& a, const ColliderProxy& b) {
  if (!a.trigger && !b.trigger) return false;
  if (!a.body && !b.body) return false;
  if (a.body && a.body == b.body) return false;
  return Physics::layersCollide(a.layer, b.layer);
}

// The collider behind a Bullet object; `part` picks the child of a dynamic body's shape.
ColliderProxy* colliderOf(const btCollisionObject* o, int part) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(o->getUserPointer());
  auto* b = static_cast<BodyProxy*>(o->getUserPointer());
  if (part < 0 || part >= static_cast<int>(b->children.size())) return b->children.size() == 1 ? b->children[0] : nullptr;
  return b->children[static_cast<size_t>(part)];
}

struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return canMeet(infoOf(static_cast<btCollisionObject*>(p0->m_clientObject)),
                   infoOf(static_cast<btCollisionObject*>(p1->m_clientObject)));
  }
};

btTransform colliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

btTransform bodyPose(const PhysicsBody& b) {
  const Transform& t = b.transform();
  return btTransform(toBt(t.rotation()), toBt(t.position()));
}

struct Pair {
  std::uint64_t a, b;  // collider keys, a < b
  Handle ha, hb;
  bool overlapping;
  bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool sameAs(const Pair& o) const { return a == o.a && b == o.b; }
};

}  // namespace

struct PhysicsWorld::Impl {
  PairFilter filter;  // outlives the world that points at it
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::int64_t steps = 0;
  std::int64_t syncStamp = 0;
  bool forStep = false;  // the sync before a step (else one for a query between steps)
  std::uint64_t bodyVersion = ~std::uint64_t{0};
  unsigned matrixVersion = 0;
  int objects = 0;
  int triggers = 0;  // trigger colliders in the world

  // What a sync walks: the colliders and bodies on active objects, and those that went inactive
  // since the last sync while Bullet still holds them. Idle ones (pooled, templates) cost nothing.
  std::vector<ColliderProxy*> liveColliders, leavingColliders;
  std::vector<BodyProxy*> liveBodies, leavingBodies;
  std::unordered_map<const Transform*, Placement> placements;

  std::vector<ColliderProxy*> awake, movedThisStep;
  std::vector<Pair> candidates, touching, previous, enters;
  std::vector<Handle> behaviours;

  Impl() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);  // only objects moved by code or simulated get bounds
    world.setGravity(btVector3(0, 0, 0));  // each body gets its own (useGravity)
    matrixVersion = Physics::layerMatrixVersion();
  }

  ~Impl() {
    for (Collider* c : Registered<Collider>::all())
      if (auto* p = static_cast<ColliderProxy*>(c->backend); p && p->collider == c) dropCollider(*p);
    for (PhysicsBody* b : Registered<PhysicsBody>::all())
      if (auto* p = static_cast<BodyProxy*>(b->backend); p && p->body == b) dropBody(*p);
  }

  // ---- bookkeeping -------------------------------------------------------------------------

  // Whether code moved `t` since the last sync. The mark is read once per sync, and the
  // colliders and the body on the same object share the answer through their placement.
  bool moved(Placement& placement, Transform& t) {
    if (placement.stamp != syncStamp) {
      placement.stamp = syncStamp;
      placement.moved = t.consumeMoved();
    }
    return placement.moved;
  }

  Placement* placementOf(const Transform& t) {
    Placement& p = placements[&t];
    p.transform = &t;
    ++p.users;
    return &p;
  }

  void releasePlacement(Placement* p) {
    if (p && --p->users == 0) placements.erase(p->transform);
  }

  template <class Proxy>
  static void addLive(std::vector<Proxy*>& list, Proxy& p) {
    if (p.liveIndex >= 0) return;
    p.liveIndex = static_cast<int>(list.size());
    list.push_back(&p);
  }

  template <class Proxy>
  static void removeLive(std::vector<Proxy*>& list, Proxy& p) {
    if (p.liveIndex < 0) return;
    Proxy* last = list.back();
    list[static_cast<size_t>(p.liveIndex)] = last;
    last->liveIndex = p.liveIndex;
    list.pop_back();
    p.liveIndex = -1;
  }

  ColliderProxy& colliderProxyFor(Collider& c) {
    if (!c.backend) {
      auto* p = new ColliderProxy;
      p->collider = &c;
      p->handle = c.handle();
      p->isBox = c.kind() == Collider::Kind::Box;
      if (p->isBox)
        p->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      else
        p->shape = std::make_unique<btSphereShape>(1.0f);
      p->placement = placementOf(c.transform());
      c.backend = p;
    }
    return *static_cast<ColliderProxy*>(c.backend);
  }

  void colliderActiveChanged(Collider& c) {
    if (c.sceneObject().activeInHierarchy()) {
      ColliderProxy& p = colliderProxyFor(c);
      addLive(liveColliders, p);
      p.hasStepPose = false;
      wake(p);  // so that the next step notes where it stands
      return;
    }
    auto* p = static_cast<ColliderProxy*>(c.backend);
    if (!p || p->liveIndex < 0) return;
    removeLive(liveColliders, *p);
    p->hasStepPose = false;
    if (p->mode != ColliderProxy::Mode::Out && !p->leaving) {
      p->leaving = true;
      leavingColliders.push_back(p);
    }
  }

  void bodyActiveChanged(PhysicsBody& b) {
    if (b.sceneObject().activeInHierarchy()) {
      addLive(liveBodies, *bodyProxyFor(&b));
      return;
    }
    auto* p = static_cast<BodyProxy*>(b.backend);
    if (!p || p->liveIndex < 0) return;
    removeLive(liveBodies, *p);
    p->dynamic = false;
    if (p->inWorld && !p->leaving) {
      p->leaving = true;
      leavingBodies.push_back(p);
    }
  }

  void wake(ColliderProxy& p) {
    if (p.mode == ColliderProxy::Mode::Own) p.object.setActivationState(ACTIVE_TAG);
    if (p.awake) return;
    p.awake = true;
    awake.push_back(&p);
  }

  BodyProxy* bodyProxyFor(PhysicsBody* b) {
    if (!b) return nullptr;
    if (!b->backend) {
      auto* p = new BodyProxy;
      p->body = b;
      p->handle = b->handle();
      p->placement = placementOf(b->transform());
      b->backend = p;
      if (b->sceneObject().activeInHierarchy()) addLive(liveBodies, *p);
    }
    return static_cast<BodyProxy*>(b->backend);
  }

  // Rebuilds the scaled shape when the volume's size or the object's scale changed.
  bool updateShape(ColliderProxy& p, const Collider& c, bool force) {
    Vec3 s = glm::abs(c.transform().lossyScale());
    if (!force && c.shapeVersion == p.shapeVersion && s == p.scale) return false;
    p.shapeVersion = c.shapeVersion;
    p.scale = s;
    if (p.isBox) {
      auto& box = static_cast<const BoxCollider&>(c);
      if (!p.shape) p.shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      Vec3 full = glm::abs(box.size()) * s;
      for (int i = 0; i < 3; ++i) full[i] = std::isfinite(full[i]) ? std::max(full[i], kMinExtent) : kMinExtent;
      p.shape->setLocalScaling(toBt(full));
      p.shape->setMargin(std::min(0.04f, 0.1f * minOf(full)));  // keeps the outer size exact
      p.size = full;
    } else {
      auto& sphere = static_cast<const SphereCollider&>(c);
      if (!p.shape) p.shape = std::make_unique<btSphereShape>(1.0f);
      float r = std::fabs(sphere.radius()) * maxOf(s);
      r = std::isfinite(r) ? std::max(r, kMinExtent) : kMinExtent;
      static_cast<btSphereShape&>(*p.shape).setUnscaledRadius(r);
      p.size = Vec3(2 * r);
    }
    p.minSize = minOf(p.size);
    if (p.mode == ColliderProxy::Mode::Own) p.object.setCollisionShape(p.shape.get());
    if (p.mode == ColliderProxy::Mode::Child) p.body->shapeDirty = true;
    return true;
  }

  void pushPose(ColliderProxy& p) {
    if (p.mode == ColliderProxy::Mode::Child) {
      p.body->childMoved = true;
      return;
    }
    p.object.setWorldTransform(colliderPose(*p.collider));
    // An awake object gets its bounds from the step itself; a query needs them now.
    if (!forStep) world.updateSingleAabb(&p.object);
    wake(p);
  }

  void putIn(ColliderProxy& p, ColliderProxy::Mode mode) {
    p.mode = mode;
    p.stepPose = colliderPose(*p.collider);  // it starts where it stands: nothing to sweep yet
    p.hasStepPose = true;
    if (mode == ColliderProxy::Mode::Child) {
      p.body->children.push_back(&p);
      p.body->shapeDirty = true;
      return;
    }
    int flags = p.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object.setCollisionFlags(flags);
    p.object.setCollisionShape(p.shape.get());
    p.object.setUserPointer(&p);
    p.object.setUserIndex(kColliderObject);
    p.object.setWorldTransform(colliderPose(*p.collider));
    p.object.forceActivationState(ACTIVE_TAG);
    world.addCollisionObject(&p.object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    ++objects;
    triggers += p.trigger;
    if (p.follows) p.body->followers.push_back(&p);
    wake(p);
  }

  void takeOut(ColliderProxy& p) {
    if (p.mode == ColliderProxy::Mode::Own) {
      world.removeCollisionObject(&p.object);
      --objects;
      triggers -= p.trigger;
      if (p.follows) std::erase(p.body->followers, &p);
    } else if (p.mode == ColliderProxy::Mode::Child) {
      std::erase(p.body->children, &p);
      p.body->shapeDirty = true;
    }
    p.mode = ColliderProxy::Mode::Out;
    p.hasStepPose = false;
  }

  void dropCollider(ColliderProxy& p) {
    if (p.mode != ColliderProxy::Mode::Out) takeOut(p);
    if (p.awake) {
      std::erase(awake, &p);
      std::erase(movedThisStep, &p);
    }
    removeLive(liveColliders, p);
    if (p.leaving) std::erase(leavingColliders, &p);
    releasePlacement(p.placement);
    p.collider->backend = nullptr;
    delete &p;
  }

  void removeRigid(BodyProxy& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
    --objects;
  }

  void dropBody(BodyProxy& b) {
    // Its colliders go back to standing on their own (or under another body) at the next sync.
    std::vector<ColliderProxy*> riders = b.children;
    riders.insert(riders.end(), b.followers.begin(), b.followers.end());
    for (ColliderProxy* c : riders) {
      takeOut(*c);
      c->body = nullptr;
    }
    removeRigid(b);
    removeLive(liveBodies, b);
    if (b.leaving) std::erase(leavingBodies, &b);
    releasePlacement(b.placement);
    b.body->backend = nullptr;
    delete &b;
  }

  // The rigid body takes the current set of solid colliders as its shape.
  void rebuildBody(BodyProxy& b) {
    removeRigid(b);
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    btTransform pose = bodyPose(*b.body);
    btTransform inverse = pose.inverse();
    b.layers = 0;
    float minSize = 1e30f;
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderProxy& c = *b.children[i];
      c.childIndex = static_cast<int>(i);
      b.compound.addChildShape(inverse * colliderPose(*c.collider), c.shape.get());
      b.layers |= 1u << c.layer;
      minSize = std::min(minSize, c.minSize);
    }
    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(&b.ghost) : &b.compound;
    b.mass = b.body->mass;
    btScalar mass = std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    if (!b.rigid) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      b.rigid = std::make_unique<btRigidBody>(info);
      b.rigid->setUserPointer(&b);
      b.rigid->setUserIndex(kBodyObject);
    } else {
      b.rigid->setCollisionShape(shape);
      b.rigid->setMassProps(mass, inertia);
      b.rigid->updateInertiaTensor();
    }
    b.rigid->setCollisionFlags(b.children.empty() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rigid->setDamping(0, 0);  // drag is applied before each step
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    if (!b.children.empty()) {
      // Bullet's own sweep keeps fast bodies from passing through solid volumes.
      b.rigid->setCcdMotionThreshold(0.5f * minSize);
      b.rigid->setCcdSweptSphereRadius(0.25f * minSize);
    }
    b.rigid->forceActivationState(DISABLE_DEACTIVATION);  // a sleeping body stops colliding
    world.addRigidBody(b.rigid.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    ++objects;
    b.shapeDirty = false;
    b.childMoved = false;
  }

  // ---- sync --------------------------------------------------------------------------------

  void sync() {
    ++syncStamp;
    if (unsigned v = Physics::layerMatrixVersion(); v != matrixVersion) {
      // Pairs were filtered with the old matrix; let the broadphase find them again.
      matrixVersion = v;
      // Wake them all, or a pair of two still objects would never be looked at.
      btCollisionObjectArray& all = world.getCollisionObjectArray();
      for (int i = 0; i < all.size(); ++i) {
        world.refreshBroadphaseProxy(all[i]);
        if (all[i]->getUserIndex() == kColliderObject) wake(*static_cast<ColliderProxy*>(all[i]->getUserPointer()));
      }
    }
    const bool bodiesChanged = bodyVersion != PhysicsBody::instanceVersion();
    bodyVersion = PhysicsBody::instanceVersion();

    // 1. Which bodies are simulated; those that went inactive leave.
    for (BodyProxy* p : leavingBodies) {
      p->leaving = false;
      if (p->liveIndex < 0) removeRigid(*p);
    }
    leavingBodies.clear();
    for (BodyProxy* p : liveBodies) {
      SceneObject& o = p->body->sceneObject();
      p->dynamic = o.activeInHierarchy() && !o.pendingDestroy() && !p->body->isKinematic;
    }

    // 2. Colliders: in or out, which body, shape and pose.
    for (ColliderProxy* p : leavingColliders) {
      p->leaving = false;
      if (p->liveIndex < 0 && p->mode != ColliderProxy::Mode::Out) takeOut(*p);
    }
    leavingColliders.clear();
    for (ColliderProxy* p : liveColliders) {
      Collider* c = p->collider;
      SceneObject& o = c->sceneObject();
      if (!c->enabled || !o.activeInHierarchy() || o.pendingDestroy()) {
        if (p->mode != ColliderProxy::Mode::Out) takeOut(*p);
        continue;
      }
      Transform& t = c->transform();
      bool mv = moved(*p->placement, t);
      BodyProxy* body = p->body;
      // Its body changes only with the set of bodies or with its place in the hierarchy.
      if (bodiesChanged || p->mode == ColliderProxy::Mode::Out ||
          (mv && (t.parent() != p->parentSeen || (t.parent() && &t.root() != p->rootSeen)))) {
        body = bodyProxyFor(c->attachedBody());
        p->parentSeen = t.parent();
        p->rootSeen = &t.root();
      }
      int layer = std::clamp(o.layer, 0, Physics::kLayerCount - 1);
      bool dynamicBody = body && body->dynamic;
      auto want = dynamicBody && !c->isTrigger ? ColliderProxy::Mode::Child : ColliderProxy::Mode::Own;
      bool follows = dynamicBody && c->isTrigger;
      if (p->mode != want || p->body != body || p->trigger != c->isTrigger || p->layer != layer || p->follows != follows) {
        if (p->mode != ColliderProxy::Mode::Out) takeOut(*p);
        p->body = body;
        p->trigger = c->isTrigger;
        p->layer = layer;
        p->follows = follows;
        p->center = c->center;
        updateShape(*p, *c, true);
        putIn(*p, want);
        continue;
      }
      bool reshaped = (mv || c->shapeVersion != p->shapeVersion) && updateShape(*p, *c, false);
      bool recentred = c->center != p->center;
      p->center = c->center;
      if (mv || reshaped || recentred) pushPose(*p);
    }

    // 3. Dynamic bodies: shape, and moves made by code.
    for (BodyProxy* p : liveBodies) {
      PhysicsBody* b = p->body;
      if (!p->dynamic) {
        removeRigid(*p);
        continue;
      }
      bool mv = moved(*p->placement, b->transform());
      if (p->shapeDirty || !p->inWorld || b->mass != p->mass) {
        rebuildBody(*p);
        continue;
      }
      if (mv) {
        p->rigid->setWorldTransform(bodyPose(*b));
        p->rigid->setInterpolationWorldTransform(bodyPose(*b));
        if (!forStep) world.updateSingleAabb(p->rigid.get());
      }
      if (p->childMoved) {
        btTransform inverse = bodyPose(*b).inverse();
        for (ColliderProxy* c : p->children)
          p->compound.updateChildTransform(c->childIndex, inverse * colliderPose(*c->collider), false);
        p->compound.recalculateLocalAabb();
        p->childMoved = false;
      }
    }
  }

  // ---- the step ----------------------------------------------------------------------------

  btTransform currentPose(const ColliderProxy& p) const {
    if (p.mode == ColliderProxy::Mode::Child)
      return p.body->rigid->getWorldTransform() * p.body->compound.getChildTransform(p.childIndex);
    return p.object.getWorldTransform();
  }

  void addCandidate(ColliderProxy& x, ColliderProxy& y, bool overlapping) {
    if (&x == &y || !pairCounts(x, y)) return;
    std::uint64_t kx = keyOf(x.handle), ky = keyOf(y.handle);
    if (kx < ky)
      candidates.push_back({kx, ky, x.handle, y.handle, overlapping});
    else
      candidates.push_back({ky, kx, y.handle, x.handle, overlapping});
  }

  // Every collider the volume of `p` crosses on its way from its last step's pose to `to`.
  struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    Impl* impl = nullptr;
    ColliderProxy* self = nullptr;
    const btCollisionObject* selfObject = nullptr;
    MeetInfo selfInfo;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != selfObject && canMeet(selfInfo, infoOf(o));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
      int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      if (ColliderProxy* other = colliderOf(r.m_hitCollisionObject, part)) impl->addCandidate(*self, *other, true);
      return m_closestHitFraction;  // stays 1: every hit along the way is wanted
    }
  };

  // How far the volume of `p` reaches along the unit direction `d`, world units.
  static float extentAlong(const ColliderProxy& p, const btTransform& pose, const btVector3& d) {
    if (!p.isBox) return p.size.x;
    const btMatrix3x3& r = pose.getBasis();
    return std::fabs(d.dot(r.getColumn(0))) * p.size.x + std::fabs(d.dot(r.getColumn(1))) * p.size.y +
           std::fabs(d.dot(r.getColumn(2))) * p.size.z;
  }

  // A volume that moved less than half its own length along the way overlapped every volume it
  // crossed at one step or the next; a longer move is swept.
  void sweep(ColliderProxy& p, const btTransform& to) {
    if (!p.hasStepPose || !p.body) return;
    if (!p.trigger && triggers == 0) return;  // a solid volume only enters triggers
    btVector3 move = to.getOrigin() - p.stepPose.getOrigin();
    btScalar distance = move.length();
    if (distance <= 0 || distance <= 0.5f * extentAlong(p, p.stepPose, move / distance)) return;
    SweepHits hits;
    hits.impl = this;
    hits.self = &p;
    hits.selfObject = p.mode == ColliderProxy::Mode::Child ? static_cast<btCollisionObject*>(p.body->rigid.get()) : &p.object;
    hits.selfInfo = infoOf(p);
    world.convexSweepTest(p.shape.get(), p.stepPose, to, hits);
  }

  void prepareBodies(float dt) {
    const btVector3 g = toBt(Physics::gravity());
    for (BodyProxy* p : liveBodies) {
      if (!p->inWorld) continue;
      PhysicsBody* b = p->body;
      btRigidBody& r = *p->rigid;
      r.setLinearVelocity(toBt(b->velocity / (1 + std::max(b->drag, 0.0f) * dt)));
      r.setAngularVelocity(toBt(b->angularVelocity * math::kDegToRad / (1 + std::max(b->angularDrag, 0.0f) * dt)));
      r.setGravity(b->useGravity ? g : btVector3(0, 0, 0));
      r.applyCentralForce(toBt(b->pendingForce));
      r.applyTorque(toBt(b->pendingTorque));
      b->pendingForce = b->pendingTorque = Vec3(0);
    }
  }

  void writeBackBodies() {
    for (BodyProxy* p : liveBodies) {
      if (!p->inWorld) continue;
      PhysicsBody* b = p->body;
      const btRigidBody& r = *p->rigid;
      Transform& t = b->transform();
      t.setPosition(fromBt(r.getWorldTransform().getOrigin()));
      t.setRotation(fromBt(r.getWorldTransform().getRotation()));
      b->velocity = fromBt(r.getLinearVelocity());
      b->angularVelocity = fromBt(r.getAngularVelocity()) * math::kRadToDeg;
      // The world moved these, not code: nothing to push back at the next sync.
      t.consumeMoved();
      for (ColliderProxy* c : p->children) {
        sweep(*c, currentPose(*c));
        c->stepPose = currentPose(*c);
        c->hasStepPose = true;
        c->collider->transform().consumeMoved();
      }
      for (ColliderProxy* c : p->followers) {
        btTransform to = colliderPose(*c->collider);
        c->object.setWorldTransform(to);
        world.updateSingleAabb(&c->object);
        wake(*c);
        sweep(*c, to);
        c->stepPose = to;
        c->hasStepPose = true;
        c->collider->transform().consumeMoved();
      }
    }
  }

  void collectTouching() {
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderProxy* a = colliderOf(m->getBody0(), pt.m_index0);
        ColliderProxy* b = colliderOf(m->getBody1(), pt.m_index1);
        if (a && b) addCandidate(*a, *b, pt.getDistance() <= 0);
      }
    }
    std::sort(candidates.begin(), candidates.end());
    touching.clear();
    for (size_t i = 0; i < candidates.size();) {
      Pair merged = candidates[i];
      for (++i; i < candidates.size() && candidates[i].sameAs(merged); ++i) merged.overlapping |= candidates[i].overlapping;
      // Enter on overlap; stay while Bullet keeps contact points for the pair.
      if (merged.overlapping || std::binary_search(previous.begin(), previous.end(), merged)) touching.push_back(merged);
    }
    candidates.clear();
    enters.clear();
    std::set_difference(touching.begin(), touching.end(), previous.begin(), previous.end(), std::back_inserter(enters));
    previous.swap(touching);
  }

  static bool takesPart(const Collider* c) {
    return c && c->enabled && c->sceneObject().activeInHierarchy() && !c->sceneObject().pendingDestroy();
  }

  void deliver(Handle selfHandle, Handle otherHandle) {
    auto* self = static_cast<Collider*>(Object::resolve(selfHandle));
    if (!self) return;
    behaviours.clear();
    for (const auto& comp : self->sceneObject().components())
      if (auto* b = dynamic_cast<SceneBehaviour*>(comp.get())) behaviours.push_back(b->handle());
    for (size_t i = 0; i < behaviours.size(); ++i) {
      auto* b = static_cast<SceneBehaviour*>(Object::resolve(behaviours[i]));
      auto* other = static_cast<Collider*>(Object::resolve(otherHandle));
      if (!other) return;
      if (b && !b->sceneObject().pendingDestroy()) b->onVolumeEntered(*other);
    }
  }

  void sendEnters() {
    // A hook may step nothing, but it may query (and so sync) or change the scene: work from a
    // copy of the handles and look each collider up again.
    for (size_t i = 0; i < enters.size(); ++i) {
      Pair pair = enters[i];
      auto* a = static_cast<Collider*>(Object::resolve(pair.ha));
      auto* b = static_cast<Collider*>(Object::resolve(pair.hb));
      if (!takesPart(a) || !takesPart(b)) continue;  // gone or inactive since an earlier pair
      deliver(pair.ha, pair.hb);
      deliver(pair.hb, pair.ha);
    }
    enters.clear();
  }

  void step(float dt) {
    forStep = true;
    sync();
    forStep = false;
    prepareBodies(dt);
    movedThisStep.swap(awake);
    awake.clear();
    for (ColliderProxy* p : movedThisStep) p->awake = false;

    world.stepSimulation(dt, 0);
    ++steps;

    // Objects pushed for this step go back to sleep: Bullet checks pairs of sleeping objects
    // only when the other one is awake, and the contact points of a still pair stay valid.
    for (ColliderProxy* p : movedThisStep) {
      if (p->mode != ColliderProxy::Mode::Own) continue;
      if (!p->awake) p->object.setActivationState(ISLAND_SLEEPING);
      if (p->body) sweep(*p, p->object.getWorldTransform());
      p->stepPose = p->object.getWorldTransform();
      p->hasStepPose = true;
    }
    movedThisStep.clear();
    writeBackBodies();
    collectTouching();
    sendEnters();
  }

  bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask);
};

bool PhysicsWorld::Impl::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
  struct NearestHit final : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = 0;
    ColliderProxy* nearest = nullptr;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      MeetInfo info = infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return !info.ghost && (info.layers & mask) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderProxy* c = colliderOf(r.m_collisionObject, part);
      if (!c || !(mask & (1u << c->layer)) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      nearest = c;
      normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return m_closestHitFraction;
    }
  };
  sync();
  float reach = std::isfinite(maxDistance) ? std::max(maxDistance, 0.0f) : 1e6f;
  Vec3 dir = math::normalizedOrZero(ray.direction);
  if (reach <= 0 || dir == Vec3(0)) return false;
  btVector3 from = toBt(ray.origin), to = toBt(ray.origin + dir * reach);
  NearestHit cb;
  cb.mask = layerMask;
  world.rayTest(from, to, cb);
  if (!cb.nearest) return false;
  hit.collider = cb.nearest->collider;
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = math::normalizedOrZero(fromBt(cb.normal));
  return true;
}

// ---- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  BulletMemory::acquire();  // before Bullet allocates anything
  impl_ = std::make_unique<Impl>();
  Engine::current().module<PointerEvents>();  // pointer hooks come with the first collider
}

PhysicsWorld::~PhysicsWorld() {
  impl_.reset();
  BulletMemory::release();
}

PhysicsWorld& PhysicsWorld::current() { return Engine::current().module<PhysicsWorld>(); }

void PhysicsWorld::physicsStep(float dt) { impl_->step(dt); }
void PhysicsWorld::sync() { impl_->sync(); }
bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask) {
  return impl_->raycast(ray, maxDistance, hit, layerMask);
}
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::objectCount() const { return impl_->objects; }
int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->previous.size()); }

void PhysicsWorld::colliderGone(Collider& c) {
  if (auto* p = static_cast<ColliderProxy*>(c.backend)) impl_->dropCollider(*p);
}

void PhysicsWorld::colliderActiveChanged(Collider& c) { impl_->colliderActiveChanged(c); }
void PhysicsWorld::bodyActiveChanged(PhysicsBody& b) { impl_->bodyActiveChanged(b); }
int PhysicsWorld::activeColliderCount() const { return static_cast<int>(impl_->liveColliders.size()); }
int PhysicsWorld::activeBodyCount() const { return static_cast<int>(impl_->liveBodies.size()); }

void PhysicsWorld::bodyGone(PhysicsBody& b) {
  if (auto* p = static_cast<BodyProxy*>(b.backend)) impl_->dropBody(*p);
}

}  // namespace contrail
