// CameraMovment: in the splash scene, opens the scene at the next build index ("MainScene")
// 3 s after it begins, through KesMethodInvoker; the call is dropped if the splash is left
// first. It does nothing per frame. pathElements and animatingGroup are set in the scene and read
// by no code.
#pragma once

#include <vector>

#include "framework/PathElement.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class CameraMovment : public SceneBehaviour {
 public:
  std::vector<PathElement> pathElements;
  Ref<SceneObject> animatingGroup;

  void onBegin() override;

 private:
  Ref<Transform> myTransform;
};

}  // namespace contrail
