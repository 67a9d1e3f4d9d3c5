// OpenAL audio rendered through the loopback device, sample-exact, and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>

#include "EngineTest.h"
#include "content/sounds/Sounds.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace contrail::testing {
namespace {

struct Level {
  float left = 0, right = 0, peak = 0;  // RMS per channel, and the peak of both
};

// The range from..to counts stereo frames, not single samples, and an end past the buffer is cut
// to its length. The default therefore measures everything.
Level measure(const std::vector<float>& stereo, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, stereo.size() / 2);
  // Summed in double, because adding many small squares in float would lose precision.
  double l = 0, r = 0;
  Level m;
  for (size_t i = from; i < to; ++i) {
    l += double(stereo[2 * i]) * stereo[2 * i];
    r += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
    m.peak = std::max({m.peak, std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1])});
  }
  // An empty range divides by 1 and so yields zero levels instead of NaN.
  size_t n = to > from ? to - from : 1;
  m.left = float(std::sqrt(l / double(n)));
  m.right = float(std::sqrt(r / double(n)));
  return m;
}

// The floor keeps the logarithm finite for silence, which comes out as -180. An RMS of 0.1 gives
// -20.
float dbfs(float rms) { return 20.0f * std::log10(std::max(rms, 1e-9f)); }

// Plays engine audio into memory instead of a sound card. Each test starts sounds, calls run() to
// step the engine and mix in lockstep, and then measures the samples. The listener is the main
// camera's transform, at the origin and facing +z until a test turns it.
class OpenAlAudioTest : public EngineTest {
 protected:
  void SetUp() override {
    audio = OpenAlAudio::openLoopback(kRate);
    // Skipping in SetUp also skips the test body, while TearDown still runs, so TearDown must not
    // rely on anything made below.
    if (!audio) GTEST_SKIP() << "OpenAL has no loopback device";
    // Audio gets a plain pointer while the fixture keeps ownership. The device goes in before the
    // audio system and the scene start.
    Audio::installDevice(audio.get());
    Audio::setListenerVolume(1);
    engine.module<AudioSystem>();
    startEmptyScene();
    SceneObject& cam = SceneObject::create("Main Camera");
    cam.addComponent<Camera>();
    listener = &cam.transform();
  }
  void TearDown() override {
    // Detached here because the fixture destroys the device after TearDown, and Audio would be
    // left with a dangling pointer. The volume is reset as well, since it is shared by the whole
    // process.
    Audio::installDevice(nullptr);
    Audio::setListenerVolume(1);
  }

