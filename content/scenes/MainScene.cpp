// "MainScene": the main screen. The menu fighter flies over the endless world under the chase
// camera, with the title above it and the play button below it, both carried in front of the
// camera. Play opens "Gamescene" through the loading scene.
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

// Hangs a screen object in front of the camera, as it would stand on the screen plane.
void carry(SceneObject& o, Transform& camera, Vec3 onScreen) {
  o.transform().setParent(&camera, false);
  o.transform().setLocalPosition(onScreen + Vec3(0, 0, 10));
  o.transform().setLocalRotation(Quat(1, 0, 0, 0));
}

}  // namespace

void buildMainScene() {
  using content::makeFighterOverTheWorld;
  SceneObject::create("EscapeKey").addComponent<EscapeKey>();  // quits
  Camera* camera = nullptr;
  makeFighterOverTheWorld("MenuFighter", 18, camera).sceneObject().addComponent<MenuFighterWeave>();
  Transform& cam = camera->transform();

  TextLabel& title = screen::makeLabel("Title", "CONTRAIL", {0, 0, 0}, 1.5f);
  carry(title.sceneObject(), cam, {0, 3.6f, 0});
  TextLabel& shadow = screen::makeLabel("TitleShadow", "CONTRAIL", {0, 0, 0}, 1.5f, {0.12f, 0.09f, 0.08f, 0.7f});
  carry(shadow.sceneObject(), cam, {0.06f, 3.54f, 0.02f});

  KesButton& play = screen::makeButton("PlayButton", "PLAY", {0, 0, 0}, {4, 1.2f, 0.2f}, {0.14f, 0.42f, 0.72f, 1},
                                       {0.95f, 0.55f, 0.15f, 1});
  carry(play.sceneObject(), cam, {0, -3.6f, 0});
  play.onClicked = [] { KesBaseLoadingScreen::LoadLevel(scenes::kGame); };

  KesButton& sound = screen::makeSoundSwitch("SoundButton", {0, 0, 0}, 1.2f, {0.14f, 0.42f, 0.72f, 1},
                                             {0.95f, 0.55f, 0.15f, 1});
  carry(sound.sceneObject(), cam, {3.0f, -3.6f, 0});
}

}  // namespace contrail
