// "MainScene": the main screen. The menu fighter flies over the endless world under the chase
// camera, with the title above it and the play button below it on the screen layer. Play opens "Gamescene" through the loading scene.
#include <algorithm>
#include <cmath>

#include "content/Scenes.h"
#include "content/FlightScene.h"
#include "content/scenes/EscapeKey.h"
#include "content/scenes/ScreenKit.h"
#include "flight/ORV_FighterPlaneController.h"
#include "framework/KesBaseLoadingScreen.h"
#include "framework/KesButton.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/TextLabel.h"

namespace contrail {

namespace {

// Weaves the menu fighter gently from side to side, never far from the middle of the map.
class MenuFighterWeave : public SceneBehaviour {
 public:
  float period = 9.0f;  // seconds for one full weave
  void onFrame() override {
    auto* plane = sceneObject().getComponent<ORV_FighterPlaneController>();
    if (!plane) return;
    float x = transform().position().x;
    float phase = std::sin(Time::time() * 6.2831853f / period);
    plane->steerDirection.x = std::clamp(0.45f * phase + 0.02f * x, -1.0f, 1.0f);
  }
};

}  // namespace

void buildMainScene() {
  using content::makeFighterOverTheWorld;
  SceneObject::create("EscapeKey").addComponent<EscapeKey>();  // quits
  Camera* camera = nullptr;
  makeFighterOverTheWorld("MenuFighter", 18, camera).sceneObject().addComponent<MenuFighterWeave>();
  (void)camera;  // the screen pieces hang under the main camera by themselves

  // The title near the top and the play button near the bottom, in screen units, so both fit a
  // portrait phone as well as a wide window.
  screen::makeScreenLabel("Title", "CONTRAIL", ScreenAnchor::kTop, {0, -1.8f}, 1.5f).shadowOffset = {0.04f, -0.04f};
  KesButton& play = screen::makeScreenButton("PlayButton", "PLAY", ScreenAnchor::kBottom, {0, 2.2f}, {4, 1.2f},
                                             {0.14f, 0.42f, 0.72f, 1}, {0.95f, 0.55f, 0.15f, 1});
  play.onClicked = [] { KesBaseLoadingScreen::LoadLevel(scenes::kGame); };
}

}  // namespace contrail
