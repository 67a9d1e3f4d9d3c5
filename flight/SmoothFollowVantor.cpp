/*
 * Eases heading and height from the camera's own current transform, which is the only state
 * carried between frames.
 */
#include "flight/SmoothFollowVantor.h"

#include "platform/core/Engine.h"

namespace contrail {

void SmoothFollowVantor::onLateFrame() {
  Transform* t = target.get();
  if (!t) return;
  Transform& self = transform();
  float dt = Time::deltaTime();

  float wantedHeading = t->eulerAngles().y;
  float wantedHeight = t->position().y + height;
  float heading = math::lerpAngle(self.eulerAngles().y, wantedHeading, rotationDamping * dt);
  float currentHeight = self.position().y;
  // The clamp stops a long frame from overshooting: at damping 2, 0.6 s would give 1.2, but moves
  // exactly the whole gap.
  float newHeight = currentHeight + (wantedHeight - currentHeight) * math::clamp01(heightDamping * dt);

  Vec3 p = t->position() - math::angleAxis(heading, math::kUp) * math::kForward * distance;
  p.y = newHeight;
  self.setPosition(p);
  self.lookAt(t->position(), math::kUp);
}

}  // namespace contrail
