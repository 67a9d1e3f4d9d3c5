/*
 * Makes the camera follow its former parent at a fixed local offset.
 */
#include "ui/ORV_CameraLerpForStartScreen.h"

namespace contrail {

void ORV_CameraLerpForStartScreen::onBegin() {
  // Noted before detaching, which clears the parent.
  idealLocalPosition = ctransform().localPosition();
  target = ctransform().parent();
  ctransform().setParent(nullptr, true);
}

void ORV_CameraLerpForStartScreen::onLateFrame() {
  if (Transform* t = target.get()) ctransform().setPosition(t->transformPoint(idealLocalPosition));
}

}  // namespace contrail
