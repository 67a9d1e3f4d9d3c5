/*
 * Runs the in-game HUD, the pause and settings screens and the game-over tally. onBegin wires the
 * buttons and sets the starting state; after that, button clicks and onFrame lead to Pause,
 * ShowSettings or a level load. ShowGameOver records the run, then starts AnimateScores, which
 * counts the totals up over many frames; a tap or confirm key cuts it short and writes the final
 * figures at once. isPaused and isGameOver decide which input counts, and tallyDone_ decides
 * whether a confirm key skips the tally or starts a new game.
 */
#include "ui/ORV_InGameUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flight/ORV_Player.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/KesBaseLoadingScreen.h"
#include "framework/InputX.h"
#include "framework/KesTime.h"
#include "platform/input/Input.h"
#include "ui/ORV_PlayerScoreData.h"

namespace contrail {

namespace {
// A label that is not set or is gone is passed over, so a screen may lack some of them; the button
// helpers below do the same.
void setText(const Ref<TextLabel>& label, const std::string& text) {
  if (TextLabel* l = label.get()) l->text = text;
}
void setText(const Ref<TextLabel>& label, int value) { setText(label, std::to_string(value)); }
void setShown(const Ref<KesButton>& button, bool shown) {
  if (KesButton* b = button.get()) b->sceneObject().setActive(shown);
}
void wire(const Ref<KesButton>& button, KesButton::OnClicked action) {
  if (KesButton* b = button.get()) b->onClicked = std::move(action);
}
// The run's totals, 0 without a player.
int wholeDistance() {
  ORV_Player* p = ORV_Player::Instance.get();
  return p ? static_cast<int>(p->totalDistance()) : 0;
}
float rawDistance() {
  ORV_Player* p = ORV_Player::Instance.get();
  return p ? p->totalDistance() : 0.0f;
}
int kills() {
  ORV_Player* p = ORV_Player::Instance.get();
  return p ? p->totalKills() : 0;
}
}  // namespace

void ORV_InGameUI::onBegin() {
  Instance = this;
  ManageBtnShown();
  ManageBtnsPause();
  ManageBtnsGameOver();
  SetDefaultData();
}

void ORV_InGameUI::ManageBtnShown() {
  isPaused = false;
  // The handlers capture a Ref and look it up on each click, so a click that comes after this
  // object is destroyed does nothing.
  Ref<ORV_InGameUI> self = this;
  wire(pauseBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->Pause(true);
  });
}

void ORV_InGameUI::ManageBtnsPause() {
  Pause(false);
  Ref<ORV_InGameUI> self = this;
  wire(resumeBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->Pause(false);
  });
  wire(newGameBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->ActionNewGame();
  });
  wire(mainMenuBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->ActionMainMenu();
  });
  wire(leaderBrdBtn, [] {});
  wire(achievementsBtns, [] {});
  wire(settingsBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->ShowSettings(true);
  });
  wire(settingsBackBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->ShowSettings(false);
  });
  ShowSettings(false);
}

void ORV_InGameUI::ShowSettings(bool show) {
  // The panel opens only over the pause screen. Hiding is let through at any time, because
  // Pause(false) calls it after isPaused has been cleared.
  if (show && !isPaused) return;
  if (SceneObject* g = settingsGroup.get()) g->setActive(show);
  setText(pauseTitleText, show ? "SETTINGS" : "PAUSED");
  // The pause screen's own buttons stand aside while the panel is over them.
  for (const Ref<KesButton>* b : {&resumeBtn, &newGameBtn, &mainMenuBtn, &settingsBtn}) setShown(*b, !show);
}

void ORV_InGameUI::Interrupted() {
  Pause(true);
  // Only music that was playing is marked as held, so that resuming does not start a track that
  // was already silent. A second interruption finds it paused and leaves the mark as it is.
  if (AudioSource* m = music.get(); m && m->isPlaying()) {
    m->pause();
    musicHeld_ = true;
  }
}

void ORV_InGameUI::ManageBtnsGameOver() {
  isGameOver = false;
  if (SceneObject* g = gameOverGroup.get()) g->setActive(false);
  Ref<ORV_InGameUI> self = this;
  wire(goNewGameBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->ActionNewGame();
  });
  wire(goMainMenuBtn, [self] {
    if (ORV_InGameUI* ui = self.get()) ui->ActionMainMenu();
  });
}

void ORV_InGameUI::SetDefaultData() {
  setText(distanceText, "0");
  setText(killsText, "0");
  if (Transform* gauge = killsStatus.get()) gauge->setLocalScale(Vec3(0, 1, 1));
  startRoutine(LerpWeaponStatus());
}

