/*
 * Prepares the process-wide state, surface and scene a benchmark runs on, and reduces its samples
 * to percentiles.
 */
#include "BenchKit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Scenes.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail::bench {

namespace {
constexpr int kWidth = 1280, kHeight = 720;
}

FreshProcess::FreshProcess(std::uint64_t seed) {
  Log::setPrintLevel(LogLevel::Warning);
  KesTimeManager::ResetForNewProcess();
  MQ_MapDecentralized::ResetForNewProcess();
  Random::seed(seed);
}

// Restores only the print level, and to Info whatever it was before; the time and chunk state stay
// as the run left them.
FreshProcess::~FreshProcess() { Log::setPrintLevel(LogLevel::Info); }

std::unique_ptr<OffscreenSurface> offscreenOrSkip(benchmark::State& state) {
  std::string why;
  auto surface = OffscreenSurface::create(kWidth, kHeight, &why);
  if (!surface) state.SkipWithError(("no offscreen GL context: " + why).c_str());
  return surface;
}

void loadAppScene(Engine& engine, std::string_view scene, bool flyThrough) {
  registerScenes(engine);
  engine.loadSceneNow(engine.sceneIndex(scene));
  // Comes after the load, since the plane is looked up among the scene's objects.
  if (flyThrough) makePlaneAGhost(engine);
}

void makePlaneAGhost(Engine& engine) {
  if (SceneObject* plane = engine.find("Player"))
    if (auto* volume = plane->getComponent<Collider>()) volume->enabled = false;
}

double percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Nearest rank, halves rounding up: 4 samples at q 0.5 give 1.5, so index 2; 600 at 0.99 give
  // 593.01, so index 593.
  auto i = static_cast<size_t>(std::lround(q * static_cast<double>(samples.size() - 1)));
  return samples[std::min(i, samples.size() - 1)];
}

}  // namespace contrail::bench
