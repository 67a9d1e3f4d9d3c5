/*
 * Computes sound clips sample by sample from oscillators, filtered noise and decaying envelopes.
 * Each effect fills a mono buffer, scales it to its own peak with normalize, fades the tail and
 * wraps the result with clip. The music instead mixes notes and drums into a stereo Track, limits
 * and interleaves the two sides, and skips the fade so that its end still meets its start.
 * Generators and filters are local to a call, so calls don't influence each other; the one lasting
 * object is the deferred clip held by musicLoop.
 */
#include "content/sounds/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace contrail::sounds {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(kSampleRate);

// A small fixed generator, so that sounds never draw from (or disturb) the game's random numbers.
struct Noise {
  // Must not start at zero: the shifts and xors would keep it at zero and next would return -1 for
  // ever.
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed) {}
  float next() {  // -1..1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// One-pole low-pass: follows its input with a cutoff in Hz.
struct LowPass {
  // The last output, carried from sample to sample. Each signal needs a LowPass of its own, or
  // their histories mix.
  float y = 0;
  float step(float x, float cutoff) {
    // The share of the gap to the input closed in one sample: about 0.12 at 900 Hz and 0.63 at
    // 7000 Hz. The floor of 1 Hz keeps it above zero, so the filter can't freeze.
    float a = 1.0f - std::exp(-2.0f * kPi * std::max(cutoff, 1.0f) / kRate);
    y += a * (x - y);
    return y;
  }
};

int frames(float seconds) { return static_cast<int>(seconds * kRate); }
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
// Here and in triangle, phase counts cycles, not radians, and only its fraction matters. Both
// waves start at -1; the triangle reaches 1 at half a cycle, the saw climbs until the cycle ends.
float saw(float phase) { return 2.0f * (phase - std::floor(phase)) - 1.0f; }
float triangle(float phase) { return 1.0f - 4.0f * std::fabs(phase - std::floor(phase) - 0.5f); }
float attack(float t, float seconds) { return std::min(1.0f, t / seconds); }

void normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent or empty buffer is left as it is, which avoids dividing by zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

// A short fade at the end so that a clip never stops on a click.
void fadeOut(std::vector<float>& s, float seconds) {
  // Clamped so that a clip shorter than the fade is not indexed before its start. The loop walks
  // back from the last sample: with n = 4 the factors are 0, 1/4, 2/4 and 3/4.
  int n = std::min(frames(seconds), static_cast<int>(s.size()));
  for (int i = 0; i < n; ++i) s[s.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / static_cast<float>(n);
}

SoundClipPtr clip(const char* name, std::vector<float> samples, int channels = 1) {
  auto c = std::make_shared<SoundClip>();
  c->name = name;
  c->sampleRate = kSampleRate;
  c->channels = channels;
  c->samples = std::move(samples);
  return c;
}

}  // namespace

float peakOf(const SoundClip& c) {
  float m = 0;
  for (float v : c.samples) m = std::max(m, std::fabs(v));
  return m;
}

SoundClipPtr makeShot() {
  std::vector<float> s(static_cast<size_t>(frames(0.12f)));
  Noise noise(0x5107u);
  LowPass soften;
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 620.0f + 1500.0f * std::exp(-t / 0.022f);  // a quick downward chirp
    // The pitch changes all the time, so phase is summed step by step; multiplying the current f
    // by t would bend the pitch wrongly. The chirp starts at 2120 Hz and settles towards 620 Hz.
    phase += f / kRate;
    float pulse = (phase - std::floor(phase)) < 0.3f ? 1.0f : -1.0f;
    float crack = noise.next() * std::exp(-t / 0.007f);
    float env = attack(t, 0.0015f) * std::exp(-t / 0.032f);
    s[i] = soften.step((0.55f * pulse + 0.6f * crack) * env, 7000.0f);
  }
  normalize(s, 0.30f);
  fadeOut(s, 0.01f);
  return clip("Shot", std::move(s));
}

