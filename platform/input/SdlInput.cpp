// The input backend: SDL2 events, game controllers and the accelerometer.
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/InputMapping.h"
#include "platform/input/TouchTracker.h"
#include "platform/render/Window.h"

namespace contrail {

// Key positions are read as USB HID usages; SDL's scancodes are those numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_F11 == 68 &&
              SDL_SCANCODE_UP == 82 && SDL_SCANCODE_RCTRL == 228);

// What must outlive a single poll. Events report only changes, so the held keys and mouse button
// are kept here and each poll rebuilds the InputState from them. The controllers and the
// accelerometer are open SDL handles owned by this struct's user, SdlInput, which closes them in
// its destructor.
struct SdlInput::Impl {
  Window& window;
  std::vector<SDL_GameController*> controllers;
  SDL_Sensor* accelerometer = nullptr;
  SDL_JoystickID activePad = -1;  // the controller used last: its stick steers
  InputMapping::SteeringChoice steering;
  std::array<bool, static_cast<size_t>(Key::Count)> keyboard{};
  std::array<bool, static_cast<size_t>(Key::Count)> pressedThisPoll{};  // down events seen
  bool mouseHeld = false;
  Vec2 mousePoint{0};  // window points from the top-left
  TouchTracker touch;

  explicit Impl(Window& w) : window(w) {}

  // `index` is SDL's device index, which is only good for opening. From then on a controller is
  // known by its instance id, which later events carry.
  void openController(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* o : controllers)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id) {
        // Opening a controller twice yields the same handle with one more reference. This gives
        // the extra reference back and leaves the stored handle open.
        SDL_GameControllerClose(c);  // already open (added events repeat the start-up ones)
        return;
      }
    controllers.push_back(c);
    activePad = id;  // a pad plugged in mid-run is ready to steer at once
    // SDL may have no name for the controller and return null, which must not reach std::string.
    const char* name = SDL_GameControllerName(c);
    Log::info(std::string("Input: game controller \"") + (name ? name : "?") + "\" connected.");
  }
  // An id that is not in the list changes nothing. activePad may keep the removed id; poll then
  // finds no match for it and reads the first controller's stick instead.
  void closeController(SDL_JoystickID id) {
    std::erase_if(controllers, [&](SDL_GameController* c) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
      SDL_GameControllerClose(c);
      return true;
    });
  }
};

SdlInput::SdlInput(Window& window) : impl_(std::make_unique<Impl>(window)) {
  // Touches are read as touches: no mouse events made from them, and no touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Set before the controller subsystem starts, so that a phone's built-in accelerometer is not
  // listed as a joystick. It is read through the sensor API below.
  SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::info(std::string("Input: no game controller support (") + SDL_GetError() + ").");
  else
    for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->openController(i);
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Stops at the first accelerometer that opens. One that fails to open leaves the pointer null,
    // and the search goes on.
    for (int i = 0; i < SDL_NumSensors() && !impl_->accelerometer; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) impl_->accelerometer = SDL_SensorOpen(i);
  }
}

