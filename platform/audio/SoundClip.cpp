/*
 * Makes a deferred clip's samples on demand. deferred() stores the recipe, start() launches it
 * once, and ready() polls the future and moves the result into the clip. Dropping `pending_` then
 * marks the clip as finished, which the other methods test.
 */
#include "platform/audio/SoundClip.h"

#include <chrono>
#include <future>

namespace contrail {

float SoundClip::length() const {
  if (pending_) return pending_->seconds;
  // Samples are counted across channels: 88200 stereo samples at 44100 Hz last one second.
  return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0.0f;
}

std::shared_ptr<SoundClip> SoundClip::deferred(std::string name, int sampleRate, int channels, float seconds,
                                               std::function<std::vector<float>()> make) {
  auto clip = std::make_shared<SoundClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->pending_ = std::make_shared<Pending>();
  clip->pending_->make = std::move(make);
  clip->pending_->seconds = seconds;
  return clip;
}

void SoundClip::start() {
  if (!pending_ || pending_->started) return;
  pending_->started = true;
#ifdef __EMSCRIPTEN__
  // The page has no threads: the clip is made at once, on its first request.
  std::promise<std::vector<float>> made;
  made.set_value(pending_->make());
  pending_->result = made.get_future();
#else
  pending_->result = std::async(std::launch::async, std::move(pending_->make));
#endif
}

bool SoundClip::ready() {
  if (!pending_) return true;
  start();
  if (pending_->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // A future yields its value only once, so `pending_` is reset straight after.
  samples = pending_->result.get();
  pending_.reset();
  return true;
}

void SoundClip::wait() {
  if (!pending_) return;
  start();
  pending_->result.wait();
  // The result is in by now, so this call just moves the samples over.
  ready();
}

bool SoundClip::requested() const { return !pending_ || pending_->started; }

}  // namespace contrail