SoundClipPtr makeExplosion() {
  std::vector<float> s(static_cast<size_t>(frames(1.4f)));
  Noise noise(0xB00Au);
  LowPass a, b;
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float cutoff = 140.0f + 1900.0f * std::exp(-t / 0.16f);  // the roar darkens as it rolls away
    // Two filters in a row cut the highs more steeply than one, and the gain of 2.5 makes up for
    // some of the level they remove.
    float rumble = b.step(a.step(noise.next(), cutoff), cutoff) * 2.5f;
    float f = 38.0f + 55.0f * std::exp(-t / 0.09f);
    phase += f / kRate;
    float thump = std::sin(2.0f * kPi * phase) * std::exp(-t / 0.22f);
    float env = attack(t, 0.004f) * std::exp(-t / 0.42f);
    // The thump has its own decay and stays outside env. tanh squeezes the sum into -1..1, adding
    // some grit instead of a hard clip.
    s[i] = std::tanh(1.6f * (0.9f * rumble * env + 0.8f * thump));
  }
  normalize(s, 0.50f);
  fadeOut(s, 0.1f);
  return clip("Explosion", std::move(s));
}

SoundClipPtr makeDamageHit() {
  std::vector<float> s(static_cast<size_t>(frames(0.5f)));
  Noise noise(0xDA3Au);
  LowPass tone;
  float p1 = 0, p2 = 0, p3 = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    p1 += 98.0f / kRate;
    // 104 against 98 Hz makes the fundamentals swell six times a second.
    p2 += 104.0f / kRate;  // beats against the first: the buzz
    p3 += 49.0f / kRate;
    float body = saw(p1) + saw(p2) + 0.7f * ((p3 - std::floor(p3)) < 0.5f ? 1.0f : -1.0f);
    float grit = noise.next() * std::exp(-t / 0.05f) * 2.0f;
    float env = attack(t, 0.002f) * std::exp(-t / 0.16f);
    // The filter comes after tanh so that it also softens the harmonics the distortion adds.
    s[i] = tone.step(std::tanh(3.5f * (body * 0.4f + grit) * env), 3800.0f);
  }
  normalize(s, 0.45f);
  fadeOut(s, 0.03f);
  return clip("DamageHit", std::move(s));
}

SoundClipPtr makeRefillChime() {
  std::vector<float> s(static_cast<size_t>(frames(0.85f)));
  const float notes[] = {79, 83, 86, 91};  // G5 B5 D6 G6, rising
  for (int k = 0; k < 4; ++k) {
    float start = 0.085f * static_cast<float>(k), f = midiToHz(notes[k]);
    // Notes begin 0.085 s apart and are added over the tails of earlier ones. The last starts at
    // 0.255 s and rings to the end of the buffer.
    for (size_t i = static_cast<size_t>(frames(start)); i < s.size(); ++i) {
      float t = static_cast<float>(i) / kRate - start;
      float w = 2.0f * kPi * f * t;
      float bell = std::sin(w) + 0.3f * std::sin(2.0f * w) + 0.12f * std::sin(3.01f * w);
      s[i] += bell * attack(t, 0.003f) * std::exp(-t / 0.22f) * (0.8f + 0.07f * static_cast<float>(k));
    }
  }
  normalize(s, 0.40f);
  fadeOut(s, 0.05f);
  return clip("RefillChime", std::move(s));
}

SoundClipPtr makeButtonClick() {
  std::vector<float> s(static_cast<size_t>(frames(0.05f)));
  Noise noise(0xC11Cu);
  LowPass soft;
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float tick = std::sin(2.0f * kPi * 1700.0f * t) * std::exp(-t / 0.005f);
    float body = std::sin(2.0f * kPi * 420.0f * t) * std::exp(-t / 0.012f);
    float tap = noise.next() * std::exp(-t / 0.002f);
    s[i] = soft.step(0.6f * tick + 0.7f * body + 0.4f * tap, 5000.0f) * attack(t, 0.0008f);
  }
  normalize(s, 0.30f);
  fadeOut(s, 0.005f);
  return clip("BtnClick", std::move(s));
}

