// iORV_BulletDamageCallback: what an enemy implements to hear that one of the player's bullets
// hit it. The enemy's ORV_BulletDamageCallback relay calls OnBulletHit once per bullet that
// enters the enemy's trigger volume; the enemy then runs its own destruction and AddKill.
#pragma once

namespace contrail {

class iORV_BulletDamageCallback {
 public:
  virtual ~iORV_BulletDamageCallback() = default;
  virtual void OnBulletHit() = 0;
};

}  // namespace contrail
