// TrailingMarker: an object that stands a fixed distance behind what it follows, on a straight
// axis (the chain of map chunks), so that it can serve as the map generator's subject.
//
// The chunks of the chain go back to their pools once the generator's subject is a chunk length
// past them; with the plane itself as the subject they would go while the chase camera still
// sees them (more so when the camera pulls back after a crash and in the game-over view). A
// marker `trail` units behind the plane, on the chain's axis, keeps every chunk that any of those
// views can see. It takes its place in every late frame (after all motion of the frame) and
// whenever Follow() is called, for instance once while the scene is built.
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class TrailingMarker : public SceneBehaviour {
 public:
  Ref<Transform> target;          // what the marker trails; it stands still while this is empty
  float trail = 0;                // world units behind the target, along axisDirection
  Vec3 axisOrigin{0};             // a point of the axis the marker keeps to
  Vec3 axisDirection{0, 0, 1};    // the axis' forward direction, unit length

  /// Puts the marker on the axis, `trail` behind the target's projection onto it.
  void Follow();

  void onLateFrame() override { Follow(); }
};

}  // namespace contrail
