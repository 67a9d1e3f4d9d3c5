// KesRotation: spins its object about its own axes at a constant rate, on engine time (it keeps
// spinning while the game is paused).
#pragma once

#include "framework/KesSceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class KesRotation : public KesSceneBehaviour {
 public:
  Vec3 angle{0};  // degrees per second about the own x, y and z axes

  void onFrame() override;
};

}  // namespace contrail