SoundClipPtr makeScoreTick() {
  std::vector<float> s(static_cast<size_t>(frames(0.07f)));
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float w = 2.0f * kPi * 1320.0f * t;
    s[i] = (std::sin(w) + 0.2f * std::sin(2.0f * w)) * attack(t, 0.001f) * std::exp(-t / 0.014f);
  }
  normalize(s, 0.22f);
  fadeOut(s, 0.01f);
  return clip("ScoreTick", std::move(s));
}

// ---- music -----------------------------------------------------------------------------------

namespace {

// A stereo buffer whose notes wrap around its end, so the loop has no seam.
struct Track {
  std::vector<float> l, r;
  explicit Track(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
  void add(size_t i, float left, float right) {
    // The track must not be empty. The pad of the last bar starts at 6 s and lasts 2.45 s with its
    // release, so its final 0.45 s lands on the start of the loop.
    i %= l.size();
    l[i] += left;
    r[i] += right;
  }
};

constexpr float kBeat = 0.5f;  // seconds: 120 beats per minute

void bassNote(Track& tr, float start, float length, float note) {
  float f = midiToHz(note);
  size_t n = static_cast<size_t>(frames(length + 0.05f)), s0 = static_cast<size_t>(frames(start));
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float w = 2.0f * kPi * f * t;
    // Falls from full level towards 0.65 while the note is held, then dies away quickly in the
    // extra 0.05 s rendered past length.
    float env = attack(t, 0.006f) * (t < length ? 0.65f + 0.35f * std::exp(-t / 0.08f) : 0.65f * std::exp(-(t - length) / 0.015f));
    float v = std::tanh(1.4f * (std::sin(w) + 0.3f * std::sin(2.0f * w))) * env * 0.55f;
    tr.add(s0 + i, v, v);
  }
}

void padChord(Track& tr, float start, float length, const float* notes, int count) {
  size_t n = static_cast<size_t>(frames(length + 0.5f)), s0 = static_cast<size_t>(frames(start));
  for (int k = 0; k < count; ++k) {
    float f = midiToHz(notes[k]);
    LowPass fl, fr;
    float pa = 0.13f * static_cast<float>(k), pb = 0.57f * static_cast<float>(k);
    for (size_t i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / kRate;
      pa += f * 1.004f / kRate;  // two voices a few cents apart, one to each side
      pb += f * 0.996f / kRate;
      float env = attack(t, 0.35f) * (t < length ? 1.0f : std::exp(-(t - length) / 0.18f));
      float a = fl.step(saw(pa), 900.0f) * env * 0.11f, b = fr.step(saw(pb), 900.0f) * env * 0.11f;
      // Each voice leans 80 to 20 to its side, which widens the chord without leaving either ear
      // without the other voice.
      tr.add(s0 + i, 0.8f * a + 0.2f * b, 0.2f * a + 0.8f * b);
    }
  }
}

void pluck(Track& tr, float start, float note, float pan) {
  float f = midiToHz(note);
  size_t n = static_cast<size_t>(frames(0.45f)), s0 = static_cast<size_t>(frames(start));
  LowPass lp;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = attack(t, 0.002f) * std::exp(-t / 0.11f);
    float v = lp.step(triangle(f * t) + 0.25f * saw(f * t), 2600.0f) * env * 0.16f;
    // pan runs from -1 (left) to 1 (right). At 0.35 the sides get 0.65 v and 1.35 v, so their sum
    // stays 2 v.
    tr.add(s0 + i, v * (1.0f - pan), v * (1.0f + pan));
  }
}

void kick(Track& tr, float start) {
  size_t n = static_cast<size_t>(frames(0.3f)), s0 = static_cast<size_t>(frames(start));
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    phase += (45.0f + 75.0f * std::exp(-t / 0.03f)) / kRate;
    float v = std::sin(2.0f * kPi * phase) * attack(t, 0.001f) * std::exp(-t / 0.11f) * 0.6f;
    tr.add(s0 + i, v, v);
  }
}

