// contrail: the game in a window, or headless for tests, soak runs and screenshots.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/RunInputs.h"
#include "app/RunReport.h"
#include "app/ToolCommands.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "flight/ORV_InputController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace contrail::app {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
void onSignal(int) { g_interrupted = 1; }

constexpr float kHeadlessDelta = 1.0f / 60.0f;  // seconds
constexpr float kShortestFrame = 1.0f / 120.0f;  // seconds, when the display does not pace frames

// Takes the screenshot once the run reaches its time.
struct Screenshot {
  std::string path;
  float at = 0;
  bool taken = false, failed = false;
  bool due(const Engine& e, float dt) const { return !path.empty() && !taken && e.time() + dt >= at - 1e-6f; }
  void take(RenderSurface& surface) {
    taken = true;
    std::vector<std::uint8_t> rgba;
    if (!surface.readPixels(rgba) || !writePng(path, surface.width(), surface.height(), rgba)) {
      std::fprintf(stderr, "contrail: cannot write the screenshot \"%s\"\n", path.c_str());
      failed = true;
    }
  }
};

bool limitReached(const Engine& e, const Options& o) {
  if (o.frames && e.frameCount() >= *o.frames) return true;
  if (o.seconds && e.time() >= *o.seconds - 1e-6f) return true;
  return false;
}

int runHeadless(Engine& engine, const Options& o, Screenshot& shot, RunInputs& inputs, RunWatch& watch) {
  ScriptedInput input;  // nothing pressed; the screen has the size asked for
  input.next.screenWidth = o.width;
  input.next.screenHeight = o.height;
  engine.module<InputSystem>().setBackend(inputs.attach(&input));

  std::unique_ptr<OffscreenSurface> surface;
  RenderSystem render;
  if (!shot.path.empty()) {
    std::string why;
    surface = OffscreenSurface::create(o.width, o.height, &why);
    if (!surface || !render.attach(*surface)) {
      std::fprintf(stderr, "contrail: cannot draw a screenshot without a display: %s\n",
                   why.empty() ? "the renderer did not start" : why.c_str());
      return 1;
    }
    render.drawing = false;
    engine.addModule(render);
  }
  // Without a limit the run ends after its screenshot, or when interrupted.
  bool endless = !o.frames && !o.seconds;
  while (!engine.quitRequested() && !g_interrupted && !limitReached(engine, o) && !(endless && shot.taken) &&
         !inputs.finished()) {
    float dt = inputs.delta(kHeadlessDelta);
    bool shoot = shot.due(engine, dt);
    render.drawing = shoot;
    engine.frame(dt);
    watch.afterFrame(engine, dt);
    if (shoot) shot.take(*surface);
  }
  if (surface) {
    render.detach();
    engine.removeModule(render);
  }
  engine.module<InputSystem>().setBackend(nullptr);
  return shot.failed ? 1 : 0;
}

constexpr int kNoWindow = -1;  // runWindow could not open a window; nothing has run

int runWindow(Engine& engine, const Options& o, Screenshot& shot, RunInputs& inputs, RunWatch& watch) {
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.fullscreen = o.fullscreen;
  std::string why;
  auto window = Window::open(wo, &why);
  if (!window) {
    if (!shot.path.empty()) {
      std::fprintf(stderr, "contrail: no window (%s); taking the screenshot offscreen.\n", why.c_str());
      return kNoWindow;
    }
    std::fprintf(stderr, "contrail: cannot open a window: %s. Run with --headless to play without a display.\n",
                 why.c_str());
    return 2;
  }
  SdlInput input(*window);
  engine.module<InputSystem>().setBackend(inputs.attach(&input));
  RenderSystem render;
  if (!render.attach(*window)) {
    std::fprintf(stderr, "contrail: the window's OpenGL context cannot draw the game. Run with --headless instead.\n");
    engine.module<InputSystem>().setBackend(nullptr);
    return 2;
  }
  engine.addModule(render);
  auto audio = OpenAlAudio::open();
  Audio::installDevice(audio.get());

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!engine.quitRequested() && !window->closeRequested() && !g_interrupted && !limitReached(engine, o) &&
         !inputs.finished()) {
    auto now = Clock::now();
    float dt = inputs.delta(std::chrono::duration<float>(now - last).count());
    last = now;
    bool shoot = shot.due(engine, dt);
    engine.frame(dt);
    watch.afterFrame(engine, dt);
    if (shoot) shot.take(*window);
    window->present();
    if (!window->vsync()) std::this_thread::sleep_until(now + std::chrono::duration<float>(kShortestFrame));
  }

  Audio::installDevice(nullptr);
  audio.reset();
  render.detach();
  engine.removeModule(render);
  engine.module<InputSystem>().setBackend(nullptr);
  return shot.failed ? 1 : 0;
}

