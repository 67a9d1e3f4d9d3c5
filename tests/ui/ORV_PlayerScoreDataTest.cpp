// The player's records over a real settings file: the best score and the board of the ten best
// runs across a restart, hand-edited and damaged values, dates, and the goals' progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConfigFolder.h"
#include "platform/core/Log.h"
#include "ui/ORV_PlayerScoreData.h"

namespace contrail::testing {
namespace {

// The scores in board order, so one comparison checks both which runs are kept and how they rank.
std::vector<int> scores(const ORV_PlayerScoreData& d) {
  std::vector<int> out;
  for (const RunRecord& r : d.board()) out.push_back(r.score);
  return out;
}

TEST(ORV_PlayerScoreData, RunsRankBestFirstAndSurviveARestart) {
  ConfigFolder config;
  ORV_PlayerScoreData& d = ORV_PlayerScoreData::getCurrent();
  EXPECT_EQ(d.bestScore(), 0);
  EXPECT_TRUE(d.board().empty());
  // The fields are score, distance, kills and date. RecordRun returns whether the score is
  // strictly above the best so far, which starts at 0; a run that returns false is still recorded
  // and can take a place on the board.
  EXPECT_TRUE(d.RecordRun({300, 280, 2, 20261220})) << "a first run beats nothing";
  EXPECT_TRUE(d.RecordRun({500, 400, 10, 20261221}));
  EXPECT_FALSE(d.RecordRun({100, 100, 0, 20261222}));
  EXPECT_FALSE(d.RecordRun({500, 480, 2, 20261223})) << "equal is not beaten";
  EXPECT_FALSE(d.RecordRun({0, 0, 0, 20261223})) << "nothing beats a best of 0 by scoring 0 either";

  config.restart();
  const ORV_PlayerScoreData& after = ORV_PlayerScoreData::getCurrent();  // read from the file
  EXPECT_EQ(after.bestScore(), 500);
  EXPECT_EQ(scores(after), (std::vector<int>{500, 500, 300, 100, 0}));
  EXPECT_EQ(after.board()[0], (RunRecord{500, 400, 10, 20261221})) << "the earlier of a tie keeps its place";
  EXPECT_EQ(after.board()[1], (RunRecord{500, 480, 2, 20261223}));
  // Each record is kept on its own: the longest distance, 480, belongs to a different run from the
  // most kills, 10.
  EXPECT_EQ(after.bestDistance(), 480);
  EXPECT_EQ(after.bestKills(), 10);
  // 2 + 10 + 0 + 2 + 0, over all five runs.
  EXPECT_EQ(after.totalKills(), 14);
  EXPECT_EQ(after.runsPlayed(), 5);
  // Reads the saved keys directly. Rows are numbered from 0, so Board2 is the third place, the run
  // of 300.
  SettingsStore file = config.fresh();
  EXPECT_EQ(file.getInt("BestScore"), 500);
  EXPECT_EQ(file.getInt("Board2Score"), 300);
  EXPECT_EQ(file.getInt("Board2Date"), 20261220);
}

TEST(ORV_PlayerScoreData, TheBoardKeepsTheTenBestAndForgetsTheRest) {
  ConfigFolder config;
  ORV_PlayerScoreData& d = ORV_PlayerScoreData::getCurrent();
  // Twelve runs in mixed order, so the board has to insert, sort and drop: 20 and 10 fall off the
  // end.
  for (int s : {40, 10, 120, 70, 30, 90, 20, 110, 60, 50, 80, 100}) d.RecordRun({s, s, 0, 20261223});
  EXPECT_EQ(scores(d), (std::vector<int>{120, 110, 100, 90, 80, 70, 60, 50, 40, 30}));
  EXPECT_FALSE(d.RecordRun({5, 5, 0, 20261223}));
  EXPECT_EQ(d.board().back().score, 30) << "a run below the tenth does not rank";
  // The twelve runs above and this one: the count goes up even when the board does not change.
  EXPECT_EQ(d.runsPlayed(), 13) << "but it was played";
  SettingsStore file = config.fresh();
  EXPECT_TRUE(file.hasKey("Board9Score"));
  // Ten rows are numbered 0 to 9, so a key for row 10 would mean that a dropped run was saved.
  EXPECT_FALSE(file.hasKey("Board10Score"));
  const std::vector<int> before = scores(d);
  config.restart();
  EXPECT_EQ(scores(ORV_PlayerScoreData::getCurrent()), before);
}

// What the store hands back from a file someone edited: whatever can be right is kept, a row
// that cannot be is left out, and the next run writes a whole, ordered board again.
TEST(ORV_PlayerScoreData, HandEditedRowsKeepWhatCanBeRight) {
  ConfigFolder config;
  // `board` and `best` are what should be read from `file`. The best is the higher of BestScore
  // and the top of the board: in the second case the row of 70 is dropped, yet the stored 70 still
  // stands above the remaining 60.
  struct Case {
    const char* what;
    const char* file;
    std::vector<int> board;
    int best;
  } cases[] = {
      {"rows out of order are sorted",
       "Board0Score=10\nBoard0Distance=10\nBoard0Kills=0\nBoard0Date=20261201\n"
       "Board1Score=90\nBoard1Distance=50\nBoard1Kills=4\nBoard1Date=20261202\nBestScore=90\n",
       {90, 10}, 90},
      {"a row without its date is left out, the others kept",
       "Board0Score=70\nBoard0Distance=70\nBoard0Kills=0\n"
       "Board1Score=60\nBoard1Distance=60\nBoard1Kills=0\nBoard1Date=20261202\nBestScore=70\n",
       {60}, 70},
      {"a negative score or kills is no run",
       "Board0Score=-5\nBoard0Distance=1\nBoard0Kills=0\nBoard0Date=20261201\n"
       "Board1Score=8\nBoard1Distance=8\nBoard1Kills=-1\nBoard1Date=20261201\n",
       {}, 0},
      {"a gap in the numbering is no end",
       "Board3Score=40\nBoard3Distance=40\nBoard3Kills=0\nBoard3Date=20261201\n", {40}, 40},
      {"a best below the board's best is the board's", "BestScore=-7\n"
       "Board0Score=25\nBoard0Distance=25\nBoard0Kills=0\nBoard0Date=20261201\n", {25}, 25},
      {"a best above the board stands (the board may have been cleared)", "BestScore=900\n", {}, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An unrelated setting goes into each file, to see that saving the board does not lose it.
    config.write(std::string(c.file) + "SoundOff=1\n");
    config.restart();
    ORV_PlayerScoreData& d = ORV_PlayerScoreData::getCurrent();
    EXPECT_EQ(scores(d), c.board);
    EXPECT_EQ(d.bestScore(), c.best);
    // Makes the class save. A score of 1 is below every score kept in the cases, so this run
    // always comes last and the earlier rows keep their places.
    d.RecordRun({1, 1, 0, 20261223});
    SettingsStore file = config.fresh();
    EXPECT_EQ(file.getInt("SoundOff"), 1) << "other settings are kept";
    // The <= takes in the row just added: a board of {90, 10} has to be saved as rows 0, 1 and 2,
    // whatever numbers the rows had in the edited file.
    for (int i = 0; i <= static_cast<int>(c.board.size()); ++i)
      EXPECT_TRUE(file.hasKey("Board" + std::to_string(i) + "Date")) << "row " << i << " written whole";
    config.restart();
    // A second restart shows that the rewritten file reads back as the same board with the new run
    // at its end.
    std::vector<int> expected = c.board;
    expected.push_back(1);
    EXPECT_EQ(scores(ORV_PlayerScoreData::getCurrent()), expected);
  }
}

TEST(ORV_PlayerScoreData, ADateThatIsNoCalendarDayKeepsTheRunAndShowsAsUnknown) {
  ConfigFolder config;
  // There is no month 13. A row whose date is missing is dropped, but one whose date is merely
  // impossible stays, with its date set to 0.
  config.write("Board0Score=50\nBoard0Distance=50\nBoard0Kills=0\nBoard0Date=20261340\n");
  config.restart();
  const ORV_PlayerScoreData& d = ORV_PlayerScoreData::getCurrent();
  ASSERT_EQ(d.board().size(), 1u);
  EXPECT_EQ(d.board()[0].date, 0);
  // The leap days follow the Gregorian rule: 2024 has one and 2023 has not; 2000 has one because
  // it divides by 400, 2100 has none because it divides only by 100. April ends on the 30th. The
  // last day of 1999 is a real date, but too early to be accepted.
  struct Case {
    int date;
    const char* shown;
  } cases[] = {{20261223, "2026-12-23"}, {20240229, "2024-02-29"}, {20230229, "-"}, {20000229, "2000-02-29"},
               {21000229, "-"},          {20261231, "2026-12-31"}, {20260431, "-"}, {0, "-"},
               {19991231, "-"},          {-20261223, "-"}};
  for (const Case& c : cases) EXPECT_EQ(ORV_PlayerScoreData::formatDate(c.date), c.shown) << c.date;
  // The date the class makes itself has to pass its own check, or new runs would show as "-".
  EXPECT_TRUE(ORV_PlayerScoreData::validDate(ORV_PlayerScoreData::today()));
}

TEST(ORV_PlayerScoreData, GoalsShowTheirProgressUpToTheirTarget) {
  ConfigFolder config;
  ORV_PlayerScoreData& d = ORV_PlayerScoreData::getCurrent();
  // Asks for the goals again on each call, so every check sees the runs recorded up to then. The
  // returned Achievement is a copy.
  auto progress = [&](const std::string& title) {
    for (const Achievement& a : d.achievements())
      if (a.title == title) return a;
    ADD_FAILURE() << "no goal " << title;
    // ADD_FAILURE does not leave the lambda, so something has to be returned; the test is already
    // marked as failed.
    return Achievement{};
  };
  EXPECT_FALSE(progress("FIRST KILL").done());
  EXPECT_EQ(progress("LONG HAUL").progress, 0);
  d.RecordRun({650, 600, 5, 20261223});
  d.RecordRun({1300, 1200, 10, 20261223});
  EXPECT_TRUE(progress("FIRST KILL").done());
  // Fifteen kills have been made by now, but progress stops at the goal's target of 1.
  EXPECT_EQ(progress("FIRST KILL").progress, 1) << "never shown above the target";
  EXPECT_TRUE(progress("LONG HAUL").done());
  EXPECT_TRUE(progress("ACE").done());
  // The best single score, not the sum of 650 and 1300. The target is higher still, so the goal
  // stays open.
  EXPECT_EQ(progress("HIGH SCORE").progress, 1300);
  EXPECT_FALSE(progress("HIGH SCORE").done());
  // Counts the runs played, two so far.
  EXPECT_EQ(progress("VETERAN").progress, 2);
  config.restart();
  // Goals come in a fixed order, and index 3 is HIGH SCORE. Its progress has to come from the
  // saved records, since the restart comes in between.
  EXPECT_EQ(ORV_PlayerScoreData::getCurrent().achievements()[3].progress, 1300) << "remembered";
}

}  // namespace
}  // namespace contrail::testing
