// CameraMovment: in the splash scene, opens the scene at the next build index ("MainScene")
// 3 s after it begins, through KesMethodInvoker; the call is dropped if the splash is left
// first. It does nothing per frame. animatingGroup is set in the scene and read by no code.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class CameraMovment : public SceneBehaviour {
 public:
  Ref<SceneObject> animatingGroup;

  void onBegin() override;

 private:
  Ref<Transform> myTransform;
};

}  // namespace contrail
