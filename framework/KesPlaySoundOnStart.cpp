/*
 * Looks up the AudioSource beside this behaviour when it begins and plays it; with none there, an
 * error naming the object is logged instead.
 */
#include "framework/KesPlaySoundOnStart.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace contrail {

void KesPlaySoundOnStart::onBegin() {
  AudioSource* source = sceneObject().getComponent<AudioSource>();
  if (!source) {
    Log::error("KesPlaySoundOnStart: \"" + sceneObject().name + "\" has no AudioSource; add one to play.");
    return;
  }
  source->play();
}

}  // namespace contrail
