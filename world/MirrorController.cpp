/*
 * onBegin creates the twin and onFrame copies the pose across. The name test must come before
 * instantiate, or each twin would make another.
 */
#include "world/MirrorController.h"

#include "platform/core/Engine.h"
#include "platform/core/Resources.h"

namespace contrail {

void MirrorController::onBegin() {
  SceneObject& self = sceneObject();
  if (self.name.find("Clone") != std::string::npos) {
    destroy(*this);
    Resources::unloadUnusedAssets();
    return;
  }
  myTransform = &transform();
  SceneObject& twin = instantiate(self);
  myMirror = &twin.transform();
}

void MirrorController::onFrame() {
  Transform* source = myTransform.get();
  Transform* twin = myMirror.get();
  // Also covers either object being destroyed.
  if (!source || !twin) return;
  twin->setEulerAngles(source->eulerAngles());
  Vec3 p = source->position();
  // A source at height 3 puts the twin at -3.
  twin->setPosition(Vec3(p.x, -p.y, p.z));
  Vec3 s = source->lossyScale();
  twin->setLocalScale(Vec3(s.x, -s.y, s.z));
}

}  // namespace contrail
