// ORV_MainScreenUIController: the main screen's panels and buttons. The menu panel and the
// credits panel (and the goals board, the leaderboard and the settings panel) swap by sliding along their local y between (0, 0, 0),
// shown, and (0, -7, 0), away, with the input gate closed while they slide. Play opens
// "Gamescene" through the loading scene; Escape quits, also during a slide. Return or Space (a
// pad's A) is PLAY while the menu is at the front and BACK on the other panels. When the screen
// opens, only the nearest 10 units are drawn, over black, for one second. It keeps the display
// from dimming while the game runs.
//
// Lifecycle: set up by the scene; begins once per visit of the main screen.
#pragma once

#include <array>

#include "framework/KesAnimationCurveXYZ.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesButton;
class MeshRenderer;
class TextLabel;

class ORV_MainScreenUIController : public SceneBehaviour {
 public:
  Ref<Transform> mainGroup;
  Ref<Transform> creditsGroup;
  Ref<KesButton> playBtn;
  Ref<KesButton> leaderBoardBtn;  // shows the leaderboard when there is one
  Ref<KesButton> achievmentsBtn;  // shows the goals board when there is one
  Ref<KesButton> creditsBtn;
  Ref<MeshRenderer> profile;      // read by no code
  Ref<TextLabel> userNameText;    // read by no code
  KesAnimationCurveXYZ curve;     // the shape of every panel slide
  Ref<KesButton> creditsBack;
  /// A third panel reached from the achievements button, and its back button (both optional).
  Ref<Transform> boardGroup;
  Ref<KesButton> boardBack;
  /// The leaderboard, from the leaderboards button, and the settings panel, from the settings
  /// button, with their back buttons (all optional).
  Ref<Transform> leaderGroup;
  Ref<KesButton> leaderBack;
  Ref<Transform> settingsGroup;
  Ref<KesButton> settingsBtn, settingsBack;

  static constexpr float kSlideSeconds = 0.5f;
  static inline const Vec3 kShown{0, 0, 0};
  static inline const Vec3 kAway{0, -7, 0};

  void onBegin() override;
  void onFrame() override;

  /// Brings the menu to the front: at once when `fast`, else by a slide.
  void ShowMain(bool fast);
  /// Brings the credits to the front: at once when `fast`, else by a slide.
  void ShowCredits(bool fast);
  /// Brings the goals board to the front, as ShowCredits does the credits.
  void ShowBoard(bool fast);
  void ShowLeaderboard(bool fast);
  void ShowSettings(bool fast);

 private:
  void Events();
  void showPanel(const Ref<Transform>& panel, bool fast);
  /// The panels other than the menu.
  std::array<Ref<Transform>, 4> panels() const { return {creditsGroup, boardGroup, leaderGroup, settingsGroup}; }
  Routine CameraAndLogin();
};

}  // namespace contrail
