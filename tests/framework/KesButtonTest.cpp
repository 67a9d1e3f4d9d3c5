/*
 * Presses real buttons through a scripted pointer and checks their tint, click sound, callback,
 * input gate and late collider. The fixture sets up a camera, a shared plate material and a click
 * counter; pointer() projects a button to the screen, sets the pointer there and runs one frame,
 * so a press and its release take separate frames. Colours are read from what is drawn, and sounds
 * from the audio history. The gate in InputX is static, so the fixture opens it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineTest.h"
#include "content/Assets.h"
#include "content/models/Primitives.h"
#include "framework/InputX.h"
#include "framework/KesButton.h"
#include "platform/audio/Audio.h"
#include "platform/core/Resources.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;
const ColorRGBA kPlate{0.2f, 0.4f, 0.8f, 1};
const ColorRGBA kPressed{1.0f, 0.6f, 0.0f, 1};
const ColorRGBA kCaption = ColorRGBA::white();

class KesButtonTest : public EngineTest {
 protected:
  ScriptedInput input;
  Camera* camera = nullptr;
  // Shared by the plates of all buttons here, so a tint written to the asset itself would show on
  // the others.
  MaterialPtr plate = std::make_shared<Material>();
  int clicks = 0;

  void SetUp() override {
    startEmptyScene();
    registerAssets();
    InputX::isEnabled = true;
    // clickSounds() counts over the whole history, so sounds from an earlier test must be gone.
    Audio::clearHistory();
    Input::system().setBackend(&input);
    SceneObject& cam = SceneObject::create("camera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.addComponent<Camera>();
    plate->color = kPlate;
  }
  // A test that fails or ends with the gate closed would otherwise block input in the tests after
  // it.
  void TearDown() override { InputX::isEnabled = true; }

  // A button as the screens place one: a "ButtonBG" plate drawn with a shared material, a
  // caption, and (unless told otherwise) a collider of its own.
  KesButton& button(KesButton::Mode mode, Vec3 at = Vec3(0), bool withCollider = true) {
    SceneObject& o = SceneObject::create("Btn");
    o.transform().setPosition(at);
    SceneObject& bg = SceneObject::createChild(o, "ButtonBG");
    models::MeshBuilder mesh;
    mesh.box(Vec3(0), {2, 1, 0.2f}, ColorRGBA::white());
    auto& r = bg.addComponent<MeshRenderer>();
    r.mesh = mesh.build();
    r.setSharedMaterial(plate);
    SceneObject& caption = SceneObject::createChild(o, "Caption");
    caption.addComponent<TextLabel>().color = kCaption;
    if (withCollider) o.addComponent<BoxCollider>().setSize({2, 1, 0.2f});
    KesButton& b = o.addComponent<KesButton>();
    b.mode = mode;
    b.activeColor = kPressed;
    b.onClicked = [this] { ++clicks; };
    return b;
  }
  // Reads the material actually drawn, which is where a button's own tinted copy shows up; the
  // shared asset keeps its colour.
  static ColorRGBA plateOf(KesButton& b) {
    return b.transform().find("ButtonBG")->sceneObject().getComponent<MeshRenderer>()->drawnMaterial()->color;
  }
  static ColorRGBA captionOf(KesButton& b) {
    return b.transform().find("Caption")->sceneObject().getComponent<TextLabel>()->color;
  }
  // Sets the pointer and runs one frame, so the button has already reacted on return. A null
  // button aims at an empty corner of the screen.
  void pointer(bool held, const KesButton* over) {
    Vec2 at{3, 3};  // nothing there
    if (over) {
      Vec3 s = camera->worldToScreenPoint(over->transform().position(), {1280, 720});
      at = {s.x, s.y};
    }
    input.pointer(held, at);
    engine.frame(kFrame);
  }
  void click(const KesButton& b) {
    pointer(true, &b);
    pointer(false, &b);
  }
  // Counts a click only as a one-shot of this clip at the origin and at full volume, so a sound
  // played in another way makes the tests fail.
  int clickSounds() const {
    int n = 0;
    for (const AudioEvent& e : Audio::history())
      n += e.kind == AudioEvent::Kind::OneShot && e.clip == "BtnClick" && e.position == Vec3(0) && e.volume == 1;
    return n;
  }
  void wait(float seconds) { engine.runSeconds(seconds, kFrame); }
};

// The default tolerance is tight enough that a blend must have finished, not merely come close.
void expectColor(ColorRGBA actual, ColorRGBA expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST_F(KesButtonTest, PressTintsTheButtonsOwnPlateAndReleaseBringsItBack) {
  KesButton& b = button(KesButton::Mode::BGColor);
  KesButton& other = button(KesButton::Mode::BGColor, {5, 0, 0});
  wait(0.1f);
  pointer(true, &b);
  // 0.25 s outlasts the tint, while the 0.05 s used for the early release further down stops
  // partway.
  wait(0.25f);
  expectColor(plateOf(b), kPressed);
  expectColor(plateOf(other), kPlate);  // the same material asset, its own copy untouched
  expectColor(plate->color, kPlate);
  expectColor(captionOf(b), kCaption);
  pointer(false, &b);
  wait(0.25f);
  expectColor(plateOf(b), kPlate);
  EXPECT_EQ(clicks, 1);
}

TEST_F(KesButtonTest, TextModeTintsTheCaption) {
  KesButton& b = button(KesButton::Mode::Text);
  wait(0.1f);
  pointer(true, &b);
  wait(0.25f);
  expectColor(captionOf(b), kPressed);
  expectColor(plateOf(b), kPlate);
  pointer(false, &b);
  wait(0.25f);
  expectColor(captionOf(b), kCaption);
}

TEST_F(KesButtonTest, ScaleAndNoneModesClickWithoutChangingColour) {
  for (auto mode : {KesButton::Mode::Scale, KesButton::Mode::None}) {
    SCOPED_TRACE(static_cast<int>(mode));
    KesButton& b = button(mode);
    wait(0.1f);
    pointer(true, &b);
    wait(0.25f);
    expectColor(plateOf(b), kPlate);
    expectColor(captionOf(b), kCaption);
    // The history keeps growing across both modes, so the sound is checked as a difference, while
    // the click counter is simply reset.
    int before = clickSounds();
    clicks = 0;
    pointer(false, &b);
    EXPECT_EQ(clickSounds(), before + 1);
    EXPECT_EQ(clicks, 1);
    // Both buttons stand at the origin, so the first has to go before the next mode is tried.
    destroyNow(b.sceneObject());
  }
}

TEST_F(KesButtonTest, TheClickSoundStartsBeforeTheCallback) {
  KesButton& b = button(KesButton::Mode::BGColor);
  // -1 tells a callback that did not run apart from one that ran before the sound, which would
  // leave 0.
  int soundsSeenByCallback = -1;
  b.onClicked = [&] { soundsSeenByCallback = clickSounds(); };
  wait(0.1f);
  click(b);
  EXPECT_EQ(soundsSeenByCallback, 1);
}

TEST_F(KesButtonTest, AClosedGateDropsPressAndClickButNotTheRelease) {
  KesButton& b = button(KesButton::Mode::BGColor);
  wait(0.1f);
  InputX::isEnabled = false;
  pointer(true, &b);
  wait(0.25f);
  expectColor(plateOf(b), kPlate);  // no tint

  // Tinted while the gate was open, released while it is closed: no sound or callback, but the
  // plate goes back.
  pointer(false, &b);
  // Reopened after the pointer is up, so the next press is a fresh one and not the tail of the
  // dropped one.
  InputX::isEnabled = true;
  pointer(true, &b);
  wait(0.25f);
  InputX::isEnabled = false;
  pointer(false, &b);
  wait(0.25f);
  expectColor(plateOf(b), kPlate);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(clickSounds(), 0);

  // The gate is still closed here, so the tint, click and sound below come from this flag alone.
  b.callEvenInputXDisabled = true;
  pointer(true, &b);
  wait(0.25f);
  expectColor(plateOf(b), kPressed);
  pointer(false, &b);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickSounds(), 1);
}

TEST_F(KesButtonTest, AnEarlyReleaseBlendsBackFromThePartlyTintedColour) {
  KesButton& b = button(KesButton::Mode::BGColor);
  wait(0.1f);
  pointer(true, &b);
  wait(0.05f);
  ColorRGBA partial = plateOf(b);
  // Red rises from 0.2 to 1.0 on a press; the margins of 0.05 make sure the release comes truly in
  // between.
  EXPECT_GT(partial.r, kPlate.r + 0.05f);
  EXPECT_LT(partial.r, kPressed.r - 0.05f);
  pointer(false, &b);
  engine.frame(kFrame);
  // Heading back from where it was, never by way of the pressed colour.
  float r = plateOf(b).r;
  // A blend that started from the pressed colour would put red above the partial value in its
  // first frame.
  EXPECT_LT(r, partial.r);
  EXPECT_GT(r, kPlate.r);
  wait(0.25f);
  expectColor(plateOf(b), kPlate);
}

TEST_F(KesButtonTest, ReactivatedWhilePressedItShowsItsNormalColourAtOnce) {
  KesButton& b = button(KesButton::Mode::BGColor);
  wait(0.1f);
  pointer(true, &b);
  wait(0.25f);
  b.sceneObject().setActive(false);
  // The release happens while the button is inactive, so it cannot be what restores the plate.
  pointer(false, &b);
  b.sceneObject().setActive(true);
  // Checked with no frame run since the activation: the colour has to be reset by activating, not
  // by a blend.
  expectColor(plateOf(b), kPlate);
}

TEST_F(KesButtonTest, TheClickSoundIsLoadedOnceAndKeptAcrossScenes) {
  const SoundClipPtr& first = KesButton::btnClick();
  ASSERT_TRUE(first);
  SoundClip* clip = first.get();
  engine.addScene("Other", [] {});
  engine.loadSceneNow(engine.sceneIndex("Other"));
  // With the first scene gone, a clip that nothing held on to would be dropped here.
  Resources::unloadUnusedAssets();
  EXPECT_EQ(KesButton::btnClick().get(), clip);
  EXPECT_EQ(Resources::load<SoundClip>("BtnClick").get(), clip);
}

TEST_F(KesButtonTest, DelayColliderGivesAButtonWithoutOneABoxAfterASecond) {
  KesButton& bare = button(KesButton::Mode::BGColor, Vec3(0), false);
  bare.transform().setLocalScale({2, 2, 1});
  // The plate's mesh is 2 x 1 x 0.2: drawn at (4, 2, 0.2), plus a local scale of 1 x 0.5 x 2.5
  // on the plate itself: (4, 1, 0.5) in the world.
  bare.transform().find("ButtonBG")->setLocalScale({1, 0.5f, 2.5f});
  KesButton& placed = button(KesButton::Mode::BGColor, {5, 0, 0});
  // The count is taken before the delay runs out, to show later that a button with its own
  // collider gains no second one.
  size_t placedComponents = placed.sceneObject().components().size();

  // 0.9 s and the two frames of the click stay under the one-second delay; the further 0.2 s
  // carries the time past it.
  wait(0.9f);
  click(bare);
  EXPECT_EQ(clicks, 0);  // not clickable yet
  EXPECT_EQ(bare.sceneObject().getComponent<Collider>(), nullptr);
  wait(0.2f);
  auto* box = bare.sceneObject().getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The box is measured in the button's own units, so the world size (4, 1, 0.5) is divided by the
  // button's scale (2, 2, 1), giving (2, 0.5, 0.5).
  EXPECT_NEAR(box->size().x, 2, 1e-4f);
  EXPECT_NEAR(box->size().y, 0.5f, 1e-4f);
  EXPECT_NEAR(box->size().z, 0.5f, 1e-4f);
  EXPECT_EQ(box->center, Vec3(0));
  click(bare);
  EXPECT_EQ(clicks, 1);

  EXPECT_EQ(placed.sceneObject().components().size(), placedComponents);
  EXPECT_EQ(placed.sceneObject().getComponent<BoxCollider>()->size(), Vec3(2, 1, 0.2f));
}

TEST_F(KesButtonTest, TheGateAnswersNothingPressedWhileClosed) {
  input.press(Key::W);
  engine.frame(kFrame);
  EXPECT_TRUE(InputX::GetKey(Key::W));
  EXPECT_TRUE(InputX::GetKeyDown(Key::W));
  InputX::isEnabled = false;
  // No frame runs between closing the gate and asking, so the answer depends on the gate at the
  // moment of the call, not at the start of the frame.
  EXPECT_FALSE(InputX::GetKey(Key::W));
  EXPECT_FALSE(InputX::GetKeyDown(Key::W));
  engine.frame(kFrame);
  EXPECT_FALSE(InputX::GetKey(Key::W));
  InputX::isEnabled = true;
  engine.frame(kFrame);
  EXPECT_TRUE(InputX::GetKey(Key::W));  // still held: true again at once
  // Reopening the gate on a held key must not look like a new press.
  EXPECT_FALSE(InputX::GetKeyDown(Key::W));
  input.release(Key::W);
  engine.frame(kFrame);
  EXPECT_TRUE(InputX::GetKeyUp(Key::W));

  input.pointer(true, {1, 1});
  engine.frame(kFrame);
  EXPECT_TRUE(InputX::GetMouseButtonDown(0));
  // The scripted pointer acts as button 0, so the other button stays up.
  EXPECT_FALSE(InputX::GetMouseButtonDown(1));
  InputX::isEnabled = false;
  EXPECT_FALSE(InputX::GetMouseButtonDown(0));
}


TEST_F(KesButtonTest, ACallbackMayReplaceItselfWhileItRuns) {
  KesButton& b = button(KesButton::Mode::None);
  // Held by the test as well as by the closure, so the count can still be read after the closure
  // is replaced.
  auto counter = std::make_shared<int>(0);
  b.onClicked = [&b, counter, this] {
    b.onClicked = [this] { clicks += 100; };  // destroys the closure that is running
    ++*counter;                               // ... which must still be readable here
    ++clicks;
  };
  wait(0.1f);
  click(b);
  EXPECT_EQ(*counter, 1);
  // The replacement made during the first click must not run in that same click.
  EXPECT_EQ(clicks, 1);
  wait(0.3f);
  click(b);
  // 1 from the first callback plus 100 from its replacement.
  EXPECT_EQ(clicks, 101);
}


TEST_F(KesButtonTest, DelayColliderCoversThePlateOfAButtonInAScaledPanel) {
  SceneObject& panel = SceneObject::create("Panel");
  panel.transform().setLocalScale(Vec3(0.5f));
  KesButton& b = button(KesButton::Mode::None, Vec3(0), false);
  b.transform().setParent(&panel.transform(), false);
  // Past the one-second delay after which the collider is added.
  wait(1.1f);
  auto* box = b.sceneObject().getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The panel halves what is drawn to 1 x 0.5, but the box shares that scale, so its own size has
  // to be 1 / 0.5 = 2 wide; using the world size as it is would cover half the plate.
  EXPECT_NEAR(box->size().x, 2, 1e-4f);  // the plate's own 2 x 1 x 0.2
  EXPECT_NEAR(box->size().y, 1, 1e-4f);
  click(b);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace contrail::testing
