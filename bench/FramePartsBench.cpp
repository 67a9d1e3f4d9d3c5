// Where the frames of the run go, and what the slow ones have in common: "Gamescene" at
// 1280x720 through EGL as RenderBench draws it, each frame cut in three by the clock:
//   - logic: the engine's steps other than the render step (hooks, routines, physics, destroys);
//   - submit: the render step on this thread (culling, sorting, and software GL's vertex
//     shading and sorting of triangles into tiles, with any wait for a free batch);
//   - wait: glFinish, the raster threads finishing what is left.
// Every frame is also tagged with what happened in it: objects made (a pool grew), chunks
// switched on or off (a chunk laid ahead or recycled), meshes or textures sent to GL.
// Counters: the median and p99 frame and the median of each part; for the slowest 1% of the
// frames, their mean parts and the share of them that had an event, next to the share of all
// frames that had one (if the slow frames were made by the events, the first share would be far
// above the second); frames_over_25ms.
// Pin to two cores to measure what a modest machine holds: `taskset -c 0,1 bench ...`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {
namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Marks the start of the frame and the point of the render step where it stands in the list.
struct ClockModule final : EngineModule {
  Clock::time_point frameStarted, rendered;
  void frameStart() override { frameStarted = Clock::now(); }
  void render() override { rendered = Clock::now(); }
};

struct FrameParts {
  double total, logic, submit, wait;
  bool event;
};

int activeChunks(const Engine& engine) {
  int n = 0;
  engine.forEachObject([&](const SceneObject& o) {
    if (o.activeInHierarchy() && o.getComponent<MQ_MapDecentralized>()) ++n;
  });
  return n;
}

void BM_GameSceneFrameParts(benchmark::State& state) {
  auto surface = bench::offscreenOrSkip(state);
  if (!surface) return;
  bench::FreshProcess process(1);
  Engine engine;
  bench::loadAppScene(engine, scenes::kGame, true);
  ClockModule before, after;
  RenderSystem render;
  if (!render.attach(*surface)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine.addModule(before);
  engine.addModule(render);
  engine.addModule(after);
  render.drawing = false;
  for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60.0f);
  render.drawing = true;
  for (int i = 0; i < 10; ++i) {
    engine.frame(1.0f / 60.0f);
    surface->finish();
  }
  std::vector<FrameParts> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  int objects = engine.objectCount(), chunks = activeChunks(engine);
  for (auto _ : state) {
    engine.frame(1.0f / 60.0f);
    Clock::time_point framed = Clock::now();
    surface->finish();
    Clock::time_point waited = Clock::now();
    state.PauseTiming();
    const RenderStats& s = render.stats();
    int nowObjects = engine.objectCount(), nowChunks = activeChunks(engine);
    bool event = nowObjects != objects || nowChunks != chunks || s.meshUploads > 0 || s.textureUploads > 0;
    objects = nowObjects;
    chunks = nowChunks;
    frames.push_back({msBetween(before.frameStarted, waited),
                      msBetween(before.frameStarted, before.rendered) + msBetween(after.rendered, framed),
                      msBetween(before.rendered, after.rendered), msBetween(framed, waited), event});
    state.ResumeTiming();
  }
  render.detach();
  engine.removeModule(after);
  engine.removeModule(render);
  engine.removeModule(before);
  if (frames.empty()) return;

  auto column = [&](double FrameParts::*part, size_t from, size_t to) {
    std::vector<double> v;
    for (size_t i = from; i < to; ++i) v.push_back(frames[i].*part);
    return v;
  };
  auto mean = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  };
  auto eventShare = [&](size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i) n += frames[i].event;
    return to > from ? static_cast<double>(n) / static_cast<double>(to - from) : 0.0;
  };
  const size_t n = frames.size();
  state.counters["events_all"] = eventShare(0, n);
  state.counters["logic_ms"] = bench::percentile(column(&FrameParts::logic, 0, n), 0.5);
  state.counters["submit_ms"] = bench::percentile(column(&FrameParts::submit, 0, n), 0.5);
  state.counters["wait_ms"] = bench::percentile(column(&FrameParts::wait, 0, n), 0.5);
  state.counters["frames_over_25ms"] = static_cast<double>(
      std::count_if(frames.begin(), frames.end(), [](const FrameParts& f) { return f.total > 25.0; }));
  std::sort(frames.begin(), frames.end(), [](const FrameParts& a, const FrameParts& b) { return a.total < b.total; });
  const size_t slow = n - std::max<size_t>(1, n / 100);
  state.counters["ms_median"] = frames[n / 2].total;
  state.counters["ms_p99"] = frames[static_cast<size_t>(0.99 * static_cast<double>(n - 1) + 0.5)].total;
  state.counters["events_slow"] = eventShare(slow, n);
  state.counters["slow_logic_ms"] = mean(column(&FrameParts::logic, slow, n));
  state.counters["slow_submit_ms"] = mean(column(&FrameParts::submit, slow, n));
  state.counters["slow_wait_ms"] = mean(column(&FrameParts::wait, slow, n));
}
BENCHMARK(BM_GameSceneFrameParts)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace contrail
