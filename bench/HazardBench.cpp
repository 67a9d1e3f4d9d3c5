// Whole frames of a run with its hazards in play, drawn at 1280x720 through EGL: 40 s into a
// run (enemy fighters, spikes, anti-air missiles and laser walls out), with the plane unable to
// crash so that every frame is one of flight. Counters as in RenderBench, plus the hazards
// active per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchKit.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"

namespace contrail {
namespace {

int activeHazards(const Engine& engine) {
  int n = 0;
  engine.forEachObject([&](const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    n += o.name == "EnemyPlane(Clone)" || o.name == "Spike(Clone)" || o.name == "AntiAirAlienMissile(Clone)" ||
         o.name == "LaserWall(Clone)";
  });
  return n;
}

void BM_GameSceneFrameWithHazards(benchmark::State& state) {
  auto surface = bench::offscreenOrSkip(state);
  if (!surface) return;
  bench::FreshProcess process(1);
  Engine engine;
  bench::loadAppScene(engine, scenes::kGame, true);
  RenderSystem render;
  if (!render.attach(*surface)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine.addModule(render);
  render.drawing = false;
  for (int i = 0; i < 40 * 60; ++i) engine.frame(1.0f / 60.0f);
  render.drawing = true;
  engine.frame(1.0f / 60.0f);
  surface->finish();
  long long drawCalls = 0, instances = 0, hazards = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.frame(1.0f / 60.0f);
    surface->finish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    drawCalls += render.stats().drawCalls;
    instances += render.stats().instances;
    state.PauseTiming();
    hazards += activeHazards(engine);
    state.ResumeTiming();
  }
  auto frames = static_cast<double>(state.iterations());
  state.counters["fps"] = frames / seconds;
  state.counters["ms_per_frame"] = seconds * 1000.0 / frames;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
  state.counters["instances"] = static_cast<double>(instances) / frames;
  state.counters["hazards"] = static_cast<double>(hazards) / frames;
  render.detach();
  engine.removeModule(render);
}
BENCHMARK(BM_GameSceneFrameWithHazards)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace contrail
