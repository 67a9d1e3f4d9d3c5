// OpenAlAudio: the audio device on OpenAL Soft. Install it with Audio::installDevice and add
// an AudioSystem to the engine so that it follows the listener (the main camera) each frame.
//
// open() plays to the system's default output; openLoopback() renders into memory on request
// (ALC_SOFT_loopback), sample-exact, for tests and recordings. Either returns null, with one
// log line, when it cannot, and the game is then silent. Sounds are placed by Audio::place:
// gently panned, with bounded distance attenuation.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/Audio.h"

namespace contrail {

class OpenAlAudio final : public AudioDevice {
 public:
  /// Simultaneous voices (one-shots and playing sources); the oldest one-shot gives way.
  static constexpr int kVoices = 32;

  /// The system's default output; null (one log line) when there is none.
  static std::unique_ptr<OpenAlAudio> open();
  /// A device that renders stereo float frames at `sampleRate` (Hz) only when render() asks;
  /// null (one log line) when OpenAL lacks the loopback extension.
  static std::unique_ptr<OpenAlAudio> openLoopback(int sampleRate = 44100);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  /// Loopback only: mixes the next `frames` frames into `out` (interleaved left, right).
  bool render(std::vector<float>& out, int frames);
  int sampleRate() const;
  /// Voices sounding now.
  int voicesPlaying() const;

  void playOneShot(const SoundClipPtr& clip, Vec3 position, float volume) override;
  void play(AudioSource& s) override;
  void pause(AudioSource& s) override;
  void stop(AudioSource& s) override;
  void sourceGone(AudioSource& s) override;
  void setListenerVolume(float v) override;
  void update() override;

  struct Impl;

 private:
  explicit OpenAlAudio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// Writes interleaved float samples (-1..1) as a 16-bit PCM WAVE file; false (one log line)
/// when it cannot.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate);

}  // namespace contrail
