/*
 * Switches one pooled fighter between flying and falling, with `dead` as the shared state. While
 * it is false, Steer() feeds the plane controller; a bullet hit sets it, silences the controller
 * and collider and starts AfterDead(), which moves the object directly. Check() runs through both
 * phases and decides when the object goes back.
 */
#include "hazards/ORV_EnemyAirCraftAI.h"

#include "flight/ORV_BulletDamageCallback.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesSceneObjectExtension.h"
#include "framework/KesTime.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

namespace contrail {

void ORV_EnemyAirCraftAI::onBegin() {
  if (!planeController) planeController = sceneObject().getComponent<ORV_FighterPlaneController>();
  collider = sceneObject().getComponent<Collider>();
  KesSceneObjectExtension::GetOrAddComponent<ORV_BulletDamageCallback>(sceneObject()).listener = this;
}

void ORV_EnemyAirCraftAI::Activate() {
  KesPoolDecentralized::Activate();
  // Repeated from onBegin() so that the controller is found even if Activate() runs first.
  if (!planeController) planeController = sceneObject().getComponent<ORV_FighterPlaneController>();
  if (ORV_FighterPlaneController* c = planeController.get()) c->setEnabled(true);
  dead = false;
  startRoutine(Check());
  startRoutine(Steer());
}

void ORV_EnemyAirCraftAI::onDeactivated() {
  // A shot-down fighter leaves with its collider off; without this it could not be hit in its next
  // life.
  if (Collider* c = collider.get(); c && !c->enabled) c->enabled = true;
}

Routine ORV_EnemyAirCraftAI::Steer() {
  co_await WaitEndOfFrame{};
  while (!dead) {
    ORV_Player* player = ORV_Player::Instance.get();
    ORV_FighterPlaneController* c = planeController.get();
    if (player && c) {
      // With the enemy at x 50 and the player at 20, `s` is 1 and the steering x falls between
      // -0.1 and -1. Equal x counts as 1.
      float s = ctransform().position().x - player->ctransform().position().x >= 0 ? 1.0f : -1.0f;
      c->steerDirection = Vec2(-s * Random::range(0.1f, 1.0f), 0);
    }
    co_await WaitSeconds{Random::range(0.2f, 1.0f)};
  }
}

// A wreck that reaches the ground blows up a second time there.
Routine ORV_EnemyAirCraftAI::Check() { return ORV_Player::ReturnToPoolOncePassed(*this, 0, kSecondBlastHeight); }

void ORV_EnemyAirCraftAI::OnBulletHit() {
  // Further hits on the wreck must not credit another kill or start a second fall.
  if (dead) return;
  if (ORV_Player* player = ORV_Player::Instance.get()) player->AddKill();
  dead = true;
  // From here AfterDead() writes the transform, so the controller must stop driving it.
  if (ORV_FighterPlaneController* c = planeController.get()) c->setEnabled(false);
  if (Collider* c = collider.get()) c->enabled = false;
  KesPoolManager::Instance().SpawnAt(KesPoolConstants::Big_Bang, ctransform().position());
  startRoutine(AfterDead());
}

Routine ORV_EnemyAirCraftAI::AfterDead() {
  // Whole numbers from 0 to 99 are half even and half odd, so both spin directions are equally
  // likely.
  const float spin = Random::range(0, 100) % 2 == 0 ? 1.0f : -1.0f;
  // Levels the wreck first, so that turning about its own y axis is a flat spin. A 0.02 s step
  // then turns it 14 degrees and drops it 1 unit.
  ctransform().setLocalEulerAngles(Vec3(0));
  while (dead) {
    float d = KesTimeManager::Instance()[ORV_Time::Other].deltaTime();
    ctransform().rotate(Vec3(0, 700.0f * spin * d, 0), Space::Self);
    ctransform().translate(Vec3(0, -50.0f * d, 0), Space::World);
    co_await WaitEndOfFrame{};
  }
}

}  // namespace contrail
