// ORV_FighterAIForUi: flies the main screen's fighter at random. Every 0.1 to 0.5 s it sets the
// flight controller's lateral steering to a random value within ±0.3, never a vertical one.
#pragma once

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class ORV_FighterPlaneController;

class ORV_FighterAIForUi : public SceneBehaviour {
 public:
  void onBegin() override;

 private:
  Routine Steer();
  Ref<ORV_FighterPlaneController> planeController;
};

}  // namespace contrail
