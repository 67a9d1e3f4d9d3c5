// PropellentVertexColors: shades a model by height, white at its top fading to black at y = 0
// (and below zero, negative: darker than black, which the shader clamps): every channel of a
// vertex, alpha included, is y / top, top being the highest vertex y (searched from −100, so a
// model lying wholly at or below −100 uses −100). Colours the object's shared mesh.
//
// Lifecycle: at start (onBegin) it asks its renderer for a per-object material, so that the
// object's material can be changed without touching the others'. ApplyColors is run by authors,
// and by an editor's selection-drawing hook (onDrawSelected).
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class Mesh;

class PropellentVertexColors : public SceneBehaviour {
 public:
  void onBegin() override;
  void ApplyColors();
  void onDrawSelected() { ApplyColors(); }
  /// The height colouring of `mesh`. A mesh whose top is exactly y = 0 has no height to share
  /// out: every vertex gets 0 rather than a division by zero.
  static void ApplyHeightColors(Mesh& mesh);
};

}  // namespace contrail
