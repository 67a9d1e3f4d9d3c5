// ORV_WindMillFan: turns a windmill's rotor about its own forward axis on time channel 2 (it
// stands still while the game is paused). Each activation starts the rotor at a random angle;
// the speed is drawn once, when the behaviour begins, and kept for the life of the object.
#pragma once

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class ORV_WindMillFan : public KesSceneBehaviour {
 public:
  float speed = 0;  // degrees per second; drawn from 50..99 at onBegin

  void onActivated() override;
  void onBegin() override;
  void onFrame() override;
};

}  // namespace contrail
