// Deferred clips: made from their recipe once, on first need, on a worker; never without a need.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "EngineTest.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

// A deferred clip of one second of stereo at 100 Hz whose recipe counts its runs.
struct CountedClip {
  std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
  SoundClipPtr clip = SoundClip::deferred("Counted", 100, 2, 1.0f, [runs = runs] {
    ++*runs;
    return std::vector<float>(200, 0.25f);
  });
};

TEST(SoundClip, ADeferredClipIsMadeOnceOnFirstNeedAndKnowsItsLengthBefore) {
  CountedClip c;
  EXPECT_FALSE(c.clip->requested());
  EXPECT_TRUE(c.clip->samples.empty());
  EXPECT_FLOAT_EQ(c.clip->length(), 1.0f) << "the planned length stands in until the samples are in";
  EXPECT_EQ(*c.runs, 0) << "nothing is made before it is needed";

  c.clip->ready();  // starts the worker, does not wait
  EXPECT_TRUE(c.clip->requested());
  c.clip->wait();
  EXPECT_TRUE(c.clip->ready());
  EXPECT_EQ(c.clip->samples, std::vector<float>(200, 0.25f));
  EXPECT_FLOAT_EQ(c.clip->length(), 1.0f);
  c.clip->wait();
  c.clip->ready();
  EXPECT_EQ(*c.runs, 1) << "made once";

  SoundClip atOnce;
  atOnce.samples = {0.1f, 0.2f};
  EXPECT_TRUE(atOnce.ready());
  EXPECT_TRUE(atOnce.requested());
}

class SoundClipSourceTest : public EngineTest {};

TEST_F(SoundClipSourceTest, WithNoAudioDeviceAPlayingSourceNeverHasItsDeferredClipMade) {
  ASSERT_EQ(Audio::device(), nullptr);
  engine.module<AudioSystem>();
  startEmptyScene();
  CountedClip c;
  SceneObject& music = SceneObject::create("_BgMusic");
  auto& source = music.addComponent<AudioSource>();
  source.clip = c.clip;
  source.loop = true;
  source.playOnAwake = true;
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60.0f);
  EXPECT_EQ(source.state(), AudioSource::State::Playing) << "the source keeps its state, silently";
  EXPECT_GT(source.playbackTime(), 0.4f) << "its clock runs on the planned length";
  EXPECT_FALSE(c.clip->requested());
  EXPECT_EQ(*c.runs, 0);
}

}  // namespace
}  // namespace contrail::testing
