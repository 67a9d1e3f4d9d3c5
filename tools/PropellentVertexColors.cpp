/*
 * Shades a mesh by vertex height: ApplyColors finds the mesh through the object's renderer, and
 * ApplyHeightColors computes and stores one colour per vertex.
 */
#include "tools/PropellentVertexColors.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace contrail {

void PropellentVertexColors::onBegin() {
  if (auto* r = sceneObject().getComponent<MeshRenderer>()) r->material();
}

void PropellentVertexColors::ApplyHeightColors(Mesh& mesh) {
  float top = -100.0f;
  for (const Vec3& p : mesh.positions)
    if (p.y > top) top = p.y;
  std::vector<ColorRGBA> colors;
  colors.reserve(mesh.positions.size());
  for (const Vec3& p : mesh.positions) {
    // With a top of 4, a vertex at y = 1 gets 0.25 in all four channels and one at y = −2 gets
    // −0.5.
    float f = top != 0 ? p.y / top : 0.0f;
    colors.emplace_back(f, f, f, f);
  }
  mesh.colors = std::move(colors);
  mesh.markChanged();
}

void PropellentVertexColors::ApplyColors() {
  auto* r = sceneObject().getComponent<MeshRenderer>();
  if (!r || !r->mesh) {
    Log::warning("PropellentVertexColors: " + sceneObject().name + " has no mesh to colour.");
    return;
  }
  ApplyHeightColors(*r->mesh);
}

}  // namespace contrail
