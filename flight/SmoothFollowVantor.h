// SmoothFollowVantor: the chase camera. After all other frame work (onLateFrame) it puts the
// camera `distance` behind its target along the horizontal direction of an eased heading, at an
// eased height, and aims it at the target. Only heading and height are eased; the horizontal
// offset is set outright, so the camera never lags behind. It runs on engine time, so it goes on
// settling while the game is paused. An empty target leaves the camera where it is.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class SmoothFollowVantor : public SceneBehaviour {
 public:
  Ref<Transform> target;       // what the camera follows
  float distance = 10;         // horizontal distance behind the target, world units
  float height = 5;            // wanted height above the target, world units
  float heightDamping = 2;     // height easing rate, per second
  float rotationDamping = 3;   // heading easing rate, per second

  void onLateFrame() override;
};

}  // namespace contrail
