/*
 * Keeps the score of a flight and ends it. Late frames raise the controller's speed and add up the
 * distance it reports, while trigger contacts either schedule a refill or start the crash. The
 * crash disables this behaviour, and that flag is what stops a second crash and the input
 * controller's shots. The falling plane and the camera are then moved by routines. HUD updates are
 * skipped when there is no HUD.
 */
#include "flight/ORV_Player.h"

#include "flight/ORV_CommonParameters.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/KesMethodInvoker.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "ui/ORV_InGameUI.h"

namespace contrail {

void ORV_Player::onBegin() { startRoutine(Begin()); }

Routine ORV_Player::Begin() {
  Instance = this;
  recordVideo = false;
  body_ = sceneObject().getComponent<PhysicsBody>();
  planeController = sceneObject().getComponent<ORV_FighterPlaneController>();
  currentShotsAvailable = maxShotsAvailable;
  // Taken once, so climbing or diving later does not shift the height spawners use.
  playerPositionY_ = ctransform().position().y;
  co_await WaitEndOfFrame{};
  // The HUD's gauge starts empty; show it the full magazine once every screen has begun.
  if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get())
    ui->SetWeaponStatus(static_cast<float>(currentShotsAvailable) / static_cast<float>(maxShotsAvailable));
  KesPoolManager::Instance().SpawnAt(KesPoolConstants::WeaponRefill, ctransform().position() + Vec3(0, 0, 200));
  co_await WaitSeconds{1.0f};
}

void ORV_Player::onLateFrame() {
  ORV_FighterPlaneController* controller = planeController.get();
  if (!controller) return;
  controller->speedOfPlane += KesTimeManager::Instance()[ORV_Time::Player].deltaTime() * accelartion;
  // 250 units flown add 2.5, which the HUD shows as 2. The fraction stays in the total, so short
  // frames are not lost to the truncation below.
  totalDistance_ += controller->deltaDistance() * 0.01f;
  int dist = static_cast<int>(totalDistance_);
  // The HUD is told when the whole number changes, not in every frame.
  if (dist != lastDistance) {
    if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get()) ui->SetDistanceData(dist);
    lastDistance = dist;
  }
}

void ORV_Player::AddKill() {
  ++totalKills_;
  if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get()) ui->SetKillsData(totalKills_);
}

void ORV_Player::ConsumeShot() {
  if (currentShotsAvailable > 0) --currentShotsAvailable;
  if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get())
    ui->SetWeaponStatus(static_cast<float>(currentShotsAvailable) / static_cast<float>(maxShotsAvailable));
}

void ORV_Player::Refill() {
  currentShotsAvailable = maxShotsAvailable;
  if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get())
    ui->SetWeaponStatus(static_cast<float>(currentShotsAvailable) / static_cast<float>(maxShotsAvailable));
}

void ORV_Player::onVolumeEntered(Collider& other) {
  // Handled ahead of the crash test, so touching a pickup does not end the run.
  if (other.sceneObject().compareTag("WeaponRefill")) {
    Audio::playClipAtPoint(ORV_CommonParameters::Instance().refill, Vec3(0), 0.5f);
    Ref<ORV_Player> self = this;
    // The callback holds a Ref and tests it, since the player may be gone when the 3 s are up. The
    // magazine is set to full then, not added to: 12 shots left become 50 with the default size.
    KesMethodInvoker::Instance().WaitAndCall(3.0f, [self] {
      if (ORV_Player* p = self.get()) p->Refill();
    });
    return;
  }
  if (!enabled()) return;  // the crash has begun already

  // Without a music object the crash goes on silently.
  if (SceneObject* music = Engine::current().find("_BgMusic")) music->setActive(false);
  KesPoolManager::Instance().SpawnAt(KesPoolConstants::DamageSound, ctransform().position());
  startRoutine(CheckForGroundCrash());
  startRoutine(IncreaseSmoothFollowDistance());
  setEnabled(false);
  ORV_FighterPlaneController* controller = planeController.get();
  if (controller) controller->setEnabled(false);
  if (PhysicsBody* body = body_.get()) {
    // Physics has to own the body before the velocity can carry it. The plane goes on at the speed
    // it was flying, or starts from rest if it has no controller.
    body->isKinematic = false;
    body->velocity = (controller ? controller->speedOfPlane : 0.0f) * ctransform().forward();
  }
  KesMethodInvoker::Instance().WaitAndCall(3.0f, [] {
    if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get()) ui->ShowGameOver();
  });
}

Routine ORV_Player::CheckForGroundCrash() {
  while (true) {
    ctransform().rotate(Vec3(0, 0, 200.0f * Time::deltaTime()));
    co_await WaitEndOfFrame{};
    // Height 5 stands for the ground here: the blast appears at the plane, and making the body
    // kinematic again keeps physics from carrying the wreck further. Returning also ends the
    // tumbling.
    if (ctransform().position().y < 5.0f) {
      KesPoolManager::Instance().SpawnAt(KesPoolConstants::Big_Bang, ctransform().position());
      if (PhysicsBody* body = body_.get()) body->isKinematic = true;
      co_return;
    }
  }
}

Routine ORV_Player::IncreaseSmoothFollowDistance() {
  SmoothFollowVantor* follow = smoothFollow.get();
  if (!follow) co_return;
  // The starting values are kept so that each step is worked out from them and not from the
  // previous result. From a distance of 15, one second in gives 15 + 0.5 * (25 - 15) = 20,
  // whatever the frame rate.
  const float d0 = follow->distance, h0 = follow->height, t0 = Time::time();
  constexpr float kDistance = 25.0f, kHeight = 5.8f, kDuration = 2.0f;
  while (true) {
    float e = Time::time() - t0;
    if (e >= kDuration) co_return;
    // The camera may be destroyed while the routine waits, so the pointer is fetched anew before
    // it is written through.
    if (!(follow = smoothFollow.get())) co_return;
    follow->distance = d0 + e / kDuration * (kDistance - d0);
    follow->height = h0 + e / kDuration * (kHeight - h0);
    co_await WaitEndOfFrame{};
  }
}

// `pooled` is held by reference across the waits, so it must outlive this routine.
Routine ORV_Player::ReturnToPoolOncePassed(KesPoolDecentralized& pooled, float fallsBelow, float blastHeight) {
  while (true) {
    // The random wait spreads the checks of many pooled objects over different frames.
    co_await WaitSeconds{Random::range(0.1f, 0.2f)};
    Vec3 p = pooled.ctransform().position();
    // Tested before the fall, so an object already behind the plane goes back without a blast.
    if (HasPassed(p)) {
      pooled.DeactivateToPool();
      co_return;
    }
    // With the default of minus infinity this is never true, and passing is the one way back to
    // the pool.
    if (p.y < fallsBelow) {
      // Up to 0.2 s can go by between checks, so the object may be well below the limit by now;
      // the blast keeps its x and z but takes the given height.
      KesPoolManager::Instance().SpawnAt(KesPoolConstants::Big_Bang, Vec3(p.x, blastHeight, p.z));
      pooled.DeactivateToPool();
      co_return;
    }
  }
}

}  // namespace contrail
