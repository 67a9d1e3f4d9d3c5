/*
 * Handles the life of a physics-driven missile around its flight, which it leaves to the body.
 * Activate() starts one routine that grows the object and one that watches for it falling too low.
 * A bullet hit or a low height both end in the pool, and Deactivate() clears motion and scale for
 * the next launch.
 */
#include "hazards/ORV_AntiAirAlienMissile.h"

#include <algorithm>

#include "flight/ORV_BulletDamageCallback.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesSceneObjectExtension.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsBody.h"

namespace contrail {

PhysicsBody* ORV_AntiAirAlienMissile::body() {
  if (!body_) body_ = sceneObject().getComponent<PhysicsBody>();
  return body_.get();
}

void ORV_AntiAirAlienMissile::onBegin() {
  KesSceneObjectExtension::GetOrAddComponent<ORV_BulletDamageCallback>(sceneObject()).listener = this;
}

void ORV_AntiAirAlienMissile::Activate() {
  KesPoolDecentralized::Activate();
  startRoutine(AnimateScale());
  startRoutine(Check());
}

void ORV_AntiAirAlienMissile::Deactivate() {
  if (PhysicsBody* b = body()) {
    // Leftover speed or queued force would otherwise carry into the next throw, whose spin is
    // added as torque on top of what is there.
    b->velocity = Vec3(0);
    b->angularVelocity = Vec3(0);
    b->pendingForce = Vec3(0);
    b->pendingTorque = Vec3(0);
  }
  KesPoolDecentralized::Deactivate();
  ctransform().setLocalScale(Vec3(kPooledScale));
}

Routine ORV_AntiAirAlienMissile::AnimateScale() {
  co_await WaitSeconds{2.0f};
  const float t0 = Time::time();
  while (Time::time() - t0 < 2.0f) {
    // Moves a share of the remaining gap each frame: at 0.02 s the share is 0.2, so 0.2 grows to
    // 0.48, then 0.704. The cap at 1 keeps a long frame from overshooting.
    ctransform().setLocalScale(
        math::lerp(ctransform().localScale(), Vec3(kSwollenScale), std::min(Time::deltaTime() * 10.0f, 1.0f)));
    co_await WaitEndOfFrame{};
  }
}

Routine ORV_AntiAirAlienMissile::Check() {
  while (true) {
    co_await WaitSeconds{Random::range(0.1f, 0.2f)};
    if (ctransform().position().y < -1.0f) {
      DeactivateToPool();
      co_return;
    }
  }
}

void ORV_AntiAirAlienMissile::OnBulletHit() {
  if (!sceneObject().activeInHierarchy()) return;  // already back in its pool
  if (ORV_Player* player = ORV_Player::Instance.get()) player->AddKill();
  DeactivateToPool();
  // The position is read after the return to the pool, so nothing in that return may move the
  // object.
  KesPoolManager::Instance().SpawnAt(KesPoolConstants::Big_Bang, ctransform().position());
}

}  // namespace contrail
