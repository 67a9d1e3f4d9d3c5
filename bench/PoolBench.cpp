// The pooled life of a recurring object: take from the pool, place, activate, return. Once the
// pool holds enough idle objects, a cycle should allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "framework/KesPoolManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail {
namespace {

// A bullet-like pooled behaviour: activation starts its life routine, as the game's do.
class Shot : public KesPoolDecentralized {
 public:
  void Activate() override {
    KesPoolDecentralized::Activate();
    startRoutine(Life());
  }
  Routine Life() { co_await WaitSeconds{2.0f}; }
};

KesPoolManager& setUp(Engine& e, bool withPhysics) {
  Log::setPrintLevel(LogLevel::Warning);
  e.addScene("Bench", [] {});
  e.loadSceneNow(0);
  SceneObject& t = SceneObject::createTemplate("Bullet_1");
  t.addComponent<Shot>();
  SceneObject::createChild(t, "model");
  if (withPhysics) {
    auto& box = t.addComponent<BoxCollider>();
    box.setSize({0.2f, 0.2f, 1.5f});
    box.isTrigger = true;
    t.addComponent<PhysicsBody>().isKinematic = true;
  }
  KesPoolManager& pools = KesPoolManager::Instance();
  pools.RegisterPool("Bullet_1", t);
  return pools;
}

// `inFlight` objects out of the pool at a time; each cycle returns the oldest and takes one.
template <class Step>
void runCycles(benchmark::State& state, KesPoolManager& pools, Step&& step) {
  const int inFlight = static_cast<int>(state.range(0));
  std::vector<KesPoolDecentralized*> flying(static_cast<size_t>(inFlight), nullptr);
  size_t next = 0;
  float z = 0;
  auto cycle = [&] {
    if (KesPoolDecentralized* old = flying[next]) old->DeactivateToPool();
    KesPoolDecentralized* o = pools.GetFromPool("Bullet_1");
    z += 1.5f;
    o->transform().setPosition({0, 10, z});
    o->Activate();
    flying[next] = o;
    next = (next + 1) % flying.size();
    step();
  };
  for (int i = 0; i < 4 * inFlight + 100; ++i) cycle();  // warm: every object made, queues grown
  for (auto _ : state) cycle();
  bench::AllocationScope scope;
  constexpr int kCycles = 2000;
  for (int i = 0; i < kCycles; ++i) cycle();
  state.counters["allocs_per_cycle"] = static_cast<double>(scope.count()) / kCycles;
}

void BM_PoolCycle(benchmark::State& state) {
  Engine e;
  KesPoolManager& pools = setUp(e, false);
  runCycles(state, pools, [] {});
}
BENCHMARK(BM_PoolCycle)->Arg(1)->Arg(64);

// The same with a trigger collider and a kinematic body on the pooled object, and a physics
// step per cycle, so each activation joins the physics world and each return leaves it.
void BM_PoolCycleWithPhysics(benchmark::State& state) {
  Engine e;
  KesPoolManager& pools = setUp(e, true);
  PhysicsWorld& world = PhysicsWorld::current();
  runCycles(state, pools, [&world] { world.physicsStep(Engine::kFixedStep); });
}
BENCHMARK(BM_PoolCycleWithPhysics)->Arg(1)->Arg(64);

}  // namespace
}  // namespace contrail
