// ORV_PlayerScoreData: what the game remembers of the player's runs — the best score, the local
// leaderboard of the ten best runs (score, distance, kills, date) and the totals the goals are
// measured by — kept in the settings store as integers.
//
// Lifecycle: getCurrent() reads the shared settings store on first use; RecordRun() adds a
// finished run (the game-over screen calls it once per run) and saves at once. Values that
// cannot be right (a negative score, a date that is no calendar day, a row that lacks a field)
// are left out when read, so a hand-edited file never shows nonsense; everything else is kept.
//
// Keys: "BestScore", "BestDistance", "BestKills", "TotalKills", "RunsPlayed", and per row i
// (0 best) "Board<i>Score", "Board<i>Distance", "Board<i>Kills", "Board<i>Date" (yyyymmdd).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace contrail {

class SettingsStore;

/// One finished run. `date` is yyyymmdd (local time); score = distance + 10 per kill.
struct RunRecord {
  int score = 0;
  int distance = 0;
  int kills = 0;
  int date = 0;
  bool operator==(const RunRecord&) const = default;
};

/// A goal with its progress toward `target` (progress never shows above it).
struct Achievement {
  std::string title;
  std::string text;
  int progress = 0;
  int target = 1;
  bool done() const { return progress >= target; }
};

class ORV_PlayerScoreData {
 public:
  static constexpr int kBoardSize = 10;

  /// The record of this process, read from SettingsStore::shared() on first use.
  static ORV_PlayerScoreData& getCurrent();
  /// Forgets the record as a new process would (tests of a restart).
  static void ResetForNewProcess() { current.reset(); }

  /// Reads the record out of `store`; what cannot be read stays at its default.
  void Load(const SettingsStore& store);
  /// Writes the record into `store` (without saving the file).
  void Store(SettingsStore& store) const;

  /// Adds a finished run to the totals and, when it ranks, to the board; saves the shared store.
  /// Returns whether it beat the best score (a first run with a score above 0 does).
  bool RecordRun(const RunRecord& run);
  /// As RecordRun, into `store` instead of the shared one (tests).
  bool RecordRun(const RunRecord& run, SettingsStore& store);

  int bestScore() const { return bestScore_; }
  int bestDistance() const { return bestDistance_; }
  int bestKills() const { return bestKills_; }
  int totalKills() const { return totalKills_; }
  int runsPlayed() const { return runsPlayed_; }
  /// The board, best first, at most kBoardSize rows.
  const std::vector<RunRecord>& board() const { return board_; }
  /// Where the run recorded last in this process stands on the board, or -1 (none recorded
  /// since start-up, or it did not rank).
  int latestRank() const { return latestRank_; }
  /// The goals and how far the player has come toward each.
  std::vector<Achievement> achievements() const;

  /// Today's date as yyyymmdd, local time.
  static int today();
  /// "2026-12-23" for 20261223; "-" for a date that is no calendar day.
  static std::string formatDate(int yyyymmdd);
  static bool validDate(int yyyymmdd);

 private:
  static inline std::unique_ptr<ORV_PlayerScoreData> current;
  int bestScore_ = 0, bestDistance_ = 0, bestKills_ = 0, totalKills_ = 0, runsPlayed_ = 0;
  std::vector<RunRecord> board_;
  int latestRank_ = -1;
};

}  // namespace contrail
