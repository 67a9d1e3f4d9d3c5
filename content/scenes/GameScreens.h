// The screens of a run — the HUD, the pause screen and the game-over screen — and the
// ORV_InGameUI that runs them, built in front of the game's camera.
//
// Every piece hangs under one root "Screens", a child of the camera one unit in front of it
// (nearer than anything of the world, so scenery never hides a screen), scaled so that its
// children are placed in screen units: the view is kScreenHalfHeight high either side of the
// centre and that times the window's aspect wide. Each screen has one layout function that
// places its pieces for the current aspect; GameScreenLayout calls them every late frame.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class Camera;
class ORV_InGameUI;
class TextLabel;
class KesButton;

namespace screens {

/// Half the height of the view in screen units (the camera's 60° field of view at 10 units).
inline constexpr float kScreenHalfHeight = 5.7735f;

/// The extent of the view in screen units.
struct ScreenFrame {
  float halfWidth = kScreenHalfHeight * 16.0f / 9.0f;
  float halfHeight = kScreenHalfHeight;
  bool portrait() const { return halfWidth < halfHeight; }
};

/// Pieces of the three screens that the layout functions move.
struct HudPieces {
  Ref<Transform> distance, kills, pause, gauge, gaugeCaption;
};
struct PanelPieces {
  Ref<Transform> dim, panel;  // the dimming plate and the panel that carries the rest
  Ref<Transform> buttons[2];  // the game-over buttons, side by side or stacked
  Ref<Transform> wide;        // a wider piece in the panel (the pause screen's settings), shrunk to fit
};

void layoutHud(const HudPieces& hud, const ScreenFrame& frame);
void layoutPause(const PanelPieces& pause, const ScreenFrame& frame);
void layoutGameOver(const PanelPieces& gameOver, const ScreenFrame& frame);

/// Keeps the screens laid out for the window's current shape.
class GameScreenLayout : public SceneBehaviour {
 public:
  Ref<Camera> camera;
  HudPieces hud;
  PanelPieces pause, gameOver;
  void onLateFrame() override;
};

/// Builds the three screens in front of `camera` and the ORV_InGameUI object that runs them,
/// with every field of it set; the pause and game-over screens start hidden.
ORV_InGameUI& buildGameScreens(Camera& camera);

}  // namespace screens
}  // namespace contrail
