// ORV_CommonParameters: the sound clips and the curve that several behaviours share, placed once
// in the game scene and reached through Instance(). One made on demand has empty clips.
#pragma once

#include "framework/KesSingleton.h"
#include "platform/anim/KeyCurve.h"
#include "platform/audio/SoundClip.h"

namespace contrail {

class ORV_CommonParameters : public KesSingleton<ORV_CommonParameters> {
 public:
  KeyCurve laserWallMovCurve;  // sideways sweep of laser walls (ORV_LaserWallSweep), -1..1
  SoundClipPtr bulletShot;     // played by the guns for every volley
  SoundClipPtr score;          // no reader in the game
  SoundClipPtr refill;         // played by the player on touching a refill pickup
};

}  // namespace contrail
