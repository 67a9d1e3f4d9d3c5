// ORV_BulletDamageCallback: the relay on an enemy's object that forwards bullet hits. An enemy
// gets or adds one in its onBegin and sets `listener` to itself; every collider named
// "Bullet_1(Clone)" (a pooled bullet) that enters the object's trigger volume then reaches
// listener->OnBulletHit(). Anything else, or no listener, is ignored.
#pragma once

#include "flight/iORV_BulletDamageCallback.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_BulletDamageCallback : public SceneBehaviour {
 public:
  /// The receiver of hits; a behaviour on the same object (or one that outlives it).
  iORV_BulletDamageCallback* listener = nullptr;

  void onVolumeEntered(Collider& col) override;
};

}  // namespace contrail
