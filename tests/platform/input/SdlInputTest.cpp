// The SDL input backend driven by real SDL events: SDL's dummy video driver runs with no display
// and takes events pushed into its queue, which SdlInput then drains as it would a device's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

// A window that only records what the input backend asks of it: a high-DPI screen of 1280 x 720
// pixels drawn for a window of 640 x 360 points.
class FakeWindow final : public Window {
 public:
  // Public members, so a test can resize the window between polls and read the counters back. Two
  // pixels a point on both axes: 1280 / 640 = 720 / 360 = 2.
  int drawableWidth = 1280, drawableHeight = 720;
  Vec2 points{640, 360};
  bool closed = false, isFullscreen = false;
  int refreshes = 0, fullscreenToggles = 0;

  void present() override {}
  // Counts the calls as well as keeping the flag, because two toggles in a row would leave the
  // flag as it started and only the count would show them.
  void setFullscreen(bool on) override {
    isFullscreen = on;
    ++fullscreenToggles;
  }
  bool fullscreen() const override { return isFullscreen; }
  bool closeRequested() const override { return closed; }
  void requestClose() override { closed = true; }
  Vec2 pointSize() const override { return points; }
  // Only counts. A test changes drawableWidth and drawableHeight itself before it pushes the size
  // event.
  void refreshSize() override { ++refreshes; }
  bool vsync() const override { return false; }
  bool makeCurrent() override { return false; }
  int width() const override { return drawableWidth; }
  int height() const override { return drawableHeight; }
  bool readPixels(std::vector<std::uint8_t>&) override { return false; }
  void finish() override {}
};

// The backend is built on window, so window is declared before input and outlives it. Tests push
// events with the static helpers, call poll() and read state; those that need the whole engine
// install input as the backend of Input::system() and run frames instead.
class SdlInputTest : public EngineTest {
 protected:
  FakeWindow window;
  std::unique_ptr<SdlInput> input;
  InputState state;

  // The hint has to be set before SDL_Init, which is where the video driver is chosen. If SDL
  // cannot start, the skip returns with input still null; gtest then leaves out the test body but
  // still runs TearDown, where resetting a null pointer does nothing.
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "SDL cannot start: " << SDL_GetError();
    input = std::make_unique<SdlInput>(window);
    // Drops whatever starting up has put in the queue, so that the first poll sees only what the
    // test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The backend goes first, while SDL is still running, since it may hold SDL handles that
  // SDL_Quit would pull from under it.
  void TearDown() override {
    input.reset();
    SDL_Quit();
  }

  // SDL_PushEvent returns 1 when the event is queued, 0 when it is filtered out and a negative
  // number on error. A failed ASSERT leaves only this helper, so the test itself runs on after
  // recording the failure.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Fills in the scancode but leaves the key symbol at zero, so these tests pass only if keys are
  // read by their position on the keyboard.
  static void key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    push(e);
  }
  // x and y are fractions of the window, from 0 to 1, with y running down from the top. On the
  // 1280 x 720 drawable, {0.25, 0.8} is the pixel {0.25 * 1280, (1 - 0.8) * 720} = {320, 144}.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  // x and y are window points from the top-left, not pixels. which tells the mice apart;
  // SDL_TOUCH_MOUSEID there marks an event SDL made up from a touch.
  static void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  static void mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  static void windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    push(e);
  }
  // One poll, as the engine runs it at the start of a frame.
  void poll() {
    // Both flags tell of one poll only, so they are cleared first and a true afterwards comes from
    // the poll below. The rest of state is kept, which lets held keys and the held pointer carry
    // over from poll to poll.
    state.pointerPressed = state.pointerReleased = false;
    input->poll(state);
  }
  // Allows a hundredth of a pixel, since fractions such as 0.8f have no exact float value and the
  // scaled result is slightly off.
  static void expectAt(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  }
};