Routine ORV_InGameUI::LerpWeaponStatus() {
  while (true) {
    if (Transform* gauge = killsStatus.get()) {
      // Each frame covers a share of the gap that remains: 0.2 of it at 0.02 s. The clamp keeps a
      // frame longer than 0.1 s from overshooting the target.
      float t = std::clamp(Time::deltaTime() * 10.0f, 0.0f, 1.0f);
      Vec3 from = gauge->localScale();
      gauge->setLocalScale(from + (targetWeaponStatusScale - from) * t);
    }
    co_await WaitEndOfFrame{};
  }
}

void ORV_InGameUI::SetWeaponStatus(float val) {
  // Only the target changes here; LerpWeaponStatus moves the gauge toward it. A value of 1.4 fills
  // the gauge to 1.
  targetWeaponStatusScale = Vec3(std::clamp(val, 0.0f, 1.0f), 1, 1);
}

void ORV_InGameUI::SetDistanceData(int dist) { setText(distanceText, dist); }
void ORV_InGameUI::SetKillsData(int kills) { setText(killsText, kills); }

void ORV_InGameUI::Pause(bool pause) {
  if (pause == isPaused) return;
  // Blocks pausing after the run has ended. Resuming still passes, which ShowGameOver needs, as it
  // sets isGameOver before it calls Pause(false).
  if (pause && isGameOver) return;
  isPaused = pause;
  KesTimeManager& channels = KesTimeManager::Instance();
  channels.Prepare(3);
  float scale = pause ? 0.0f : 1.0f;
  channels[ORV_Time::Player].timeScale = scale;
  channels[ORV_Time::Other].timeScale = scale;
  setShown(pauseBtn, !pause);
  if (SceneObject* g = pauseScreenGroup.get()) g->setActive(pause);
  if (!pause) {
    // Closing the panel also brings back the pause screen's buttons and title, so the next pause
    // does not open on the settings.
    ShowSettings(false);
    if (AudioSource* m = music.get(); m && musicHeld_) m->play();
    musicHeld_ = false;
  }
}

void ORV_InGameUI::ActionNewGame() { KesBaseLoadingScreen::LoadLevel("Gamescene"); }
void ORV_InGameUI::ActionMainMenu() { KesBaseLoadingScreen::LoadLevel("MainScene"); }
void ORV_InGameUI::ActionLeaderBoards() {}
void ORV_InGameUI::ActionAcheivements() {}

void ORV_InGameUI::onDeactivated() {
  KesTimeManager& channels = KesTimeManager::Instance();
  // The channels belong to a shared manager, so this object puts them back to 1; if it were
  // switched off while paused, they would otherwise stay at 0. With fewer than three channels
  // there is nothing to restore.
  if (channels.Count() < 3) return;
  channels[ORV_Time::Player].timeScale = 1;
  channels[ORV_Time::Other].timeScale = 1;
}

// ---- game over -------------------------------------------------------------------------------

void ORV_InGameUI::ShowGameOver() {
  // A further call plays the tally again but does not record the run twice, and newBest_ and
  // goalsReached_ keep their first results.
  if (!runRecorded_) {
    runRecorded_ = true;
    // A distance of 1200 with 7 kills scores 1270.
    const int score = wholeDistance() + 10 * kills();
    ORV_PlayerScoreData& record = ORV_PlayerScoreData::getCurrent();
    // Copied before RecordRun, so that comparing the two lists index by index shows which goals
    // this run completed.
    const std::vector<Achievement> before = record.achievements();
    newBest_ = record.RecordRun({score, wholeDistance(), kills(), ORV_PlayerScoreData::today()});
    const std::vector<Achievement> after = record.achievements();
    // One goal by name; more by their number, to stay within the card (the board names them).
    std::string title;
    int reached = 0;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
      if (after[i].done() && !before[i].done()) {
        title = after[i].title;
        ++reached;
      }
    goalsReached_ = reached == 0   ? ""
                    : reached == 1 ? "GOAL REACHED: " + title
                                   : std::to_string(reached) + " GOALS REACHED";
    setText(go_bestText, "BEST " + std::to_string(record.bestScore()));
  }
  // The mark and the goals stay hidden until ShowNewBest, so they do not give away the result
  // while the figures are still counting.
  if (SceneObject* mark = go_newBestMark.get()) mark->setActive(false);
  setText(go_goalsText, "");
  tallyDone_ = false;
  isGameOver = true;
  Pause(false);
  if (SceneObject* g = gameOverGroup.get()) g->setActive(true);
  // Has to follow Pause(false), which shows this button again when it ends a pause.
  setShown(pauseBtn, false);
  invoke(&ORV_InGameUI::PatchCamera, 1.0f);
  startRoutine(AnimateScores());
}

