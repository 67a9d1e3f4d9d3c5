/*
 * Fills a mesh's colour array with one colour, sized by its positions, after switching the object
 * to a mesh of its own.
 */
#include "tools/PX_ApplyVertexColor.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

void paintMesh(Mesh& mesh, ColorRGBA color) {
  mesh.colors.assign(mesh.positions.size(), color);
  mesh.markChanged();
}

void PX_ApplyVertexColor::CreateNewMesh() {
  auto* r = sceneObject().getComponent<MeshRenderer>();
  if (!r) {
    Log::warning("PX_ApplyVertexColor: " + sceneObject().name + " has no MeshRenderer.");
    return;
  }
  // Must come before mesh is taken: keeping the earlier r->mesh could leave the shared mesh to be
  // painted for all its users.
  r->ownMesh();
  mesh = r->mesh;
}

void PX_ApplyVertexColor::onDrawSelected() {
  if (!mesh) CreateNewMesh();
  if (mesh) paintMesh(*mesh, color);
}

}  // namespace contrail
