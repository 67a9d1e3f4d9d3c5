/*
 * Turns a plane's first trigger contact into a crash: the controller found at begin is switched
 * off, physics takes the body over at the last flying speed, and the game-over screen is
 * scheduled.
 */
#include "flight/ORV_CollisionsManager.h"

#include "flight/ORV_FighterPlaneController.h"
#include "framework/KesMethodInvoker.h"
#include "platform/physics/PhysicsBody.h"
#include "ui/ORV_InGameUI.h"

namespace contrail {

void ORV_CollisionsManager::onBegin() { controller = sceneObject().getComponent<ORV_FighterPlaneController>(); }

void ORV_CollisionsManager::onVolumeEntered(Collider&) {
  // The enabled flag doubles as the mark of a crash already under way, so a second contact
  // schedules nothing.
  if (!enabled()) return;
  setEnabled(false);
  ORV_FighterPlaneController* plane = controller.get();
  if (plane) plane->setEnabled(false);
  if (auto* body = sceneObject().getComponent<PhysicsBody>()) {
    body->isKinematic = false;
    body->velocity = plane ? plane->speedOfPlane * plane->transform().forward() : Vec3(0);
  }
  KesMethodInvoker::Instance().WaitAndCall(3.0f, [] {
    if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get()) ui->ShowGameOver();
  });
}

}  // namespace contrail
