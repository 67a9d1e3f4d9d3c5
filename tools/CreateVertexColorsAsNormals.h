// CreateVertexColorsAsNormals: colours a mesh by how its normals line up with a direction,
// reading the colour from a horizontal ramp picture. For each vertex with normal n, and d the
// normalised `direction`: a = |n · d|^Power, m = minimum + a·(maximum − minimum), the ramp is
// read with bilinear filtering at (m, or 1 − m with inverseXUV; YCoordinateOfUV) (clamped to
// the picture's edges, v from the top), and the colour is (r^ColorPower, g^ColorPower,
// b^ColorPower, alpha), all four channels times ColorMultiplier. The colours replace the mesh's.
//
// Lifecycle: authors put it on a model; at start (onBegin) it colours the shared mesh of the
// object's MeshRenderer (with ApplyInAllChilds, of the object's and its active descendants'
// renderers, each mesh once), so every user of that mesh sees the colours. An object with no
// mesh to colour, or no ramp, is left as it is, with one warning.
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace contrail {

class CreateVertexColorsAsNormals : public SceneBehaviour {
 public:
  float minimum = 0;
  float maximum = 1;
  float Power = 1;
  Vec3 direction{0, 0, 0};
  TexturePtr gradientTextureHorizontal;
  float YCoordinateOfUV = 0.216f;
  float ColorPower = 1;
  bool inverseXUV = false;
  float ColorMultiplier = 1;
  bool isSpecial = false;  // read by nothing
  bool ApplyInAllChilds = false;

  void onBegin() override { ApplyVertexColors(); }

  void ApplyVertexColors();
  /// Replaces the vertex colours of `mesh` (one per normal) as described above.
  void ApplyColors(Mesh& mesh) const;
};

/// The colour of `texture` at (u, v) in 0..1 (v from the top), filtered bilinearly between the
/// four nearest texel centres and clamped at the edges. An empty texture reads white.
ColorRGBA sampleBilinear(const Texture& texture, float u, float v);

}  // namespace contrail
