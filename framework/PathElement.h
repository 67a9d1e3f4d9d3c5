// PathElement: the arguments of one tween gathered for authoring (the object, its curves, its
// length and delay). Scenes fill arrays of them; no code of the game reads them.
#pragma once

#include "framework/AnimationCurveXYZ.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace contrail {

struct PathElement {
  Ref<SceneObject> target;
  AnimationCurveXYZ pathOfMotion;
  float TimeLength = 0;  // seconds
  float Delay = 0;       // seconds
};

}  // namespace contrail
