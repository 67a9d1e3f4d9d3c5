// contrail: the game in a window, or headless for tests, soak runs and screenshots.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/RunInputs.h"
#include "app/RunReport.h"
#include "app/Screenshot.h"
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
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace contrail::app {
namespace {

// The signal that asked the run to end (SIGINT, SIGTERM), or 0.
volatile std::sig_atomic_t g_interrupted = 0;
// Does nothing but store the number, which a handler may do at any moment. The run loops test it
// before each frame and then end the normal way, so the inputs are still saved and the summary
// printed.
void onSignal(int sig) { g_interrupted = sig; }

void catchSignals() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // A write past a file size limit fails like a full disk instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

// limitReached turns seconds into frames with its own factor of 60, so the two have to change
// together.
constexpr float kHeadlessDelta = 1.0f / 60.0f;  // seconds
constexpr float kShortestFrame = 1.0f / 120.0f;  // seconds, when the display does not pace frames

// Takes the screenshot that is due and says so when it cannot be written.
void takeScreenshot(Screenshot& shot, RenderSurface& surface) {
  // A failed write does not end the run; shot.failed turns into exit code 1 when the loop is over.
  std::string why;
  if (!shot.take(surface, &why))
    std::fprintf(stderr, "contrail: cannot write the screenshot \"%s\": %s\n", shot.path.c_str(), why.c_str());
}

// Headless runs count whole frames, so that a long run lasts exactly what was asked; window
// runs add up their deltas in double precision.
bool limitReached(const Engine& e, const Options& o, bool headless) {
  // With both limits given, whichever is reached first ends the run.
  if (o.frames && e.frameCount() >= *o.frames) return true;
  // Rounds up to whole frames: 2.5 s is 150 frames, and 0.01 s is 0.6, so 1 frame. Taking off 1e-6
  // first keeps a product a hair above 150 from becoming 151. This returns either way, so the line
  // below serves window runs only.
  if (o.seconds && headless) return e.frameCount() >= static_cast<long long>(std::ceil(*o.seconds * 60.0 - 1e-6));
  if (o.seconds && e.timePrecise() >= *o.seconds - 1e-9) return true;
  return false;
}

// Whether the screenshot's file can be written, said before the run rather than after it.
bool screenshotWritable(const std::string& path) {
  namespace fs = std::filesystem;
  // Prints the reason and returns false, so each check can refuse in a single return.
  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "contrail: cannot write the screenshot \"%s\": %s\n", path.c_str(), why.c_str());
    return false;
  };
  std::error_code ec;
  if (fs::is_directory(path, ec)) return refuse("it is a folder");
  // A bare "shot.png" has no parent path; the current folder is tested instead.
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return refuse("there is no folder \"" + folder.string() + "\"");
  // Creating a file takes write and search permission on its folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return refuse("the folder \"" + folder.string() + "\" is not writable");
  return true;
}

// Steps the engine at a fixed delta with no window, and draws only when a screenshot is wanted. It
// also serves as the fallback when runWindow finds no display, on the same engine with the scene
// already loaded.
int runHeadless(Engine& engine, const Options& o, Screenshot& shot, RunInputs& inputs, RunWatch& watch) {
  ScriptedInput input;  // nothing pressed; the screen has the size asked for
  input.next.screenWidth = o.width;
  input.next.screenHeight = o.height;
  engine.module<InputSystem>().setBackend(inputs.attach(&input));

  std::unique_ptr<OffscreenFrames> frames;
  if (!shot.path.empty()) {
    std::string why;
    frames = std::make_unique<OffscreenFrames>(engine, o.width, o.height, &why);
    if (!frames->ok()) {
      std::fprintf(stderr, "contrail: cannot draw a screenshot without a display: %s\n",
                   why.empty() ? "the renderer did not start" : why.c_str());
      // `input` is local while the engine lives on in run(), so both ways out of this function
      // take the backend away first.
      engine.module<InputSystem>().setBackend(nullptr);
      return 1;
    }
  }
  // Without a limit the run ends after its screenshot, or when interrupted.
  bool endless = !o.frames && !o.seconds;
  // A finished screenshot ends the run only when no limit was given: with --frames 600 and a
  // picture at 1 s, the run still goes on to frame 600.
  while (!engine.quitRequested() && !g_interrupted && !limitReached(engine, o, true) && !(endless && shot.taken) &&
         !inputs.finished()) {
    // One dt serves the screenshot test, the engine and the watch, so they agree on the length of
    // the frame.
    float dt = inputs.delta(kHeadlessDelta);
    bool shoot = shot.due(engine, dt);
    if (frames) frames->draw(shoot);
    engine.frame(dt);
    watch.afterFrame(engine, dt);
    if (shoot) takeScreenshot(shot, frames->surface());
  }
  frames.reset();
  engine.module<InputSystem>().setBackend(nullptr);
  return shot.failed ? 1 : 0;
}

