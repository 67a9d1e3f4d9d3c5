/*
 * Projects the target onto an axis and stays trail behind it: 30 along with trail 5 gives 25,
 * provided axisDirection has unit length.
 */
#include "world/TrailingMarker.h"

namespace contrail {

void TrailingMarker::Follow() {
  Transform* t = target.get();
  if (!t) return;
  float along = glm::dot(t->position() - axisOrigin, axisDirection);
  transform().setPosition(axisOrigin + axisDirection * (along - trail));
}

}  // namespace contrail
