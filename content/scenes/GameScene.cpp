// "Gamescene": the run. For now the player's fighter over the endless world under the chase
// camera, steered from the keyboard, a gamepad or the device's tilt, with the music playing.
#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "content/scenes/EscapeKey.h"

namespace contrail {

void buildGameScene() {
  content::buildFlightScene();
  SceneObject::create("EscapeKey").addComponent<EscapeKey>().backTo = scenes::kMain;
}

}  // namespace contrail
