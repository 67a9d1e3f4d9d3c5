// "LoadingScene": a short line of text while KesBaseLoadingScreen waits half a second and
// opens the scene LoadLevel named.
#include "content/Scenes.h"
#include "content/scenes/ScreenKit.h"
#include "framework/KesBaseLoadingScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ScreenLayer.h"

namespace contrail {

void buildLoadingScene() {
  screen::makeCamera({0.04f, 0.04f, 0.05f, 1});
  screen::makeScreenLabel("LoadingText", "Loading...", ScreenAnchor::kCenter, {0, 0}, 0.7f);
  SceneObject::create("Loader").addComponent<KesBaseLoadingScreen>();
}

}  // namespace contrail
