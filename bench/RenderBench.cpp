// Whole frames drawn at 1280x720 through EGL (the same software GL a desktop without a GPU
// uses): game logic, the render step and the wait for the GPU to finish. The flight scene as a
// player sees it, and a field of N lit cubes that measures what instancing holds.
// Counters: frames per second, milliseconds per frame, GL draw calls and mesh instances drawn
// per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "CorePinning.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "platform/physics/Collider.h"
#include "content/models/Primitives.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {
namespace {

// Times frames of `engine` drawn into `surface` and reports them as counters.
void timeFrames(benchmark::State& state, Engine& engine, OffscreenSurface& surface, RenderSystem& render) {
  long long drawCalls = 0, instances = 0, triangles = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.frame(1.0f / 60.0f);
    surface.finish();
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
}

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
  timeFrames(state, engine, *surface, render);
  render.detach();
  engine.removeModule(render);
}
BENCHMARK(BM_FlightSceneFrame)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

// The run as a player sees it ten seconds in, HUD included; the plane flies through everything
// so that every frame is one of flight. The argument pins the benchmark (and the rasteriser's
// threads) to that many cores, 0 for all the machine's; a pinned run also reports its frames per
// second against the unpinned run's (run first).
double g_unpinnedGameFps = 0;

void BM_GameSceneFrame(benchmark::State& state) {
  bench::PinToCores pin(static_cast<int>(state.range(0)));
  std::string why;
  auto surface = OffscreenSurface::create(1280, 720, &why);
  if (!surface) {
    state.SkipWithError(("no offscreen GL context: " + why).c_str());
    return;
  }
  Log::setPrintLevel(LogLevel::Warning);
  KesTimeManager::ResetForNewProcess();
  MQ_MapDecentralized::ResetForNewProcess();
  Random::seed(1);
  Engine engine;
  registerScenes(engine);
  engine.loadSceneNow(engine.sceneIndex(scenes::kGame));
  if (SceneObject* plane = engine.find("Player"))
    if (auto* volume = plane->getComponent<Collider>()) volume->enabled = false;
  RenderSystem render;
  if (!render.attach(*surface)) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  engine.addModule(render);
  render.drawing = false;
  for (int i = 0; i < 600; ++i) engine.frame(1.0f / 60.0f);
  render.drawing = true;
  engine.frame(1.0f / 60.0f);
  surface->finish();
  timeFrames(state, engine, *surface, render);
  double fps = state.counters["fps"];
  if (state.range(0) == 0)
    g_unpinnedGameFps = fps;
  else if (g_unpinnedGameFps > 0)
    state.counters["fps_vs_all_cores"] = fps / g_unpinnedGameFps;
  state.counters["cores"] = pin.cores();
  render.detach();
  engine.removeModule(render);
}
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InstancedCubes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string why;
  auto surface = OffscreenSurface::create(1280, 720, &why);
  if (!surface) {
    state.SkipWithError(("no offscreen GL context: " + why).c_str());
    return;
  }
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
  timeFrames(state, engine, *surface, render);
  render.detach();
  engine.removeModule(render);
}
BENCHMARK(BM_InstancedCubes)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace contrail
