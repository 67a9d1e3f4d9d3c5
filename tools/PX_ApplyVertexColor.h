// PX_ApplyVertexColor: paints one colour into every vertex of the object's own copy of its mesh,
// so that one placed model can differ from the others that share the model. An authoring tool:
// an editor calls onDrawSelected on every redraw of the selected object (this engine has no
// editor; `contrail` tools and tests call it), and CreateNewMesh is there for authors to call
// by hand. The painted mesh is kept in `mesh` and stays with the object.
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "platform/render/Mesh.h"

namespace contrail {

class PX_ApplyVertexColor : public SceneBehaviour {
 public:
  ColorRGBA color = ColorRGBA::white();
  MeshPtr mesh;  // the per-object mesh being coloured; hidden from authors

  /// Sets `mesh` to the object's per-object mesh (made from the shared one on first request).
  void CreateNewMesh();
  /// The editor's selection-drawing hook: makes `mesh` if it is not set, then colours it.
  void onDrawSelected();
};

/// Sets every vertex colour of `mesh` to `color` (one per vertex position).
void paintMesh(Mesh& mesh, ColorRGBA color);

}  // namespace contrail
