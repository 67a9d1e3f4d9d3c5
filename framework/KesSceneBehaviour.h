// KesSceneBehaviour: the common base of the game's behaviours, with its transform and object
// looked up once and cached (ctransform is what per-frame code uses).
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesSceneBehaviour : public SceneBehaviour {
 public:
  Transform& ctransform() {
    if (!_transform) _transform = &transform();
    return *_transform;
  }
  Transform& h_Transform() {
    if (!m_transform) m_transform = &transform();
    return *m_transform;
  }
  SceneObject& h_sceneObject() {
    if (!m_sceneObject) m_sceneObject = &sceneObject();
    return *m_sceneObject;
  }

 private:
  Ref<Transform> _transform;
  Ref<Transform> m_transform;
  Ref<SceneObject> m_sceneObject;
};

}  // namespace contrail
