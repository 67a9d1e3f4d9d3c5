// KesPoolDataManager: registers the game scene's pooled templates when the scene begins, one
// pool per template, under the template object's name (see KesPoolConstants). Put it first in
// the scene, so the pools exist before any other behaviour begins and takes from them.
#pragma once

#include <vector>

#include "framework/KesPoolDecentralized.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesPoolDataManager : public SceneBehaviour {
 public:
  /// The templates to register, in order; set in the scene.
  std::vector<Ref<KesPoolDecentralized>> registerThem;

  void onBegin() override;
};

}  // namespace contrail