int run(int argc, char** argv) {
  Parsed parsed = parseCommandLine(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  Options& o = parsed.options;
  std::unique_ptr<ReplayInput> replay;
  if (!o.replayInput.empty()) {  // the script's run: its seed, scene, controls and autopilot
    replay = std::make_unique<ReplayInput>();
    std::string why;
    if (!replay->load(o.replayInput, &why)) {
      std::fprintf(stderr, "contrail: cannot replay the input script \"%s\": %s\n", o.replayInput.c_str(), why.c_str());
      return 2;
    }
    o.seed = replay->header().seed;
    o.scene = replay->header().scene;
    o.controls = replay->header().controls;
    o.autopilot = replay->header().autopilot;
  }

  Log::setPrintLevel(o.verbose ? LogLevel::Info : LogLevel::Warning);
  ORV_InputController::useDesktopControls = o.controls == "desktop";
  ORV_InputController::useAutopilot = o.autopilot;
  Engine engine;
  registerScenes(engine);
  content::addFlightScene(engine);
  std::string sceneName = o.scene.empty() ? engine.sceneName(0) : o.scene;  // the launch scene
  int scene = engine.sceneIndex(sceneName);
  if (scene < 0) {
    std::string names;
    for (int i = 0; i < engine.sceneCount(); ++i) names += (i ? ", " : "") + engine.sceneName(i);
    std::fprintf(stderr, "contrail: there is no scene \"%s\" (scenes: %s)\n", sceneName.c_str(), names.c_str());
    return 2;
  }

  std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
  Random::seed(seed);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  engine.module<AudioSystem>();

  Screenshot shot{o.screenshot, o.screenshotAt};
  engine.loadSceneNow(scene);
  RunInputs inputs(o, ScriptHeader{seed, sceneName, o.controls, o.autopilot}, std::move(replay));
  RunWatch watch;
  watch.sampleSoak = o.soak;
  bool headless = o.headless;
  int code = headless ? runHeadless(engine, o, shot, inputs, watch) : runWindow(engine, o, shot, inputs, watch);
  if (code == kNoWindow) {  // a screenshot needs no display: draw it offscreen instead
    headless = true;
    code = runHeadless(engine, o, shot, inputs, watch);
  }
  if (code != kNoWindow && !inputs.save() && code == 0) code = 1;
  if (code == 0 && !shot.path.empty() && !shot.taken) {
    std::fprintf(stderr, "contrail: the run ended at %.2f s, before the screenshot at %.2f s\n", engine.time(),
                 shot.at);
    code = 1;
  }
  if (headless) {
    std::string survived;
    if (watch.runs() > 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, ", survived %.2f s", watch.survived());
      survived = buf;
    }
    std::printf("contrail: %s ran %lld frames, %.2f s of game time, seed %llu, %d objects%s%s%s, state %016llx\n",
                engine.currentSceneName().c_str(), static_cast<long long>(engine.frameCount()), engine.time(),
                static_cast<unsigned long long>(seed), engine.objectCount(),
                shot.taken && !shot.failed ? ", screenshot " : "", shot.taken && !shot.failed ? shot.path.c_str() : "",
                survived.c_str(), static_cast<unsigned long long>(gameStateHash(engine)));
  }
  if (o.soak) {
    const SoakInput* s = inputs.soak();
    std::printf("contrail: soak: %d runs, longest %.2f s, flown %.2f s, %d taps, %d pauses, %d clicks, largest pool %d (%s), "
                "most chunks %d, peak RSS %ld KiB, final RSS %ld KiB\n",
                watch.runs(), watch.longest(), watch.totalFlown(), s ? s->taps() : 0, s ? s->pauses() : 0,
                s ? s->clicks() : 0, watch.largestPool(), watch.largestPoolName().c_str(), watch.mostChunks(),
                RunWatch::peakRssKiB(), RunWatch::rssKiB());
  }
  return code;
}

}  // namespace
}  // namespace contrail::app

int main(int argc, char** argv) {
  if (contrail::app::isToolCommand(argc, argv)) return contrail::app::runToolCommand(argc, argv);
  return contrail::app::run(argc, argv);
}