  // Runs engine frames of 1/60 s and mixes what they play; appends to `out`.
  void run(float seconds, std::vector<float>& out) {
    // 44100 / 60 is exactly 735, so engine time and mixed sound do not drift apart.
    const int perFrame = kRate / 60;
    std::vector<float> chunk;
    // Rounded, so that a product landing just under a whole number does not lose a frame.
    for (int f = 0; f < int(std::lround(seconds * 60)); ++f) {
      engine.frame(1.0f / 60.0f);
      // ASSERT needs a function returning void, which is why the samples go out through a
      // parameter.
      ASSERT_TRUE(audio->render(chunk, perFrame));
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
  }
  // The level is averaged over the whole window, including any silence after a short clip. Compare
  // only results of the same clip and the same duration.
  Level heard(const SoundClipPtr& clip, Vec3 at, float seconds = 0.2f) {
    Audio::playClipAtPoint(clip, at, 1.0f);
    std::vector<float> out;
    run(seconds, out);
    return measure(out);
  }

  static constexpr int kRate = 44100;
  std::unique_ptr<OpenAlAudio> audio;
  Transform* listener = nullptr;
};

TEST_F(OpenAlAudioTest, AMixOfMusicAndEffectsIsHeardBelowFullScaleAndSavedAsWav) {
  SceneObject& music = SceneObject::create("_BgMusic");
  auto& source = music.addComponent<AudioSource>();
  source.clip = sounds::makeMusicLoop();
  source.loop = true;
  source.volume = 0.7f;
  source.playOnAwake = true;
  auto shot = sounds::makeShot(), boom = sounds::makeExplosion(), hit = sounds::makeDamageHit(),
       chime = sounds::makeRefillChime(), click = sounds::makeButtonClick(), tick = sounds::makeScoreTick();

  std::vector<float> out;
  run(1.0f, out);
  Level musicOnly = measure(out);
  // Twelve volleys of 0.25 s make 3 s. With the second of music before and the second after, the
  // mix is 5 s long.
  for (int volley = 0; volley < 12; ++volley) {  // shots four times a second, as the guns fire
    Audio::playClipAtPoint(shot, listener->position() + Vec3(2, 0, 15), 1.0f);
    if (volley == 2) Audio::playClipAtPoint(boom, {40, 0, 80}, 1.0f);
    if (volley == 6) Audio::playClipAtPoint(chime, {0, 0, 0}, 1.0f);
    if (volley == 8) Audio::playClipAtPoint(click, {0, 0, 0}, 1.0f);
    if (volley == 9) Audio::playClipAtPoint(tick, {0, 0, 0}, 1.0f);
    if (volley == 10) Audio::playClipAtPoint(hit, {0, 0, 5}, 1.0f);
    run(0.25f, out);
  }
  // One more second lets the last effects ring on into the recording.
  run(1.0f, out);
  Level all = measure(out);

  auto path = (std::filesystem::path(::testing::TempDir()) / "contrail-audio-mix.wav").string();
  ASSERT_TRUE(writeWav(path, out, 2, kRate));
  std::printf("[ audio    ] mix: %.1f dBFS RMS left, %.1f right, peak %.2f; music alone %.1f dBFS; %s\n",
              dbfs(all.left), dbfs(all.right), all.peak, dbfs(musicOnly.left), path.c_str());
  // A WAV header takes 44 bytes and each 16-bit sample two; out.size() already counts both
  // channels. Subtracting 1 turns "greater than" into "at least".
  EXPECT_GT(std::filesystem::file_size(path), 44u + out.size() * 2 - 1);

  EXPECT_GT(musicOnly.left, 0.02f) << "the music plays on awake";
  EXPECT_GT(musicOnly.right, 0.02f);
  EXPECT_GT(all.left, musicOnly.left) << "the effects add to it";
  EXPECT_LT(all.peak, 1.0f) << "nothing clips";
}

// The recipe of a deferred clip is held until the test lets it go, so that the source must wait.
TEST_F(OpenAlAudioTest, ASourceWhoseClipIsStillBeingMadeIsSilentUntilItIsInThenPlays) {
  auto gate = std::make_shared<std::promise<void>>();
  // The recipe captures its own copy of the shared future, so it can wait on the worker without
  // touching the test's locals.
  std::shared_future<void> open = gate->get_future().share();
  SoundClipPtr tone = SoundClip::deferred("Tone", kRate, 2, 2.0f, [open] {
    open.wait();
    // Two seconds of two channels, 176400 samples, matching the length promised to deferred().
    std::vector<float> s(static_cast<size_t>(kRate) * 2 * 2);
    // The same sine goes to both channels. With a peak of 0.3 its RMS is about 0.21, well above
    // the 0.1 expected at the end.
    for (size_t i = 0; i < s.size() / 2; ++i) s[2 * i] = s[2 * i + 1] = 0.3f * std::sin(float(i) * 0.05f);
    return s;
  });
  SceneObject& music = SceneObject::create("_BgMusic");
  auto& source = music.addComponent<AudioSource>();
  source.clip = tone;
  source.loop = true;
  source.playOnAwake = true;

  std::vector<float> out;
  run(0.25f, out);
  EXPECT_TRUE(tone->requested()) << "the device asked for the samples";
  EXPECT_FALSE(tone->ready());
  EXPECT_LT(measure(out).peak, 1e-4f) << "nothing sounds while the clip is made";
  // Waiting for samples is not a state of its own: the source already counts as playing.
  EXPECT_EQ(source.state(), AudioSource::State::Playing);

  gate->set_value();
  // Waiting here makes the result independent of how fast the worker runs. The output is then
  // cleared so that the silent part does not dilute the level.
  tone->wait();
  out.clear();
  run(0.25f, out);
  EXPECT_GT(measure(out).left, 0.1f) << "the source starts once its clip is in";
}

TEST_F(OpenAlAudioTest, OneShotsBesideTheListenerArePannedGently) {
  auto shot = sounds::makeShot();
  Level ahead = heard(shot, {0, 0, 10});
  EXPECT_GT(ahead.left, 0.01f);
  // Straight ahead, both ears must agree to within 2 percent.
  EXPECT_NEAR(ahead.left, ahead.right, ahead.left * 0.02f);
  Level right = heard(shot, {10, 0, 0});
  EXPECT_GT(right.right, right.left) << "louder on its own side";
  EXPECT_GT(right.left, right.right * 0.5f) << "and still well heard in the other ear";
  Level left = heard(shot, {-10, 0, 0});
  EXPECT_GT(left.left, left.right);
  // Mirrored positions must give mirrored levels.
  EXPECT_NEAR(left.left, right.right, right.right * 0.02f);

  // The listener turned to face +x hears the same sound straight ahead.
  listener->setEulerAngles({0, 90, 0});
  Level turned = heard(shot, {10, 0, 0});
  EXPECT_NEAR(turned.left, turned.right, turned.left * 0.02f);
}

TEST_F(OpenAlAudioTest, DistanceAttenuationIsBoundedSoFarSoundsAreHeard) {
  auto boom = sounds::makeExplosion();
  Level near = heard(boom, {0, 0, 5}, 0.5f);
  Level far = heard(boom, {0, 0, 5000}, 0.5f);
  EXPECT_LT(far.left, near.left * 0.5f);
  // At 5 units the gain is still full, so the ratio of far to near is the minimum gain itself.
  EXPECT_NEAR(far.left, near.left * Audio::kMinimumGain, near.left * 0.03f);
}

TEST_F(OpenAlAudioTest, ListenerVolumeZeroSilencesEverything) {
  auto chime = sounds::makeRefillChime();
  Audio::setListenerVolume(0);
  // Exactly zero, not merely quiet: a volume of 0 must leave no residue in the mix.
  EXPECT_EQ(heard(chime, {0, 0, 3}).peak, 0.0f);
  Audio::setListenerVolume(1);
  EXPECT_GT(heard(chime, {0, 0, 3}).peak, 0.05f);
}

TEST_F(OpenAlAudioTest, SourcesLoopPauseResumeAndStopWithTheirObject) {
  SceneObject& o = SceneObject::create("Beeper");
  o.transform().setPosition({0, 0, 4});
  auto& s = o.addComponent<AudioSource>();
  s.clip = sounds::makeScoreTick();  // 0.07 s, so a second of sound means it loops
  s.loop = true;
  s.playOnAwake = true;
  std::vector<float> out;
  run(1.0f, out);
  // Measures from frame 33075 on, 0.75 s in. A single pass of the clip would have ended after 0.07
  // s.
  const size_t lastQuarter = size_t(kRate) * 3 / 4;
  EXPECT_GT(measure(out, lastQuarter).left, 0.01f) << "still sounding after many clip lengths";

  s.pause();
  out.clear();
  run(0.2f, out);
  // The first 1/20 s, 2205 frames, is left out so that the sound may die away after the pause.
  EXPECT_LT(measure(out, kRate / 20).peak, 1e-4f) << "paused";

  s.play();
  out.clear();
  run(0.2f, out);
  EXPECT_GT(measure(out).left, 0.01f) << "resumed";

  o.setActive(false);
  out.clear();
  run(0.2f, out);
  // Deactivating stops the source rather than pausing it.
  EXPECT_EQ(s.state(), AudioSource::State::Stopped);
  EXPECT_LT(measure(out, kRate / 20).peak, 1e-4f) << "an inactive object is silent";

  o.setActive(true);  // plays on awake again
  out.clear();
  run(0.2f, out);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(measure(out).left, 0.01f);
}

TEST_F(OpenAlAudioTest, ManyOneShotsAtOnceNeverRunOutOfVoices) {
  auto shot = sounds::makeShot();
  // Three times as many sounds as there are voices, all started before a frame runs, so none has
  // ended yet.
  for (int i = 0; i < OpenAlAudio::kVoices * 3; ++i) Audio::playClipAtPoint(shot, {0, 0, 10}, 0.2f);
  EXPECT_EQ(audio->voicesPlaying(), OpenAlAudio::kVoices);
  std::vector<float> out;
  run(0.5f, out);
  EXPECT_EQ(audio->voicesPlaying(), 0) << "each voice is given back when its sound ends";
  Level l = heard(shot, {0, 0, 10});
  EXPECT_GT(l.left, 0.01f) << "and can play again";
}

// Placement is plain arithmetic on positions, so this test needs neither a device nor an engine.
TEST(AudioPlacement, PanStaysInANarrowArcAndGainIsBounded) {
  // The quaternion takes w first, so this is the identity: a listener facing +z.
  const Quat none{1, 0, 0, 0};
  struct Case {
    Vec3 at;
    float side;  // expected direction.x
    float gain;
  };
  // The direction has unit length, so its x is the sine of the pan angle. A sound at 90 degrees to
  // the side is held at the largest angle allowed.
  const float maxSide = std::sin(Audio::kMaxPanDegrees * math::kDegToRad);
  // A sound directly behind is centred like one ahead, and one far overhead keeps the minimum
  // gain.
  for (Case c : {Case{{0, 0, 10}, 0, 1}, Case{{0, 0, Audio::kFullVolumeDistance}, 0, 1},
                 Case{{0, 0, Audio::kHalfVolumeDistance}, 0, 0.5f}, Case{{10, 0, 0}, maxSide, 1},
                 Case{{-10, 0, 0}, -maxSide, 1}, Case{{0, 0, -10}, 0, 1},
                 Case{{0, 5000, 0}, 0, Audio::kMinimumGain}}) {
    VoicePlacement p = Audio::place(c.at, 1.0f, Vec3(0), none);
    EXPECT_NEAR(p.direction.x, c.side, 1e-5f) << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(p.gain, c.gain, 1e-5f) << c.at.x << "," << c.at.y << "," << c.at.z;
  }
  // Within the full-volume distance the clip's own volume passes through unchanged.
  EXPECT_NEAR(Audio::place({0, 0, 10}, 0.4f, Vec3(0), none).gain, 0.4f, 1e-6f);
  // Relative to the listener: one at x = 100 facing -x has a sound at the origin ahead of it.
  VoicePlacement p = Audio::place(Vec3(0), 1.0f, {100, 0, 0}, math::fromEuler({0, 270, 0}));
  EXPECT_NEAR(p.direction.x, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace contrail::testing
