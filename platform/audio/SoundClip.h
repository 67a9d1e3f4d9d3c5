// SoundClip: mono or stereo float samples (-1..1) at a sample rate; shared through shared_ptr.
//
// A clip is either made at once (its samples filled by whoever makes it) or deferred: made from
// a recipe once, on first need, on a worker thread, so that a long clip costs nothing to a run
// that never plays it (no audio device) and never holds up the first frame of one that does.
// The samples of a deferred clip are moved in on the thread that asks for them (ready(),
// wait()), never by the worker, so the clip is only ever read and written on one thread.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace contrail {

struct SoundClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved when stereo; empty until ready() for a deferred clip
  /// Seconds (a deferred clip reports the length it was planned with before its samples are in).
  float length() const;

  /// A clip of `seconds` whose samples `make` returns (interleaved, `channels` per frame), made
  /// the first time ready() or wait() is called, on a worker thread.
  static std::shared_ptr<SoundClip> deferred(std::string name, int sampleRate, int channels, float seconds,
                                             std::function<std::vector<float>()> make);
  /// Whether `samples` can be read. For a deferred clip this starts the worker on its first call
  /// and never blocks: false until the worker is done.
  bool ready();
  /// Blocks until the samples are in (starting the worker when nothing has asked for them yet).
  void wait();
  /// True for a deferred clip whose samples have been asked for (the worker started); always
  /// true for a clip made at once.
  bool requested() const;

 private:
  struct Pending {
    std::function<std::vector<float>()> make;
    std::future<std::vector<float>> result;
    float seconds = 0;
    bool started = false;
  };
  std::shared_ptr<Pending> pending_;  // null once the samples are in, or for a clip made at once
  void start();
};
using SoundClipPtr = std::shared_ptr<SoundClip>;

}  // namespace contrail
