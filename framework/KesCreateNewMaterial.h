// KesCreateNewMaterial: when it begins, gives the MeshRenderer on its object a private copy of its
// material, so that later colour changes on this object leave the shared material alone.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesCreateNewMaterial : public SceneBehaviour {
 public:
  void onBegin() override;
};

}  // namespace contrail
