// What devices report, turned into the engine's input: keys, pointer pixels, sticks, tilt.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "platform/input/Input.h"
#include "platform/input/InputMapping.h"

namespace contrail::testing {
namespace {

using namespace InputMapping;

TEST(InputMapping, KeyPositionsMapToTheGamesKeysAndOthersToNone) {
  struct Case {
    int scancode;  // USB HID usage
    Key key;
  };
  for (Case c : {Case{4, Key::A}, Case{7, Key::D}, Case{22, Key::S}, Case{26, Key::W}, Case{19, Key::P},
                 Case{41, Key::Escape}, Case{44, Key::Space}, Case{40, Key::Return}, Case{88, Key::Return},
                 Case{42, Key::Backspace}, Case{43, Key::Tab}, Case{68, Key::F11}, Case{79, Key::Right},
                 Case{80, Key::Left}, Case{81, Key::Down}, Case{82, Key::Up}, Case{228, Key::RightControl},
                 Case{5, Key::Count}, Case{224, Key::Count}, Case{0, Key::Count}, Case{-1, Key::Count}})
    EXPECT_EQ(keyFromScancode(c.scancode), c.key) << "scancode " << c.scancode;
}

TEST(InputMapping, PointerIsInDrawablePixelsFromTheBottomLeft) {
  struct Case {
    Vec2 point, window, drawable, expected;
  };
  for (Case c : {Case{{0, 0}, {1280, 720}, {1280, 720}, {0, 720}},          // top-left corner
                 Case{{1280, 720}, {1280, 720}, {1280, 720}, {1280, 0}},    // bottom-right
                 Case{{100, 700}, {1280, 720}, {1280, 720}, {100, 20}},
                 Case{{100, 700}, {1280, 720}, {2560, 1440}, {200, 40}}}) {  // high-DPI: two pixels a point
    Vec2 p = pointerFromWindow(c.point, c.window, c.drawable);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
  }
  Vec2 t = pointerFromTouch({0.25f, 0.8f}, {1000, 500});
  EXPECT_FLOAT_EQ(t.x, 250);
  EXPECT_FLOAT_EQ(t.y, 100);
}

TEST(InputMapping, StickHasADeadZoneYUpAndFullTravelAtTheEdge) {
  struct Case {
    int x, y;
    Vec2 expected;
  };
  for (Case c : {Case{0, 0, {0, 0}}, Case{3000, -3000, {0, 0}},  // resting noise inside the dead zone
                 Case{32767, 0, {1, 0}}, Case{-32768, 0, {-1, 0}}, Case{0, -32768, {0, 1}},
                 Case{0, 32767, {0, -1}}}) {
    Vec2 s = stickFromAxes(c.x, c.y);
    EXPECT_NEAR(s.x, c.expected.x, 1e-4f) << c.x << "," << c.y;
    EXPECT_NEAR(s.y, c.expected.y, 1e-4f) << c.x << "," << c.y;
  }
  // Just outside the dead zone the stick reads close to zero, not a jump to 0.15.
  EXPECT_LT(stickFromAxes(static_cast<int>(0.16f * 32767), 0).x, 0.02f);
  EXPECT_NEAR(stickFromAxes(static_cast<int>(0.575f * 32767), 0).x, 0.5f, 0.01f);
}

TEST(InputMapping, AccelerationIsThePullInScreenAxesWhateverTheDisplayRotation) {
  const float g = kStandardGravity;
  // The sensor reads the push that holds the device: +g away from the ground.
  const Vec3 flatFaceUp{0, 0, g}, upright{0, g, 0}, rightSideUp{g, 0, 0}, leftSideUp{-g, 0, 0},
      upsideDown{0, -g, 0};
  struct Case {
    const char* what;
    Vec3 reading;
    DisplayRotation rotation;
    Vec3 expected;
  };
  for (Case c : {Case{"flat", flatFaceUp, DisplayRotation::None, {0, 0, -1}},
                 Case{"flat, landscape", flatFaceUp, DisplayRotation::Quarter, {0, 0, -1}},
                 Case{"portrait", upright, DisplayRotation::None, {0, -1, 0}},
                 Case{"landscape, right side up", rightSideUp, DisplayRotation::Quarter, {0, -1, 0}},
                 Case{"landscape, left side up", leftSideUp, DisplayRotation::ThreeQuarters, {0, -1, 0}},
                 Case{"portrait upside down", upsideDown, DisplayRotation::Half, {0, -1, 0}},
                 // Held in landscape and tipped to the screen's right: the pull goes to +x.
                 Case{"landscape, tipped right", {g * 0.8f, g * 0.6f, 0}, DisplayRotation::Quarter, {0.6f, -0.8f, 0}}}) {
    Vec3 a = accelerationFromSensor(c.reading, c.rotation);
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << c.what;
    EXPECT_NEAR(a.z, c.expected.z, 1e-5f) << c.what;
  }
}

using ScriptedInputTest = EngineTest;

TEST_F(ScriptedInputTest, KeysArePressedHeldAndReleasedFrameByFrame) {
  ScriptedInput input;
  Input::system().setBackend(&input);
  input.press(Key::Right);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(Input::getKey(Key::Right));
  EXPECT_TRUE(Input::getKeyDown(Key::Right));
  engine.frame(1.0f / 60);
  EXPECT_TRUE(Input::getKey(Key::Right));
  EXPECT_FALSE(Input::getKeyDown(Key::Right)) << "down only in its first frame";
  input.release(Key::Right);
  engine.frame(1.0f / 60);
  EXPECT_FALSE(Input::getKey(Key::Right));
  EXPECT_TRUE(Input::getKeyUp(Key::Right));
  engine.frame(1.0f / 60);
  EXPECT_FALSE(Input::getKeyUp(Key::Right));

  // A tap shorter than a frame is still a press and a release.
  input.next.pointerPressed = input.next.pointerReleased = true;
  input.next.pointerPosition = {10, 20};
  engine.frame(1.0f / 60);
  EXPECT_TRUE(Input::pointerDown());
  EXPECT_TRUE(Input::pointerUp());
  EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
  Input::system().setBackend(nullptr);
}

}  // namespace
TEST(InputMapping, ArrowsADAndTheStickLeanTheScreenLikeATiltAndLevelWhenLetGo) {
  struct Case {
    Key key;
    float stick;
    float x;  // expected acceleration x, units of gravity
  };
  for (Case c : {Case{Key::Right, 0, kStandInTilt}, Case{Key::D, 0, kStandInTilt}, Case{Key::Left, 0, -kStandInTilt},
                 Case{Key::A, 0, -kStandInTilt}, Case{Key::Count, 0.5f, 0.5f * kStandInTilt},
                 Case{Key::Right, 1, kStandInTilt}, Case{Key::Count, 0, 0}}) {
    InputState s;
    if (c.key != Key::Count) s.keys[static_cast<size_t>(c.key)] = true;
    s.stick.x = c.stick;
    Vec3 a = tiltStandIn(s);
    EXPECT_FLOAT_EQ(a.x, c.x) << static_cast<int>(c.key) << " " << c.stick;
    EXPECT_NEAR(glm::length(a), 1.0f, 1e-5f) << "one gravity, as a sensor reads";
  }
  // The game's tilt source at its default sensitivity of 5 reads a key as full steering.
  EXPECT_GE(kStandInTilt * 5, 1.0f);
}

// The device used last steers. Each step is one poll: what is held, where the sensor reads, and
// which device steers afterwards with the x of the acceleration reported.
TEST(SteeringChoice, TheDeviceUsedLastSteersAndARestingPhoneNeverFightsThePadOrTheKeys) {
  struct Step {
    const char* what;
    bool right;        // Right arrow held
    float stickX;      // the pad's stick
    float sensorX;     // the sensor's x, units of gravity
    SteeringDevice steers;
    float x;           // acceleration x reported
  };
  const float k = kStandInTilt;
  const Step steps[] = {
      {"the phone steers from the start", false, 0, 0.05f, SteeringDevice::Sensor, 0.05f},
      {"tilting it steers", false, 0, 0.20f, SteeringDevice::Sensor, 0.20f},
      {"a key takes over from the tilted phone", true, 0, 0.20f, SteeringDevice::Keys, k},
      {"let go, the keys still steer: level", false, 0, 0.22f, SteeringDevice::Keys, 0},
      {"the phone's small sway does not take over", false, 0, 0.12f, SteeringDevice::Keys, 0},
      {"the pad's stick takes over", false, -1, 0.12f, SteeringDevice::Pad, -k},
      {"a key pressed while the stick is held takes over", true, -1, 0.12f, SteeringDevice::Keys, k},
      {"the key let go while the stick is still held: the stick", false, -1, 0.12f, SteeringDevice::Pad, -k},
      {"stick let go: level, the pad still steers", false, 0, 0.12f, SteeringDevice::Pad, 0},
      {"tilting the phone well away takes over", false, 0, 0.30f, SteeringDevice::Sensor, 0.30f},
      {"and it steers back through level", false, 0, -0.1f, SteeringDevice::Sensor, -0.1f},
  };
  SteeringChoice choice;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    InputState state;
    state.keys[static_cast<size_t>(Key::Right)] = s.right;
    state.stick = {s.stickX, 0};
    Vec3 sensor(s.sensorX, 0, -std::sqrt(1 - s.sensorX * s.sensorX));
    EXPECT_EQ(choice.update(state, &sensor), s.steers);
    EXPECT_NEAR(choice.acceleration(state, &sensor).x, s.x, 1e-6f);
  }
}

TEST(SteeringChoice, WithoutASensorTheKeysAndTheStickTakeTurns) {
  SteeringChoice choice;
  InputState state;
  EXPECT_EQ(choice.update(state, nullptr), SteeringDevice::None);
  EXPECT_NEAR(choice.acceleration(state, nullptr).x, 0, 1e-6f);
  state.stick = {0.5f, 0};
  EXPECT_EQ(choice.update(state, nullptr), SteeringDevice::Pad);
  EXPECT_NEAR(choice.acceleration(state, nullptr).x, 0.5f * kStandInTilt, 1e-6f);
  state.keys[static_cast<size_t>(Key::A)] = true;  // A leans left against the stick's right
  EXPECT_EQ(choice.update(state, nullptr), SteeringDevice::Keys);
  EXPECT_NEAR(choice.acceleration(state, nullptr).x, -kStandInTilt, 1e-6f) << "the keys alone, not their sum";
  state.keys[static_cast<size_t>(Key::A)] = false;
  EXPECT_EQ(choice.update(state, nullptr), SteeringDevice::Pad);
}

}  // namespace contrail::testing
