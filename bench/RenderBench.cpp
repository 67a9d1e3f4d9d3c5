// Whole frames of the flight scene drawn at 1280x720 through EGL (the same software GL a
// desktop without a GPU uses): game logic, the render step and the wait for the GPU to finish.
// Counters: frames per second, milliseconds per frame, GL draw calls and mesh instances drawn
// per frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/FlightScene.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {
namespace {

void BM_FlightSceneFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::string why;
  auto surface = OffscreenSurface::create(width, height, &why);
  if (!surface) {
    state.SkipWithError(("no offscreen GL context: " + why).c_str());
    return;
  }
  Log::setPrintLevel(LogLevel::Warning);
  KesTimeManager::ResetForNewProcess();
  MQ_MapDecentralized::ResetForNewProcess();
  Random::seed(1);
  Engine engine;
  content::addFlightScene(engine);
  engine.loadSceneNow(0);
  RenderSystem render;
  if (!render.attach(*surface)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine.addModule(render);
  // Ten seconds in: the chain of chunks is full and enemies are in view.
  render.drawing = false;
  for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60.0f);
  render.drawing = true;
  engine.frame(1.0f / 60.0f);
  surface->finish();

  long long drawCalls = 0, instances = 0, triangles = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.frame(1.0f / 60.0f);
    surface->finish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    drawCalls += render.stats().drawCalls;
    instances += render.stats().instances;
    triangles += render.stats().triangles;
  }
  auto frames = static_cast<double>(state.iterations());
  state.counters["fps"] = frames / seconds;
  state.counters["ms_per_frame"] = seconds * 1000.0 / frames;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
  state.counters["instances"] = static_cast<double>(instances) / frames;
  state.counters["triangles"] = static_cast<double>(triangles) / frames;
  render.detach();
  engine.removeModule(render);
}
BENCHMARK(BM_FlightSceneFrame)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace contrail
