// MirrorController: makes a twin of its object mirrored across the ground plane (height 0) and
// keeps the twin in step every frame: same rotation, height negated, height scale negated.
// The twin is a full copy named "<name>(Clone)"; its own MirrorController sees "Clone" in the
// name when it begins and removes itself, so the twin never mirrors again.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class MirrorController : public SceneBehaviour {
 public:
  void onBegin() override;
  void onFrame() override;

  /// The twin's transform, or null (on a twin, or before onBegin).
  Transform* mirror() const { return myMirror.get(); }

 private:
  Ref<Transform> myTransform;
  Ref<Transform> myMirror;
};

}  // namespace contrail
