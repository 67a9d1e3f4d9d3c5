// The pooled things of a run, made in code: the templates of "Bullet_1", "Big Bang",
// "ExplosionSound", "DamageSound" and "WeaponRefill", and the two small behaviours that give the
// blast and the pickup their motion.
//
// Each make* function returns a dormant template (SceneObject::createTemplate) named after its
// pool identifier, carrying the pooled behaviour; the game scene hands them to
// KesPoolDataManager.
#pragma once

#include <string>
#include <vector>

#include "framework/KesPoolDecentralized.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace contrail {

/// The look of a "Big Bang": orange and yellow shards fly out from the centre, slow down and
/// shrink to nothing within `duration` seconds of engine time from each activation, around a
/// flash that swells and fades faster.
class ExplosionBurst : public SceneBehaviour {
 public:
  std::vector<Ref<Transform>> shards;
  Ref<Transform> flash;
  float duration = 1.3f;  // seconds
  float reach = 9.0f;     // world units a shard travels

  void onActivated() override;
  void onFrame() override;

 private:
  std::vector<Vec3> directions_;
  float startedAt_ = 0;
  bool settled_ = false;  // the burst is over: every part stands where it ended
};

/// Turns its object slowly about the world's up axis (engine time): the refill pickup.
class PickupSpin : public SceneBehaviour {
 public:
  float degreesPerSecond = 60;
  void onFrame() override;
};

/// Keeps its object under `target` (same x and z, its own y): a solid floor that travels with
/// the plane, so that a plane steered into the ground crashes there.
class FollowAlongTheGround : public SceneBehaviour {
 public:
  Ref<Transform> target;
  void onLateFrame() override;
};

namespace props {

/// A material of a template's own, named `name`: lit, or unlit for what glows.
MaterialPtr templateMaterial(const std::string& name, bool unlit);
/// Draws `mesh` with `material` on `o`.
void addRenderer(SceneObject& o, MeshPtr mesh, MaterialPtr material);

KesPoolDecentralized& makeBulletTemplate();
KesPoolDecentralized& makeExplosionTemplate();
/// "ExplosionSound" or "DamageSound": an ORV_Sound with its clip.
KesPoolDecentralized& makeExplosionSoundTemplate();
KesPoolDecentralized& makeDamageSoundTemplate();
KesPoolDecentralized& makeRefillTemplate();

}  // namespace props
}  // namespace contrail
