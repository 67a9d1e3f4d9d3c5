/*
 * Shifts a mesh's vertices in place, so other objects drawing the same mesh show the move too.
 */
#include "tools/PX_MeshPivot.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

void PX_MeshPivot::ApplyOffset() {
  auto* r = sceneObject().getComponent<MeshRenderer>();
  if (!r || !r->mesh) {
    Log::warning("PX_MeshPivot: " + sceneObject().name + " has no mesh to move.");
    return;
  }
  Mesh& mesh = *r->mesh;
  for (Vec3& p : mesh.positions) p += offset;
  mesh.markChanged();
  // Separate calls add up: offsets (1, 0, 0) and then (2, 0, 0) leave each vertex 3 along x.
  offset = Vec3(0);
}

}  // namespace contrail
