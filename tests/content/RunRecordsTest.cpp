// A run's records as the player sees them: the game over records the run in a real settings
// file, shows the best score and "NEW BEST" when it was beaten, and after a restart the main
// screen shows the best, the run on the leaderboard and the goals' progress.
#include <gtest/gtest.h>

#include <string>

#include "ConfigFolder.h"
#include "GameSceneFixture.h"
#include "content/Scenes.h"
#include "ui/ORV_MainScreenUIController.h"
#include "ui/ORV_PlayerScoreData.h"

namespace contrail::testing {
namespace {

class RunRecordsTest : public GameSceneTest {
 protected:
  ConfigFolder config;
  std::string storedBefore;  // the settings file the run starts from

  void SetUp() override {
    config.write(storedBefore);
    config.restart();
    GameSceneTest::SetUp();
  }
  /// Flies a few seconds and into a wall; returns once the game over is up.
  void crash() {
    engine.runSeconds(6.0f, kFrame);
    obstacle(plane().position() + Vec3(0, 0, 40), {60, 60, 4});
    ASSERT_TRUE(runUntil([&] { return ORV_InGameUI::isGameOver; }, 10));
  }
  int score() { return static_cast<int>(player().totalDistance()) + 10 * player().totalKills(); }
  bool markShown() { return ui().go_newBestMark && ui().go_newBestMark->activeInHierarchy(); }
  bool tallyDone() { return ui().routineCount() == 1; }
  std::string labelText(const std::string& name) {
    SceneObject* o = engine.find(name);
    auto* l = o ? o->getComponent<TextLabel>() : nullptr;
    return l ? l->text : "<none>";
  }
};

TEST_F(RunRecordsTest, AFirstRunIsANewBestShownOnceTheTallyEndsAndTheMainScreenShowsItAfterARestart) {
  crash();
  const int s = score();
  ASSERT_GT(s, 0);
  EXPECT_FALSE(markShown()) << "not before the score has counted up";
  EXPECT_EQ(text(ui().go_bestText), "BEST " + std::to_string(s));
  EXPECT_TRUE(ui().newBest());
  ASSERT_TRUE(runUntil([&] { return tallyDone(); }, 25));
  EXPECT_TRUE(markShown());
  SettingsStore file = config.fresh();
  EXPECT_EQ(file.getInt("BestScore"), s);
  EXPECT_EQ(file.getInt("Board0Score"), s);
  EXPECT_EQ(file.getInt("Board0Date"), ORV_PlayerScoreData::today());
  EXPECT_EQ(file.getInt("RunsPlayed"), 1);

  // A new process opens on the main screen.
  config.restart();
  engine.loadSceneNow(engine.sceneIndex(scenes::kMain));
  engine.frame(kFrame);
  EXPECT_EQ(labelText("BestScore"), "BEST " + std::to_string(s));
  const std::string scoreColumn = labelText("Column1");
  EXPECT_EQ(scoreColumn.substr(0, scoreColumn.find('\n', 6) + 1), "SCORE\n" + std::to_string(s) + "\n");
  EXPECT_NE(labelText("Column4").find(ORV_PlayerScoreData::formatDate(ORV_PlayerScoreData::today())),
            std::string::npos);
  // The leaderboards button shows the board.
  auto* menu = engine.findObjectOfType<ORV_MainScreenUIController>();
  ASSERT_NE(menu, nullptr);
  engine.runSeconds(1.2f, kFrame);  // the buttons take their colliders
  menu->leaderBoardBtn->onPointerDown();
  menu->leaderBoardBtn->onPointerUp();
  menu->leaderBoardBtn->onClick();
  engine.runSeconds(1.2f, kFrame);
  EXPECT_EQ(menu->leaderGroup->localPosition(), ORV_MainScreenUIController::kShown);
  EXPECT_EQ(menu->mainGroup->localPosition(), ORV_MainScreenUIController::kAway);
}

class RunBelowTheBestTest : public RunRecordsTest {
 protected:
  RunBelowTheBestTest() {
    storedBefore = "BestScore=9000\nBoard0Score=9000\nBoard0Distance=8000\nBoard0Kills=100\nBoard0Date=20261201\n";
  }
};

TEST_F(RunBelowTheBestTest, ARunBelowTheBestShowsTheBestWithoutTheMarkAndRanksBelowIt) {
  crash();
  const int s = score();
  EXPECT_EQ(text(ui().go_bestText), "BEST 9000");
  EXPECT_FALSE(ui().newBest());
  tap({640, 200});  // the tally at once
  EXPECT_EQ(text(ui().go_scoreText), std::to_string(s));
  EXPECT_FALSE(markShown());
  engine.runSeconds(2.0f, kFrame);
  EXPECT_FALSE(markShown());
  SettingsStore file = config.fresh();
  EXPECT_EQ(file.getInt("BestScore"), 9000);
  EXPECT_EQ(file.getInt("Board0Score"), 9000);
  EXPECT_EQ(file.getInt("Board1Score"), s);
  // Another game over call of the same run records nothing more.
  ui().ShowGameOver();
  EXPECT_EQ(config.fresh().getInt("RunsPlayed"), 1);

  // Back on the main screen, the run just played stands out on the board (row 2 of 10).
  engine.loadSceneNow(engine.sceneIndex(scenes::kMain));
  engine.frame(kFrame);
  EXPECT_EQ(labelText("Latest1"), "\n\n" + std::to_string(s) + std::string(8, '\n'));
  EXPECT_EQ(labelText("Column1").substr(0, 12), "SCORE\n9000\n\n") << "its row left to the mark";
  // After a restart nothing is the latest.
  config.restart();
  engine.loadSceneNow(engine.sceneIndex(scenes::kMain));
  engine.frame(kFrame);
  EXPECT_EQ(engine.find("Latest1"), nullptr);
}

class RunAboveTheBestTest : public RunRecordsTest {
 protected:
  RunAboveTheBestTest() { storedBefore = "BestScore=0\nRunsPlayed=4\n"; }
};

TEST_F(RunAboveTheBestTest, ATapDuringTheTallyShowsTheMarkAtOnce) {
  crash();
  engine.runSeconds(1.2f, kFrame);
  ASSERT_FALSE(markShown());
  EXPECT_EQ(text(ui().go_goalsText), "");
  tap({640, 200});
  EXPECT_TRUE(markShown());
  EXPECT_EQ(text(ui().go_goalsText), "") << "no goal reached in this run";
  EXPECT_EQ(config.fresh().getInt("RunsPlayed"), 5);
}

TEST_F(RunAboveTheBestTest, SpaceShowsTheScoreAtOnceAndThenStartsANewGame) {
  crash();
  engine.runSeconds(1.2f, kFrame);
  pressKey(Key::Space);
  EXPECT_TRUE(markShown()) << "the final numbers at once";
  EXPECT_EQ(text(ui().go_scoreText), std::to_string(score()));
  EXPECT_EQ(engine.currentSceneName(), "Gamescene");
  pressKey(Key::Space);
  ASSERT_TRUE(runUntil([&] { return engine.currentSceneName() == "Gamescene" && !ORV_InGameUI::isGameOver; }, 3))
      << "a new run";
}

class TheTwentyFifthRunTest : public RunRecordsTest {
 protected:
  TheTwentyFifthRunTest() { storedBefore = "RunsPlayed=24\nTotalKills=0\n"; }
};

TEST_F(TheTwentyFifthRunTest, AGoalCompletedByTheRunIsNamedOnceTheTallyIsDone) {
  crash();
  EXPECT_EQ(text(ui().go_goalsText), "");
  ASSERT_TRUE(runUntil([&] { return tallyDone(); }, 25));
  EXPECT_EQ(text(ui().go_goalsText), "GOAL REACHED: VETERAN");
}

class TwoGoalsInOneRunTest : public RunRecordsTest {
 protected:
  TwoGoalsInOneRunTest() { storedBefore = "RunsPlayed=24\n"; }
};

TEST_F(TwoGoalsInOneRunTest, TwoGoalsAreCounted) {
  player().AddKill();  // an enemy down: FIRST KILL
  crash();
  tap({640, 200});
  EXPECT_EQ(text(ui().go_goalsText), "2 GOALS REACHED") << "VETERAN and FIRST KILL";
}

}  // namespace
}  // namespace contrail::testing
