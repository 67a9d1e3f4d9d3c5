// The game in a browser page: the browser's main loop drives the engine, one frame per
// animation frame, on the page's canvas.
//
// The page (web/shell.html) mounts the settings folder on the browser's storage before main runs
// and forwards the device orientation; this file wires the window, input, renderer and audio,
// and answers the page's questions (contrail_web_status, contrail_web_point), which the browser
// test reads. The page's query string may ask for "controls=desktop" and "seed=N".
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "flight/ORV_InputController.h"
#include "flight/ORV_Player.h"
#include "platform/audio/Audio.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/WebInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/settings/SettingsStore.h"
#include "ui/ORV_InGameUI.h"
#include "ui/ORV_SoundOnOff.h"

namespace contrail::app {
namespace {

struct Page {
  Engine engine;
  std::unique_ptr<Window> window;
  std::unique_ptr<WebInput> input;
  RenderSystem render;
  std::unique_ptr<OpenAlAudio> audio;
  bool audioTried = false;
  bool hidden = false;
  double last = 0;  // ms, of the previous frame
  // Frames per second over the last whole second.
  double fpsSince = 0;
  int fpsFrames = 0;
  double fps = 0;
  // The settings file as last copied to the browser's storage.
  double settingsSyncedAt = 0;
  std::string settingsCopied;
  bool settingsEverCopied = false;
};

Page* g_page = nullptr;

std::string queryValue(const char* key) {
  char* v = reinterpret_cast<char*>(EM_ASM_INT(
      {
        var v = new URLSearchParams(location.search).get(UTF8ToString($0));
        return v === null ? 0 : allocateUTF8(v);
      },
      key));
  if (!v) return {};
  std::string s(v);
  std::free(v);
  return s;
}

// Copies the settings folder to the browser's storage when the file has changed since.
void syncSettings(Page& p, bool now) {
  double t = emscripten_get_now();
  if (!now && t - p.settingsSyncedAt < 1000) return;
  p.settingsSyncedAt = t;
  // The file is a few lines: comparing its text is cheaper than a needless copy, and exact where
  // a time stamp of whole seconds would miss a second change within the same second.
  std::ifstream in(SettingsStore::shared().file(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (p.settingsEverCopied && text == p.settingsCopied) return;
  p.settingsEverCopied = true;
  p.settingsCopied = std::move(text);
  EM_ASM({
    FS.syncfs(false, function(err) {
      if (err) console.warn('[warning] Settings: the browser refused to store them (' + err + ').');
    });
  });
}

// Says on the page, and as an error on the console, why the game cannot start.
int cannotStart(const std::string& why) {
  Log::error("contrail: " + why);
  EM_ASM({
    var line = document.getElementById('status');
    if (line) line.textContent = 'Contrail cannot start: ' + UTF8ToString($0);
  }, why.c_str());
  return 1;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Page& p = *static_cast<Page*>(user);
  p.hidden = e->hidden;
  if (!p.hidden) return EM_TRUE;
  // Hidden mid-run: the run waits on its pause screen until the player is back.
  if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get(); ui && !ORV_InGameUI::isGameOver && !ORV_InGameUI::isPaused)
    ui->Pause(true);
  p.input->releaseAll();
  syncSettings(p, true);
  return EM_TRUE;
}

void frame() {
  Page& p = *g_page;
  double now = emscripten_get_now();
  float dt = static_cast<float>((now - p.last) / 1000.0);
  p.last = now;
  if (p.hidden) return;
  ++p.fpsFrames;
  if (now - p.fpsSince >= 1000) {
    p.fps = p.fpsFrames * 1000.0 / (now - p.fpsSince);
    p.fpsFrames = 0;
    p.fpsSince = now;
  }
  // Browsers let a page make sound only after the player has touched it.
  if (!p.audioTried && p.input->gestured()) {
    p.audioTried = true;
    p.audio = OpenAlAudio::open();
    Audio::installDevice(p.audio.get());
  }
  p.window->refreshSize();
  p.engine.frame(dt);
  syncSettings(p, false);
}

int run() {
  Log::setPrintLevel(LogLevel::Warning);
  auto* p = new Page;  // lives as long as the page
  g_page = p;
  ORV_InputController::useDesktopControls = queryValue("controls") == "desktop";
  registerScenes(p->engine);
  content::addFlightScene(p->engine);
  std::string seed = queryValue("seed");
  Random::seed(!seed.empty() ? std::strtoull(seed.c_str(), nullptr, 10) : std::random_device{}());
  p->engine.module<AudioSystem>();

  std::string why;
  p->window = Window::open({}, &why);
  if (!p->window) return cannotStart(why + ".");
  p->input = std::make_unique<WebInput>(*p->window);
  p->engine.module<InputSystem>().setBackend(p->input.get());
  if (!p->render.attach(*p->window)) return cannotStart("the page's WebGL 2 context cannot draw the game.");
  p->engine.addModule(p->render);
  emscripten_set_visibilitychange_callback(p, EM_TRUE, &onVisibility);
  p->engine.loadSceneNow(0);
  p->last = p->fpsSince = emscripten_get_now();
  EM_ASM({ if (Module.onGameStarted) Module.onGameStarted(); });
  emscripten_set_main_loop(&frame, 0, EM_TRUE);
  return 0;
}

}  // namespace
}  // namespace contrail::app

extern "C" {

/// What the page and its test can see of the run: scene, frames, frame rate, canvas size, pause,
/// audio, the sound switch, the tilt, a gamepad's stick, the sky colour, where the player is and
/// its shots left (-1 with no run).
EMSCRIPTEN_KEEPALIVE const char* contrail_web_status() {
  using namespace contrail;
  static std::string json;
  app::Page* p = app::g_page;
  if (!p || !p->window) return "{}";
  const InputState& in = p->engine.module<InputSystem>().now();
  Camera* camera = Camera::main();
  ColorRGBA sky = camera ? camera->backgroundColor : ColorRGBA();
  SceneObject* player = p->engine.find("Player");
  char where[64] = "null";
  if (player) {
    Vec3 at = player->transform().position();
    std::snprintf(where, sizeof where, "[%.2f,%.2f,%.2f]", at.x, at.y, at.z);
  }
  int shots = -1;  // no run
  if (ORV_Player* run = ORV_Player::Instance.get()) shots = run->currentShotsAvailable;
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "{\"scene\":\"%s\",\"frames\":%lld,\"time\":%.3f,\"fps\":%.1f,\"width\":%d,\"height\":%d,"
                "\"paused\":%s,\"gameOver\":%s,\"audio\":%s,\"acceleration\":[%.3f,%.3f,%.3f],\"stick\":[%.3f,%.3f],"
                "\"soundOn\":%s,\"sky\":[%d,%d,%d],\"player\":%s,\"shots\":%d}",
                p->engine.currentSceneName().c_str(), static_cast<long long>(p->engine.frameCount()),
                p->engine.time(), p->fps, p->window->width(), p->window->height(),
                ORV_InGameUI::isPaused ? "true" : "false", ORV_InGameUI::isGameOver ? "true" : "false",
                p->audio ? "true" : "false", in.acceleration.x, in.acceleration.y, in.acceleration.z, in.stick.x, in.stick.y,
                ORV_SoundOnOff::isSoundOn ? "true" : "false",
                static_cast<int>(sky.r * 255 + 0.5f), static_cast<int>(sky.g * 255 + 0.5f),
                static_cast<int>(sky.b * 255 + 0.5f), where, shots);
  json = buf;
  return json.c_str();
}

/// Where the named object is drawn: "[x, y]" in CSS pixels from the page's top-left, or "null".
EMSCRIPTEN_KEEPALIVE const char* contrail_web_point(const char* name) {
  using namespace contrail;
  static std::string json;
  app::Page* p = app::g_page;
  SceneObject* o = p ? p->engine.find(name) : nullptr;
  Camera* camera = Camera::main();
  if (!o || !camera) return "null";
  Vec2 size(static_cast<float>(p->window->width()), static_cast<float>(p->window->height()));
  Vec3 s = camera->worldToScreenPoint(o->transform().position(), size);
  Vec2 points = p->window->pointSize();
  float scale = size.x > 0 ? points.x / size.x : 1.0f;
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", s.x * scale, (size.y - s.y) * scale);
  json = buf;
  return json.c_str();
}

/// The page's "deviceorientation" readings, with the screen orientation angle.
EMSCRIPTEN_KEEPALIVE void contrail_web_orientation(float beta, float gamma, int screenAngle) {
  if (contrail::app::g_page && contrail::app::g_page->input)
    contrail::app::g_page->input->orientation(beta, gamma, screenAngle);
}

}  // extern "C"

int main() { return contrail::app::run(); }

#endif
