// The game's sounds, synthesised in code: every call makes a new clip (44.1 kHz; mono unless
// said otherwise) from a fixed recipe, so the same call always gives the same samples.
//
// Levels are set against each other: the music sits under everything, a shot is short and
// bright enough to hear over it without drowning it, and no clip reaches full scale, so a
// burst of several at once stays clear of clipping.
#pragma once

#include "platform/audio/SoundClip.h"

namespace contrail::sounds {

inline constexpr int kSampleRate = 44100;

/// A bright, short gun shot (about 0.12 s).
SoundClipPtr makeShot();
/// A low, noisy explosion that rolls off over about 1.4 s.
SoundClipPtr makeExplosion();
/// A harsh, buzzing hit for the plane's crash (about 0.5 s).
SoundClipPtr makeDamageHit();
/// A rising four-note chime for a weapon refill (about 0.8 s).
SoundClipPtr makeRefillChime();
/// A soft button click (about 0.05 s); the shared "BtnClick" asset.
SoundClipPtr makeButtonClick();
/// A gentle tick for each step of the score tally (about 0.07 s).
SoundClipPtr makeScoreTick();
/// Four bars of music at 120 beats per minute (8 s, stereo) that loop without a seam; the
/// clip of "_BgMusic".
SoundClipPtr makeMusicLoop();
/// The clip of "_BgMusic" that the scenes play: the same one for the whole process, made by
/// makeMusicLoop on a worker thread the first time a device asks for its samples (so a run with
/// no audio device never makes it, and a run with one starts without waiting for it).
SoundClipPtr musicLoop();

/// Peak of the absolute sample values of a clip.
float peakOf(const SoundClip& clip);

}  // namespace contrail::sounds
