/*
 * Two endless routines run side by side: one jolts the object's position, the other switches the
 * label on and off. onBegin must find the label before starting them, because the blinking routine
 * reads it.
 */
#include "ui/ORV_TitleAnimation.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/TextLabel.h"

namespace contrail {

void ORV_TitleAnimation::onBegin() {
  renderer = sceneObject().getComponent<TextLabel>();
  startRoutine(AnimationProcess1());
  startRoutine(AnimationProcess2());
}

float ORV_TitleAnimation::waitTime() const { return Random::range(2.0f, 3.0f); }

Routine ORV_TitleAnimation::AnimationProcess1() {
  while (true) {
    co_await WaitSeconds{Random::range(0.05f, 0.2f)};
    ctransform().setLocalPosition(Random::onUnitSphere() * 0.2f);
  }
}

Routine ORV_TitleAnimation::AnimationProcess2() {
  timeWhenHidden = Time::realtimeSinceStartup();
  while (true) {
    co_await WaitSeconds{Random::range(0.2f, 0.7f)};
    TextLabel* label = renderer.get();
    if (!label) continue;  // nothing to blink
    if (label->enabled) {
      label->enabled = false;
    } else if (Time::realtimeSinceStartup() - timeWhenHidden >= waitTime()) {
      // This stores the moment of showing, so the visible spell counts towards the wait. The
      // threshold is drawn anew at each check: 2.4 s passes against a draw of 2.3 but not 2.7.
      timeWhenHidden = Time::realtimeSinceStartup();
      label->enabled = true;
    }
  }
}

}  // namespace contrail
