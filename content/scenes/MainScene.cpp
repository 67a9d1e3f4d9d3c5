// "MainScene": the main screen. For now the title and the play button, which opens
// "Gamescene" through the loading scene.
#include "content/Scenes.h"
#include "content/scenes/ScreenKit.h"
#include "framework/KesBaseLoadingScreen.h"
#include "framework/KesButton.h"

namespace contrail {

void buildMainScene() {
  screen::makeCamera({0.16f, 0.22f, 0.34f, 1});
  screen::makeLabel("Title", "CONTRAIL", {0, 2.2f, 0}, 1.5f);
  KesButton& play = screen::makeButton("PlayButton", "PLAY", {0, -1.2f, 0}, {4, 1.2f, 0.2f},
                                       {0.14f, 0.42f, 0.72f, 1}, {0.95f, 0.55f, 0.15f, 1});
  play.onClicked = [] { KesBaseLoadingScreen::LoadLevel(scenes::kGame); };
}

}  // namespace contrail
