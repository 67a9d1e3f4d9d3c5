// ORV_Sound: a one-shot sound behind the pools "ExplosionSound" and "DamageSound". Activate()
// plays the audio source on its object from the start (clip, volume and the rest come from the
// template) and returns the object to its pool when the clip's length has passed (engine
// time, so also while the game is paused).
#pragma once

#include "framework/KesPoolDecentralized.h"

namespace contrail {

class AudioSource;

class ORV_Sound : public KesPoolDecentralized {
 public:
  void Activate() override;

 private:
  Routine CheckIfAudioPlayed();
  Ref<AudioSource> source_;
};

}  // namespace contrail
