// Per-frame cost of behaviours and routines, and heap allocations in steady play.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"

namespace contrail {
namespace {

class Spinner : public SceneBehaviour {
 public:
  float angle = 0;
  void onFrame() override { angle += 90.0f * Time::deltaTime(); }
};

class Waiter : public SceneBehaviour {
 public:
  int frames = 0;
  Routine Loop() {
    while (true) {
      ++frames;
      co_await WaitFrame{};
    }
  }
};

// Starts a short routine every frame that ends the next frame: the steady churn of pickups,
// bullets and checks.
class Churner : public SceneBehaviour {
 public:
  void onFrame() override { startRoutine(Short()); }
  Routine Short() {
    co_await WaitFrame{};
    co_await WaitSeconds{0.05f};
  }
};

// Quiet components: the thousands of scenery objects that override no hook.
class Quiet : public SceneBehaviour {};

void setUpScene(Engine& e) {
  e.addScene("Bench", [] {});
  e.loadSceneNow(0);
}

void reportSteadyAllocations(benchmark::State& state, Engine& e) {
  for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);  // warm up queues and frame pools
  bench::AllocationScope scope;
  constexpr int kFrames = 600;
  for (int i = 0; i < kFrames; ++i) e.frame(1.0f / 60.0f);
  state.counters["allocs_per_frame"] = static_cast<double>(scope.count()) / kFrames;
}

void BM_FrameWithBehaviours(benchmark::State& state) {
  Engine e;
  setUpScene(e);
  for (int i = 0; i < state.range(0); ++i) SceneObject::create("s").addComponent<Spinner>();
  for (int i = 0; i < 10000; ++i) SceneObject::create("q").addComponent<Quiet>();
  for (auto _ : state) e.frame(1.0f / 60.0f);
  state.counters["behaviours"] = static_cast<double>(state.range(0));
  reportSteadyAllocations(state, e);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesWaitingAFrame(benchmark::State& state) {
  Engine e;
  setUpScene(e);
  for (int i = 0; i < state.range(0); ++i) {
    auto& w = SceneObject::create("w").addComponent<Waiter>();
    w.startRoutine(w.Loop());
  }
  for (auto _ : state) e.frame(1.0f / 60.0f);
  state.counters["routines"] = static_cast<double>(e.scheduler().liveCount());
  reportSteadyAllocations(state, e);
}
BENCHMARK(BM_FrameWithRoutinesWaitingAFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameStartingAndEndingRoutines(benchmark::State& state) {
  Engine e;
  setUpScene(e);
  for (int i = 0; i < state.range(0); ++i) SceneObject::create("c").addComponent<Churner>();
  for (auto _ : state) e.frame(1.0f / 60.0f);
  state.counters["starts_per_frame"] = static_cast<double>(state.range(0));
  reportSteadyAllocations(state, e);
}
BENCHMARK(BM_FrameStartingAndEndingRoutines)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace contrail
