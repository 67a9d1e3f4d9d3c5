// "Gamescene": the run. Each part of the run is added by its own call below, in the order the
// parts depend on each other (the pools first, so they exist before anything takes from them).
#include "content/Scenes.h"
#include "content/scenes/ScreenKit.h"

namespace contrail {

void buildGameScene() {
  // The chase camera; the sky is the fog colour.
  screen::makeCamera({0.93f, 0.80f, 0.66f, 1});
}

}  // namespace contrail
