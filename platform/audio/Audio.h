// Audio: one-shots at a point, the listener's volume, and the device behind the audio sources.
//
// A one-shot is panned by its direction from the listener (the main camera) and its distance
// attenuation is bounded, so a click played at the world origin is heard wherever the camera
// is. With no device everything is silent and nothing else changes. Every play is also noted
// in a short history that tests read.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/math/Math.h"

namespace contrail {

class AudioSource;

/// What a device does; one is installed at a time (none: silence).
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void playOneShot(const SoundClipPtr& clip, Vec3 position, float volume) = 0;
  virtual void play(AudioSource& s) = 0;
  virtual void pause(AudioSource& s) = 0;
  virtual void stop(AudioSource& s) = 0;
  virtual void sourceGone(AudioSource& s) = 0;
  virtual void setListenerVolume(float v) = 0;
};

struct AudioEvent {
  enum class Kind { OneShot, Play, Pause, Stop } kind;
  std::string clip;
  Vec3 position{0};
  float volume = 1;
};

namespace Audio {
void playClipAtPoint(const SoundClipPtr& clip, Vec3 position, float volume = 1.0f);
/// The global listener volume, 0..1 (0 mutes everything).
void setListenerVolume(float v);
float listenerVolume();
void installDevice(AudioDevice* device);
AudioDevice* device();
/// The latest plays (oldest first, at most 256).
const std::vector<AudioEvent>& history();
void clearHistory();
void noteEvent(AudioEvent e);
}  // namespace Audio

}  // namespace contrail
