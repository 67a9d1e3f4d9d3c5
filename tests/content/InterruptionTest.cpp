// The run put aside and taken up again: losing focus (or being minimised, or sent to the
// background, which the backend reports the same way) opens the run's own pause screen and pauses
// the music; nothing resumes by itself; the player's resume brings the music back where it
// stopped and the sound as it was. And the run's other keys: P pauses and resumes, Space shoots,
// and the pause screen reaches the settings panel.
#include <gtest/gtest.h>

#include "ConfigFolder.h"
#include "GameSceneFixture.h"
#include "flight/ORV_BaseInput.h"
#include "flight/ORV_ControlSettings.h"
#include "flight/ORV_InputController.h"
#include "platform/audio/AudioSource.h"

namespace contrail::testing {
namespace {

class InterruptionTest : public GameSceneTest {
 protected:
  ConfigFolder config;

  void SetUp() override {
    engine.module<AudioSystem>();  // plays the music on awake, as the game does
    GameSceneTest::SetUp();
  }
  void interrupt() {
    input.next.interrupted = true;
    engine.frame(kFrame);
    input.next.interrupted = false;
  }
  AudioSource& music() { return *engine.find("_BgMusic")->getComponent<AudioSource>(); }
  void TearDown() override {
    Audio::setListenerVolume(1);
    GameSceneTest::TearDown();
  }
};

TEST_F(InterruptionTest, LosingFocusPausesTheRunAndItsMusicUntilThePlayerResumes) {
  for (float volume : {1.0f, 0.0f}) {  // the sound switch on, then off
    SCOPED_TRACE(volume);
    if (volume == 0.0f) SetUp();  // a second, fresh run
    Audio::setListenerVolume(volume);
    engine.runSeconds(4.0f, kFrame);
    ASSERT_TRUE(music().isPlaying());
    interrupt();
    EXPECT_TRUE(ORV_InGameUI::isPaused);
    EXPECT_TRUE(ui().pauseScreenGroup->activeInHierarchy()) << "the run's own pause screen";
    EXPECT_TRUE(music().isPaused());
    const float at = music().playbackTime();

    // Focus comes back; the game stays paused, gameplay stands still.
    const float z = plane().position().z;
    engine.runSeconds(3.0f, kFrame);
    EXPECT_TRUE(ORV_InGameUI::isPaused) << "nothing resumes without the player";
    EXPECT_TRUE(music().isPaused());
    EXPECT_EQ(plane().position().z, z);

    click("ResumeButton");
    EXPECT_FALSE(ORV_InGameUI::isPaused);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_NEAR(music().playbackTime(), at, 0.1f) << "from where it stopped";
    EXPECT_EQ(Audio::listenerVolume(), volume) << "the sound as it was";
    engine.runSeconds(0.5f, kFrame);
    EXPECT_GT(plane().position().z, z + 5);
  }
}

TEST_F(InterruptionTest, AnInterruptionPausesEvenBeforeSteeringIsAcceptedAndOverAPauseTheMusicToo) {
  engine.runSeconds(1.0f, kFrame);
  interrupt();
  EXPECT_TRUE(ORV_InGameUI::isPaused);
  pressKey(Key::P);
  EXPECT_FALSE(ORV_InGameUI::isPaused) << "P resumes";
  EXPECT_TRUE(music().isPlaying());

  // Paused by the player first, then the window loses focus: the music stops as well, and the
  // player's resume brings it back.
  engine.runSeconds(3.0f, kFrame);
  pressKey(Key::P);
  ASSERT_TRUE(ORV_InGameUI::isPaused);
  EXPECT_TRUE(music().isPlaying()) << "a pause of the player's own keeps the music";
  interrupt();
  EXPECT_TRUE(music().isPaused());
  pressKey(Key::P);
  EXPECT_FALSE(ORV_InGameUI::isPaused);
  EXPECT_TRUE(music().isPlaying());
}

TEST_F(InterruptionTest, AnInterruptionDuringTheGameOverChangesNothing) {
  engine.runSeconds(5.0f, kFrame);
  obstacle(plane().position() + Vec3(0, 0, 40), {60, 60, 4});
  ASSERT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 10));
  interrupt();
  EXPECT_FALSE(ORV_InGameUI::isPaused);
  EXPECT_FALSE(ui().pauseScreenGroup->activeInHierarchy());
  EXPECT_TRUE(ui().gameOverGroup->activeInHierarchy());
}

TEST_F(InterruptionTest, SpaceShootsAndThePauseScreenReachesTheSettings) {
  engine.runSeconds(3.5f, kFrame);
  const int shots = player().currentShotsAvailable;
  pressKey(Key::Space);
  EXPECT_EQ(player().currentShotsAvailable, shots - 1);
  EXPECT_GT(activeCopies("Bullet_1"), 0);

  pressKey(Key::Escape);
  ASSERT_TRUE(ORV_InGameUI::isPaused);
  engine.runSeconds(1.2f, kFrame);  // the buttons take their colliders
  click("SettingsButton");
  EXPECT_TRUE(ui().settingsGroup->activeInHierarchy());
  EXPECT_FALSE(ui().resumeBtn->sceneObject().activeInHierarchy()) << "the panel takes the buttons' place";
  EXPECT_EQ(text(ui().pauseTitleText), "SETTINGS");
  engine.runSeconds(1.2f, kFrame);
  click("SensitivityUpButton");
  click("SchemeButton");
  EXPECT_EQ(config.fresh().getInt("TiltSensitivity"), 6);
  EXPECT_EQ(config.fresh().getInt("ControlScheme"), 1);
  EXPECT_EQ(text(engine.find("SensitivityText")->getComponent<TextLabel>()), "6");
  click("SettingsBackButton");
  EXPECT_FALSE(ui().settingsGroup->activeInHierarchy());
  EXPECT_TRUE(ui().resumeBtn->sceneObject().activeInHierarchy());
  EXPECT_EQ(text(ui().pauseTitleText), "PAUSED");
  click("ResumeButton");
  engine.frame(kFrame);
  auto* controller = plane().sceneObject().getComponent<ORV_InputController>();
  ASSERT_NE(dynamic_cast<ORV_DesktopController*>(controller->source()), nullptr) << "the keys steer now";
  EXPECT_EQ(controller->source()->sensitivity, 6);
}

}  // namespace
}  // namespace contrail::testing
