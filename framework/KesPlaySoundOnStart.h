// KesPlaySoundOnStart: plays the AudioSource on its own object once, when the behaviour begins.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesPlaySoundOnStart : public SceneBehaviour {
 public:
  void onBegin() override;
};

}  // namespace contrail
