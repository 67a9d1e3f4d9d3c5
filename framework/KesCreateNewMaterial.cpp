/*
 * Triggers the renderer's material copy once, or logs an error when there is no renderer.
 */
#include "framework/KesCreateNewMaterial.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

void KesCreateNewMaterial::onBegin() {
  MeshRenderer* renderer = sceneObject().getComponent<MeshRenderer>();
  if (!renderer) {
    Log::error("KesCreateNewMaterial: \"" + sceneObject().name + "\" has no MeshRenderer; add one first.");
    return;
  }
  // Called for its side effect; the returned material is not needed.
  renderer->material();
}

}  // namespace contrail
