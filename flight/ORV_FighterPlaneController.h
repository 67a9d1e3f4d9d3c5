// ORV_FighterPlaneController: flies one aircraft (the player's, an enemy's, the menu fighter)
// forward at its speed, slides it along world x and sets its pitch and roll from a smoothed
// steering direction, all on time channel 0 (Player). Steering that would carry the aircraft
// further out than x = ±160 is cancelled in the late frame.
#pragma once

#include "framework/KesSceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class ORV_FighterPlaneController : public KesSceneBehaviour {
 public:
  float speedOfPlane = 10.0f;             // world units per second of channel-0 time
  float maxVerticlTitleOfPlane = 20.0f;   // pitch in degrees at full vertical steering
  float maxHorizontlTitleOfPlane = 40.0f; // roll in degrees at full lateral steering
  float sign = -1.0f;                     // lateral steering to lateral motion
  Vec2 steerDirection{0};                 // wanted steering, each axis -1..1

  /// Forward distance moved in the current frame (world units).
  float deltaDistance() const { return deltaDistance_; }

  void onActivated() override;
  void onFrame() override;
  void onLateFrame() override;

  static constexpr float kCorridor = 160.0f;  // world units either side of x = 0

 private:
  float deltaDistance_ = 0;
  Vec2 targetSteeringValue{0};
  float horizontalMovement = 0;
};

}  // namespace contrail
