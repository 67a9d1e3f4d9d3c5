// One physics step of a run-sized world: 1,500 boxes that stand still (static scenery, or
// kinematic bodies that are not moving) and 50 bodies that move every step.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail {
namespace {

constexpr int kStillBoxes = 1500;
constexpr int kMovers = 50;

// A corridor of scenery as the world lays it out: boxes of a few units scattered over
// x -160..160 and 1,500 units along z.
void buildScenery(bool kinematic) {
  Random::seed(7);
  for (int i = 0; i < kStillBoxes; ++i) {
    SceneObject& o = SceneObject::create("scenery");
    o.transform().setPosition({Random::range(-160.0f, 160.0f), Random::range(0.0f, 30.0f), Random::range(0.0f, 1500.0f)});
    o.addComponent<BoxCollider>().setSize({Random::range(2.0f, 8.0f), Random::range(2.0f, 20.0f), Random::range(2.0f, 8.0f)});
    if (kinematic) o.addComponent<PhysicsBody>().isKinematic = true;
  }
}

void setUp(Engine& e) {
  Log::setPrintLevel(LogLevel::Warning);
  e.addScene("Bench", [] {});
  e.loadSceneNow(0);
}

// Moves every kinematic mover by `stepLength` along z, wrapping at the corridor's end.
void moveAll(std::vector<Transform*>& movers, float stepLength) {
  for (Transform* t : movers) {
    Vec3 p = t->position();
    p.z = p.z + stepLength > 1500 ? 0 : p.z + stepLength;
    t->setPosition(p);
  }
}

// The kinematic trigger boxes moved by code, spread over the corridor at flight height.
std::vector<Transform*> makeMovers() {
  std::vector<Transform*> movers;
  for (int i = 0; i < kMovers; ++i) {
    SceneObject& o = SceneObject::create("mover");
    o.transform().setPosition({Random::range(-150.0f, 150.0f), 12, Random::range(0.0f, 1500.0f)});
    auto& box = o.addComponent<BoxCollider>();
    box.setSize({2, 1, 4});
    box.isTrigger = true;
    o.addComponent<PhysicsBody>().isKinematic = true;
    movers.push_back(&o.transform());
  }
  return movers;
}

// Steps `world` 200 times to warm up its pair caches and manifold pools, then once an
// iteration of `state`, the movers moved by `stepLength` before each step.
void timeSteps(benchmark::State& state, PhysicsWorld& world, std::vector<Transform*>& movers, float stepLength) {
  for (int i = 0; i < 200; ++i) {
    moveAll(movers, stepLength);
    world.physicsStep(Engine::kFixedStep);
  }
  for (auto _ : state) {
    moveAll(movers, stepLength);
    world.physicsStep(Engine::kFixedStep);
  }
}

void reportAllocations(benchmark::State& state, PhysicsWorld& world, std::vector<Transform*>& movers, float stepLength) {
  bench::AllocationScope scope;
  constexpr int kSteps = 500;
  for (int i = 0; i < kSteps; ++i) {
    moveAll(movers, stepLength);
    world.physicsStep(Engine::kFixedStep);
  }
  state.counters["allocs_per_step"] = static_cast<double>(scope.count()) / kSteps;
  state.counters["bullet_objects"] = world.objectCount();
}

// Static scenery and 50 kinematic trigger boxes moved by code (planes, bullets, missiles).
// Argument: the movers' speed in units per second; at 600 (bullets) every mover is swept.
void BM_PhysicsStep_StaticSceneryKinematicMovers(benchmark::State& state) {
  Engine e;
  setUp(e);
  buildScenery(false);
  std::vector<Transform*> movers = makeMovers();
  PhysicsWorld& world = PhysicsWorld::current();
  const float stepLength = static_cast<float>(state.range(0)) * Engine::kFixedStep;
  timeSteps(state, world, movers, stepLength);
  reportAllocations(state, world, movers, stepLength);
}
BENCHMARK(BM_PhysicsStep_StaticSceneryKinematicMovers)->Arg(30)->Arg(600)->Unit(benchmark::kMicrosecond);

// Kinematic bodies standing still and 50 dynamic bodies flying through them under gravity.
void BM_PhysicsStep_KinematicSceneryDynamicBodies(benchmark::State& state) {
  Engine e;
  setUp(e);
  buildScenery(true);
  std::vector<PhysicsBody*> bodies;
  for (int i = 0; i < kMovers; ++i) {
    SceneObject& o = SceneObject::create("body");
    o.addComponent<SphereCollider>().setRadius(0.5f);
    bodies.push_back(&o.addComponent<PhysicsBody>());
  }
  auto relaunch = [&bodies] {
    for (PhysicsBody* b : bodies) {
      Vec3 p = b->transform().position();
      if (p.y > -5 && p.z < 1500) continue;
      b->transform().setPosition({Random::range(-150.0f, 150.0f), 40, Random::range(0.0f, 1400.0f)});
      b->velocity = {0, 0, 60};
    }
  };
  PhysicsWorld& world = PhysicsWorld::current();
  for (PhysicsBody* b : bodies) b->transform().setPosition({0, -100, 0});
  for (int i = 0; i < 200; ++i) {
    relaunch();
    world.physicsStep(Engine::kFixedStep);
  }
  for (auto _ : state) {
    relaunch();
    world.physicsStep(Engine::kFixedStep);
  }
  std::vector<Transform*> none;
  reportAllocations(state, world, none, 0);
}
BENCHMARK(BM_PhysicsStep_KinematicSceneryDynamicBodies)->Unit(benchmark::kMicrosecond);

// Static scenery, 50 kinematic movers, and a pool of idle objects with colliders and bodies
// (inactive, as pooled bullets and recycled chunks wait). Argument: idle objects. A step should
// cost the same whatever the pool holds.
void BM_PhysicsStep_IdlePooledColliders(benchmark::State& state) {
  Engine e;
  setUp(e);
  buildScenery(false);
  std::vector<Transform*> movers = makeMovers();
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = SceneObject::create("idle");
    o.transform().setPosition({Random::range(-150.0f, 150.0f), 12, Random::range(0.0f, 1500.0f)});
    auto& box = o.addComponent<BoxCollider>();
    box.setSize({0.2f, 0.2f, 1.5f});
    box.isTrigger = true;
    o.addComponent<PhysicsBody>().isKinematic = true;
    o.setActive(false);
  }
  PhysicsWorld& world = PhysicsWorld::current();
  const float stepLength = 30 * Engine::kFixedStep;
  timeSteps(state, world, movers, stepLength);
  state.counters["idle_objects"] = static_cast<double>(state.range(0));
  reportAllocations(state, world, movers, stepLength);
}
BENCHMARK(BM_PhysicsStep_IdlePooledColliders)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace contrail
