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
// a press of the primary pointer shows the final numbers at once.
// Callers: the player (SetDistanceData, SetKillsData, SetWeaponStatus), the input controller
// (Pause, isGameOver), the crash handlers (ShowGameOver).
#pragma once

#include "framework/KesButton.h"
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

  /// Enters (true) or leaves the pause screen; refused during game over, ignored without change.
  void Pause(bool pause);
  /// A new run's HUD: labels "0", the gauge at (0, 1, 1) easing toward its target.
  void SetDefaultData();
  void SetDistanceData(int dist);
  void SetKillsData(int kills);
  /// `val`: the fraction of shots left, limited to 0..1; the gauge eases toward it.
  void SetWeaponStatus(float val);
  /// Shows the game-over screen and runs the tally; each call starts one more tally.
  void ShowGameOver();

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

  Vec3 targetWeaponStatusScale{0};
};

}  // namespace contrail
