// Start to first drawn frame: the real executable, started afresh for each measurement, runs a
// scene headless and takes a screenshot at 0 s. Timed from the spawn to the renderer's line
// "Render: the first frame was drawn ..." on its standard error (the frame drawn and waited
// for), and to the end of the run (the PNG written and the process gone).
// Counters: first_frame_ms and run_ms (medians), and png_share: the part of the whole run that
// came after the first frame (the PNG write and the shutdown).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchKit.h"

extern char** environ;

namespace {

constexpr const char* kFirstFrameLine = "Render: the first frame was drawn";
const char* const kScenes[] = {"LaunchScene", "KestrovaSplash_1", "MainScene", "LoadingScene", "Gamescene"};

struct StartTimes {
  double firstFrameMs = -1, runMs = -1;
};

StartTimes startOnce(const std::string& scene, const std::string& png) {
  using Clock = std::chrono::steady_clock;
  StartTimes t;
  int err[2];
  if (pipe(err) != 0) return t;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {CONTRAIL_EXECUTABLE, "--headless", "--scene", scene, "--seed", "1",
                                   "--screenshot", png, "--at", "0", "--verbose"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = Clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, CONTRAIL_EXECUTABLE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned != 0) {
    close(err[0]);
    return t;
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    if (t.firstFrameMs < 0 && text.find(kFirstFrameLine) != std::string::npos)
      t.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  t.runMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) t.firstFrameMs = t.runMs = -1;
  return t;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  const std::string scene = kScenes[state.range(0)];
  state.SetLabel(scene);
  const std::string png = (std::filesystem::temp_directory_path() / "contrail-start-bench.png").string();
  std::vector<double> first, run;
  for (auto _ : state) {
    StartTimes t = startOnce(scene, png);
    if (t.firstFrameMs < 0) {
      state.SkipWithError("the run failed or drew no frame (no offscreen GL?)");
      break;
    }
    first.push_back(t.firstFrameMs);
    run.push_back(t.runMs);
  }
  std::filesystem::remove(png);
  if (first.empty()) return;
  double f = contrail::bench::percentile(first, 0.5), r = contrail::bench::percentile(run, 0.5);
  state.counters["first_frame_ms"] = f;
  state.counters["run_ms"] = r;
  state.counters["png_share"] = r > 0 ? (r - f) / r : 0;
}
BENCHMARK(BM_StartToFirstFrame)->DenseRange(0, 4)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