TEST_F(SdlInputTest, ATouchIsThePointerFromPressToReleaseAtTheFingersPlace) {
  mouseMotion(600, 10);  // the mouse rests far from the finger
  poll();
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.8f);
  poll();
  EXPECT_TRUE(state.pointerPressed);
  EXPECT_TRUE(state.pointerHeld);
  expectAt(state.pointerPosition, {320, 144}, "pressed at the finger (pixels from the bottom-left)");
  finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  poll();
  EXPECT_FALSE(state.pointerPressed);
  expectAt(state.pointerPosition, {640, 360}, "follows the finger");
  // Lifts at a new place with no motion event before it, so the release position has to come from
  // the lift itself: {0.75 * 1280, 0.75 * 720} = {960, 540}.
  finger(SDL_FINGERUP, 7, 0.75f, 0.25f);
  poll();
  EXPECT_TRUE(state.pointerReleased);
  EXPECT_FALSE(state.pointerHeld);
  expectAt(state.pointerPosition, {960, 540}, "released where the finger lifted, not at the mouse");
  // The finger owns the pointer through the poll it lifts in, and the mouse gets it back one poll
  // later: {600 * 2, (360 - 10) * 2} = {1200, 700}.
  poll();
  expectAt(state.pointerPosition, {1200, 700}, "afterwards the mouse is the pointer again");
}

TEST_F(SdlInputTest, ATapWithinOnePollPressesAndReleasesAtTheFingerAndShowsItsTouchOverTwoFrames) {
  mouseMotion(600, 10);
  poll();
  finger(SDL_FINGERDOWN, 3, 0.1f, 0.9f);
  finger(SDL_FINGERUP, 3, 0.1f, 0.9f);
  poll();
  EXPECT_TRUE(state.pointerPressed);
  EXPECT_TRUE(state.pointerReleased);
  expectAt(state.pointerPosition, {128, 72}, "both at the finger");
  // A touch has one phase at a time, so a tap that begins and ends in one poll is spread out:
  // Began is reported now and Ended is held back for the next poll. The pointer needs no such
  // delay, as its press and release are separate flags.
  ASSERT_EQ(state.touches.size(), 1u);
  EXPECT_EQ(state.touches[0].phase, Touch::Phase::Began);
  poll();
  ASSERT_EQ(state.touches.size(), 1u);
  EXPECT_EQ(state.touches[0].phase, Touch::Phase::Ended);
  expectAt(state.touches[0].position, {128, 72}, "the touch ends where it was");
  poll();
  EXPECT_TRUE(state.touches.empty());
}

// Touches are listed in the order the fingers came down, so finger 1 is at index 0 and finger 2 at
// index 1 throughout.
TEST_F(SdlInputTest, TouchesKeepTheirPhasesAndOnlyTheFirstFingerIsThePointer) {
  finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  poll();
  finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f);
  finger(SDL_FINGERMOTION, 1, 0.4f, 0.5f);
  poll();
  ASSERT_EQ(state.touches.size(), 2u);
  EXPECT_EQ(state.touches[0].phase, Touch::Phase::Moved);
  EXPECT_EQ(state.touches[1].phase, Touch::Phase::Began);
  EXPECT_FALSE(state.pointerPressed) << "a second finger is no new press";
  expectAt(state.pointerPosition, {512, 360}, "the first finger leads");
  EXPECT_NE(state.touches[0].id, state.touches[1].id);
  // No event arrives before this poll, so a finger that moved in the last one must drop back to
  // Stationary by itself.
  poll();
  EXPECT_EQ(state.touches[0].phase, Touch::Phase::Stationary);
  finger(SDL_FINGERUP, 2, 0.9f, 0.1f);
  poll();
  EXPECT_FALSE(state.pointerReleased) << "lifting the second finger releases nothing";
  EXPECT_TRUE(state.pointerHeld);
  EXPECT_EQ(state.touches[1].phase, Touch::Phase::Ended);
  // An ended touch is listed for one poll, so that its end can be seen, and then removed.
  poll();
  EXPECT_EQ(state.touches.size(), 1u);
}

// A click at the point {100, 50} lands on the pixel {100 * 2, (360 - 50) * 2} = {200, 620}.
TEST_F(SdlInputTest, TheMouseIsThePointerInDrawablePixelsAndOnlyItsLeftButtonPresses) {
  mouseButton(true, 100, 50);
  poll();
  EXPECT_TRUE(state.pointerPressed);
  EXPECT_TRUE(state.pointerHeld);
  expectAt(state.pointerPosition, {200, 620}, "two pixels a point, from the bottom-left");
  mouseButton(false, 110, 50);
  poll();
  EXPECT_TRUE(state.pointerReleased);
  EXPECT_FALSE(state.pointerHeld);
  // Neither press may reach the pointer. If the one made from a touch did, a single finger would
  // press twice, once as a touch and once as a mouse.
  mouseButton(true, 10, 10, SDL_BUTTON_RIGHT);
  mouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // made from a touch: ignored
  poll();
  EXPECT_FALSE(state.pointerPressed);
  EXPECT_FALSE(state.pointerHeld);
  // A click within one poll is both a press and a release.
  mouseButton(true, 320, 180);
  mouseButton(false, 320, 180);
  poll();
  EXPECT_TRUE(state.pointerPressed);
  EXPECT_TRUE(state.pointerReleased);
  expectAt(state.pointerPosition, {640, 360}, "at the click");
}

