// PX_NewMeshAndApplyVertexColorOnRuntime: at start (onBegin) gives the object its own copy of
// its mesh and paints every vertex of the copy in `color`; the shared mesh and the other objects
// that use it keep their colours.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class PX_NewMeshAndApplyVertexColorOnRuntime : public SceneBehaviour {
 public:
  ColorRGBA color = ColorRGBA::white();
  void onBegin() override;
};

}  // namespace contrail
