// The whole game scene headless, as `contrail --headless --scene Gamescene --seed 1` runs it:
// the app's build list, a scripted input with nothing pressed, audio with no device, a fixed
// frame delta of 1/60 s. After a warm-up, every frame of a long stretch of play is counted:
// heap allocations in steady frames (frames in which no pool grew), and the frames in which a
// pool grew (the scene then holds more objects than the frame before; pools never shrink and
// nothing else of the scene makes objects in steady play).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

namespace contrail {
namespace {

constexpr float kDelta = 1.0f / 60.0f;  // the headless app's frame delta, seconds
constexpr int kWarmUpFrames = 60 * 60 * 5;    // five minutes of play: pools filled, every theme seen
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

  std::int64_t steadyFrames = 0, growthFrames = 0, allocatingSteadyFrames = 0;
  std::uint64_t steadyAllocations = 0, growthAllocations = 0;
  int objects = e.objectCount();
  for (int i = 0; i < kMeasuredFrames; ++i) {
    std::uint64_t before = bench::allocationCount();
    e.frame(kDelta);
    std::uint64_t made = bench::allocationCount() - before;
    int now = e.objectCount();
    if (now > objects) {
      ++growthFrames;
      growthAllocations += made;
    } else {
      ++steadyFrames;
      steadyAllocations += made;
      allocatingSteadyFrames += made != 0;
    }
    objects = now;
  }
  state.counters["allocs_per_steady_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["steady_frames_allocating"] = static_cast<double>(allocatingSteadyFrames);
  state.counters["pool_growth_frames"] = static_cast<double>(growthFrames);
  state.counters["allocs_in_growth_frames"] = static_cast<double>(growthAllocations);
  state.counters["objects"] = e.objectCount();
  e.module<InputSystem>().setBackend(nullptr);
  Log::setPrintLevel(LogLevel::Info);
}
BENCHMARK(BM_GameSceneSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
}  // namespace contrail
