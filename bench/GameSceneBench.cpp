// The whole game scene headless, as `contrail --headless --scene Gamescene --seed 1` runs it:
// the app's build list, a scripted input with nothing pressed, audio with no device, a fixed
// frame delta of 1/60 s. After a warm-up, every frame of a long stretch of play is sorted:
//   - a pool grew: the scene holds more objects than the frame before (pools never shrink, and
//     nothing else in the scene makes objects in steady play);
//   - a capacity grew: no new object, but the heap holds more than ever since the warm-up ended
//     (a free list or a queue reached a size it never had: Bullet's blocks, routine frames);
//   - steady: neither. Every allocation in a steady frame is churn: made and given back again.
// Counters: allocations per steady frame (the figure to keep at 0), the steady frames that
// allocated at all, and the frames of each kind of growth with the allocations they made.
// With nothing pressed the plane crashes some seconds in, so that run's steady frames are the
// game-over screen's; the autopilot variant keeps the plane flying (seed 1 lasts about four
// minutes) and sorts two minutes of flight after one of warm-up; the counter
// plane_flying_at_end says whether it still flew at the end.
//
// BM_GameSceneAutopilotSimFrame: the simulation of one frame of the run flown by the autopilot
// at steady state (a minute in), median and 99th percentile, and as a ratio against the same
// scene with the tilt source and nothing pressed over the seconds both planes still fly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchKit.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "flight/ORV_InputController.h"
#include "flight/ORV_Player.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail {
namespace {

constexpr float kDelta = 1.0f / 60.0f;         // the headless app's frame delta, seconds
constexpr int kWarmUpFrames = 60 * 60 * 5;     // five minutes of play: every theme seen, pools filled
constexpr int kMeasuredFrames = 60 * 60 * 30;  // half an hour of play

// The game scene as the headless app plays it, with the tilt source or the autopilot.
class GameRun {
 public:
  GameRun(std::uint64_t seed, bool autopilot) : process(seed) {
    ORV_InputController::useAutopilot = autopilot;
    registerScenes(e);
    content::addFlightScene(e);
    input.next.screenWidth = 1280;
    input.next.screenHeight = 720;
    e.module<InputSystem>().setBackend(&input);
    e.module<AudioSystem>();
    e.loadSceneNow(e.sceneIndex(scenes::kGame));
  }
  ~GameRun() {
    e.module<InputSystem>().setBackend(nullptr);
    ORV_InputController::useAutopilot = false;
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  void run(int frames) {
    for (int i = 0; i < frames; ++i) e.frame(kDelta);
  }
  bool flying() const {
    ORV_Player* p = ORV_Player::Instance.get();
    return p && p->enabled();
  }

  bench::FreshProcess process;
  Engine e;
  ScriptedInput input;
};

// Sorts `frames` frames of `e` by growth and counts the allocations of the steady ones.
void countAllocations(benchmark::State& state, Engine& e, int frames) {
  std::int64_t steadyFrames = 0, allocatingSteadyFrames = 0, poolFrames = 0, capacityFrames = 0;
  std::uint64_t steadyAllocations = 0, growthAllocations = 0;
  int objects = e.objectCount();
  std::uint64_t mostHeld = bench::bytesHeld();
  for (int i = 0; i < frames; ++i) {
    std::uint64_t before = bench::allocationCount();
    e.frame(kDelta);
    std::uint64_t made = bench::allocationCount() - before;
    std::uint64_t held = bench::bytesHeld();
    int now = e.objectCount();
    if (now > objects) {
      ++poolFrames;
      growthAllocations += made;
    } else if (held > mostHeld) {
      ++capacityFrames;
      growthAllocations += made;
    } else {
      ++steadyFrames;
      steadyAllocations += made;
      allocatingSteadyFrames += made != 0;
    }
    objects = now;
    mostHeld = std::max(mostHeld, held);
  }
  state.counters["allocs_per_steady_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["steady_frames_allocating"] = static_cast<double>(allocatingSteadyFrames);
  state.counters["pool_growth_frames"] = static_cast<double>(poolFrames);
  state.counters["capacity_growth_frames"] = static_cast<double>(capacityFrames);
  state.counters["allocs_in_growth_frames"] = static_cast<double>(growthAllocations);
  state.counters["objects"] = e.objectCount();
  state.counters["colliders"] = static_cast<double>(Registered<Collider>::all().size());
  state.counters["active_colliders"] = PhysicsWorld::current().activeColliderCount();
  state.counters["bullet_objects"] = PhysicsWorld::current().objectCount();
}

void BM_GameSceneSteadyFrame(benchmark::State& state) {
  GameRun r(1, false);
  r.run(kWarmUpFrames);
  for (auto _ : state) r.e.frame(kDelta);
  countAllocations(state, r.e, kMeasuredFrames);
}
BENCHMARK(BM_GameSceneSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

constexpr std::uint64_t kAutopilotSeed = 1;  // the autopilot flies it for about four minutes

void BM_GameSceneAutopilotSteadyFrame(benchmark::State& state) {
  GameRun r(kAutopilotSeed, true);
  r.run(60 * 60);
  for (auto _ : state) r.e.frame(kDelta);
  countAllocations(state, r.e, 60 * 60 * 2);
  state.counters["plane_flying_at_end"] = r.flying();
}
BENCHMARK(BM_GameSceneAutopilotSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Microseconds of each of `frames` frames of `e`.
std::vector<double> frameTimes(Engine& e, int frames) {
  std::vector<double> us;
  us.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    e.frame(kDelta);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  return us;
}

void BM_GameSceneAutopilotSimFrame(benchmark::State& state) {
  // The baseline: seconds 4 to 14 of the same seed, with the tilt source and with the
  // autopilot; with nothing pressed the plane flies straight on until it hits something.
  double plainMedian = 0, autoMedian = 0;
  {
    GameRun plain(kAutopilotSeed, false);
    plain.run(4 * 60);
    plainMedian = bench::percentile(frameTimes(plain.e, 10 * 60), 0.5);
  }
  {
    GameRun pilot(kAutopilotSeed, true);
    pilot.run(4 * 60);
    autoMedian = bench::percentile(frameTimes(pilot.e, 10 * 60), 0.5);
  }
  GameRun r(kAutopilotSeed, true);
  r.run(60 * 60);  // a minute in: the chain full, the pools filled
  std::vector<double> us;
  us.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    r.e.frame(kDelta);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["median_us"] = bench::percentile(us, 0.5);
  state.counters["p99_us"] = bench::percentile(us, 0.99);
  state.counters["early_median_us"] = autoMedian;
  state.counters["early_plain_median_us"] = plainMedian;
  state.counters["early_ratio_vs_plain"] = plainMedian > 0 ? autoMedian / plainMedian : 0.0;
  state.counters["plane_flying_at_end"] = r.flying();
}
BENCHMARK(BM_GameSceneAutopilotSimFrame)->Unit(benchmark::kMicrosecond)->Iterations(60 * 60);

}  // namespace
}  // namespace contrail
