// Per-frame cost of behaviours and routines, and heap allocations in steady play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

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

// The hook pass against a plain loop of virtual calls over the very same behaviours, run
// alternately in one process so the ratio holds on a busy machine: `ratio` is what the engine's
// frame (the pass, its checks and the rest of the frame's bookkeeping) costs per hook over the
// bare call; it should stay under 2 and flat from 1k to 100k. `ratio_vs_packed` sets the frame
// against the same loop over small objects packed in memory, which also counts the cost of
// behaviours being full components spread among their objects.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void onFrame() = 0;
};
struct PlainSpinner final : PlainBase {
  float angle = 0;
  void onFrame() override { angle += 90.0f * Time::deltaTime(); }
};

void BM_HookPassVersusPlainVirtualLoop(benchmark::State& state) {
  Engine e;
  setUpScene(e);
  const int n = static_cast<int>(state.range(0));
  std::vector<SceneBehaviour*> same;
  for (int i = 0; i < n; ++i) same.push_back(&SceneObject::create("s").addComponent<Spinner>());
  std::vector<std::unique_ptr<PlainBase>> owned;
  std::vector<PlainBase*> packed;
  for (int i = 0; i < n; ++i) {
    owned.push_back(std::make_unique<PlainSpinner>());
    packed.push_back(owned.back().get());
  }
  for (int i = 0; i < 30; ++i) e.frame(1.0f / 60.0f);
  using Clock = std::chrono::steady_clock;
  Clock::duration engineTime{}, sameTime{}, packedTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    e.frame(1.0f / 60.0f);
    auto t1 = Clock::now();
    for (SceneBehaviour* b : same) b->onFrame();
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    for (PlainBase* p : packed) p->onFrame();
    benchmark::ClobberMemory();
    auto t3 = Clock::now();
    engineTime += t1 - t0;
    sameTime += t2 - t1;
    packedTime += t3 - t2;
  }
  auto ns = [&](Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["engine_ns_per_hook"] = ns(engineTime) / n;
  state.counters["plain_ns_per_call"] = ns(sameTime) / n;
  state.counters["ratio"] = ns(engineTime) / ns(sameTime);
  state.counters["ratio_vs_packed"] = ns(engineTime) / ns(packedTime);
}
BENCHMARK(BM_HookPassVersusPlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace contrail
