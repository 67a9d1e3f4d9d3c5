// KesSceneObjectExtension::GetOrAddComponent<T>: the T on an object, attached if missing.
#pragma once

#include "platform/core/SceneObject.h"

namespace contrail::KesSceneObjectExtension {

template <class T>
T& GetOrAddComponent(SceneObject& sceneObject) {
  return getOrAddComponent<T>(sceneObject);
}

}  // namespace contrail::KesSceneObjectExtension
