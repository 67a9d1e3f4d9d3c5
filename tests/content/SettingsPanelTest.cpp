// The settings panel of the main screen over a real settings file: the settings button brings
// it in like the other panels, its buttons change and remember the choices, and the labels show
// them, also after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConfigFolder.h"
#include "EngineTest.h"
#include "content/Scenes.h"
#include "flight/ORV_ControlSettings.h"
#include "framework/InputX.h"
#include "framework/KesButton.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "ui/ORV_MainScreenUIController.h"
#include "ui/ORV_SoundOnOff.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class SettingsPanelTest : public EngineTest {
 protected:
  ConfigFolder config;
  ScriptedInput input;
  ORV_MainScreenUIController* menu = nullptr;

  void SetUp() override {
    InputX::isEnabled = true;
    registerScenes(engine);
    Input::system().setBackend(&input);
    open();
  }
  void TearDown() override {
    Input::system().setBackend(nullptr);
    Audio::setListenerVolume(1);
  }
  void open() {
    engine.loadSceneNow(engine.sceneIndex(scenes::kMain));
    engine.frame(kFrame);
    menu = engine.findObjectOfType<ORV_MainScreenUIController>();
    ASSERT_NE(menu, nullptr);
    engine.runSeconds(1.2f, kFrame);
  }
  void click(const std::string& name) {
    SceneObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* b = o->getComponent<KesButton>();
    ASSERT_NE(b, nullptr) << name;
    b->onPointerDown();
    b->onPointerUp();
    b->onClick();
    engine.frame(kFrame);
  }
  std::string text(const std::string& name) { return engine.find(name)->getComponent<TextLabel>()->text; }
  std::string caption(const std::string& button) {
    return engine.find(button)->transform().find("Caption")->sceneObject().getComponent<TextLabel>()->text;
  }
};

TEST_F(SettingsPanelTest, TheSettingsButtonSlidesThePanelInAndItsChoicesAreRemembered) {
  click("SettingsButton");
  engine.runSeconds(1.1f, kFrame);
  EXPECT_EQ(menu->settingsGroup->localPosition(), ORV_MainScreenUIController::kShown);
  EXPECT_EQ(menu->mainGroup->localPosition(), ORV_MainScreenUIController::kAway);
  EXPECT_EQ(text("SensitivityText"), "5");
  EXPECT_EQ(caption("SchemeButton"), "CONTROLS: TILT");

  click("SensitivityDownButton");
  click("SensitivityDownButton");
  EXPECT_EQ(text("SensitivityText"), "3");
  click("SchemeButton");
  EXPECT_EQ(caption("SchemeButton"), "CONTROLS: KEYS");
  // The phone held at 15 degrees is level from now on; without a sensor, level is level.
  input.next.tiltFromSensor = true;
  input.next.acceleration = {std::sin(15 * math::kDegToRad), 0, -std::cos(15 * math::kDegToRad)};
  engine.frame(kFrame);
  click("CalibrateButton");
  EXPECT_EQ(text("CalibrationText"), "+15.0");
  click("SettingsSoundButton");
  EXPECT_EQ(Audio::listenerVolume(), 0.0f) << "the panel's own sound switch";

  SettingsStore file = config.fresh();
  EXPECT_EQ(file.getInt("TiltSensitivity"), 3);
  EXPECT_EQ(file.getInt("ControlScheme"), 1);
  EXPECT_EQ(file.getInt("TiltNeutral"), 150);
  EXPECT_EQ(file.getInt("SoundOff"), 1);

  config.restart();
  input.next = InputState{};
  open();
  EXPECT_EQ(text("SensitivityText"), "3");
  EXPECT_EQ(caption("SchemeButton"), "CONTROLS: KEYS");
  EXPECT_EQ(text("CalibrationText"), "+15.0");
  EXPECT_FALSE(ORV_SoundOnOff::isSoundOn);
  click("SettingsButton");
  engine.runSeconds(1.1f, kFrame);
  click("CalibrateButton");
  EXPECT_EQ(text("CalibrationText"), "+0.0") << "no sensor: level again";

  click("SettingsBackButton");
  engine.runSeconds(1.1f, kFrame);
  EXPECT_EQ(menu->mainGroup->localPosition(), ORV_MainScreenUIController::kShown);
  EXPECT_EQ(menu->settingsGroup->localPosition(), ORV_MainScreenUIController::kAway);
}

// A pad alone can start a run: its A button is Space, which is BACK on a panel and PLAY on the
// menu (Return too).
TEST_F(SettingsPanelTest, SpaceGoesBackFromAPanelAndPlaysFromTheMenu) {
  click("SettingsButton");
  engine.runSeconds(1.1f, kFrame);
  input.press(Key::Space);
  engine.frame(kFrame);
  input.release(Key::Space);
  engine.runSeconds(1.1f, kFrame);
  EXPECT_EQ(menu->mainGroup->localPosition(), ORV_MainScreenUIController::kShown);
  EXPECT_EQ(engine.currentSceneName(), "MainScene");
  input.press(Key::Return);
  engine.frame(kFrame);
  input.release(Key::Return);
  engine.runSeconds(0.5f, kFrame);
  EXPECT_NE(engine.currentSceneName(), "MainScene") << "on the way to the run";
}

}  // namespace
}  // namespace contrail::testing
