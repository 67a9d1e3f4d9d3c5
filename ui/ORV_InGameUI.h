// ORV_InGameUI: the one screen behaviour of the game scene — the HUD during a run (distance,
// kills, the weapon gauge), the pause button and pause screen, and the game-over screen with
// its score tally.
//
// Lifecycle: onBegin makes it the Instance, clears isPaused and isGameOver, wires the buttons,
// hides the game-over group and resets the HUD. Pausing sets time channels 0 and 2 to 0, so
// gameplay stands still while everything on engine time (this screen, buttons, delayed calls,
// the chase camera) goes on; leaving the scene (onDeactivated) sets them back to 1.
// ShowGameOver is called 3 s after a crash; it runs the tally (kills, then distance, move from
// the HUD into the game-over labels; then the score counts up by the distance and 10 per kill);
// a press of the primary pointer (or Return, Space, a pad's A) shows the final numbers at once,
// and once they stand, Return, Space or a pad's A starts a new game.
// The game over records the run (ORV_PlayerScoreData::RecordRun), shows the best score, and
// once the tally is done (or at the tap) the "NEW BEST" mark when the run beat it and the goals it
// completed.
// Interruptions (the window loses focus, is minimised, the app goes to the background;
// Input::interrupted) open the pause screen by themselves and pause the music; only the
// player's resume (the button, P or a pad's Start) closes it, and the music goes on from where it
// stopped. The pause screen's SETTINGS button opens the settings panel over it.
// Callers: the player (SetDistanceData, SetKillsData, SetWeaponStatus), the input controller
// (Pause, isGameOver), the crash handlers (ShowGameOver).
#pragma once

#include <string>

#include "framework/KesButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/render/TextLabel.h"

namespace contrail {

class ORV_InGameUI : public SceneBehaviour {
 public:
  /// The HUD of the current game scene; set in onBegin, never cleared.
  static inline Ref<ORV_InGameUI> Instance;
  /// The pause screen is up.
  static inline bool isPaused = false;
  /// From the game-over call to the next game scene's onBegin.
  static inline bool isGameOver = false;

  // buttons
  Ref<KesButton> soundOnOffBtn;  // works through its own sound switch; not read here
  Ref<KesButton> pauseBtn;
  // HUD
  Ref<TextLabel> distanceText;
  Ref<TextLabel> killsText;
  Ref<Transform> killsStatus;  // the weapon gauge: local x scale 0..1 is the magazine's fill
  // pause screen
  Ref<SceneObject> pauseScreenGroup;
  Ref<KesButton> resumeBtn, newGameBtn, mainMenuBtn, leaderBrdBtn, achievementsBtns;
  // game over
  Ref<SceneObject> gameOverGroup;
  Ref<KesButton> goNewGameBtn, goMainMenuBtn, goLeaderbrdBtn, goAchievementsBtns;
  // tally
  Ref<TextLabel> go_scoreText, go_distanceText, go_killsText, go_ScoreSrcText;
  // best score
  Ref<TextLabel> go_bestText;           // "BEST 1234"
  Ref<SceneObject> go_newBestMark;      // "NEW BEST", shown when the run beat the best
  Ref<TextLabel> go_goalsText;          // "GOAL REACHED: ACE" or "2 GOALS REACHED": what this run completed
  // the run's music, paused by an interruption
  Ref<AudioSource> music;
  // the settings panel over the pause screen, and the pause screen's button that opens it
  Ref<SceneObject> settingsGroup;
  Ref<KesButton> settingsBtn, settingsBackBtn;
  Ref<TextLabel> pauseTitleText;  // "PAUSED", or "SETTINGS" while the panel is up

  /// Enters (true) or leaves the pause screen; refused during game over, ignored without change.
  void Pause(bool pause);
  /// A new run's HUD: labels "0", the gauge at (0, 1, 1) easing toward its target.
  void SetDefaultData();
  void SetDistanceData(int dist);
  void SetKillsData(int kills);
  /// `val`: the fraction of shots left, limited to 0..1; the gauge eases toward it.
  void SetWeaponStatus(float val);
  /// Shows the game-over screen and runs the tally; each call starts one more tally. The first
  /// call of a run records it.
  void ShowGameOver();
  /// The window or app was interrupted: pause (if a run is on) and pause the music.
  void Interrupted();
  /// Whether this run's record beat the best score it found.
  bool newBest() const { return newBest_; }
  /// Opens (true) or closes the settings panel over the pause screen.
  void ShowSettings(bool show);

  void ActionNewGame();
  void ActionMainMenu();
  void ActionLeaderBoards();
  void ActionAcheivements();

  /// The scale the gauge eases toward.
  Vec3 weaponStatusTarget() const { return targetWeaponStatusScale; }
  /// The per-frame step of a tally phase counting `dist` within about `maxWait` seconds.
  static int GetSteps(int dist, float maxWait);

  void onBegin() override;
  void onFrame() override;
  void onDeactivated() override;

  /// Pulls the chase camera far up and back for the game-over view.
  void PatchCamera();

 private:
  void ManageBtnShown();
  void ManageBtnsPause();
  void ManageBtnsGameOver();
  Routine LerpWeaponStatus();
  Routine AnimateScores();

  void ShowNewBest();

  Vec3 targetWeaponStatusScale{0};
  bool runRecorded_ = false, newBest_ = false;
  bool tallyDone_ = false;  // the final numbers stand (the tally ended, or was cut short)
  std::string goalsReached_;
  bool musicHeld_ = false;  // the music was playing when an interruption paused it
};

}  // namespace contrail
