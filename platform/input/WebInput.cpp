// The input backend of the browser: the page's touch, mouse, key and orientation events, and the
// Gamepad API.
#ifdef __EMSCRIPTEN__

#include "platform/input/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/DeviceOrientation.h"
#include "platform/input/InputMapping.h"
#include "platform/input/TouchTracker.h"
#include "platform/render/Window.h"

namespace contrail {

namespace {

constexpr const char* kCanvas = "#canvas";

// The USB HID usage (which InputMapping reads key positions as) of a DOM KeyboardEvent.code.
int scancodeFromCode(const char* code) {
  static const struct {
    const char* code;
    int usage;
  } kCodes[] = {{"KeyA", 4},       {"KeyD", 7},         {"KeyP", 19},         {"KeyS", 22},        {"KeyW", 26},
                {"Enter", 40},     {"NumpadEnter", 88}, {"Escape", 41},       {"Backspace", 42},   {"Tab", 43},
                {"Space", 44},     {"F11", 68},         {"ArrowRight", 79},   {"ArrowLeft", 80},   {"ArrowDown", 81},
                {"ArrowUp", 82},   {"ControlRight", 228}};
  for (const auto& c : kCodes)
    if (std::strcmp(code, c.code) == 0) return c.usage;
  return 0;
}

// The Gamepad API's "standard" layout, the usual controller's: axes 0 and 1 the left stick (y
// growing downward), buttons numbered from the south face button.
constexpr int kStandardAxes = 4;
constexpr int kStandardButtons = 17;
// The buttons the game reads, as on the desktop: the d-pad as the arrows, the south face button
// as Space (shoot), Start as P (pause).
constexpr struct {
  int button;
  Key key;
} kPadKeys[] = {{12, Key::Up}, {13, Key::Down}, {14, Key::Left}, {15, Key::Right}, {0, Key::Space}, {9, Key::P}};

// A browser's axis (-1..1) in the raw units the SDL backend reads, so both share one dead zone.
int rawAxis(double v) { return static_cast<int>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

}  // namespace

struct WebInput::Impl {
  Window& window;
  std::array<bool, static_cast<size_t>(Key::Count)> keyboard{};
  std::array<bool, static_cast<size_t>(Key::Count)> pressedThisPoll{};
  bool mouseHeld = false;
  Vec2 mousePoint{0};  // CSS pixels from the canvas's top-left
  TouchTracker touch;
  bool gestured = false;
  bool hasOrientation = false;
  Vec3 sensor{0};
  int screenAngle = 0;
  // Presses and releases of the pointer since the last poll.
  bool pressed = false, released = false;
  // Gamepads by their slot in the browser's list, where each keeps its place while it is there.
  struct Pad {
    bool present = false;
    bool standard = false;  // laid out in the standard way; a pad that is not is not read
    std::string id;
    std::array<double, kStandardAxes> axes{};
    std::array<bool, kStandardButtons> buttons{};
  };
  std::vector<Pad> pads;
  int activePad = -1;  // the slot used last: its stick steers
  EmscriptenGamepadEvent padState{};  // one sample, filled by the browser (too large for the stack)
  InputMapping::SteeringChoice steering;

  explicit Impl(Window& w) : window(w) {}

  Vec2 normalized(const EmscriptenTouchPoint& t) const {
    Vec2 size = window.pointSize();
    return {size.x > 0 ? static_cast<float>(t.targetX) / size.x : 0.0f,
            size.y > 0 ? static_cast<float>(t.targetY) / size.y : 0.0f};
  }

  // Samples every gamepad once a poll: pads come and go at any time; the stick of the one used
  // last steers (the first one left, once that one is gone), and the buttons of every pad count.
  void pollPads(InputState& state) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {  // no Gamepad API here
      pads.clear();
      return;
    }
    pads.resize(static_cast<size_t>(std::max(emscripten_get_num_gamepads(), 0)));
    for (int i = 0; i < static_cast<int>(pads.size()); ++i) {
      Pad& pad = pads[static_cast<size_t>(i)];
      if (emscripten_get_gamepad_status(i, &padState) != EMSCRIPTEN_RESULT_SUCCESS || !padState.connected) {
        if (pad.present) Log::info("Input: game controller \"" + pad.id + "\" disconnected.");
        pad = Pad{};
        continue;
      }
      if (!pad.present || pad.id != padState.id) {  // a new pad in this slot
        pad = Pad{};
        pad.present = true;
        pad.id = padState.id;
        pad.standard = std::strcmp(padState.mapping, "standard") == 0;
        if (pad.standard) activePad = i;  // a pad plugged in mid-run is ready to steer at once
        Log::info("Input: game controller \"" + pad.id + "\" " +
                  (pad.standard ? "connected." : "connected; its layout is not the standard one, so it is not read."));
      }
      if (!pad.standard) continue;
      bool used = false;
      for (int a = 0; a < std::min(padState.numAxes, kStandardAxes); ++a) {
        int raw = rawAxis(padState.axis[a]);
        if (raw != rawAxis(pad.axes[static_cast<size_t>(a)]) && std::abs(raw) > InputMapping::kPadTakeOverAxis)
          used = true;
        pad.axes[static_cast<size_t>(a)] = padState.axis[a];
      }
      for (int b = 0; b < std::min(padState.numButtons, kStandardButtons); ++b) {
        bool down = padState.digitalButton[b];
        if (down && !pad.buttons[static_cast<size_t>(b)]) used = true;
        pad.buttons[static_cast<size_t>(b)] = down;
      }
      if (used) activePad = i;
    }

