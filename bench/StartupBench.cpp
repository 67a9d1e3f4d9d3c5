// Start to first drawn frame, in the process: the offscreen GL context at 1280x720, the engine
// and the game's build list, the first scene built, the renderer started and one frame drawn and
// finished. Argument 0 starts at the launch scene (as `contrail` does), 1 at "Gamescene" (as
// `--scene Gamescene` does); the second reports its time against the first's (run first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "framework/KesTime.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {
namespace {

double g_launchSceneMs = 0;

void BM_StartToFirstDrawnFrame(benchmark::State& state) {
  const bool game = state.range(0) == 1;
  Log::setPrintLevel(LogLevel::Warning);
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::string why;
    auto surface = OffscreenSurface::create(1280, 720, &why);
    if (!surface) {
      state.SkipWithError(("no offscreen GL context: " + why).c_str());
      break;
    }
    KesTimeManager::ResetForNewProcess();
    MQ_MapDecentralized::ResetForNewProcess();
    auto engine = std::make_unique<Engine>();
    registerScenes(*engine);
    content::addFlightScene(*engine);
    Random::seed(1);
    ScriptedInput input;
    engine->module<InputSystem>().setBackend(&input);
    engine->module<AudioSystem>();
    engine->loadSceneNow(game ? engine->sceneIndex(scenes::kGame) : 0);
    RenderSystem render;
    if (!render.attach(*surface)) {
      state.SkipWithError("the renderer did not start");
      break;
    }
    engine->addModule(render);
    engine->frame(1.0f / 60.0f);
    surface->finish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();  // the teardown is not part of the start
    render.detach();
    engine->removeModule(render);
    engine->module<InputSystem>().setBackend(nullptr);
    engine.reset();
    surface.reset();
    state.ResumeTiming();
  }
  double ms = state.iterations() ? seconds * 1000.0 / static_cast<double>(state.iterations()) : 0.0;
  state.counters["ms_to_first_frame"] = ms;
  if (!game)
    g_launchSceneMs = ms;
  else if (g_launchSceneMs > 0)
    state.counters["ratio_vs_launch_scene"] = ms / g_launchSceneMs;
  Log::setPrintLevel(LogLevel::Info);
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace contrail
