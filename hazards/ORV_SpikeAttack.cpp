/*
 * Drives a pooled spike with three routines started by Activate(): growth, movement and the check
 * that returns it. Movement() reads its direction, speed and rotation from fields every frame, so
 * OnBulletHit() changes the flight just by rewriting them. The hit spike keeps flying until
 * Check() sends it back.
 */
#include "hazards/ORV_SpikeAttack.h"

#include <algorithm>

#include "flight/ORV_BulletDamageCallback.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesSceneObjectExtension.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

namespace contrail {

void ORV_SpikeAttack::onBegin() {
  collider = sceneObject().getComponent<Collider>();
  KesSceneObjectExtension::GetOrAddComponent<ORV_BulletDamageCallback>(sceneObject()).listener = this;
}

void ORV_SpikeAttack::Activate() {
  KesPoolDecentralized::Activate();
  dead = false;
  startRoutine(AnimateScale());
  startRoutine(Movement());
  startRoutine(Check());
}

void ORV_SpikeAttack::Deactivate() {
  KesPoolDecentralized::Deactivate();
  if (Collider* c = collider.get()) c->enabled = true;
}

void ORV_SpikeAttack::onDeactivated() {
  // Covers the object being switched off without Deactivate(), so a spike that was hit can be hit
  // again in its next life.
  if (Collider* c = collider.get(); c && !c->enabled) c->enabled = true;
}

Routine ORV_SpikeAttack::AnimateScale() {
  ctransform().setLocalScale(Vec3(0.2f));
  co_await WaitSeconds{0.1f};
  const float t0 = Time::time();
  while (Time::time() - t0 < 3.0f) {
    // Closes a share of the gap to full size: at 0.02 s the share is 0.2, so 0.2 becomes 0.36. The
    // cap at 1 prevents overshoot on a long frame.
    ctransform().setLocalScale(math::lerp(ctransform().localScale(), Vec3(1), std::min(Time::deltaTime() * 10.0f, 1.0f)));
    co_await WaitEndOfFrame{};
  }
}

Routine ORV_SpikeAttack::Movement() {
  movementDirection = Vec3(0, 0, -1);
  movementSpeed = Random::range(kSlowest, kFastest);
  rotationAngle = Vec3(100, 0, 0);
  // Clears the tumble left from an earlier flight.
  ctransform().setEulerAngles(Vec3(0));
  while (true) {
    float d = KesTimeManager::Instance()[ORV_Time::Other].deltaTime();
    // An unhit spike turns 100 * 5 = 500 degrees per second about world x, or 10 degrees in 0.02
    // s.
    ctransform().rotate(rotationAngle * 5.0f * d, Space::World);
    ctransform().translate(movementDirection * d * movementSpeed, Space::World);
    co_await WaitEndOfFrame{};
  }
}

// A spike that comes down to the blast height blows up there.
Routine ORV_SpikeAttack::Check() { return ORV_Player::ReturnToPoolOncePassed(*this, kBlastHeight, kBlastHeight); }

void ORV_SpikeAttack::OnBulletHit() {
  // One spike credits at most one kill per activation.
  if (dead) return;
  dead = true;
  // The direction is not unit length, so it also scales the speed. At movementSpeed 20, a z of 7
  // throws the spike forward at 140 units per second while it sinks at 20.
  movementDirection.z = Random::range(5.0f, 10.0f);
  movementDirection.y = -1;
  rotationAngle = Random::onUnitSphere() * 300.0f;
  if (ORV_Player* player = ORV_Player::Instance.get()) player->AddKill();
  if (Collider* c = collider.get()) c->enabled = false;
  KesPoolManager::Instance().SpawnAt(KesPoolConstants::DamageSound, ctransform().position());
}

}  // namespace contrail
