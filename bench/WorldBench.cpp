// Per-frame cost of the endless world at steady state: the eight themes in the chain, chunks
// placed ahead and recycled behind, fans turning, buildings tipping, and the physics world
// holding the obstacles' colliders. Headless: nothing is drawn.
#include <benchmark/benchmark.h>

#include "BenchKit.h"
#include "AllocationCounter.h"
#include "content/world/World.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "world/MQ_MapDecentralized.h"
#include "world/MQ_MapGeneratorController.h"

namespace contrail {
namespace {

class Flyer : public SceneBehaviour {
 public:
  float speed = 10;  // world units per second
  void onFrame() override { transform().translate(Vec3(0, 0, speed * Time::deltaTime()), Space::World); }
};

void BM_WorldFrame(benchmark::State& state) {
  bench::FreshProcess process(1);  // warnings only: the pools log a line per chunk
  Engine e;
  e.addScene("Bench", [] {});
  e.loadSceneNow(0);

  SceneObject& camObject = SceneObject::create("Main Camera");
  camObject.tag = "MainCamera";
  Camera& camera = camObject.addComponent<Camera>();
  SceneObject& plane = SceneObject::create("Plane");
  plane.transform().setPosition(Vec3(0, 12, 0));
  plane.addComponent<Flyer>().speed = static_cast<float>(state.range(0));
  // A theme drawn for every chunk, so that a minute fills every theme's pool; the game's
  // stretches of one place fill them one stretch after another.
  world::WorldOptions options;
  options.themeStretches = false;
  world::buildWorld(plane.transform(), &camera, options);

  for (int i = 0; i < 60 * 60; ++i) e.frame(1.0f / 60.0f);  // a minute: pools filled, all themes seen

  for (auto _ : state) e.frame(1.0f / 60.0f);

  int active = 0, colliders = 0, renderers = 0;
  e.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* c = o.getComponent<MQ_MapDecentralized>()) active += c->isActiveAndEnabled();
    colliders += o.getComponent<Collider>() != nullptr;
    renderers += o.getComponent<MeshRenderer>() != nullptr;
  });
  state.counters["active_chunks"] = active;
  state.counters["active_colliders"] = colliders;
  state.counters["active_renderers"] = renderers;
  state.counters["objects"] = e.objectCount();
  {
    bench::AllocationScope scope;
    constexpr int kFrames = 600;
    for (int i = 0; i < kFrames; ++i) e.frame(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = static_cast<double>(scope.count()) / kFrames;
  }
}
BENCHMARK(BM_WorldFrame)->Arg(20)->Arg(70)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace contrail
