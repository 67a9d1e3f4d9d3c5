/*
 * Parses the `tool` subcommands into one options struct each, then runs the chosen one inside a
 * Session, which owns an engine, its scripted input and a pointer to the object worked on. The
 * commands share a path: check the files, open the scene, add a recorder or player component, step
 * frames at a fixed delta, then save or report. Order matters: an output path is checked before a
 * frame runs, and a clip is saved only after recording has stopped and the clip is built. Helpers
 * return 0 or an exit code, which callers pass straight on, so the first failure ends the command.
 */
#include "app/ToolCommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Screenshot.h"
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "platform/anim/MotionClipFile.h"
#include "platform/anim/MotionClipPlayer.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "tools/KesIKEffecterRecorder.h"
#include "tools/PhysicsClock.h"
#include "tools/Transform2Animation.h"

namespace contrail::app {
namespace {

constexpr float kFrameDelta = 1.0f / 60.0f;  // seconds, as `contrail --headless`
constexpr int kFileFailed = 1;
constexpr int kBadRequest = 2;

// Hands back the code it was given, so a caller prints its line and leaves in one statement.
int fail(int code, const std::string& message) {
  std::fprintf(stderr, "contrail tool: %s\n", message.c_str());
  return code;
}

struct Common {
  std::string scene, object;
  std::uint64_t seed = 1;
  bool verbose = false;
};

// CLI11 keeps references to the fields of `c` and writes to them during the parse, so `c` must
// still exist when parse() runs.
void addCommon(CLI::App& cmd, Common& c) {
  cmd.add_option("--scene", c.scene, "scene to run (Gamescene, MainScene, FlightDemo, ...)")->required();
  cmd.add_option("--object", c.object, "the object: a name, or names from a root down joined by / (Fighter/Wing)")
      ->required()
      ->type_name("PATH");
  cmd.add_option("--seed", c.seed, "seed of the game's random numbers (default 1)")->type_name("N");
  cmd.add_flag("--verbose", c.verbose, "print the game's info log lines too");
}

// A fresh engine with the game's scenes, headless input of a screen size, and the physics clock
// running from the start.
struct Session {
  Engine engine;
  ScriptedInput input;
  SceneObject* object = nullptr;

  Session(int width, int height) {
    registerScenes(engine);
    content::addFlightScene(engine);
    input.next.screenWidth = width;
    input.next.screenHeight = height;
    engine.module<InputSystem>().setBackend(&input);
    engine.module<AudioSystem>();
    engine.module<PhysicsClock>();
  }
  // `input` is declared after `engine` and is therefore destroyed first. The input system has to
  // drop its pointer before that happens.
  ~Session() { engine.module<InputSystem>().setBackend(nullptr); }

  // Loads the scene and finds the object, also one made by the scene's first frame.
  int open(const Common& c) {
    Log::setPrintLevel(c.verbose ? LogLevel::Info : LogLevel::Warning);
    int index = engine.sceneIndex(c.scene);
    if (index < 0) {
      std::string names;
      for (int i = 0; i < engine.sceneCount(); ++i) names += (i ? ", " : "") + engine.sceneName(i);
      return fail(kBadRequest, "there is no scene \"" + c.scene + "\" (scenes: " + names + ")");
    }
    // Seeded before the load, so numbers drawn from Random while the scene is being set up already
    // follow the seed.
    Random::seed(c.seed);
    engine.loadSceneNow(index);
    object = find(c.object);
    // A miss right after the load costs one frame and a second look. In that case a frame has
    // already run when recording or playback starts, which is why the callers measure their start
    // time instead of assuming 0.
    if (!object) {
      engine.frame(kFrameDelta);
      object = find(c.object);
    }
    if (!object) return fail(kBadRequest, "there is no active object \"" + c.object + "\" in " + c.scene);
    return 0;
  }

  // Walks the path one name at a time. For "Fighter/Wing" the engine looks up "Fighter"; the loop
  // then cuts the path to "Wing", finds no further slash, and looks that name up from Fighter's
  // transform. Without a slash, substr(0, npos) is the whole path and the loop is skipped.
  SceneObject* find(std::string_view path) const {
    size_t slash = path.find('/');
    SceneObject* o = engine.find(path.substr(0, slash));
    while (o && slash != std::string_view::npos) {
      path = path.substr(slash + 1);
      slash = path.find('/');
      Transform* child = o->transform().find(path.substr(0, slash));
      // An inactive child counts as missing, and the null ends the walk.
      o = child && child->sceneObject().activeInHierarchy() ? &child->sceneObject() : nullptr;
    }
    return o;
  }

