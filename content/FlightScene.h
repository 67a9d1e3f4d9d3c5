// The flight scene: the player's fighter flying over the endless world under the chase camera,
// steered from the keyboard, a gamepad stick or the device's tilt, with enemy fighters coming
// the other way and the background music playing. It shows the game's look while the game
// scene proper is being put together.
#pragma once

#include <string>

#include "framework/KesSceneBehaviour.h"
#include "platform/core/Engine.h"

namespace contrail {

class Camera;
class ORV_FighterPlaneController;

namespace content {

/// The name the app gives the scene in the build list.
inline constexpr const char* kFlightSceneName = "FlightDemo";
/// Height the fighter flies at, world units.
inline constexpr float kFlightHeight = 12.0f;

/// The player's fighter named `name` in the current scene, at kFlightHeight over the origin,
/// flying at `speed` (world units per second): the flight controller and the "Fighter" model.
ORV_FighterPlaneController& makeFighter(const std::string& name, float speed);
/// Puts a fighter named `name`, flying at `speed` (world units per second) at kFlightHeight, into
/// the current scene, with the time channels, the chase camera (returned in `camera`) and the
/// endless world under it.
ORV_FighterPlaneController& makeFighterOverTheWorld(const std::string& name, float speed, Camera*& camera);
/// Makes the scene's objects in the current scene.
void buildFlightScene();
/// Appends the scene to the engine's build list under kFlightSceneName.
void addFlightScene(Engine& engine);

}  // namespace content

/// Steers the plane controller on its object from whatever the device offers: the left and
/// right arrow keys (or A and D), a gamepad's left stick, or the device's tilt as the game's
/// touch source reads it. Steering is lateral only: right is -1, as the controller expects.
class FlightDemoSteering : public KesSceneBehaviour {
 public:
  float tiltSensitivity = 5.0f;  // as the game's touch source: 0.2 g of tilt is full steering
  void onFrame() override;
};

}  // namespace contrail