SdlInput::~SdlInput() {
  // The handles belong to the subsystems, so they are closed before those are shut down.
  for (SDL_GameController* c : impl_->controllers) SDL_GameControllerClose(c);
  if (impl_->accelerometer) SDL_SensorClose(impl_->accelerometer);
  if (SDL_WasInit(SDL_INIT_SENSOR)) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlInput::controllerCount() const { return static_cast<int>(impl_->controllers.size()); }
bool SdlInput::hasAccelerometer() const { return impl_->accelerometer != nullptr; }

namespace {
InputMapping::DisplayRotation rotationOf(SDL_DisplayOrientation o) {
  using R = InputMapping::DisplayRotation;
  switch (o) {
    case SDL_ORIENTATION_LANDSCAPE: return R::Quarter;  // right side up
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return R::Half;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return R::ThreeQuarters;
    // Upright portrait and an unknown orientation both count as not turned.
    default: return R::None;
  }
}
}  // namespace

void SdlInput::poll(InputState& state) {
  Impl& d = *impl_;
  Window& w = d.window;
  // Must run before the events: it resets the fingers' phases, and would otherwise wipe out the
  // moves and lifts recorded in this poll.
  d.touch.nextPoll();
  d.pressedThisPoll.fill(false);
  state.interrupted = false;

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: w.requestClose(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) w.requestClose();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
          w.refreshSize();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          d.keyboard.fill(false);  // releases are not seen while away
          // No release is flagged here. When the mouse was the pointer, pointerHeld drops and
          // InputSystem::frameStart derives the release from that.
          d.mouseHeld = false;
          state.interrupted = true;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        d.keyboard.fill(false);
        d.mouseHeld = false;
        state.interrupted = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k = InputMapping::keyFromScancode(e.key.keysym.scancode);
        if (k == Key::Count) break;
        d.keyboard[static_cast<size_t>(k)] = e.type == SDL_KEYDOWN;
        if (e.type == SDL_KEYDOWN) d.pressedThisPoll[static_cast<size_t>(k)] = true;
        // Holding a key sends repeated down events; without the repeat check a held F11 would keep
        // flipping the window in and out of fullscreen.
        if (k == Key::F11 && e.type == SDL_KEYDOWN && !e.key.repeat) w.toggleFullscreen();
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) d.mousePoint = {float(e.motion.x), float(e.motion.y)};
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        d.mousePoint = {float(e.button.x), float(e.button.y)};
        d.mouseHeld = e.type == SDL_MOUSEBUTTONDOWN;
        // While a finger is the pointer the button is tracked but not flagged. If it is still down
        // in the poll after the finger lifts, the mouse becomes the pointer and frameStart derives
        // a press.
        if (!d.touch.primaryIsFinger()) (d.mouseHeld ? state.pointerPressed : state.pointerReleased) = true;
        break;
      case SDL_FINGERDOWN:
        if (d.touch.down(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}, d.mouseHeld)) state.pointerPressed = true;
        break;
      case SDL_FINGERMOTION: d.touch.moved(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}); break;
      case SDL_FINGERUP:
        if (d.touch.up(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y})) state.pointerReleased = true;
        break;
      case SDL_CONTROLLERBUTTONDOWN: d.activePad = e.cbutton.which; break;
      case SDL_CONTROLLERAXISMOTION:
        // Any axis of the pad counts, not just the left stick. The limit of 8000 is about 24% of
        // travel, so a drift of 5000 does not change the active pad.
        if (std::abs(static_cast<int>(e.caxis.value)) > InputMapping::kPadTakeOverAxis) d.activePad = e.caxis.which;
        break;
      // `which` is a device index in this event, but an instance id in the removal event below.
      case SDL_CONTROLLERDEVICEADDED: d.openController(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: d.closeController(e.cdevice.which); break;
      default: break;
    }
  }

  // Read after the events, since a resize among them refreshes the window's size.
  Vec2 drawable(static_cast<float>(w.width()), static_cast<float>(w.height()));
  state.screenWidth = w.width();
  state.screenHeight = w.height();
  // A key pressed and released within this poll is down in this frame and up in the next.
  for (size_t k = 0; k < state.keys.size(); ++k) state.keys[k] = d.keyboard[k] || d.pressedThisPoll[k];
  state.stick = Vec2(0);
  // The stick of the pad used last steers; the buttons of every pad count: the d-pad as the
  // arrows, the south face button as Space (shoot), Start as P (pause).
  for (SDL_GameController* c : d.controllers) {
    bool active = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == d.activePad;
    // The first pad is the fallback for when the active one is gone or none was used. An active
    // pad later in the list overwrites its value, even with zero when centred.
    if (active || (state.stick == Vec2(0) && c == d.controllers.front()))
      state.stick = InputMapping::stickFromAxes(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                                SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    // Only ever sets keys, so a pad's idle button cannot cancel the same key held on the keyboard
    // or on another pad.
    auto orKey = [&](Key k, SDL_GameControllerButton b) {
      if (SDL_GameControllerGetButton(c, b)) state.keys[static_cast<size_t>(k)] = true;
    };
    orKey(Key::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    orKey(Key::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    orKey(Key::Up, SDL_CONTROLLER_BUTTON_DPAD_UP);
    orKey(Key::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    orKey(Key::Space, SDL_CONTROLLER_BUTTON_A);
    orKey(Key::P, SDL_CONTROLLER_BUTTON_START);
  }

  if (!d.touch.report(state, drawable)) {
    state.pointerHeld = d.mouseHeld;
    state.pointerPosition = InputMapping::pointerFromWindow(d.mousePoint, w.pointSize(), drawable);
  }

  // The arrows, A/D and the stick tilt the screen as the sensor does; the one used last steers.
  Vec3 sensor(0);
  bool haveSensor = false;
  if (d.accelerometer) {
    float data[3] = {};
    if (SDL_SensorGetData(d.accelerometer, data, 3) == 0) {
      // The orientation is asked for on each poll because the device can be turned while the game
      // runs.
      sensor = InputMapping::accelerationFromSensor({data[0], data[1], data[2]},
                                                    rotationOf(SDL_GetDisplayOrientation(0)));
      haveSensor = true;
    }
  }
  // Comes last because it reads the keys and the stick, including the d-pad presses merged in
  // above.
  d.steering.apply(state, haveSensor ? &sensor : nullptr);
}

}  // namespace contrail
