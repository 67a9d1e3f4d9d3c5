/*
 * Fires a volley by spawning a pooled bullet at the gun points, followed by a single shot sound
 * however many guns fired. Counting the shot is left to the caller.
 */
#include "flight/ORV_FighterShooter.h"

#include "flight/ORV_CommonParameters.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "platform/audio/Audio.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

void ORV_FighterShooter::onBegin() {
  for (const Ref<MeshRenderer>& r : muzzels)
    if (MeshRenderer* m = r.get()) m->enabled = false;
}

void ORV_FighterShooter::Shoot() {
  for (const Ref<Transform>& gun : source) {
    Transform* point = gun.get();
    // An empty gun point is skipped and the others still fire.
    if (!point) continue;
    KesPoolManager::Instance().SpawnAt(KesPoolConstants::Bullet_1, point->position());
  }
  Camera* cam = Camera::main();
  // Without a main camera the sound is placed at the world origin.
  Audio::playClipAtPoint(ORV_CommonParameters::Instance().bulletShot, cam ? cam->transform().position() : Vec3(0),
                         1.0f);
}

}  // namespace contrail