TEST_F(SdlInputTest, KeysAreHeldAndAPressWithinOnePollCountsAsDownThenUp) {
  // From here engine.frame does the polling, and the results are read through Input instead of the
  // fixture's state.
  Input::system().setBackend(input.get());
  startEmptyScene();
  key(SDL_SCANCODE_A, true);
  engine.frame(kFrame);
  EXPECT_TRUE(Input::getKeyDown(Key::A));
  EXPECT_TRUE(Input::getKey(Key::A));
  key(SDL_SCANCODE_A, true, true);  // a repeat changes nothing
  engine.frame(kFrame);
  EXPECT_TRUE(Input::getKey(Key::A));
  EXPECT_FALSE(Input::getKeyDown(Key::A));
  key(SDL_SCANCODE_A, false);
  engine.frame(kFrame);
  EXPECT_TRUE(Input::getKeyUp(Key::A));

  // Space pressed and released between two frames.
  key(SDL_SCANCODE_SPACE, true);
  key(SDL_SCANCODE_SPACE, false);
  // Both events are waiting when this frame polls. The key must read as held now and released one
  // frame later; applying both at once would leave it up, and the press would be lost.
  engine.frame(kFrame);
  EXPECT_TRUE(Input::getKeyDown(Key::Space));
  EXPECT_TRUE(Input::getKey(Key::Space));
  engine.frame(kFrame);
  EXPECT_TRUE(Input::getKeyUp(Key::Space));
  EXPECT_FALSE(Input::getKey(Key::Space));
  engine.frame(kFrame);
  EXPECT_FALSE(Input::getKeyUp(Key::Space));

  key(SDL_SCANCODE_Q, true);  // a key the game has no use for
  engine.frame(kFrame);
  // An unmapped key must not set any entry, so every key below Key::Count is checked.
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(Input::getKey(static_cast<Key>(k)));
  // The fixture destroys input in TearDown, so the system has to let go of it before then.
  Input::system().setBackend(nullptr);
}

class ClickCounter : public SceneBehaviour {
 public:
  int clicks = 0;
  void onClick() override { ++clicks; }
};

TEST_F(SdlInputTest, AFingerTapClicksTheButtonUnderIt) {
  Input::system().setBackend(input.get());
  startEmptyScene();
  SceneObject& cam = SceneObject::create("Main Camera");
  cam.tag = "MainCamera";
  cam.addComponent<Camera>();
  // A button in the lower left of the view; the mouse rests at the top right.
  SceneObject& button = SceneObject::create("Button");
  // Puts the button 10 units along the ray through the pixel {320, 180}. A finger at {0.25, 0.75}
  // touches that same pixel: 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180.
  Vec3 at = cam.getComponent<Camera>()->screenPointToRay({320, 180}, {1280, 720}).at(10);
  button.transform().setPosition(at);
  button.addComponent<BoxCollider>().setSize({1, 1, 0.2f});
  auto& counter = button.addComponent<ClickCounter>();
  // The mouse rests at the pixel {1200, 700}, far from the button, so a click taken from the
  // mouse's place instead of the finger's would miss.
  mouseMotion(600, 10);
  engine.frame(kFrame);

  finger(SDL_FINGERDOWN, 5, 0.25f, 0.75f);
  engine.frame(kFrame);
  finger(SDL_FINGERUP, 5, 0.25f, 0.75f);
  engine.frame(kFrame);
  EXPECT_EQ(counter.clicks, 1) << "a press and a release in two frames";
  finger(SDL_FINGERDOWN, 6, 0.25f, 0.75f);
  // The finger slides 0.01 * 1280 = 12.8 pixels between press and lift, and the tap must still
  // count as a click.
  finger(SDL_FINGERUP, 6, 0.26f, 0.75f);
  engine.frame(kFrame);
  EXPECT_EQ(counter.clicks, 2) << "a tap shorter than a frame";
  // The tap's held-back Ended phase comes out in this frame and must not click a second time.
  engine.frame(kFrame);
  EXPECT_EQ(counter.clicks, 2);
  Input::system().setBackend(nullptr);
}

