// The audio backend: OpenAL Soft, to the default output or into memory (loopback).
#include "platform/audio/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#else
// The browser's OpenAL has none of OpenAL Soft's extensions: it never opens a loopback device.
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace contrail {

// Holds the OpenAL objects and the tables linking them to the game. Each sound passes through
// bufferFor(), which uploads its clip once, then acquire(), which finds a voice, then place(),
// which sets direction and gain; release() undoes this. OpenAL calls act on the current context,
// so the public methods that make them call current() first.
struct OpenAlAudio::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int sampleRate = 44100;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

  struct Voice {
    ALuint id = 0;
    enum class Use { Free, OneShot, Source } use = Use::Free;
    Handle owner;        // the AudioSource, for Use::Source
    Vec3 position{0};    // world, for one-shots
    float volume = 1;
    // Value of `starts` when this voice last began; acquire() compares it to find the oldest
    // one-shot.
    std::uint64_t order = 0;
    SoundClipPtr clip;   // keeps the buffer's clip alive while it sounds
  };
  std::vector<Voice> voices;
  std::uint64_t starts = 0;
  // Sources asked to play a deferred clip that is still being made; they start in update()
  // once it is in, at the point their own clock has reached.
  std::vector<Handle> waiting;
  struct Buffer {
    std::weak_ptr<SoundClip> clip;
    ALuint id = 0;
  };
  // Keyed by address, which does not keep the clip alive, so the weak pointer in each entry tells
  // whether the address still means the same clip.
  std::unordered_map<const SoundClip*, Buffer> buffers;
  Vec3 listenerPosition{0};
  Quat listenerRotation{1, 0, 0, 0};
  int updates = 0;

  void current() const { alcMakeContextCurrent(context); }

  // Returns the clip's OpenAL buffer, converting and uploading its samples on first use, or 0 when
  // OpenAL refuses it. The clip must be ready, because the samples are read here and not again on
  // later plays.
  ALuint bufferFor(const SoundClipPtr& clip) {
    Buffer& b = buffers[clip.get()];
    if (b.id && b.clip.lock() == clip) return b.id;
    if (b.id) alDeleteBuffers(1, &b.id);  // a dead clip's buffer at a reused address
    b.id = 0;
    int channels = clip->channels == 2 ? 2 : 1;
    std::vector<std::int16_t> pcm(clip->samples.size());
    // Clamping comes before scaling so that an overshoot cannot wrap round to the opposite sign:
    // 0.5 becomes 16384, and 1.3 is held at 32767.
    for (size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
    alGenBuffers(1, &b.id);
    alBufferData(b.id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b.id);
      // Erasing the entry lets the next play try the upload afresh; `b` is dangling from here on.
      buffers.erase(clip.get());
      return 0;
    }
    b.clip = clip;
    return b.id;
  }

  // A paused voice counts as sounding, so acquire() does not take it from a source that means to
  // go on.
  bool sounding(const Voice& v) const {
    ALint state = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  void release(Voice& v) {
    alSourceStop(v.id);
    // Detaches the buffer, since OpenAL will not delete one that a source still holds.
    alSourcei(v.id, AL_BUFFER, 0);
    if (v.use == Voice::Use::Source)
      if (auto* s = static_cast<AudioSource*>(Object::resolve(v.owner))) s->voice = 0;
    v.use = Voice::Use::Free;
    v.owner = {};
    v.clip.reset();
  }

  // Looks for a free voice, then one that has finished, then the oldest one-shot: of one-shots
  // with orders 7 and 9, 7 goes. Returns null when every voice belongs to a source that is playing
  // or paused, for those are not cut off.
  Voice* acquire() {
    for (Voice& v : voices)
      if (v.use == Voice::Use::Free) return &v;
    for (Voice& v : voices)
      if (!sounding(v)) {
        release(v);
        return &v;
      }
    // Every voice sounds: the oldest one-shot gives way.
    Voice* oldest = nullptr;
    for (Voice& v : voices)
      if (v.use == Voice::Use::OneShot && (!oldest || v.order < oldest->order)) oldest = &v;
    if (oldest) release(*oldest);
    return oldest;
  }

  void place(Voice& v, Vec3 world, float volume) {
    VoicePlacement p = Audio::place(world, volume, listenerPosition, listenerRotation);
    // OpenAL's axes are right-handed with the listener looking along -z.
    alSource3f(v.id, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    alSourcef(v.id, AL_GAIN, p.gain);
  }

  // AudioSource::voice is an index plus one. The owner is checked as well, so a number left from
  // an earlier use cannot steer a voice that now serves another sound.
  Voice* voiceOf(AudioSource& s) {
    if (s.voice == 0 || s.voice > voices.size()) return nullptr;
    Voice& v = voices[s.voice - 1];
    return v.use == Voice::Use::Source && v.owner == s.handle() ? &v : nullptr;
  }

  // With no main camera the last known listener stays in use.
  void followListener() {
    if (Camera* cam = Camera::main()) {
      listenerPosition = cam->transform().position();
      listenerRotation = cam->transform().rotation();
    }
  }
};

namespace {

// While it lives, the process's stderr goes nowhere. The sound libraries print a screenful
// when they look for a device that is not there; the one line that matters is ours.
class QuietStderr {
 public:
  QuietStderr() {
    // Flushed before the switch so that text already buffered still reaches the real stderr.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    // Redirects only if the original was saved, as it could not be restored otherwise.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    // Flushed while still redirected, so that buffered library output is dropped and does not
    // appear after the restore.
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Creates the context, makes it current and prepares the voices. `formatAttributes` is a
// zero-terminated list of key and value pairs, or null for the device's defaults. On false, the
// caller destroys whatever context was made and closes the device.
bool makeContext(OpenAlAudio::Impl& d, const ALCint* formatAttributes) {
  std::vector<ALCint> attributes;
  for (const ALCint* a = formatAttributes; a && *a; a += 2) attributes.insert(attributes.end(), {a[0], a[1]});
  // Plain stereo panning: head-related filters would undo the gentle placement.
#ifndef __EMSCRIPTEN__
  if (alcIsExtensionPresent(d.device, "ALC_SOFT_HRTF")) attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
#endif
  attributes.push_back(0);
  d.context = alcCreateContext(d.device, attributes.data());
  if (!d.context || !alcMakeContextCurrent(d.context)) return false;
  alDistanceModel(AL_NONE);  // Audio::place attenuates, within bounds
  // Picks up a volume that was set before this device existed.
  alListenerf(AL_GAIN, Audio::listenerVolume());
  // Sized once and not grown afterwards: Voice pointers and the numbers kept in AudioSource::voice
  // depend on it.
  d.voices.resize(OpenAlAudio::kVoices);
  for (auto& v : d.voices) {
    alGenSources(1, &v.id);
    // Audio::place gives directions relative to the listener, so OpenAL's own listener never has
    // to move.
    alSourcei(v.id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.id, AL_ROLLOFF_FACTOR, 0.0f);
  }
  return alGetError() == AL_NO_ERROR;
}

}  // namespace

OpenAlAudio::OpenAlAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<OpenAlAudio> OpenAlAudio::open() {
  auto d = std::make_unique<Impl>();
  {
    // The block restores stderr before any warning below is logged.
    QuietStderr quiet;
    d->device = alcOpenDevice(nullptr);
  }
  if (!d->device) {
    Log::warning("Audio: no output device; the game is silent.");
    return nullptr;
  }
  if (!makeContext(*d, nullptr)) {
    Log::warning("Audio: the output device refused a context; the game is silent.");
    if (d->context) alcDestroyContext(d->context);
    alcCloseDevice(d->device);
    return nullptr;
  }
  ALCint rate = 0;
  alcGetIntegerv(d->device, ALC_FREQUENCY, 1, &rate);
  if (rate > 0) d->sampleRate = rate;
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(d)));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::openLoopback(int sampleRate) {
#ifdef __EMSCRIPTEN__
  (void)sampleRate;
  Log::warning("Audio: OpenAL has no loopback device (ALC_SOFT_loopback).");
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::warning("Audio: OpenAL has no loopback device (ALC_SOFT_loopback).");
    return nullptr;
  }
  // Extension functions are looked up by name at run time, and either lookup may give null; both
  // are checked before use.
  auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto d = std::make_unique<Impl>();
  d->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  d->device = openDevice ? openDevice(nullptr) : nullptr;
  if (!d->device || !d->renderSamples) {
    Log::warning("Audio: OpenAL cannot open a loopback device.");
    if (d->device) alcCloseDevice(d->device);
    return nullptr;
  }
  d->loopback = true;
  d->sampleRate = sampleRate;
  const ALCint format[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, sampleRate, 0};
  if (!makeContext(*d, format)) {
    Log::warning("Audio: the loopback device refused stereo float at " + std::to_string(sampleRate) + " Hz.");
    if (d->context) alcDestroyContext(d->context);
    alcCloseDevice(d->device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(std::move(d)));
#endif
}

// Order matters: voices let go of their buffers before those are deleted, and the context is no
// longer current when it is destroyed, ahead of its device. release() also zeroes the voice number
// of each source still alive.
OpenAlAudio::~OpenAlAudio() {
  Impl& d = *impl_;
  if (Audio::device() == this) Audio::installDevice(nullptr);
  d.current();
  for (auto& v : d.voices) {
    d.release(v);
    alDeleteSources(1, &v.id);
  }
  for (auto& [clip, b] : d.buffers) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(d.context);
  alcCloseDevice(d.device);
}

int OpenAlAudio::sampleRate() const { return impl_->sampleRate; }

bool OpenAlAudio::render(std::vector<float>& out, int frames) {
  Impl& d = *impl_;
  if (!d.loopback || frames < 0) return false;
  // Two floats a frame, matching the stereo format asked for in openLoopback(): 512 frames give
  // 1024 values. Earlier contents of `out` are replaced.
  out.assign(static_cast<size_t>(frames) * 2, 0.0f);
  d.current();
  d.renderSamples(d.device, out.data(), frames);
  return true;
}

// Unlike sounding(), this leaves paused voices out.
int OpenAlAudio::voicesPlaying() const {
  impl_->current();
  int n = 0;
  for (const auto& v : impl_->voices) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    n += state == AL_PLAYING;
  }
  return n;
}

void OpenAlAudio::playOneShot(const SoundClipPtr& clip, Vec3 position, float volume) {
  Impl& d = *impl_;
  // A one-shot of a clip still being made is late by the time it is in: it is skipped.
  if (!clip || !clip->ready() || clip->samples.empty()) return;
  d.current();
  // Places the sound by the camera as it is now, not as it was at the last update().
  d.followListener();
  ALuint buffer = d.bufferFor(clip);
  // The buffer comes first, so a failed upload does not cost another sound its voice.
  Impl::Voice* v = buffer ? d.acquire() : nullptr;
  if (!v) return;
  v->use = Impl::Voice::Use::OneShot;
  v->position = position;
  v->volume = volume;
  v->order = ++d.starts;
  v->clip = clip;
  alSourcei(v->id, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v->id, AL_LOOPING, AL_FALSE);
  d.place(*v, position, volume);
  alSourcePlay(v->id);
}

// Resumes a paused voice if the clip is unchanged; otherwise starts the clip again, reusing the
// source's voice if it has one. A clip still being made puts the source on the waiting list, and
// update() calls back here once it is ready.
void OpenAlAudio::play(AudioSource& s) {
  Impl& d = *impl_;
  d.current();
  Impl::Voice* v = d.voiceOf(s);
  if (v && v->clip == s.clip) {
    ALint state = AL_STOPPED;
    alGetSourcei(v->id, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {  // goes on from where pause left it
      alSourcePlay(v->id);
      return;
    }
  }
  if (s.clip && !s.clip->ready()) {
    if (v) d.release(*v);
    // Repeated calls while the clip is being made leave a single entry.
    if (std::find(d.waiting.begin(), d.waiting.end(), s.handle()) == d.waiting.end()) d.waiting.push_back(s.handle());
    return;
  }
  if (!s.clip || s.clip->samples.empty()) {
    if (v) d.release(*v);
    return;
  }
  ALuint buffer = d.bufferFor(s.clip);
  if (!buffer) return;
  if (!v) {
    v = d.acquire();
    if (!v) return;
    v->use = Impl::Voice::Use::Source;
    v->owner = s.handle();
    s.voice = static_cast<unsigned>(v - d.voices.data()) + 1;
  }
  // OpenAL rejects a new buffer on a source that is playing or paused, so it is stopped first.
  alSourceStop(v->id);
  v->clip = s.clip;
  v->order = ++d.starts;
  alSourcei(v->id, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v->id, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  d.followListener();
  d.place(*v, s.transform().position(), s.volume);
  // A source that waited for its clip joins where its own clock is (0 for a fresh play).
  float offset = s.playbackTime();
  // Must follow attaching the buffer, which the offset counts into: with the source's clock at 0.4
  // s, sound begins 0.4 s into the clip.
  if (offset > 0) alSourcef(v->id, AL_SEC_OFFSET, offset);
  alSourcePlay(v->id);
}

// A source still waiting for its clip has no voice to pause; update() drops it from the list on
// seeing its state.
void OpenAlAudio::pause(AudioSource& s) {
  impl_->current();
  if (Impl::Voice* v = impl_->voiceOf(s)) alSourcePause(v->id);
}

// Gives the voice back at once, so a later play() acquires one anew.
void OpenAlAudio::stop(AudioSource& s) {
  impl_->current();
  if (Impl::Voice* v = impl_->voiceOf(s)) impl_->release(*v);
}

void OpenAlAudio::sourceGone(AudioSource& s) { stop(s); }

void OpenAlAudio::setListenerVolume(float v) {
  impl_->current();
  alListenerf(AL_GAIN, std::clamp(v, 0.0f, 1.0f));
}

// Starts waiting sources first, then refreshes each voice in use with the new listener. Finished
// one-shots are released here, but a finished source keeps its voice until acquire() needs it or
// the source stops or goes away.
void OpenAlAudio::update() {
  Impl& d = *impl_;
  d.current();
  d.followListener();
  for (size_t i = 0; i < d.waiting.size();) {
    auto* s = static_cast<AudioSource*>(Object::resolve(d.waiting[i]));
    // Gone, stopped or paused since: nothing waits any more (a later play asks again).
    bool stillWanted = s && s->state() == AudioSource::State::Playing && s->clip;
    if (stillWanted && !s->clip->ready()) {
      ++i;
      continue;
    }
    // The next entry slides into place `i`, so the index is not advanced.
    d.waiting.erase(d.waiting.begin() + static_cast<std::ptrdiff_t>(i));
    if (stillWanted) play(*s);
  }
  for (Impl::Voice& v : d.voices) {
    if (v.use == Impl::Voice::Use::Free) continue;
    if (v.use == Impl::Voice::Use::OneShot) {
      if (d.sounding(v))
        d.place(v, v.position, v.volume);  // the listener moves
      else
        d.release(v);
      continue;
    }
    auto* s = static_cast<AudioSource*>(Object::resolve(v.owner));
    if (!s) {
      d.release(v);
      continue;
    }
    d.place(v, s->transform().position(), s->volume);
    // Copied each frame so that a change to `loop` takes effect while the clip plays.
    alSourcei(v.id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
  }
  // Buffers of clips that are gone (no voice holds them: voices keep their clip alive).
  if (++d.updates % 120 == 0)
    std::erase_if(d.buffers, [](auto& entry) {
      if (!entry.second.clip.expired()) return false;
      alDeleteBuffers(1, &entry.second.id);
      return true;
    });
}

// ---- WAVE files ----------------------------------------------------------------------------

bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || channels <= 0 || sampleRate <= 0) {
    if (f) std::fclose(f);
    Log::error("Audio: cannot write \"" + path + "\".");
    return false;
  }
  // Written byte by byte, lowest first, as WAVE requires whatever the machine's own byte order.
  auto u32 = [&](std::uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // Counts everything after this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header,
  // then the samples. One second of mono at 44100 Hz has 88200 data bytes, giving 88236.
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
  u32(static_cast<std::uint32_t>(sampleRate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (float s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  bool ok = std::ferror(f) == 0;
  // Closing flushes the last bytes and can fail itself, so it is tested first and runs even after
  // an earlier error.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) Log::error("Audio: cannot write \"" + path + "\".");
  return ok;
}

}  // namespace contrail
