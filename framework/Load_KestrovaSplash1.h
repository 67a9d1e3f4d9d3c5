// Load_KestrovaSplash1: in the launch scene, opens the splash scene "KestrovaSplash_1" half a
// second (engine time) after it begins: the first link of the start-up chain.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class Load_KestrovaSplash1 : public SceneBehaviour {
 public:
  void onBegin() override;

 private:
  Routine OpenSplash();
};

}  // namespace contrail
