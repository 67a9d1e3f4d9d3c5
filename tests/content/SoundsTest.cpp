// The synthesised sounds: lengths, levels that leave headroom, the seamless music loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/sounds/Sounds.h"

namespace contrail::testing {
namespace {

// Calls each clip's maker directly and measures the samples it returns, with no engine or audio
// device set up. One table gives every clip a range of seconds, a peak limit and a channel count.
// The next test looks at the edges of the clips, where a jump would be heard as a click. The last
// goes through the shared music clip, whose samples may be read only after wait().
TEST(Sounds, EachClipHasItsLengthAndALevelBelowFullScale) {
  struct Case {
    const char* what;
    SoundClipPtr (*make)();
    float minSeconds, maxSeconds, maxPeak;
    int channels;
  };
  for (Case c : {Case{"shot", sounds::makeShot, 0.08f, 0.2f, 0.35f, 1},
                 Case{"explosion", sounds::makeExplosion, 1.0f, 2.0f, 0.55f, 1},
                 Case{"damage", sounds::makeDamageHit, 0.3f, 0.7f, 0.5f, 1},
                 Case{"refill", sounds::makeRefillChime, 0.5f, 1.2f, 0.45f, 1},
                 Case{"click", sounds::makeButtonClick, 0.02f, 0.1f, 0.35f, 1},
                 Case{"tick", sounds::makeScoreTick, 0.03f, 0.12f, 0.25f, 1},
                 Case{"music", sounds::makeMusicLoop, 6.0f, 20.0f, 0.5f, 2}}) {
    SoundClipPtr clip = c.make();
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(clip->channels, c.channels) << c.what;
    EXPECT_EQ(clip->sampleRate, sounds::kSampleRate) << c.what;
    EXPECT_GE(clip->length(), c.minSeconds) << c.what;
    EXPECT_LE(clip->length(), c.maxSeconds) << c.what;
    float peak = sounds::peakOf(*clip);
    EXPECT_GT(peak, 0.1f) << c.what << " is audible";
    EXPECT_LE(peak, c.maxPeak) << c.what << " leaves headroom";
    // Makes the clip a second time and compares every sample exactly, so a maker whose noise
    // carried on from the previous call would fail here.
    EXPECT_EQ(c.make()->samples, clip->samples) << c.what << " is the same every time";
  }
}

TEST(Sounds, EffectsEndInSilenceAndTheMusicLoopHasNoSeam) {
  for (auto make : {sounds::makeShot, sounds::makeExplosion, sounds::makeDamageHit, sounds::makeRefillChime,
                    sounds::makeButtonClick, sounds::makeScoreTick})
    EXPECT_LT(std::fabs(make()->samples.back()), 1e-3f) << make()->name;

  SoundClipPtr music = sounds::makeMusicLoop();
  const auto& s = music->samples;
  // The music is stereo with its channels interleaved: frame i has one channel at 2 * i and the
  // other at 2 * i + 1, so there are half as many frames as samples.
  const size_t frames = s.size() / 2;
  // Over the seam the wave moves no more than a typical (median) step between neighbours.
  std::vector<float> steps;
  for (size_t i = 1; i < frames; ++i) steps.push_back(std::fabs(s[2 * i] - s[2 * (i - 1)]));
  // Only the middle element has to be in its sorted place for the median, so a full sort is not
  // needed.
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
  float typicalStep = steps[steps.size() / 2];
  // The loop jumps from the last frame back to the first; the larger jump of the two channels
  // counts, so a click in just one of them fails too.
  float seam = std::max(std::fabs(s[0] - s[2 * (frames - 1)]), std::fabs(s[1] - s[2 * (frames - 1) + 1]));
  EXPECT_LE(seam, typicalStep);
  // Four bars at 120 beats a minute.
  EXPECT_NEAR(music->length(), 8.0f, 1e-3f);
}

// Every scene plays the one music clip of the process; it is the loop, made on first need.
TEST(Sounds, TheScenesMusicIsOneClipOfTheLoopMadeOnFirstNeed) {
  SoundClipPtr music = sounds::musicLoop();
  ASSERT_TRUE(music);
  EXPECT_EQ(sounds::musicLoop(), music) << "made once for the process";
  EXPECT_EQ(music->channels, 2);
  EXPECT_NEAR(music->length(), 8.0f, 1e-3f) << "its length is known before it is made";
  music->wait();
  EXPECT_EQ(music->samples, sounds::makeMusicLoop()->samples);
  EXPECT_NEAR(music->length(), 8.0f, 1e-3f);
}

}  // namespace
}  // namespace contrail::testing
