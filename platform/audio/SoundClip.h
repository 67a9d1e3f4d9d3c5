// SoundClip: mono or stereo float samples (-1..1) at a sample rate; shared through shared_ptr.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace contrail {

struct SoundClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved when stereo
  /// Seconds.
  float length() const {
    return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0.0f;
  }
};
using SoundClipPtr = std::shared_ptr<SoundClip>;

}  // namespace contrail
