// ORV_TitleAnimation: trembles and blinks the main screen's title. Its object's local position
// jumps to a random offset of 0.2 units from its parent every 0.05 to 0.2 s; its label shows
// for one check of 0.2 to 0.7 s, then stays hidden until 2 to 3 s have passed since it last
// showed (the object stays active while hidden). Runs until the scene ends.
#pragma once

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class TextLabel;

class ORV_TitleAnimation : public KesSceneBehaviour {
 public:
  void onBegin() override;
  /// A new random time between 2 and 3 s on every read.
  float waitTime() const;

 private:
  Routine AnimationProcess1();
  Routine AnimationProcess2();
  Ref<TextLabel> renderer;
  float timeWhenHidden = 0;  // real seconds since start-up
};

}  // namespace contrail
