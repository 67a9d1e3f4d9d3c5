/*
 * Paints the object's own mesh once at start, using the paintMesh it shares with
 * PX_ApplyVertexColor; changing color afterwards repaints nothing by itself.
 */
#include "tools/PX_NewMeshAndApplyVertexColorOnRuntime.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "tools/PX_ApplyVertexColor.h"

namespace contrail {

void PX_NewMeshAndApplyVertexColorOnRuntime::onBegin() {
  auto* r = sceneObject().getComponent<MeshRenderer>();
  if (!r || !r->mesh) {
    Log::warning("PX_NewMeshAndApplyVertexColorOnRuntime: " + sceneObject().name + " has no mesh to colour.");
    return;
  }
  // The mesh painted has to come from ownMesh; passing *r->mesh directly could recolour the shared
  // one.
  paintMesh(r->ownMesh(), color);
}

}  // namespace contrail
