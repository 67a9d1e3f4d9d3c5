// PointerEvents: the engine module behind onPointerDown, onPointerUp and onClick (Engine step 3).
//
// When the primary pointer is pressed, a ray from the main camera through the pointer (up to the
// camera's far clipping distance, triggers included) picks the nearest collider, those of the
// screen layer (ScreenLayer.h) before any of the world, since the screen is drawn over it; every behaviour
// of that collider's object gets onPointerDown, disabled ones included. When the pointer is
// released, the object that got the press gets onPointerUp wherever the pointer is, and then
// onClick if the release ray hits that same object. An object that went inactive or was
// destroyed in between gets neither. A press and release within one frame count as both, in
// that order. Made with the physics world (see PhysicsWorld.h).
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace contrail {

class PointerEvents final : public EngineModule {
 public:
  PointerEvents();
  void pointerPass() override;
  /// The object that got the last press and has not had its release, or null.
  SceneObject* pressedObject() const { return pressed_.get(); }
  /// The object whose collider is under the pointer now, or null.
  static SceneObject* objectUnderPointer();

 private:
  Ref<SceneObject> pressed_;
};

}  // namespace contrail
