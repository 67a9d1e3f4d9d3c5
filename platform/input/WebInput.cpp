// The input backend of the browser: the page's touch, mouse, key and orientation events.
#ifdef __EMSCRIPTEN__

#include "platform/input/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/input/DeviceOrientation.h"
#include "platform/input/InputMapping.h"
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
  struct Finger {
    long id;
    Vec2 normalized;
    Touch::Phase phase;
    int touchId;
    bool liftedEarly = false;
  };
  std::vector<Finger> fingers;
  long primaryFinger = -1;
  bool primaryIsFinger = false;
  bool primaryLifted = false;
  Vec2 liftedAt{0};
  int nextTouchId = 0;
  bool gestured = false;
  bool hasOrientation = false;
  Vec3 sensor{0};
  int screenAngle = 0;
  // Presses and releases of the pointer since the last poll.
  bool pressed = false, released = false;

  explicit Impl(Window& w) : window(w) {}

  Finger* finger(long id) {
    for (Finger& f : fingers)
      if (f.id == id) return &f;
    return nullptr;
  }
  Vec2 normalized(const EmscriptenTouchPoint& t) const {
    Vec2 size = window.pointSize();
    return {size.x > 0 ? static_cast<float>(t.targetX) / size.x : 0.0f,
            size.y > 0 ? static_cast<float>(t.targetY) / size.y : 0.0f};
  }

  void touchDown(const EmscriptenTouchPoint& t) {
    fingers.push_back({t.identifier, normalized(t), Touch::Phase::Began, nextTouchId++});
    bool anyOther = std::any_of(fingers.begin(), fingers.end() - 1, [](const Finger& f) {
      return f.phase != Touch::Phase::Ended && !f.liftedEarly;
    });
    if (!anyOther && !mouseHeld) {
      primaryFinger = t.identifier;
      primaryIsFinger = true;
      pressed = true;
    }
  }
  void touchMove(const EmscriptenTouchPoint& t) {
    if (Finger* f = finger(t.identifier)) {
      f->normalized = normalized(t);
      if (f->phase != Touch::Phase::Began) f->phase = Touch::Phase::Moved;
    }
  }
  void touchUp(const EmscriptenTouchPoint& t) {
    Finger* f = finger(t.identifier);
    if (!f) return;
    f->normalized = normalized(t);
    if (f->phase == Touch::Phase::Began)
      f->liftedEarly = true;
    else
      f->phase = Touch::Phase::Ended;
    if (primaryIsFinger && primaryFinger == f->id) {
      primaryIsFinger = false;
      primaryLifted = true;
      liftedAt = f->normalized;
      released = true;
    }
  }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    Impl& d = *static_cast<Impl*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) d.touchDown(t);
      else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) d.touchMove(t);
      else d.touchUp(t);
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
    if (!d.primaryIsFinger) (down ? d.pressed : d.released) = true;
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
  if (d.mouseHeld && !d.primaryIsFinger) d.released = true;
  d.mouseHeld = false;
  for (Impl::Finger& f : d.fingers) f.phase = Touch::Phase::Ended;
  if (d.primaryIsFinger) {
    if (const Impl::Finger* f = d.finger(d.primaryFinger)) d.liftedAt = f->normalized;
    d.primaryIsFinger = false;
    d.primaryLifted = true;
    d.released = true;
  }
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

  state.touches.clear();
  for (const Impl::Finger& f : d.fingers)
    state.touches.push_back({f.touchId, InputMapping::pointerFromTouch(f.normalized, drawable), f.phase});
  if (d.primaryIsFinger) {
    const Impl::Finger* f = d.finger(d.primaryFinger);
    state.pointerHeld = f != nullptr;
    if (f) state.pointerPosition = InputMapping::pointerFromTouch(f->normalized, drawable);
  } else if (d.primaryLifted) {
    state.pointerHeld = false;
    state.pointerPosition = InputMapping::pointerFromTouch(d.liftedAt, drawable);
  } else {
    state.pointerHeld = d.mouseHeld;
    state.pointerPosition = InputMapping::pointerFromWindow(d.mousePoint, w.pointSize(), drawable);
  }
  d.primaryLifted = false;

  // Touches reported as ended are gone by the next poll; one lifted within the poll it began in
  // ends then; the others stand still until they move.
  std::erase_if(d.fingers, [](const Impl::Finger& f) { return f.phase == Touch::Phase::Ended; });
  for (Impl::Finger& f : d.fingers) f.phase = f.liftedEarly ? Touch::Phase::Ended : Touch::Phase::Stationary;

  state.acceleration = d.hasOrientation ? InputMapping::accelerationFromSensor(
                                              d.sensor, DeviceOrientation::rotationFromAngle(d.screenAngle))
                                        : InputMapping::tiltStandIn(state);
}

}  // namespace contrail

#endif