// The generator is passed by reference and moves on with each hit, so hits differ. Changing the
// order of snare and hat calls changes the samples.
void snare(Track& tr, float start, Noise& noise) {
  size_t n = static_cast<size_t>(frames(0.25f)), s0 = static_cast<size_t>(frames(start));
  LowPass lo, hi;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = noise.next();
    // Subtracting the 900 Hz low-pass from the 5000 Hz one leaves the band between them. The hat
    // subtracts a low-pass from the raw noise to keep just the highs.
    float band = lo.step(x, 5000.0f) - hi.step(x, 900.0f);
    float tone = std::sin(2.0f * kPi * 185.0f * t) * std::exp(-t / 0.03f);
    float v = (band * 0.9f + tone * 0.4f) * std::exp(-t / 0.07f) * 0.32f;
    tr.add(s0 + i, v, v);
  }
}

void hat(Track& tr, float start, Noise& noise, float pan) {
  size_t n = static_cast<size_t>(frames(0.08f)), s0 = static_cast<size_t>(frames(start));
  LowPass lo;
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = noise.next();
    float v = (x - lo.step(x, 7000.0f)) * std::exp(-t / 0.018f) * 0.12f;
    tr.add(s0 + i, v * (1.0f - pan), v * (1.0f + pan));
  }
}

}  // namespace

SoundClipPtr makeMusicLoop() {
  const size_t n = static_cast<size_t>(frames(16 * kBeat));
  Track tr(n);
  Noise noise(0x3A5Cu);
  // Am, F, C, G: roots for the bass, three tones for the pad.
  const float roots[4] = {45, 41, 48, 43};
  const float chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    float b0 = static_cast<float>(bar) * 4 * kBeat;
    padChord(tr, b0, 4 * kBeat - 0.05f, chords[bar], 3);
    for (int e = 0; e < 8; ++e) {  // eighth notes, an octave up on the last
      float note = roots[bar] + (e == 7 ? 12.0f : 0.0f);
      bassNote(tr, b0 + static_cast<float>(e) * kBeat / 2, kBeat / 2 - 0.04f, note);
    }
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 2};
    for (int s = 0; s < 16; ++s) {  // sixteenths, chord tones two octaves up, swaying left and right
      if (s % 8 == 7) continue;
      int k = pattern[s % 8];
      // A chord has three tones, so k = 3 stands for the first one two octaves up, and the others
      // go up one. For the first bar the run is 69, 72, 76, 81, 76, 72, 69, then a rest.
      float note = k == 3 ? chords[bar][0] + 24 : chords[bar][k] + 12;
      pluck(tr, b0 + static_cast<float>(s) * kBeat / 4, note, (s % 2 ? 0.35f : -0.35f));
    }
    for (int beat = 0; beat < 4; ++beat) {
      float t = b0 + static_cast<float>(beat) * kBeat;
      kick(tr, t);
      if (beat % 2 == 1) snare(tr, t, noise);
      hat(tr, t + kBeat / 2, noise, beat % 2 ? 0.3f : -0.3f);
    }
  }
  std::vector<float> s(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s[2 * i] = std::tanh(tr.l[i]);
    s[2 * i + 1] = std::tanh(tr.r[i]);
  }
  // Both channels are scaled by one factor, which keeps the stereo balance.
  normalize(s, 0.45f);
  return clip("Music", std::move(s), 2);
}

SoundClipPtr musicLoop() {
  // The rate, channel count and length given here must match what makeMusicLoop produces: 16 beats
  // of 0.5 s, or 8 s. The lambda moves the samples out of a temporary clip, so they aren't copied.
  static const SoundClipPtr loop = SoundClip::deferred("Music", kSampleRate, 2, 16 * kBeat, [] {
    return std::move(makeMusicLoop()->samples);
  });
  return loop;
}

}  // namespace contrail::sounds