  // Frames until `seconds` of engine time have passed since now, or the object is gone.
  void runFor(float seconds, const std::function<void()>& afterFrame = {}) {
    // The margin of 1e-6 s lets a clock that lands a hair short of the target count as there,
    // instead of spending one more frame on the rounding error.
    double until = engine.timePrecise() + seconds - 1e-6;
    // The loop needs a reference that can tell when the object is gone; the raw `object` pointer
    // cannot.
    Ref<SceneObject> watched = object;
    while (engine.timePrecise() < until && !engine.quitRequested() && watched) {
      engine.frame(kFrameDelta);
      if (afterFrame) afterFrame();
    }
  }
};

// --out must name a file in a folder that exists, before seconds of recording are spent.
int checkOut(const std::string& out) {
  namespace fs = std::filesystem;
  // filename() is empty for a path that ends in a slash, such as "clips/", and for an empty path.
  // A bare "walk.json" has an empty parent, which stands for the current folder. With an
  // error_code, is_directory answers false on trouble instead of throwing.
  fs::path p(out);
  std::error_code ec;
  if (p.filename().empty() || fs::is_directory(p, ec)) return fail(kFileFailed, "--out \"" + out + "\" names a folder, not a file");
  fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  if (!fs::is_directory(dir, ec)) return fail(kFileFailed, "cannot write \"" + out + "\": there is no folder \"" + dir.string() + "\"");
  return 0;
}

// Adds up the keys of the clip's curves for the report: three curves of five keys give 15.
int keyCount(const MotionClip& clip) {
  int n = 0;
  for (const auto& b : clip.curves) n += b.curve.length();
  return n;
}

int save(const MotionClip& clip, const std::string& out) {
  std::string why;
  if (!saveMotionClip(clip, out, &why)) return fail(kFileFailed, why);
  return 0;
}

// ---- record --------------------------------------------------------------------------------

struct RecordOptions {
  Common common;
  float seconds = 0;
  std::string out;
  std::string interval = "frame";
  float accuracy = 0.99f;  // finer than the recorder's own 0.1, which drops bends under 0.9 units
  bool scale = false;
};

// Samples the object through a component placed on the object itself, then builds the clip from
// the samples. The recorder's settings and its list are filled in before StartRecording.
int record(const RecordOptions& o) {
  if (int e = checkOut(o.out)) return e;
  Session s(1280, 720);
  if (int e = s.open(o.common)) return e;
  auto& recorder = s.object->addComponent<Transform2Animation>();
  // Anything but "physics" means once a frame; the parser lets only "frame" and "physics" through.
  recorder.currentRecordInterval =
      o.interval == "physics" ? Transform2Animation::FixedDeltaTime : Transform2Animation::DeltaTime;
  recorder.Accuracy = o.accuracy;
  recorder.recordLocalScale = o.scale;
  // One transform is listed, so recordElements[0] further down belongs to this object.
  recorder._recordList = {&s.object->transform()};
  float started = s.engine.time();
  Ref<SceneObject> recorded = s.object;
  recorder.StartRecording();
  s.runFor(o.seconds);
  // Destroyed, about to be destroyed and inactive all count as gone. This changes only the wording
  // of the report; what was sampled until then is still built and saved.
  bool lost = !recorded || recorded->pendingDestroy() || !recorded->activeInHierarchy();
  recorder.StopRecording();
  // generatedAnimationClip is read on the next line, so the build has to come first.
  recorder.BuildAnimationClip();
  const MotionClip& clip = *recorder.generatedAnimationClip;
  size_t samples = recorder.recordElements.empty() ? 0 : recorder.recordElements[0].ListOfDataTransform.size();
  if (int e = save(clip, o.out)) return e;
  std::printf("contrail tool: recorded \"%s\" in %s for %.2f s%s: %zu samples, %zu curves, %d keys, written to %s\n",
              o.common.object.c_str(), o.common.scene.c_str(), s.engine.time() - started,
              lost ? " (until it went away)" : "", samples, clip.curves.size(), keyCount(clip), o.out.c_str());
  return 0;
}

// ---- record-changes ------------------------------------------------------------------------

struct ChangesOptions {
  Common common;
  float seconds = 0;
  std::string out;
};

// Puts the recorder on a holder object of its own and points it at the target, where record() adds
// its component to the target. Record() is called from runFor's callback, after each frame, so it
// sees the pose that frame ended with.
int recordChanges(const ChangesOptions& o) {
  if (int e = checkOut(o.out)) return e;
  Session s(1280, 720);
  if (int e = s.open(o.common)) return e;
  SceneObject& holder = SceneObject::create("KesIKEffecterRecorder");
  holder.addComponent<AudioSource>();  // the sound track; none is chosen here, so it plays silence
  auto& recorder = holder.addComponent<KesIKEffecterRecorder>();
  recorder.list = {&s.object->transform()};
  // onBegin (which watches the list) runs at the start of the next frame; the clock starts at once.
  recorder.StartRec();
  float started = s.engine.time();
  s.runFor(o.seconds, [&] { recorder.Record(); });
  recorder.PauseRec();
  // front() needs at least one entry, and the entries appear only once onBegin has run in the
  // first frame.
  if (recorder.recordings.empty()) return fail(kFileFailed, "the recorder watched nothing: the object went away at once");
  TransformExtended& watched = recorder.recordings.front();
  watched.CreateAnimationClip();
  if (int e = save(*watched.clip, o.out)) return e;
  // Two times are printed because they come from different clocks: the engine time that went by,
  // and the recorder's own clock.
  std::printf("contrail tool: recorded the changes of \"%s\" in %s for %.2f s: %zu samples, clock at %.2f s, written to %s\n",
              o.common.object.c_str(), o.common.scene.c_str(), s.engine.time() - started, watched.records.size(),
              recorder.customTime(), o.out.c_str());
  return 0;
}

// ---- play-clip -----------------------------------------------------------------------------

struct PlayOptions {
  Common common;
  std::string clip;
  // Left unset, the clip's own length decides.
  std::optional<float> seconds;
  bool loop = false;
  std::string screenshot;
  // Measured on the engine's clock, not from the moment playback starts.
  float at = 1.0f;
  int width = 1280, height = 720;
};

// Loads the clip before an engine exists, so a damaged file fails at once. The loop is its own,
// not runFor, because the drawing switch has to be set before each frame and the picture taken
// after it.
int playClip(const PlayOptions& o) {
  std::string why;
  MotionClipPtr clip = loadMotionClip(o.clip, &why);
  if (!clip) return fail(kFileFailed, why);

  Session s(o.width, o.height);
  // Declared after the session, so every return destroys it while the engine it was given still
  // exists.
  std::unique_ptr<OffscreenFrames> frames;
  if (!o.screenshot.empty()) {
    std::string whyNot;
    frames = std::make_unique<OffscreenFrames>(s.engine, o.width, o.height, &whyNot);
    if (!frames->ok())
      return fail(kFileFailed, "cannot draw a screenshot: " + (whyNot.empty() ? std::string("the renderer did not start") : whyNot));
  }

  if (int e = s.open(o.common)) return e;
  auto& player = s.object->addComponent<MotionClipPlayer>();
  player.clip = clip;
  player.loop = o.loop;
  // Applies the clip once at time 0 and keeps the number of curves that found something to drive.
  // Zero is reported as a failure, since playing would change nothing.
  int bound = applyMotionClip(*clip, s.object->transform(), 0);
  if (bound == 0)
    return fail(kFileFailed, "\"" + o.clip + "\" has no curve with keys that \"" + o.common.object + "\" can play");
  player.play();

  float started = s.engine.time();
  // At least one frame is played, even for a clip of length 0.
  float seconds = std::max(o.seconds ? *o.seconds : clip->length(), kFrameDelta);
  // Stretches the run so that it reaches the screenshot. With a clip of 0.5 s, a start at 0 and
  // --at 1, this gives max(0.5, 1 - 0 + 1/60), about 1.017 s.
  if (!o.screenshot.empty()) seconds = std::max(seconds, o.at - started + kFrameDelta);
  Screenshot shot{o.screenshot, o.at};
  std::string shotError;
  double until = s.engine.timePrecise() + seconds - 1e-6;
  while (s.engine.timePrecise() < until && !s.engine.quitRequested()) {
    // Asked before the frame, because drawing must be switched on for the very frame that take()
    // reads afterwards.
    bool shoot = shot.due(s.engine, kFrameDelta);
    if (frames) frames->draw(shoot);
    s.engine.frame(kFrameDelta);
    if (shoot && !shot.take(frames->surface(), &shotError))
      shotError = "cannot write the screenshot \"" + o.screenshot + "\": " + shotError;
  }
  // A failed picture does not stop the playback; it is turned into the exit code here.
  if (shot.failed) return fail(kFileFailed, shotError);
  std::printf("contrail tool: played \"%s\" (%d of %zu curves) on \"%s\" in %s for %.2f s%s%s\n", o.clip.c_str(), bound,
              clip->curves.size(), o.common.object.c_str(), o.common.scene.c_str(), s.engine.time() - started,
              shot.taken ? ", screenshot " : "", shot.taken ? o.screenshot.c_str() : "");
  return 0;
}

}  // namespace

bool isToolCommand(int argc, char** argv) { return argc > 1 && std::string_view(argv[1]) == "tool"; }

int runToolCommand(int argc, char** argv) {
  CLI::App cli{"Contrail's authoring and capture tools; each runs a scene headless.", "contrail tool"};
  // Exactly one subcommand must be given, which lets the end of this function treat play-clip as
  // the only case left.
  cli.require_subcommand(1);
  cli.footer(
      "Clips are JSON text files (\"format\": \"contrail-motion-clip\"), one key per line.\n"
      "Exit codes: 0 done, 1 a file that cannot be read or written or a damaged clip, 2 a bad\n"
      "command line or an unknown scene or object. A failed recording leaves no file behind.");

  RecordOptions rec;
  auto* recordCmd = cli.add_subcommand("record", "record an object's motion into a clip, thinned to --accuracy");
  addCommon(*recordCmd, rec.common);
  recordCmd->add_option("--seconds", rec.seconds, "seconds of game time to record")
      ->required()
      ->check(CLI::PositiveNumber)
      ->type_name("S");
  recordCmd->add_option("--out", rec.out, "the clip file to write")->required()->type_name("FILE");
  recordCmd->add_option("--interval", rec.interval, "sample once a frame or once a physics step (default frame)")
      ->check(CLI::IsMember({"frame", "physics"}));
  recordCmd->add_option("--accuracy", rec.accuracy,
                        "keep points at least 1 - A off the simplified line (default 0.99; 1 keeps every bend)")
      ->check(CLI::Range(0.0f, 1.0f))
      ->type_name("A");
  recordCmd->add_flag("--scale", rec.scale, "record the local scale too");

  ChangesOptions changes;
  auto* changesCmd = cli.add_subcommand("record-changes", "record an object only when it moves or turns, on a clock of physics steps");
  addCommon(*changesCmd, changes.common);
  changesCmd->add_option("--seconds", changes.seconds, "seconds of game time to record")
      ->required()
      ->check(CLI::PositiveNumber)
      ->type_name("S");
  changesCmd->add_option("--out", changes.out, "the clip file to write")->required()->type_name("FILE");

  PlayOptions play;
  auto* playCmd = cli.add_subcommand("play-clip", "play a clip file on an object");
  addCommon(*playCmd, play.common);
  playCmd->add_option("--clip", play.clip, "the clip file to play")->required()->type_name("FILE");
  playCmd->add_option("--seconds", play.seconds, "seconds to play (default the clip's length)")
      ->check(CLI::PositiveNumber)
      ->type_name("S");
  playCmd->add_flag("--loop", play.loop, "play the clip over and over");
  auto* shot = playCmd->add_option("--screenshot", play.screenshot, "write what the camera sees as a PNG file")->type_name("FILE");
  // needs() refuses --at without --screenshot, where the time would have no effect.
  playCmd->add_option("--at", play.at, "when to take the screenshot, seconds of game time (default 1)")
      ->check(CLI::NonNegativeNumber)
      ->needs(shot)
      ->type_name("SECONDS");
  playCmd->add_option("--width", play.width, "picture width in pixels (default 1280)")->check(CLI::Range(16, 16384));
  playCmd->add_option("--height", play.height, "picture height in pixels (default 720)")->check(CLI::Range(16, 16384));

  // Catches an unknown tool name before CLI11 does, to answer with the list of tools. Words that
  // begin with a dash go on to the parser, so --help still works, and so does a missing name. A
  // new tool has to be added to this test and to its message as well as to the subcommands.
  const std::string_view asked = argc > 2 ? argv[2] : "";
  if (!asked.empty() && asked[0] != '-' && asked != "record" && asked != "record-changes" && asked != "play-clip")
    return fail(kBadRequest, std::string("there is no tool \"") + argv[2] + "\" (tools: record, record-changes, play-clip)");
  try {
    // Shifted by one, so "tool" stands where CLI11 expects the program name and the first argument
    // parsed is the subcommand.
    cli.parse(argc - 1, argv + 1);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(kBadRequest, std::string(e.what()) + " (contrail tool --help lists the tools)");
  }
  // A subcommand converts to true when it was the one parsed.
  if (*recordCmd) return record(rec);
  if (*changesCmd) return recordChanges(changes);
  return playClip(play);
}

}  // namespace contrail::app
