/*
 * Drives the scene chain of the game through a scripted input and fixed frames, and checks which
 * scene is current and when. Each test loads a starting scene at once with loadSceneNow, then lets
 * frames, LoadLevel or clicks move it on. Delays are read from the engine's clock, so the results
 * don't depend on how fast the machine runs. The fixture must register the scenes before a test
 * can look one up by name or index.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "content/Scenes.h"
#include "framework/InputX.h"
#include "framework/KesBaseLoadingScreen.h"
#include "framework/KesButton.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class SceneFlowTest : public EngineTest {
 protected:
  ScriptedInput input;

  // The input switch and the input backend are reached statically, not through the engine, so they
  // are set again before each test instead of relying on what ran earlier.
  void SetUp() override {
    InputX::isEnabled = true;
    registerScenes(engine);
    Input::system().setBackend(&input);
  }

  /// Runs frames until the current scene is no longer `from` (at most `limit` seconds) and
  /// returns the engine time at which the new scene was current.
  float timeToLeave(const std::string& from, float limit = 10) {
    // The limit is in engine seconds. When it runs out the function still returns normally with
    // `from` current, so callers check the scene name afterwards. If another scene is already
    // current, no frame runs.
    float end = engine.time() + limit;
    while (engine.currentSceneName() == from && engine.time() < end) engine.frame(kFrame);
    return engine.time();
  }
  bool showsText(const std::string& text) const {
    // The text must match exactly, and a label under an inactive parent doesn't count as shown.
    for (TextLabel* l : Registered<TextLabel>::all())
      if (l->text == text && l->sceneObject().activeInHierarchy()) return true;
    return false;
  }
};

TEST_F(SceneFlowTest, TheBuildListHasTheFiveScenesInTheirFixedPlaces) {
  ASSERT_EQ(engine.sceneCount(), 5);
  EXPECT_EQ(engine.sceneName(0), scenes::kLaunch);
  // The main screen is pinned relative to the splash, while the launch scene is pinned to 0, the
  // index the start-up test loads and an empty loading target ends at.
  EXPECT_EQ(engine.sceneIndex("MainScene"), engine.sceneIndex("KestrovaSplash_1") + 1);
  EXPECT_GE(engine.sceneIndex("LoadingScene"), 0);
  EXPECT_GE(engine.sceneIndex("Gamescene"), 0);
}

TEST_F(SceneFlowTest, StartUpGoesFromTheLaunchSceneThroughTheSplashToTheMainScreen) {
  engine.loadSceneNow(0);
  float splashAt = timeToLeave(scenes::kLaunch);
  EXPECT_EQ(engine.currentSceneName(), "KestrovaSplash_1");
  // A change of scene is only seen at a frame's end, hence the tolerance of two frames, about
  // 0.033 s.
  EXPECT_NEAR(splashAt, 0.5f, 2 * kFrame);
  EXPECT_TRUE(showsText("Kestrova"));
  ASSERT_NE(Camera::main(), nullptr);

  float mainAt = timeToLeave("KestrovaSplash_1");
  EXPECT_EQ(engine.currentSceneName(), "MainScene");
  // Subtracting splashAt measures the splash alone, without the half second of the launch scene.
  EXPECT_NEAR(mainAt - splashAt, 3.0f, 2 * kFrame);
  EXPECT_FALSE(showsText("Kestrova"));
  for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(SceneFlowTest, LoadLevelShowsTheLoadingSceneForHalfASecond) {
  engine.loadSceneNow(engine.sceneIndex("Gamescene"));
  KesBaseLoadingScreen::LoadLevel("MainScene");
  engine.frame(kFrame);
  ASSERT_EQ(engine.currentSceneName(), "LoadingScene");
  EXPECT_TRUE(showsText("Loading..."));
  float shownAt = engine.time();
  float leftAt = timeToLeave("LoadingScene");
  EXPECT_EQ(engine.currentSceneName(), "MainScene");
  EXPECT_NEAR(leftAt - shownAt, 0.5f, 2 * kFrame);

  // The target is kept: the loading scene opened on its own leads there again.
  engine.loadSceneNow(engine.sceneIndex("LoadingScene"));
  timeToLeave("LoadingScene");
  EXPECT_EQ(engine.currentSceneName(), "MainScene");

  // An empty target falls back to the launch scene, which starts the chain over.
  KesBaseLoadingScreen::LoadLevel("");
  engine.frame(kFrame);
  timeToLeave("LoadingScene");
  EXPECT_EQ(engine.currentBuildIndex(), 0);
}

TEST_F(SceneFlowTest, LeavingTheSplashEarlyDropsItsCallToOpenTheNextScene) {
  engine.loadSceneNow(engine.sceneIndex("KestrovaSplash_1"));
  engine.runSeconds(1.0f, kFrame);
  KesBaseLoadingScreen::LoadLevel("Gamescene");
  // The splash lasts 3 s and was left after 1 s, so a surviving call would fire about 2 s into
  // this wait, when the game scene is already up, and replace it.
  engine.runSeconds(4.0f, kFrame);
  EXPECT_EQ(engine.currentSceneName(), "Gamescene");
  for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(SceneFlowTest, ClickingPlayOnTheMainScreenReachesTheGameThroughTheLoadingScene) {
  engine.loadSceneNow(engine.sceneIndex("MainScene"));
  engine.runSeconds(1.1f, kFrame);  // the play button sizes its collider after a second
  SceneObject* play = engine.find("PlayButton");
  ASSERT_NE(play, nullptr);
  Vec3 at = Camera::main()->worldToScreenPoint(play->transform().position(), {1280, 720});
  // With the history emptied, the last entry checked below can only come from this click.
  Audio::clearHistory();
  input.pointer(true, {at.x, at.y});
  engine.frame(kFrame);
  input.pointer(false, {at.x, at.y});
  engine.frame(kFrame);
  ASSERT_FALSE(Audio::history().empty());
  EXPECT_EQ(Audio::history().back().clip, "BtnClick");
  EXPECT_EQ(engine.currentSceneName(), "LoadingScene");
  timeToLeave("LoadingScene");
  EXPECT_EQ(engine.currentSceneName(), "Gamescene");
}

TEST_F(SceneFlowTest, TheMainMenuButtonOfThePauseScreenLeavesARunAndEscapeQuitsFromThere) {
  engine.loadSceneNow(engine.sceneIndex("Gamescene"));
  engine.runSeconds(3.5f, kFrame);  // input is accepted after 3 s
  input.press(Key::Escape);
  engine.frame(kFrame);
  // Released here so that the press on the main screen further down is a new one.
  input.release(Key::Escape);
  EXPECT_EQ(engine.currentSceneName(), "Gamescene") << "Escape pauses a run";
  SceneObject* button = engine.find("MainMenuButton");
  ASSERT_NE(button, nullptr);
  Vec3 at = Camera::main()->worldToScreenPoint(button->transform().position(), {1280, 720});
  input.pointer(true, {at.x, at.y});
  engine.frame(kFrame);
  input.pointer(false, {at.x, at.y});
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_EQ(engine.currentSceneName(), "LoadingScene");
  timeToLeave("LoadingScene");
  EXPECT_EQ(engine.currentSceneName(), "MainScene");
  // Shows that the Escape which paused the run did not also ask to quit.
  EXPECT_FALSE(engine.quitRequested());
  engine.frame(kFrame);
  input.press(Key::Escape);
  engine.frame(kFrame);
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace contrail::testing
