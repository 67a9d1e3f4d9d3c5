#include "platform/physics/PointerEvents.h"

#include <vector>

#include "platform/core/SceneBehaviour.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenLayer.h"

namespace contrail {

namespace {

bool reachable(const SceneObject* o) { return o && o->activeInHierarchy() && !o->pendingDestroy(); }

// Calls `hook` on every behaviour of `o`; a hook may change the object, so each one is looked
// up again before its call.
void send(SceneObject& o, void (SceneBehaviour::*hook)()) {
  std::vector<Handle> handles;
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<SceneBehaviour*>(c.get())) handles.push_back(b->handle());
  Ref<SceneObject> target(o);
  for (Handle h : handles) {
    if (!reachable(target.get())) return;
    if (auto* b = static_cast<SceneBehaviour*>(Object::resolve(h))) (b->*hook)();
  }
}

}  // namespace

PointerEvents::PointerEvents() {
  Input::system();  // the pass reads input; make its module now, not while modules are walked
}

SceneObject* PointerEvents::objectUnderPointer() {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  Vec2 screen(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
  Ray ray = cam->screenPointToRay(Input::pointerPosition(), screen);
  RaycastHit hit;
  // The screen is drawn over the world, so its colliders are tried first.
  constexpr std::uint32_t screenMask = 1u << kScreenLayer;
  if (Physics::raycast(ray, cam->farClipPlane, hit, screenMask)) return &hit.collider->sceneObject();
  if (!Physics::raycast(ray, cam->farClipPlane, hit, ~screenMask)) return nullptr;
  return &hit.collider->sceneObject();
}

void PointerEvents::pointerPass() {
  if (Input::pointerDown()) {
    SceneObject* o = objectUnderPointer();
    pressed_ = o;
    if (o) send(*o, &SceneBehaviour::onPointerDown);
  }
  if (Input::pointerUp()) {
    SceneObject* o = pressed_.get();
    pressed_.reset();
    if (!reachable(o)) return;
    Ref<SceneObject> target(o);
    send(*o, &SceneBehaviour::onPointerUp);
    if (reachable(target.get()) && objectUnderPointer() == target.get()) send(*target, &SceneBehaviour::onClick);
  }
}

}  // namespace contrail