    const Pad* steers = nullptr;
    for (int i = 0; i < static_cast<int>(pads.size()); ++i) {
      const Pad& pad = pads[static_cast<size_t>(i)];
      if (!pad.present || !pad.standard) continue;
      if (!steers || i == activePad) steers = &pad;
      for (const auto& k : kPadKeys)
        if (pad.buttons[static_cast<size_t>(k.button)]) state.keys[static_cast<size_t>(k.key)] = true;
    }
    if (steers) state.stick = InputMapping::stickFromAxes(rawAxis(steers->axes[0]), rawAxis(steers->axes[1]));
  }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    Impl& d = *static_cast<Impl*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (d.touch.down(t.identifier, d.normalized(t), d.mouseHeld)) d.pressed = true;
      } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        d.touch.moved(t.identifier, d.normalized(t));
      } else if (d.touch.up(t.identifier, d.normalized(t))) {
        d.released = true;
      }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) d.gestured = true;
    return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
  }
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    Impl& d = *static_cast<Impl*>(user);
    d.mousePoint = {static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE || e->button != 0) return EM_FALSE;
    bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (down == d.mouseHeld) return EM_TRUE;  // an up with no down on the canvas, or the reverse
    d.mouseHeld = down;
    d.gestured = true;
    if (!d.touch.primaryIsFinger()) (down ? d.pressed : d.released) = true;
    return EM_TRUE;
  }
  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    Impl& d = *static_cast<Impl*>(user);
    Key k = InputMapping::keyFromScancode(scancodeFromCode(e->code));
    if (k == Key::Count) return EM_FALSE;
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    d.keyboard[static_cast<size_t>(k)] = down;
    if (down) d.pressedThisPoll[static_cast<size_t>(k)] = true;
    if (down && k == Key::F11 && !e->repeat) d.window.toggleFullscreen();
    d.gestured = true;
    return EM_TRUE;  // the arrows and space do not scroll the page
  }
};

WebInput::WebInput(Window& window) : impl_(std::make_unique<Impl>(window)) {
  Impl* d = impl_.get();
  emscripten_set_touchstart_callback(kCanvas, d, EM_TRUE, &Impl::onTouch);
  emscripten_set_touchmove_callback(kCanvas, d, EM_TRUE, &Impl::onTouch);
  emscripten_set_touchend_callback(kCanvas, d, EM_TRUE, &Impl::onTouch);
  emscripten_set_touchcancel_callback(kCanvas, d, EM_TRUE, &Impl::onTouch);
  emscripten_set_mousedown_callback(kCanvas, d, EM_TRUE, &Impl::onMouse);
  emscripten_set_mousemove_callback(kCanvas, d, EM_TRUE, &Impl::onMouse);
  // A release outside the canvas still lets go.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, d, EM_TRUE, &Impl::onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d, EM_TRUE, &Impl::onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d, EM_TRUE, &Impl::onKey);
}

WebInput::~WebInput() {
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

bool WebInput::gestured() const { return impl_->gestured; }

void WebInput::orientation(float beta, float gamma, int screenAngle) {
  impl_->hasOrientation = true;
  impl_->sensor = DeviceOrientation::sensorFromAngles(beta, gamma);
  impl_->screenAngle = screenAngle;
}

void WebInput::releaseAll() {
  Impl& d = *impl_;
  d.keyboard.fill(false);
  if (d.mouseHeld && !d.touch.primaryIsFinger()) d.released = true;
  d.mouseHeld = false;
  if (d.touch.releaseAll()) d.released = true;
}

void WebInput::poll(InputState& state) {
  Impl& d = *impl_;
  Window& w = d.window;
  Vec2 drawable(static_cast<float>(w.width()), static_cast<float>(w.height()));
  state.screenWidth = w.width();
  state.screenHeight = w.height();
  state.pointerPressed = d.pressed;
  state.pointerReleased = d.released;
  d.pressed = d.released = false;
  for (size_t k = 0; k < state.keys.size(); ++k) state.keys[k] = d.keyboard[k] || d.pressedThisPoll[k];
  d.pressedThisPoll.fill(false);
  state.stick = Vec2(0);
  d.pollPads(state);

  if (!d.touch.report(state, drawable)) {
    state.pointerHeld = d.mouseHeld;
    state.pointerPosition = InputMapping::pointerFromWindow(d.mousePoint, w.pointSize(), drawable);
  }
  // The events that arrive from now on belong to the next poll.
  d.touch.nextPoll();

  // The arrows, A/D and a stick tilt the screen as the sensor does; the device used last steers.
  Vec3 sensor(0);
  if (d.hasOrientation)
    sensor = InputMapping::accelerationFromSensor(d.sensor, DeviceOrientation::rotationFromAngle(d.screenAngle));
  const Vec3* reading = d.hasOrientation ? &sensor : nullptr;
  d.steering.apply(state, reading);
}

}  // namespace contrail

#endif
