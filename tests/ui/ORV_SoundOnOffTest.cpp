// The sound switch over a real settings file in a folder of its own (XDG_CONFIG_HOME), as the
// game finds it; a restart is a new read of that file with the switch's statics forgotten.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ConfigFolder.h"
#include "EngineTest.h"
#include "app/RunContrail.h"
#include "content/Assets.h"
#include "content/scenes/ScreenKit.h"
#include "framework/InputX.h"
#include "framework/KesButton.h"
#include "platform/audio/Audio.h"
#include "platform/core/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "ui/ORV_SoundOnOff.h"

namespace contrail::testing {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60;

class ORV_SoundOnOffTest : public EngineTest {
 protected:
  ConfigFolder config;

  void SetUp() override {
    registerAssets();
    InputX::isEnabled = true;
    restart();
  }
  void TearDown() override { Audio::setListenerVolume(1); }

  /// What a process started now would read.
  std::optional<int> stored() const {
    SettingsStore fresh = config.fresh();
    if (!fresh.hasKey("SoundOff")) return std::nullopt;
    return fresh.getInt("SoundOff");
  }
  /// A new process: the stored data forgotten and read again from the folder, the engine's
  /// default volume, a new scene.
  void restart() {
    config.restart();
    Audio::setListenerVolume(1);
    static int scene = 0;
    std::string name = "Screen" + std::to_string(scene++);
    engine.addScene(name, [] {});
    engine.loadSceneNow(engine.sceneIndex(name));
  }
  KesButton& makeSwitch(Vec3 at = Vec3(0)) {
    KesButton& b = screen::makeSoundSwitch("SoundButton", at, 1.2f, {0.1f, 0.3f, 0.6f, 1}, {1, 0.5f, 0, 1});
    engine.frame(kFrame);  // begins
    return b;
  }
  static void click(KesButton& b) {
    b.onPointerDown();
    b.onPointerUp();
    b.onClick();
  }
  static const Texture* picture(KesButton& b) {
    auto* r = b.transform().find("SoundIcon")->sceneObject().getComponent<MeshRenderer>();
    return r->drawnMaterial()->mainTexture.get();
  }
  static const Texture* onPicture() { return Resources::load<Texture>("SoundOnIcon").get(); }
  static const Texture* offPicture() { return Resources::load<Texture>("SoundOffIcon").get(); }
};

TEST_F(ORV_SoundOnOffTest, FirstLaunchEverIsOnAndStoresIt) {
  ASSERT_FALSE(fs::exists(config.file()));
  KesButton& b = makeSwitch();
  EXPECT_TRUE(ORV_SoundOnOff::isSoundOn);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  EXPECT_EQ(picture(b), onPicture());
  EXPECT_EQ(stored(), 0);
  EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(ORV_SoundOnOffTest, OffStaysOffAcrossARestart) {
  KesButton& b = makeSwitch();
  click(b);
  EXPECT_FALSE(ORV_SoundOnOff::isSoundOn);
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
  EXPECT_EQ(picture(b), offPicture());
  EXPECT_EQ(stored(), 1);

  restart();
  // Until a switch begins, sound plays at the engine's default volume.
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  KesButton& again = makeSwitch();
  EXPECT_FALSE(ORV_SoundOnOff::isSoundOn);
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
  EXPECT_EQ(picture(again), offPicture());

  click(again);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  EXPECT_EQ(stored(), 0);
  restart();
  makeSwitch();
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
}

TEST_F(ORV_SoundOnOffTest, AnyStoredValueButZeroReadsAsOffAndIsRewrittenAsOne) {
  struct Case {
    const char* file;
    bool on;
  } cases[] = {{"SoundOff=0\n", true}, {"SoundOff=1\n", false}, {"SoundOff=5\n", false}, {"SoundOff=-1\n", false},
               {"Other=3\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    config.write(c.file);
    restart();
    KesButton& b = makeSwitch();
    EXPECT_EQ(ORV_SoundOnOff::isSoundOn, c.on);
    EXPECT_EQ(Audio::listenerVolume(), c.on ? 1.0f : 0.0f);
    EXPECT_EQ(picture(b), c.on ? onPicture() : offPicture());
    EXPECT_EQ(stored(), c.on ? 0 : 1);
  }
  EXPECT_EQ(config.fresh().getInt("Other"), 3);  // other keys are kept
}

TEST_F(ORV_SoundOnOffTest, ADamagedFileReadsAsSoundOnWithOneWarning) {
  config.write(std::string("\x7f\x45\x4c\x46\x02\x01\x00\x00 garbage\n=\n", 19));
  restart();
  log.clear();  // the lines of the read made by restart() are counted by the fresh read below
  SettingsStore::useFile(SettingsStore::defaultFile());
  int warnings = 0;
  for (const LogLine& l : log.lines()) warnings += l.level == LogLevel::Warning ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  KesButton& b = makeSwitch();
  EXPECT_TRUE(ORV_SoundOnOff::isSoundOn);
  EXPECT_EQ(Audio::listenerVolume(), 1.0f);
  EXPECT_EQ(picture(b), onPicture());
  click(b);  // the switch goes on working
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
  EXPECT_EQ(picture(b), offPicture());
}

TEST_F(ORV_SoundOnOffTest, TwoSwitchesShareTheChoiceAndTheIconMaterial) {
  KesButton& a = makeSwitch({-2, 0, 0});
  KesButton& b = makeSwitch({2, 0, 0});
  click(a);
  EXPECT_EQ(Audio::listenerVolume(), 0.0f);
  EXPECT_EQ(picture(a), offPicture());
  EXPECT_EQ(picture(b), offPicture());  // the same material asset
  click(b);
  EXPECT_TRUE(ORV_SoundOnOff::isSoundOn);
  EXPECT_EQ(stored(), 0);
}

TEST_F(ORV_SoundOnOffTest, AClickDuringAClosedGateChangesNothing) {
  KesButton& b = makeSwitch();
  InputX::isEnabled = false;
  click(b);
  InputX::isEnabled = true;
  EXPECT_TRUE(ORV_SoundOnOff::isSoundOn);
  EXPECT_EQ(stored(), 0);
}

// A real second process: the game started on the main screen with the folder above reads the
// stored choice at its switch's first begin and writes it back unchanged.
TEST_F(ORV_SoundOnOffTest, TheGameRestartedKeepsTheChoice) {
  click(makeSwitch());
  ASSERT_EQ(stored(), 1);
  const std::string env = "XDG_CONFIG_HOME=\"" + config.folder().string() + "\"";
  ASSERT_EQ(runContrail("--headless --scene MainScene --seconds 0.5", env).exitCode, 0);
  EXPECT_EQ(stored(), 1);

  fs::remove(config.file());
  ASSERT_EQ(runContrail("--headless --scene MainScene --seconds 0.5", env).exitCode, 0);
  EXPECT_EQ(stored(), 0);  // a first launch ever stores sound on
}

}  // namespace
}  // namespace contrail::testing
