// The input backend of the browser: the page's touch, mouse, key and orientation events.
#ifdef __EMSCRIPTEN__

#include "platform/input/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

  explicit Impl(Window& w) : window(w) {}

  Vec2 normalized(const EmscriptenTouchPoint& t) const {
    Vec2 size = window.pointSize();
    return {size.x > 0 ? static_cast<float>(t.targetX) / size.x : 0.0f,
            size.y > 0 ? static_cast<float>(t.targetY) / size.y : 0.0f};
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

  if (!d.touch.report(state, drawable)) {
    state.pointerHeld = d.mouseHeld;
    state.pointerPosition = InputMapping::pointerFromWindow(d.mousePoint, w.pointSize(), drawable);
  }
  // The events that arrive from now on belong to the next poll.
  d.touch.nextPoll();

  state.acceleration = d.hasOrientation ? InputMapping::accelerationFromSensor(
                                              d.sensor, DeviceOrientation::rotationFromAngle(d.screenAngle))
                                        : InputMapping::tiltStandIn(state);
}

}  // namespace contrail

#endif
