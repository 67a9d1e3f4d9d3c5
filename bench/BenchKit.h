// What the benchmarks share: the process state a fresh run of the game starts from, the game's
// scenes drawn offscreen at the size the frame figures are promised for, and the order
// statistics of measured samples. Each benchmark makes what it needs and lets it go before it
// returns, so that one benchmark's leftovers never reach the next.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/OffscreenSurface.h"

namespace contrail {
class Engine;
}

namespace contrail::bench {

/// While it lives: warnings only (as the app without --verbose), the time channels and the
/// chunk records as a new process holds them, and the random numbers seeded with `seed`.
class FreshProcess {
 public:
  explicit FreshProcess(std::uint64_t seed);
  ~FreshProcess();
  FreshProcess(const FreshProcess&) = delete;
  FreshProcess& operator=(const FreshProcess&) = delete;
};

/// A 1280×720 offscreen GL surface, or null with `state` skipped and the reason given.
std::unique_ptr<OffscreenSurface> offscreenOrSkip(benchmark::State& state);

/// Loads `scene` of the app's build list into `engine`; with `flyThrough` the plane's volume is
/// off, so that every frame is one of flight.
void loadAppScene(Engine& engine, std::string_view scene, bool flyThrough);
/// Turns off the volume of the scene's plane ("Player"), when there is one.
void makePlaneAGhost(Engine& engine);

/// The sample at share `q` (0 to 1) of the way from the least to the greatest, the nearest one;
/// 0 for no samples.
double percentile(std::vector<double> samples, double q);

}  // namespace contrail::bench
