/*
 * Restarts the object's audio source on activation and times the return by its clip.
 */
#include "hazards/ORV_Sound.h"

#include "platform/audio/AudioSource.h"

namespace contrail {

void ORV_Sound::Activate() {
  KesPoolDecentralized::Activate();
  if (!source_) source_ = sceneObject().getComponent<AudioSource>();
  if (AudioSource* s = source_.get()) {
    s->stop();
    s->play();
  }
  startRoutine(CheckIfAudioPlayed());
}

Routine ORV_Sound::CheckIfAudioPlayed() {
  AudioSource* s = source_.get();
  // Without a source or clip the length is 0, so the object goes back without a real wait.
  float length = s && s->clip ? s->clip->length() : 0.0f;
  co_await WaitSeconds{length};
  DeactivateToPool();
}

}  // namespace contrail