constexpr int kNoWindow = -1;  // runWindow could not open a window; nothing has run

// Runs the game on real time in a window. Window, input, renderer and audio are locals, while the
// engine belongs to the caller, so what was registered with the engine is taken out again before
// returning.
int runWindow(Engine& engine, const Options& o, Screenshot& shot, RunInputs& inputs, RunWatch& watch) {
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.fullscreen = o.fullscreen;
  std::string why;
  auto window = Window::open(wo, &why);
  if (!window) {
    // Nothing has touched the engine yet, so the caller can still start a headless run on it.
    // Without a screenshot to take, a missing window is an error.
    if (!shot.path.empty()) {
      std::fprintf(stderr, "contrail: no window (%s); taking the screenshot offscreen.\n", why.c_str());
      return kNoWindow;
    }
    std::fprintf(stderr,
                 "contrail: cannot open a window: %s. Without a display, try contrail --headless --seconds 10 "
                 "(a run with a summary) or contrail --screenshot shot.png --at 5 (a picture).\n",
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
  // A steady clock is not moved by changes to the system time, so no delta comes out negative.
  auto last = Clock::now();
  while (!engine.quitRequested() && !window->closeRequested() && !g_interrupted && !limitReached(engine, o, false) &&
         !inputs.finished()) {
    auto now = Clock::now();
    float dt = inputs.delta(std::chrono::duration<float>(now - last).count());
    // Kept from the real clock, whatever delta the inputs chose to hand out for this frame.
    last = now;
    bool shoot = shot.due(engine, dt);
    engine.frame(dt);
    watch.afterFrame(engine, dt);
    // Taken before present(), while the frame just drawn is still on the window's surface.
    if (shoot) takeScreenshot(shot, *window);
    window->present();
    // Counts from the start of the frame, so the work done is part of the wait: a frame that took
    // 3 ms sleeps about 5.3 ms more, and one longer than 8.3 ms does not sleep.
    if (!window->vsync()) std::this_thread::sleep_until(now + std::chrono::duration<float>(kShortestFrame));
  }

  // The device is uninstalled before it is destroyed, so Audio is not left with a pointer to a
  // dead object.
  Audio::installDevice(nullptr);
  audio.reset();
  render.detach();
  engine.removeModule(render);
  engine.module<InputSystem>().setBackend(nullptr);
  return shot.failed ? 1 : 0;
}

// Settles the options, then seeds, loads the scene, runs and reports. The exit code is gathered on
// the way: a later problem raises a 0 to 1 but does not replace a code already set.
int run(int argc, char** argv) {
  Parsed parsed = parseCommandLine(argc, argv,
                                   {scenes::kLaunch, scenes::kSplash, scenes::kMain, scenes::kLoading, scenes::kGame,
                                    content::kFlightSceneName});
  // Set when the parser has already decided how the program ends.
  if (parsed.exitCode) return *parsed.exitCode;
  Options& o = parsed.options;
  if (!o.screenshot.empty() && !screenshotWritable(o.screenshot)) return 1;
  std::unique_ptr<ReplayInput> replay;
  if (!o.replayInput.empty()) {  // the script's run: its seed, scene, controls and autopilot
    replay = std::make_unique<ReplayInput>();
    std::string why;
    if (!replay->load(o.replayInput, &why)) {
      std::fprintf(stderr, "contrail: cannot replay the input script \"%s\": %s\n", o.replayInput.c_str(), why.c_str());
      return 2;
    }
    // The script's header replaces what the command line said. This has to happen before the seed,
    // scene and controls are used below.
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
  // A scene name from a replay script goes through the same lookup and gets the same error as one
  // typed by hand.
  std::string sceneName = o.scene.empty() ? engine.sceneName(0) : o.scene;  // the launch scene
  int scene = engine.sceneIndex(sceneName);
  if (scene < 0) {
    std::string names;
    for (int i = 0; i < engine.sceneCount(); ++i) names += (i ? ", " : "") + engine.sceneName(i);
    std::fprintf(stderr, "contrail: there is no scene \"%s\" (scenes: %s)\n", sceneName.c_str(), names.c_str());
    return 2;
  }

  if (o.headless && !o.frames && !o.seconds && o.screenshot.empty())
    std::fprintf(stderr, "contrail: with no --frames, --seconds or --screenshot, a headless run goes on until "
                         "interrupted (Ctrl+C).\n");

  // The seed actually used is kept, also when it was drawn at random: it goes into the script
  // header and the headless summary, so the run can be repeated.
  std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
  Random::seed(seed);
  // Installed before the scene loads, so a Ctrl+C during the load is remembered and the loop ends
  // before its first frame.
  catchSignals();
  engine.module<AudioSystem>();

  Screenshot shot{o.screenshot, o.screenshotAt};
  engine.loadSceneNow(scene);
  // Gets the resolved seed and scene name, not the options, which may have been left empty. It
  // also takes over the replay.
  RunInputs inputs(o, ScriptHeader{seed, sceneName, o.controls, o.autopilot}, std::move(replay));
  RunWatch watch;
  watch.sampleSoak = o.soak;
  bool headless = o.headless;
  int code = headless ? runHeadless(engine, o, shot, inputs, watch) : runWindow(engine, o, shot, inputs, watch);
  if (code == kNoWindow) {  // a screenshot needs no display: draw it offscreen instead
    // From here on the run counts as headless, so the summary line is printed for it too.
    headless = true;
    code = runHeadless(engine, o, shot, inputs, watch);
  }
  // save() stands first in the condition, so it is called even when the run has already failed.
  if (!inputs.save() && code == 0) code = 1;
  // Reaching the limit before the picture was due is a failure, but an interrupted run is not
  // blamed for it.
  if (code == 0 && !shot.path.empty() && !shot.taken && !g_interrupted) {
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
    // The hash of the game state closes the line, so two runs can be compared by their output
    // alone.
    std::printf("contrail: %s ran %lld frames, %.2f s of game time, seed %llu, %d objects%s%s%s%s, state %016llx\n",
                engine.currentSceneName().c_str(), static_cast<long long>(engine.frameCount()), engine.timePrecise(),
                static_cast<unsigned long long>(seed), engine.objectCount(),
                shot.taken && !shot.failed ? ", screenshot " : "", shot.taken && !shot.failed ? shot.path.c_str() : "",
                g_interrupted == SIGINT ? ", interrupted (SIGINT)" : g_interrupted == SIGTERM ? ", ended by SIGTERM" : "",
                survived.c_str(), static_cast<unsigned long long>(gameStateHash(engine)));
  }
  if (o.soak) {
    // May be null, in which case the three input counters are printed as 0.
    const SoakInput* s = inputs.soak();
    std::printf("contrail: soak: %d runs, longest %.2f s, flown %.2f s, %d taps, %d pauses, %d clicks, largest pool %d (%s), "
                "most chunks %d, peak RSS %ld KiB, final RSS %ld KiB\n",
                watch.runs(), watch.longest(), watch.totalFlown(), s ? s->taps() : 0, s ? s->pauses() : 0,
                s ? s->clicks() : 0, watch.largestPool(), watch.largestPoolName().c_str(), watch.mostChunks(),
                RunWatch::peakRssKiB(), RunWatch::rssKiB());
  }
  // Comes after saving and reporting, and takes precedence over `code`.
  if (g_interrupted) return 128 + g_interrupted;  // the shell's convention: 130, 143
  return code;
}

}  // namespace
}  // namespace contrail::app

// The tools have their own parser and engine, so they branch off before the game's command line is
// read. Only the first argument counts: "tool" anywhere later goes to the game's parser.
int main(int argc, char** argv) {
  if (contrail::app::isToolCommand(argc, argv)) return contrail::app::runToolCommand(argc, argv);
  return contrail::app::run(argc, argv);
}
