// AudioSource: plays a clip from its object's position. With no audio device the source keeps
// its state (playing, paused, stopped) and is silent.
#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/core/Component.h"
#include "platform/core/Registered.h"

namespace contrail {

class AudioSource : public Component, public Registered<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  SoundClipPtr clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  /// Starts playing each time the object becomes active (checked by AudioSystem, once a
  /// frame); a source whose object goes inactive stops.
  bool playOnAwake = false;

  /// Plays from the start, or goes on from where Pause left it.
  void play();
  void pause();
  void stop();
  /// Playing, and (unless looping) not yet past the clip's end.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  /// Seconds into the clip.
  float playbackTime() const;

  enum class State { Stopped, Playing, Paused };
  State state() const { return state_; }
  /// Backend bookkeeping: the device's voice for this source, or 0.
  unsigned voice = 0;
  bool awakeHandled = false;  // true while the object stays active after its awake check
  double startedAt = 0;   // engine real time of the last play, minus the paused offset
  float pausedAt = 0;     // seconds into the clip at the last pause

 private:
  State state_ = State::Stopped;
};

}  // namespace contrail
