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
#include "platform/core/Engine.h"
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
  /// Once a frame, after the frame's logic: follow the listener and the moving sources.
  virtual void update() {}
};

/// The engine's audio step (at the render step, once the frame's logic has run): starts the
/// sources that play on awake when their object becomes active, stops those whose object went
/// inactive, and lets the device follow the listener. Works the same with no device (silently).
class AudioSystem final : public EngineModule {
 public:
  void render() override;
};

/// Where a sound is heard from, relative to the listener.
struct VoicePlacement {
  Vec3 direction{0, 0, 1};  // unit, listener axes (x right, y up, z ahead)
  float gain = 1;           // 0..1, volume included
};

struct AudioEvent {
  enum class Kind { OneShot, Play, Pause, Stop } kind;
  std::string clip;
  Vec3 position{0};
  float volume = 1;
};

namespace Audio {
/// How a sound at `position` reaches a listener at `listenerPosition` turned by
/// `listenerRotation`: its side-to-side direction kept within a gentle arc, so that a sound
/// beside the listener is heard in both ears, and its distance attenuation bounded, so that a
/// sound far away is still heard (world units).
VoicePlacement place(Vec3 position, float volume, Vec3 listenerPosition, Quat listenerRotation);
inline constexpr float kFullVolumeDistance = 15.0f;  // world units: no attenuation up to here
inline constexpr float kHalfVolumeDistance = 75.0f;  // world units: half the gain here
inline constexpr float kMinimumGain = 0.35f;         // the quietest a far sound gets
inline constexpr float kMaxPanDegrees = 12.0f;       // widest placement off the centre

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
