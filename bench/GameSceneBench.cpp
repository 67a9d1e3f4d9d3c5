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
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "AllocationCounter.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail {
namespace {

constexpr float kDelta = 1.0f / 60.0f;         // the headless app's frame delta, seconds
constexpr int kWarmUpFrames = 60 * 60 * 5;     // five minutes of play: every theme seen, pools filled
constexpr int kMeasuredFrames = 60 * 60 * 30;  // half an hour of play

void BM_GameSceneSteadyFrame(benchmark::State& state) {
  Log::setPrintLevel(LogLevel::Warning);  // as the app without --verbose
  Engine e;
  registerScenes(e);
  content::addFlightScene(e);
  Random::seed(1);
  ScriptedInput input;
  input.next.screenWidth = 1280;
  input.next.screenHeight = 720;
  e.module<InputSystem>().setBackend(&input);
  e.module<AudioSystem>();
  e.loadSceneNow(e.sceneIndex(scenes::kGame));

  for (int i = 0; i < kWarmUpFrames; ++i) e.frame(kDelta);
  for (auto _ : state) e.frame(kDelta);

  std::int64_t steadyFrames = 0, allocatingSteadyFrames = 0, poolFrames = 0, capacityFrames = 0;
  std::uint64_t steadyAllocations = 0, growthAllocations = 0;
  int objects = e.objectCount();
  std::uint64_t mostHeld = bench::bytesHeld();
  for (int i = 0; i < kMeasuredFrames; ++i) {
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
  e.module<InputSystem>().setBackend(nullptr);
  Log::setPrintLevel(LogLevel::Info);
}
BENCHMARK(BM_GameSceneSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
}  // namespace contrail
