/*
 * Tracks what each source is doing by the real-time clock, logs sound events and passes commands
 * to a device if one is installed. Play, pause and stop change the state first, then log, then
 * tell the device, so state and history work without one too. AudioSystem::render() ties sources
 * to their objects' active state before it updates the device.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace contrail {

namespace {
AudioDevice* g_device = nullptr;
float g_listenerVolume = 1.0f;
// A local static is built on first use, so the log exists however early a sound is noted.
std::vector<AudioEvent>& events() {
  static std::vector<AudioEvent> e;
  return e;
}
}  // namespace

void Audio::noteEvent(AudioEvent e) {
  auto& h = events();
  // Keeps the latest 256 events by dropping the oldest.
  if (h.size() >= 256) h.erase(h.begin());
  h.push_back(std::move(e));
}

void Audio::playClipAtPoint(const SoundClipPtr& clip, Vec3 position, float volume) {
  if (!clip) return;
  noteEvent({AudioEvent::Kind::OneShot, clip->name, position, volume});
  if (g_device) g_device->playOneShot(clip, position, volume);
}

void Audio::setListenerVolume(float v) {
  g_listenerVolume = std::clamp(v, 0.0f, 1.0f);
  if (g_device) g_device->setListenerVolume(g_listenerVolume);
}

float Audio::listenerVolume() { return g_listenerVolume; }
void Audio::installDevice(AudioDevice* d) {
  g_device = d;
  // The volume may have been set before this device came, so it is handed over now.
  if (g_device) g_device->setListenerVolume(g_listenerVolume);
}
AudioDevice* Audio::device() { return g_device; }

VoicePlacement Audio::place(Vec3 position, float volume, Vec3 listenerPosition, Quat listenerRotation) {
  VoicePlacement p;
  // Turns the offset into the listener's own axes, so local.x is the sideways part.
  Vec3 local = glm::inverse(listenerRotation) * (position - listenerPosition);
  float d = glm::length(local);
  // Only the side-to-side share of the direction pans, and only within a narrow arc: a mono
  // source placed fully to one side would leave the other ear silent.
  float side = d > 1e-4f ? std::clamp(local.x / d, -1.0f, 1.0f) : 0.0f;
  // A source straight ahead and one straight behind both give 0; one fully to the side gives
  // kMaxPanDegrees.
  float azimuth = side * kMaxPanDegrees * math::kDegToRad;
  p.direction = {std::sin(azimuth), 0.0f, std::cos(azimuth)};
  // At kHalfVolumeDistance the fraction is 1, so the result is 1 / (1 + 1) = 0.5.
  float attenuation = d <= kFullVolumeDistance
                          ? 1.0f
                          : 1.0f / (1.0f + (d - kFullVolumeDistance) / (kHalfVolumeDistance - kFullVolumeDistance));
  p.gain = std::clamp(volume, 0.0f, 1.0f) * std::max(attenuation, kMinimumGain);
  return p;
}

void AudioSystem::render() {
  for (AudioSource* s : Registered<AudioSource>::all()) {
    SceneObject& o = s->sceneObject();
    if (!o.activeInHierarchy()) {
      // A source is heard only while its object is active.
      s->awakeHandled = false;
      // Without this test a Stop event would be logged on every pass for an inactive object.
      if (s->state() != AudioSource::State::Stopped) s->stop();
      continue;
    }
    if (!s->awakeHandled) {
      s->awakeHandled = true;
      if (s->playOnAwake) s->play();
    }
  }
  if (g_device) g_device->update();
}
const std::vector<AudioEvent>& Audio::history() { return events(); }
void Audio::clearHistory() { events().clear(); }

// ---- AudioSource ---------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), Registered<AudioSource>(o), clip(o.clip), volume(o.volume), loop(o.loop), playOnAwake(o.playOnAwake) {}

AudioSource::~AudioSource() {
  // Lets the device drop the source before its memory goes.
  if (g_device) g_device->sourceGone(*this);
}

static double realNow() { return Engine::exists() ? Engine::current().realtimeSinceStartup() : 0.0; }

void AudioSource::play() {
  if (state_ == State::Paused) {
    // Moves the start back by the part already heard: paused at 3 s and resumed at clock 100, it
    // becomes 97, so playbackTime() goes on from 3.
    startedAt = realNow() - pausedAt;
  } else {
    startedAt = realNow();
  }
  state_ = State::Playing;
  Audio::noteEvent({AudioEvent::Kind::Play, clip ? clip->name : std::string(), transform().position(), volume});
  if (g_device) g_device->play(*this);
}

void AudioSource::pause() {
  if (state_ != State::Playing) return;
  // Read before the state changes, as playbackTime() returns the old pausedAt once paused.
  pausedAt = playbackTime();
  state_ = State::Paused;
  Audio::noteEvent({AudioEvent::Kind::Pause, clip ? clip->name : std::string(), transform().position(), volume});
  if (g_device) g_device->pause(*this);
}

void AudioSource::stop() {
  state_ = State::Stopped;
  pausedAt = 0;
  Audio::noteEvent({AudioEvent::Kind::Stop, clip ? clip->name : std::string(), transform().position(), volume});
  if (g_device) g_device->stop(*this);
}

// state_ stays Playing after a clip runs out, so the end is found from the clock; a looping source
// or one without a clip plays until paused or stopped.
bool AudioSource::isPlaying() const {
  if (state_ != State::Playing) return false;
  if (loop || !clip) return true;
  return realNow() - startedAt < clip->length();
}

float AudioSource::playbackTime() const {
  if (state_ == State::Paused) return pausedAt;
  if (state_ == State::Stopped || !clip) return 0;
  float t = static_cast<float>(realNow() - startedAt);
  float len = clip->length();
  if (len <= 0) return 0;
  // Ten seconds into a 4 s clip this gives 2 when looping and 4 when not.
  return loop ? std::fmod(t, len) : std::min(t, len);
}

}  // namespace contrail