void ORV_InGameUI::PatchCamera() {
  ORV_Player* player = ORV_Player::Instance.get();
  SmoothFollowVantor* follow = player ? player->smoothFollow.get() : nullptr;
  if (!follow) return;
  follow->distance = 141.07f;
  follow->height = 168.7f;
}

// Gives the amount to count per frame so that the tally lasts about maxWait seconds at most,
// judged by the current frame time. For 1100 at 0.02 s a frame, p is 22 and 22 / 5 rounds up to 5,
// which takes 220 frames or 4.4 s. Small totals count by 1.
int ORV_InGameUI::GetSteps(int dist, float maxWait) {
  float p = Time::deltaTime() * static_cast<float>(dist);
  if (p < 1 || p <= maxWait) return 1;
  return static_cast<int>(std::ceil(p / maxWait));
}

Routine ORV_InGameUI::AnimateScores() {
  setText(go_scoreText, "0");
  setText(go_distanceText, "0");
  setText(go_killsText, "0");
  setText(go_ScoreSrcText, "");
  co_await WaitSeconds{1.0f};

  // Kills move from the HUD to the game-over screen.
  const int totalKills = kills();
  int target = totalKills;
  if (target > 0) {
    const int steps = GetSteps(totalKills, 5);
    do {
      target = std::max(target - steps, 0);
      setText(go_killsText, totalKills - target);
      setText(killsText, target);
      co_await WaitEndOfFrame{};
    } while (target > 0);
  }
  co_await WaitSeconds{0.5f};

  // The distance moves from the HUD to the game-over screen.
  const int distance = wholeDistance();
  target = distance;
  if (target > 0) {
    const int steps = GetSteps(target, 5);
    do {
      // For 1100 in steps of 5, the first frame shows 5 here and 1095 on the HUD; the two add up
      // to the whole distance in each frame. The max stops the last step at 0.
      target = std::max(target - steps, 0);
      setText(go_distanceText, distance - target);
      setText(distanceText, target);
      co_await WaitEndOfFrame{};
    } while (target > 0);
  }

  // The distance counts into the score.
  target = 0;
  setText(go_ScoreSrcText, "Distance..");
  if (rawDistance() > 0) {
    const int steps = GetSteps(distance, 5);
    while (target < distance) {
      target = std::min(target + steps, distance);
      setText(go_scoreText, target);
      co_await WaitEndOfFrame{};
    }
  }
  co_await WaitSeconds{0.5f};

  // Then the bonus of 10 per kill.
  const int killBonus = totalKills * 10;
  target = 0;
  setText(go_ScoreSrcText, "Kills Bonus..");
  if (killBonus > 0) {
    const int steps = GetSteps(killBonus, 5);
    while (target < killBonus) {
      target = std::min(target + steps, killBonus);
      // The bonus counts on from the distance: 1200 with 7 kills runs up to 1270, matching the
      // recorded score.
      setText(go_scoreText, target + distance);
      co_await WaitEndOfFrame{};
    }
  }
  co_await WaitSeconds{0.5f};
  setText(go_ScoreSrcText, "");
  tallyDone_ = true;
  ShowNewBest();
}

void ORV_InGameUI::ShowNewBest() {
  if (SceneObject* mark = go_newBestMark.get()) mark->setActive(newBest_);
  setText(go_goalsText, goalsReached_);
}

void ORV_InGameUI::onFrame() {
  // Tested first and returned from, so a P press in the same frame cannot undo the pause.
  if (Input::interrupted() && !isGameOver) {
    Interrupted();
    return;
  }
  if (Input::getKeyDown(Key::P)) {  // P, or a pad's Start, pauses and resumes
    Pause(!isPaused);
    return;
  }
  if (!isGameOver) return;
  // Return or Space (a pad's A): the first press shows the score at once, as a tap does; the
  // next one starts a new game.
  const bool confirm = InputX::GetKeyDown(Key::Return) || InputX::GetKeyDown(Key::Space);
  // Stands before the skip below, which sets tallyDone_, so one press cannot both finish the tally
  // and start a new game.
  if (confirm && tallyDone_) {
    ActionNewGame();
    return;
  }
  if (!Input::pointerDown() && !confirm) return;
  // AnimateScores has to stop first, or it would write its partial figures over the final ones in
  // a later frame.
  stopAllRoutines();
  tallyDone_ = true;
  ShowNewBest();
  setText(go_distanceText, wholeDistance());
  setText(go_killsText, kills());
  setText(go_scoreText, wholeDistance() + 10 * kills());
  setText(go_ScoreSrcText, "");
}

}  // namespace contrail
