/*
 * Recomputes x each frame from the recorded centre and the elapsed time, so the sweep does not
 * drift.
 */
#include "hazards/ORV_LaserWallSweep.h"

#include "flight/ORV_CommonParameters.h"
#include "framework/KesTime.h"

namespace contrail {

void ORV_LaserWallSweep::onActivated() {
  originX_ = transform().position().x;
  elapsed_ = 0;
}

void ORV_LaserWallSweep::onFrame() {
  if (amplitude == 0 || !(period > 0)) return;
  elapsed_ += KesTimeManager::Instance()[ORV_Time::Other].deltaTime();
  Vec3 p = transform().position();
  // With centre 20 and amplitude 35, a curve value of 1 puts the wall at x 55.
  p.x = originX_ + amplitude * ORV_CommonParameters::Instance().laserWallMovCurve.evaluate(elapsed_ / period);
  transform().setPosition(p);
}

}  // namespace contrail
