// Whole frames drawn at 1280x720 through EGL (the same software GL a desktop without a GPU
// uses): game logic, the render step and the wait for the GPU to finish. The flight scene, the
// run ("Gamescene", HUD included) and the main screen as a player sees them, and a field of N
// lit cubes that measures what instancing holds.
//
// Every frame benchmark first measures the floor on the same machine at the same moment: one
// frame that only clears and fills the 1280x720 picture once with the world's own program (a
// full-screen quad, lit and fogged). Its frames are then reported against that floor, so that a
// figure taken on a busy machine still says how far above the least possible frame it is.
// Counters: fps (from the median frame), ms_median and ms_p99 per frame, floor_ms, x_floor (the
// median frame over the floor), GL draw calls, mesh instances and triangles per frame.
// Pin to two cores to measure what a modest machine holds: `taskset -c 0,1 bench ...`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <time.h>

#include "BenchKit.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "content/models/Primitives.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderGlobals.h"

namespace contrail {
namespace {

constexpr int kWidth = 1280, kHeight = 720;  // pixels
constexpr int kFloorFrames = 120;  // frames measured for the floor

// Milliseconds of CPU the whole process (every thread of software GL included) has used.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds of one frame of `engine` drawn into `surface` and waited for.
double timedFrame(Engine& engine, OffscreenSurface& surface) {
  auto start = std::chrono::steady_clock::now();
  engine.frame(1.0f / 60.0f);
  surface.finish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Floor {
  double ms = 0;     // median frame, wall clock
  double cpuMs = 0;  // CPU of all threads per frame
};

// The median frame that fills the picture once: a clear and one quad over the whole view, drawn
// with the world program (lit, fogged) as every world mesh is.
Floor fillFloor(OffscreenSurface& surface) {
  Floor floor;
  {
    Engine engine;
    engine.addScene("Floor", [] {});
    engine.loadSceneNow(0);
    SceneObject& cam = SceneObject::create("Main Camera");
    auto& camera = cam.addComponent<Camera>();
    camera.backgroundColor = {0.93f, 0.80f, 0.66f, 1};
    models::MeshBuilder b("quad");
    b.box(Vec3(0, 0, 5), Vec3(100, 100, 0.1f), ColorRGBA{0.5f, 0.7f, 0.3f, 1});
    SceneObject& quad = SceneObject::create("Quad");
    auto& r = quad.addComponent<MeshRenderer>();
    r.mesh = b.build();
    r.setSharedMaterial(std::make_shared<Material>());
    ShaderGlobals::setFloat("_mainFogStart", 1);
    ShaderGlobals::setFloat("_mainFogEnd", 50);
    ShaderGlobals::setColor("_mainFogColor", camera.backgroundColor);
    RenderSystem render;
    if (!render.attach(surface)) return floor;
    engine.addModule(render);
    for (int i = 0; i < 10; ++i) timedFrame(engine, surface);
    std::vector<double> ms;
    double cpu = processCpuMs();
    for (int i = 0; i < kFloorFrames; ++i) ms.push_back(timedFrame(engine, surface));
    floor.cpuMs = (processCpuMs() - cpu) / kFloorFrames;
    floor.ms = bench::percentile(ms, 0.5);
    render.detach();
    engine.removeModule(render);
  }
  ShaderGlobals::clear();
  return floor;
}

// Times frames of `engine` drawn into `surface` and reports them as counters, against `floorMs`.
void timeFrames(benchmark::State& state, Engine& engine, OffscreenSurface& surface, RenderSystem& render,
                const Floor& floor) {
  long long drawCalls = 0, instances = 0, triangles = 0;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(state.max_iterations));
  double cpu = processCpuMs();
  for (auto _ : state) {
    ms.push_back(timedFrame(engine, surface));
    drawCalls += render.stats().drawCalls;
    instances += render.stats().instances;
    triangles += render.stats().triangles;
  }
  auto frames = static_cast<double>(state.iterations());
  double cpuMs = (processCpuMs() - cpu) / frames;
  double median = bench::percentile(ms, 0.5);
  state.counters["fps"] = median > 0 ? 1000.0 / median : 0;
  state.counters["ms_median"] = median;
  state.counters["ms_p99"] = bench::percentile(ms, 0.99);
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
  state.counters["instances"] = static_cast<double>(instances) / frames;
  state.counters["triangles"] = static_cast<double>(triangles) / frames;
  state.counters["cpu_ms"] = cpuMs;
  if (floor.ms > 0) {
    state.counters["floor_ms"] = floor.ms;
    state.counters["x_floor"] = median / floor.ms;
    state.counters["floor_cpu_ms"] = floor.cpuMs;
    state.counters["x_floor_cpu"] = cpuMs / floor.cpuMs;
  }
}

// The scene at `index` of the app's build list, ten seconds in (chunks laid out ahead, enemies
// in view), timed frame by frame. With `flyThrough` the plane's volume is off so that every
// frame is one of flight.
void timeScene(benchmark::State& state, bool flightScene, const char* name, bool flyThrough) {
  auto surface = bench::offscreenOrSkip(state);
  if (!surface) return;
  Floor floor = fillFloor(*surface);
  bench::FreshProcess process(1);
  Engine engine;
  if (flightScene) {
    content::addFlightScene(engine);
    engine.loadSceneNow(0);
    if (flyThrough) bench::makePlaneAGhost(engine);
  } else {
    bench::loadAppScene(engine, name, flyThrough);
  }
  RenderSystem render;
  if (!render.attach(*surface)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine.addModule(render);
  render.drawing = false;
  for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60.0f);
  render.drawing = true;
  for (int i = 0; i < 10; ++i) timedFrame(engine, *surface);
  timeFrames(state, engine, *surface, render, floor);
  render.detach();
  engine.removeModule(render);
}

// The floor itself, with the same counters.
void BM_FillFloor(benchmark::State& state) {
  auto surface = bench::offscreenOrSkip(state);
  if (!surface) return;
  std::vector<double> ms, cpu;
  for (auto _ : state) {
    Floor f = fillFloor(*surface);
    ms.push_back(f.ms);
    cpu.push_back(f.cpuMs);
  }
  state.counters["floor_ms"] = bench::percentile(ms, 0.5);
  state.counters["floor_cpu_ms"] = bench::percentile(cpu, 0.5);
}
BENCHMARK(BM_FillFloor)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kSceneFrames = 300;  // five seconds of play at 60 frames a second

void BM_FlightSceneFrame(benchmark::State& state) { timeScene(state, true, nullptr, false); }
BENCHMARK(BM_FlightSceneFrame)->Iterations(kSceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run as a player sees it ten seconds in, HUD included; the plane flies through everything.
void BM_GameSceneFrame(benchmark::State& state) { timeScene(state, false, scenes::kGame, true); }
BENCHMARK(BM_GameSceneFrame)->Iterations(kSceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main screen ten seconds in: title, menu panel, the fighter flying over the world.
void BM_MainSceneFrame(benchmark::State& state) { timeScene(state, false, scenes::kMain, false); }
BENCHMARK(BM_MainSceneFrame)->Iterations(kSceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstancedCubes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto surface = bench::offscreenOrSkip(state);
  if (!surface) return;
  Engine engine;
  engine.addScene("Cubes", [] {});
  engine.loadSceneNow(0);
  SceneObject& cam = SceneObject::create("Main Camera");
  cam.addComponent<Camera>();
  cam.transform().setPosition({0, 30, -40});
  cam.transform().lookAt({0, 0, 60});
  models::MeshBuilder b("cube");
  b.box(Vec3(0), Vec3(1), ColorRGBA{0.8f, 0.6f, 0.4f, 1}, ColorRGBA{0.5f, 0.8f, 0.4f, 1});
  MeshPtr cube = b.build();
  auto material = std::make_shared<Material>();
  // A grid in front of the camera, every cube in view.
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    SceneObject& o = SceneObject::create("Cube");
    o.transform().setPosition({(i % side - side / 2) * 2.5f, 0, (i / side) * 2.5f});
    o.transform().setEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = cube;
    r.setSharedMaterial(material);
  }
  RenderSystem render;
  if (!render.attach(*surface)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine.addModule(render);
  engine.frame(1.0f / 60.0f);
  surface->finish();
  timeFrames(state, engine, *surface, render, Floor{});
  render.detach();
  engine.removeModule(render);
}
BENCHMARK(BM_InstancedCubes)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace contrail
