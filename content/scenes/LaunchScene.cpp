// The launch scene (build index 0): a dark screen that opens the splash half a second later.
#include "content/Scenes.h"
#include "content/scenes/ScreenKit.h"
#include "framework/Load_KestrovaSplash1.h"
#include "platform/core/SceneObject.h"

namespace contrail {

void buildLaunchScene() {
  screen::makeCamera({0.04f, 0.04f, 0.05f, 1});
  SceneObject::create("Launcher").addComponent<Load_KestrovaSplash1>();
}

}  // namespace contrail