TEST_F(SdlInputTest, WindowEventsReachTheWindow) {
  key(SDL_SCANCODE_LEFT, true);
  mouseButton(true, 10, 10);
  poll();
  EXPECT_TRUE(state.keys[static_cast<size_t>(Key::Left)]);
  EXPECT_TRUE(state.pointerHeld);
  // No key-up or button-up follows, because those go to whichever window has the focus. The
  // backend has to let go of everything itself, or Left would stay held for good.
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // the releases happen elsewhere
  poll();
  EXPECT_FALSE(state.keys[static_cast<size_t>(Key::Left)]);
  EXPECT_FALSE(state.pointerHeld);

  // The pushed event carries no size, so the new one can only come from the window, after
  // refreshSize.
  window.drawableWidth = 720;
  window.drawableHeight = 1560;
  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  poll();
  EXPECT_EQ(window.refreshes, 1);
  EXPECT_EQ(state.screenWidth, 720);
  EXPECT_EQ(state.screenHeight, 1560);

  key(SDL_SCANCODE_F11, true);
  key(SDL_SCANCODE_F11, true, true);
  poll();
  EXPECT_EQ(window.fullscreenToggles, 1) << "one toggle a press, repeats ignored";
  EXPECT_TRUE(window.isFullscreen);

  EXPECT_FALSE(window.closed);
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  poll();
  EXPECT_TRUE(window.closed);
  // Cleared so that the second check proves SDL_QUIT by itself, apart from the window's own close
  // event.
  window.closed = false;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  poll();
  EXPECT_TRUE(window.closed);
}

TEST_F(SdlInputTest, AGamepadsStickSteersAndItsDpadIsTheArrowKeys) {
  // The virtual pad gets as many axes and buttons as a controller has, so the SDL_CONTROLLER_
  // constants can serve directly as its axis and button numbers.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr);
  poll();  // the device-added event opens the controller
  // Without a mapping SDL sees a plain joystick and the backend opens nothing. The virtual device
  // is closed and detached before skipping so that it is not left attached.
  if (input->controllerCount() == 0) {
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "SDL gives the virtual joystick no controller mapping";
  }
  EXPECT_EQ(state.stick.x, 0.0f);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // Values set on a virtual joystick take effect only at the next update, so this has to come
  // before the poll.
  SDL_JoystickUpdate();
  poll();
  EXPECT_NEAR(state.stick.x, 1.0f, 1e-3f) << "full right";
  EXPECT_NEAR(state.stick.y, 0.0f, 1e-3f);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  // SDL's y axis is negative upwards, so -32768 is the stick pushed fully up and must read as +1.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
  SDL_JoystickUpdate();
  poll();
  EXPECT_NEAR(state.stick.x, 0.0f, 1e-3f);
  EXPECT_NEAR(state.stick.y, 1.0f, 1e-3f) << "stick up is +y";
  EXPECT_TRUE(state.keys[static_cast<size_t>(Key::Left)]);
  EXPECT_FALSE(state.keys[static_cast<size_t>(Key::Right)]);

  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(index);
  poll();  // the device-removed event closes it
  EXPECT_EQ(input->controllerCount(), 0);
  EXPECT_EQ(state.stick, Vec2(0));
  EXPECT_FALSE(state.keys[static_cast<size_t>(Key::Left)]);
}

