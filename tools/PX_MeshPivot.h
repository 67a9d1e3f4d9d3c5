// PX_MeshPivot: moves a model's pivot by shifting every vertex of its shared mesh by `offset`
// (object space, world units). For authors to call by hand (ApplyOffset); the offset is then
// reset to zero, so a second call with nothing new set moves nothing. Normals and the object's
// own position stay as they are; the mesh's bounds follow its vertices, so culling stays right.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class PX_MeshPivot : public SceneBehaviour {
 public:
  Vec3 offset{0};
  void ApplyOffset();
};

}  // namespace contrail
