// ORV_FighterShooter: the player's guns. Shoot() fires one volley: a pooled "Bullet_1" from each
// gun point in `source` (keeping the template's orientation, which points along +z) and the
// shot sound once at the main camera. The input controller calls it and counts the shot.
// Muzzle-flash renderers in `muzzels` are hidden when the guns begin.
#pragma once

#include <vector>

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class MeshRenderer;

class ORV_FighterShooter : public SceneBehaviour {
 public:
  std::vector<Ref<Transform>> source;      // gun points, fired in this order
  std::vector<Ref<MeshRenderer>> muzzels;  // hidden at start

  void Shoot();
  void onBegin() override;
};

}  // namespace contrail
