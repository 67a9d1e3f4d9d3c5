/*
 * Keeps the record of runs in memory and mirrors it in a settings store. Load rebuilds it from the
 * stored integers and drops or repairs bad rows; RecordRun then updates bests, totals and board
 * together and writes everything back through Store. board_ must stay sorted by falling score,
 * because RecordRun finds the place of a new run by binary search. The goals hold no state of
 * their own and are worked out from the bests and totals on request.
 */
#include "ui/ORV_PlayerScoreData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

#include "platform/settings/SettingsStore.h"

namespace contrail {

namespace {
std::string rowKey(int i, const char* field) { return "Board" + std::to_string(i) + field; }

// A stored count: present and not negative, else 0.
int count(const SettingsStore& store, const char* key) { return std::max(store.getInt(key, 0), 0); }

// The test comes before the addition because signed overflow is undefined. It needs b to be 0 or
// more, or INT_MAX - b would itself overflow; RecordRun passes clamped kills or 1.
int saturatingAdd(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }
}  // namespace

// The returned reference is good until ResetForNewProcess destroys the record; the next call then
// loads a new one.
ORV_PlayerScoreData& ORV_PlayerScoreData::getCurrent() {
  if (!current) {
    current = std::make_unique<ORV_PlayerScoreData>();
    current->Load(SettingsStore::shared());
  }
  return *current;
}

bool ORV_PlayerScoreData::validDate(int d) {
  int y = d / 10000, m = d / 100 % 100, day = d % 100;
  if (y < 2000 || y > 9999 || m < 1 || m > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // For 20240229 the year is a leap year and the limit is 29, so it passes; for 20230229 the limit
  // is 28 and it fails. The month was checked above, which keeps the index within kDays.
  return day <= (m == 2 && !leap ? 28 : kDays[m - 1]);
}

std::string ORV_PlayerScoreData::formatDate(int d) {
  if (!validDate(d)) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100);
  return text;
}

int ORV_PlayerScoreData::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 126, 11 and 23 give 20261223.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

void ORV_PlayerScoreData::Load(const SettingsStore& store) {
  bestScore_ = count(store, "BestScore");
  bestDistance_ = count(store, "BestDistance");
  bestKills_ = count(store, "BestKills");
  totalKills_ = count(store, "TotalKills");
  runsPlayed_ = count(store, "RunsPlayed");
  board_.clear();
  latestRank_ = -1;
  for (int i = 0; i < kBoardSize; ++i) {
    const std::string keys[] = {rowKey(i, "Score"), rowKey(i, "Distance"), rowKey(i, "Kills"), rowKey(i, "Date")};
    // An incomplete row is skipped without ending the loop, so later rows close the gap: stored
    // rows 0 and 2 become board places 0 and 1.
    if (!std::all_of(std::begin(keys), std::end(keys), [&](const std::string& k) { return store.hasKey(k); })) continue;
    RunRecord r{store.getInt(keys[0]), store.getInt(keys[1]), store.getInt(keys[2]), store.getInt(keys[3])};
    if (r.score < 0 || r.distance < 0 || r.kills < 0) continue;
    if (!validDate(r.date)) r.date = 0;  // the run still counts; its day shows as unknown
    board_.push_back(r);
  }
  // A hand-edited file may hold the rows in any order; the best of them is at least the best.
  std::stable_sort(board_.begin(), board_.end(), [](const RunRecord& a, const RunRecord& b) { return a.score > b.score; });
  // Distance and kills are compared over all rows, since the longest or deadliest run need not be
  // the one with the top score.
  for (const RunRecord& r : board_) {
    bestScore_ = std::max(bestScore_, r.score);
    bestDistance_ = std::max(bestDistance_, r.distance);
    bestKills_ = std::max(bestKills_, r.kills);
  }
}

void ORV_PlayerScoreData::Store(SettingsStore& store) const {
  store.setInt("BestScore", bestScore_);
  store.setInt("BestDistance", bestDistance_);
  store.setInt("BestKills", bestKills_);
  store.setInt("TotalKills", totalKills_);
  store.setInt("RunsPlayed", runsPlayed_);
  for (int i = 0; i < kBoardSize; ++i) {
    const char* fields[] = {"Score", "Distance", "Kills", "Date"};
    if (i >= static_cast<int>(board_.size())) {
      // Rows past the end are deleted so that leftovers of a longer board cannot come back at the
      // next Load.
      for (const char* f : fields) store.deleteKey(rowKey(i, f));
      continue;
    }
    const RunRecord& r = board_[static_cast<size_t>(i)];
    store.setInt(rowKey(i, "Score"), r.score);
    store.setInt(rowKey(i, "Distance"), r.distance);
    store.setInt(rowKey(i, "Kills"), r.kills);
    store.setInt(rowKey(i, "Date"), r.date);
  }
}

bool ORV_PlayerScoreData::RecordRun(const RunRecord& run) { return RecordRun(run, SettingsStore::shared()); }

bool ORV_PlayerScoreData::RecordRun(const RunRecord& raw, SettingsStore& store) {
  RunRecord run{std::max(raw.score, 0), std::max(raw.distance, 0), std::max(raw.kills, 0), raw.date};
  // This must be read before bestScore_ is raised, or it would always be false. Equalling the best
  // does not count as beating it.
  const bool beaten = run.score > bestScore_;
  bestScore_ = std::max(bestScore_, run.score);
  bestDistance_ = std::max(bestDistance_, run.distance);
  bestKills_ = std::max(bestKills_, run.kills);
  totalKills_ = saturatingAdd(totalKills_, run.kills);
  runsPlayed_ = saturatingAdd(runsPlayed_, 1);
  // A new run ranks below an older one of the same score: the earlier holder keeps its place.
  auto at = std::upper_bound(board_.begin(), board_.end(), run,
                             [](const RunRecord& a, const RunRecord& b) { return a.score > b.score; });
  // The rank is taken before insert, which invalidates the iterator. With scores 900, 500, 500,
  // 300, a new 500 gets rank 3 and the 300 moves down to 4.
  latestRank_ = static_cast<int>(at - board_.begin());
  board_.insert(at, run);
  // On a full board a run that is not above the last row gets rank 10, is cut off again here, and
  // its rank becomes -1.
  if (board_.size() > kBoardSize) board_.resize(kBoardSize);
  if (latestRank_ >= kBoardSize) latestRank_ = -1;
  Store(store);
  store.save();
  return beaten;
}

std::vector<Achievement> ORV_PlayerScoreData::achievements() const {
  auto goal = [](const char* title, const char* text, int progress, int target) {
    // Capping keeps done() correct, as it asks for progress >= target: a best distance of 1340
    // shows as 1000 of 1000.
    return Achievement{title, text, std::min(progress, target), target};
  };
  return {
      goal("FIRST KILL", "Shoot down an\nenemy fighter", totalKills_, 1),
      goal("LONG HAUL", "Fly a distance\nof 1000", bestDistance_, 1000),
      goal("ACE", "Ten kills in\none run", bestKills_, 10),
      goal("HIGH SCORE", "Score 2000:\ndistance + 10 a kill", bestScore_, 2000),
      goal("VETERAN", "Fly 25 runs", runsPlayed_, 25),
  };
}

}  // namespace contrail
