/*
 * Pushes a body found by name when a key goes down, while a recorder on this component's own
 * object captures; with no recorder there, the keys still push.
 */
#include "tools/ApplyForce.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsBody.h"
#include "tools/Transform2Animation.h"

namespace contrail {

namespace {
void push(Vec3 force) {
  // Looked up anew for each push, so the target may appear after the start; a missing object or
  // body drops the push.
  SceneObject* target = Engine::current().find("Name");
  PhysicsBody* body = target ? target->getComponent<PhysicsBody>() : nullptr;
  if (body) body->addForce(force);
}
}  // namespace

void ApplyForce::onBegin() {
  if (auto* recorder = sceneObject().getComponent<Transform2Animation>()) recorder->StartRecording();
}

void ApplyForce::onPhysicsStep() {
  if (Input::getKeyDown(Key::A)) push(Vec3(-1000, 0, 0));
  if (Input::getKeyDown(Key::S)) push(Vec3(0, 2000, 0));
}

}  // namespace contrail
