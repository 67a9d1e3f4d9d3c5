// "KestrovaSplash_1": the maker's name on a dark field; the camera's CameraMovment opens the
// next build index ("MainScene") after 3 s.
#include "content/Scenes.h"
#include "content/scenes/ScreenKit.h"
#include "framework/CameraMovment.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenLayer.h"

namespace contrail {

void buildSplashScene() {
  Camera& cam = screen::makeCamera({0.04f, 0.04f, 0.05f, 1});
  screen::makeScreenLabel("Splash", "Kestrova", ScreenAnchor::kCenter, {0, 0}, 1.4f);
  cam.sceneObject().addComponent<CameraMovment>();
}

}  // namespace contrail