// Every way the game can be put aside reads as an interruption in the poll that sees it, and in
// that poll only.
TEST_F(SdlInputTest, LosingFocusMinimisingAndGoingToTheBackgroundInterruptForOnePoll) {
  poll();
  EXPECT_FALSE(state.interrupted);
  // windowEvent matters only for SDL_WINDOWEVENT; the two app events carry their meaning in type
  // and leave it 0.
  struct Case {
    const char* what;
    Uint32 type;
    Uint8 windowEvent;
  } cases[] = {{"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
               {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
               {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN},
               {"app will go to the background", SDL_APP_WILLENTERBACKGROUND, 0},
               {"app went to the background", SDL_APP_DIDENTERBACKGROUND, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pressed afresh for each case, since the interruption before has let the key go.
    key(SDL_SCANCODE_A, true);
    poll();
    ASSERT_TRUE(state.keys[static_cast<size_t>(Key::A)]);
    SDL_Event e{};
    e.type = c.type;
    e.window.event = c.windowEvent;
    push(e);
    poll();
    EXPECT_TRUE(state.interrupted);
    EXPECT_FALSE(state.keys[static_cast<size_t>(Key::A)]) << "a key held when the game was left is let go";
    poll();
    EXPECT_FALSE(state.interrupted) << "only the poll that saw it";
  }
  // These window events also arrive in normal play, and must not count as leaving the game.
  for (Uint8 harmless : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN,
                         SDL_WINDOWEVENT_MOVED}) {
    windowEvent(harmless);
    poll();
    EXPECT_FALSE(state.interrupted) << int(harmless);
  }
}

// Two pads, the second plugged in while the game runs: the stick of the pad used last steers,
// every pad's face button shoots (Space) and Start pauses (P), and unplugging either leaves the
// other working.
TEST_F(SdlInputTest, APadPluggedInMidRunSteersOnceUsedAndEveryPadsButtonsCount) {
  // Returns the device index, negative on failure, and hands back the opened joystick, null if
  // there is none.
  auto attach = [](SDL_Joystick** joystick) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    *joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    return index;
  };
  SDL_Joystick* first = nullptr;
  int firstIndex = attach(&first);
  if (firstIndex < 0 || !first) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  poll();
  if (input->controllerCount() == 0) {
    SDL_JoystickClose(first);
    SDL_JoystickDetachVirtual(firstIndex);
    GTEST_SKIP() << "SDL gives the virtual joystick no controller mapping";
  }
  // A device index is only a place in SDL's list and can shift when a pad is unplugged. The
  // instance id stays with the pad, so it is kept for finding the first one again at the end.
  const SDL_JoystickID firstId = SDL_JoystickInstanceID(first);
  auto setAxis = [](SDL_Joystick* j, int value) {
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
  };
  auto button = [](SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(j, b, down ? SDL_PRESSED : SDL_RELEASED);
    SDL_JoystickUpdate();
  };
  // The first pad stays at full left and the second will be held at full right, so the sign of
  // stick.x tells which one steers: -1 the first, +1 the second.
  setAxis(first, -32768);
  poll();
  EXPECT_NEAR(state.stick.x, -1.0f, 1e-3f) << "the first pad steers";

  // The second pad arrives in the middle of the run; the first one's stick stays pushed.
  SDL_Joystick* second = nullptr;
  int secondIndex = attach(&second);
  ASSERT_GE(secondIndex, 0) << SDL_GetError();
  ASSERT_NE(second, nullptr);
  poll();
  ASSERT_EQ(input->controllerCount(), 2) << "hot-plugged";
  setAxis(second, 32767);
  poll();
  EXPECT_NEAR(state.stick.x, 1.0f, 1e-3f) << "the pad used last steers";
  button(first, SDL_CONTROLLER_BUTTON_A, true);
  poll();
  EXPECT_TRUE(state.keys[static_cast<size_t>(Key::Space)]) << "the first pad's face button shoots";
  EXPECT_NEAR(state.stick.x, -1.0f, 1e-3f) << "pressing a button makes the first pad the one used last";
  button(first, SDL_CONTROLLER_BUTTON_A, false);
  // The first pad lets go of its button and the second presses one before the same poll. The
  // second acted last, so the stick must swing back to +1.
  button(second, SDL_CONTROLLER_BUTTON_START, true);
  poll();
  EXPECT_FALSE(state.keys[static_cast<size_t>(Key::Space)]);
  EXPECT_TRUE(state.keys[static_cast<size_t>(Key::P)]) << "Start pauses";
  EXPECT_NEAR(state.stick.x, 1.0f, 1e-3f);
  button(second, SDL_CONTROLLER_BUTTON_START, false);

  // Unplugging the pad that steers hands the stick back to the one left.
  SDL_JoystickClose(second);
  SDL_JoystickDetachVirtual(secondIndex);
  poll();
  EXPECT_EQ(input->controllerCount(), 1);
  EXPECT_NEAR(state.stick.x, -1.0f, 1e-3f) << "the pad left steers";
  EXPECT_FALSE(state.keys[static_cast<size_t>(Key::P)]);

  setAxis(first, 0);
  SDL_JoystickClose(first);
  // Looks up where the first pad stands in the list now, because detaching takes an index and
  // firstIndex dates from before the second pad came and went.
  int index = -1;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == firstId) index = i;
  SDL_JoystickDetachVirtual(index);
  poll();
  EXPECT_EQ(input->controllerCount(), 0);
  EXPECT_EQ(state.stick, Vec2(0));
}

}  // namespace
}  // namespace contrail::testing
