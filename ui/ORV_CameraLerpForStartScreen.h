// ORV_CameraLerpForStartScreen: keeps the main screen's camera at the offset it was placed at
// under a moving node (the menu fighter), without turning it. At onBegin it notes its local
// position and parent and detaches from the parent, keeping its world placement; after every
// frame it goes to that offset taken in the node's local space. Its rotation is never touched.
#pragma once

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class ORV_CameraLerpForStartScreen : public KesSceneBehaviour {
 public:
  void onBegin() override;
  void onLateFrame() override;

 private:
  Ref<Transform> target;
  Vec3 idealLocalPosition{0};
};

}  // namespace contrail
