// The change-only recorder: nothing stored for a still node, samples stamped with its own clock
// (which stands still while paused, with the sound track), and seven-curve clips.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/anim/MotionClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "tools/KesIKEffecterRecorder.h"

namespace contrail::testing {
namespace {

// One holder object carries the recorder and its sound track, and one target node is watched. The
// pointers do not own anything: the objects belong to the scene.
class KesIKEffecterRecorderTest : public EngineTest {
 protected:
  void SetUp() override {
    startEmptyScene();
    SceneObject& holder = SceneObject::create("Recorder");
    track = &holder.addComponent<AudioSource>();
    target = &SceneObject::create("Target").transform();
    // Set before the first frame and away from the origin, so the recorder's starting pose must be
    // the node's real one for a still node to store nothing.
    target->setLocalPosition({1, 2, 3});
    recorder = &holder.addComponent<KesIKEffecterRecorder>();
    // Has to be filled before the frame below, since nodes listed later get no recording.
    recorder->list = {target};
    engine.runFrames(1, Engine::kFixedStep);  // onBegin: the recordings are made
    // Drops start-up messages, so the counts in the tests cover only their own calls.
    log.clear();
  }
  /// `n` frames of one physics step each.
  void steps(int n) { engine.runFrames(n, Engine::kFixedStep); }

  AudioSource* track = nullptr;
  Transform* target = nullptr;
  KesIKEffecterRecorder* recorder = nullptr;
};

TEST_F(KesIKEffecterRecorderTest, AStillNodeStoresNothingAndItsClipHasSevenEmptyCurves) {
  ASSERT_EQ(recorder->recordings.size(), 1u);
  EXPECT_EQ(recorder->recordings[0].Name, "Target");
  recorder->StartRec();
  for (int i = 0; i < 5; ++i) {
    steps(3);
    recorder->Record();
  }
  target->setLocalPosition({1, 2, 3.000001f});  // 1e-12 squared: no change
  recorder->Record();
  // Five calls in the loop and one after the tiny move. "No diff" also contains " diff", so the 0
  // on the next line relies on count() not matching in the middle of a message.
  EXPECT_EQ(log.count(LogLevel::Info, "No diff"), 6);
  EXPECT_EQ(log.count(LogLevel::Info, " diff"), 0);
  TransformExtended& r = recorder->recordings[0];
  EXPECT_TRUE(r.records.empty());
  r.CreateAnimationClip();
  ASSERT_EQ(r.clip->curves.size(), 7u);
  const char* names[] = {"localPosition.x", "localPosition.y", "localPosition.z", "localRotation.x",
                         "localRotation.y", "localRotation.z", "localRotation.w"};
  for (int i = 0; i < 7; ++i) {
    // An empty path stands for the node the clip is played on.
    EXPECT_EQ(r.clip->curves[i].path, "");
    EXPECT_EQ(r.clip->curves[i].property, names[i]);
    EXPECT_EQ(r.clip->curves[i].curve.length(), 0);
  }
}

TEST_F(KesIKEffecterRecorderTest, MovesAndTurnsAreStoredOnceEach) {
  struct Case {
    const char* what;
    Vec3 position;
    Quat rotation;
    bool stored;
  };
  // The quaternion constructor takes w first, so this is the identity, while the curves above list
  // w last.
  const Quat still(1, 0, 0, 0);
  // The cases run in order, each compared with the last stored pose, so the record count goes 1,
  // 1, 2, 3. The last one is the same rotation in space, but its dot product with the stored one
  // is -1, and the recorder takes that as a change.
  const Case cases[] = {
      {"a move of 1e-5 (1e-10 squared)", {1.00001f, 2, 3}, still, true},
      {"standing there again", {1.00001f, 2, 3}, still, false},
      {"a small turn", {1.00001f, 2, 3}, math::fromEuler({0, 1, 0}), true},
      {"the same turn negated (dot -1)", {1.00001f, 2, 3}, -math::fromEuler({0, 1, 0}), true},
  };
  size_t stored = 0;
  for (const Case& c : cases) {
    target->setLocalPosition(c.position);
    target->setLocalRotation(c.rotation);
    recorder->Record();
    if (c.stored) ++stored;
    EXPECT_EQ(recorder->recordings[0].records.size(), stored) << c.what;
  }
  EXPECT_EQ(log.count(LogLevel::Info, " diff"), 3);
}

TEST_F(KesIKEffecterRecorderTest, TheClockRunsOnlyBetweenStartAndPauseWithItsTrack) {
  // Times are checked relative to this reading, so the clock need not start at zero.
  float start = recorder->customTime();
  EXPECT_TRUE(recorder->paused);
  steps(10);
  EXPECT_EQ(recorder->customTime(), start);  // paused from creation

  recorder->StartRec();
  const float engineStart = engine.time();
  EXPECT_TRUE(track->state() == AudioSource::State::Playing);
  // Fifty steps of 0.02 s make one second.
  steps(50);
  EXPECT_NEAR(recorder->customTime() - start, 1.0f, 1e-4f);
  target->setLocalPosition({5, 0, 0});
  recorder->Record();

  recorder->PauseRec();
  EXPECT_TRUE(track->isPaused());
  float pausedAt = recorder->customTime();
  steps(50);  // a second of engine time with the clock standing still
  target->setLocalPosition({6, 0, 0});
  recorder->Record();
  target->setLocalPosition({7, 0, 0});
  recorder->Record();  // two samples while paused share one stamp
  EXPECT_EQ(recorder->customTime(), pausedAt);

  // Starting again resumes the clock from where it stood: 1.0 s plus 25 steps of 0.02 s gives the
  // 1.5 s checked below.
  recorder->StartRec();
  steps(25);
  target->setLocalPosition({8, 0, 0});
  recorder->Record();

  const auto& records = recorder->recordings[0].records;
  ASSERT_EQ(records.size(), 4u);
  EXPECT_NEAR(records[0].time - start, 1.0f, 1e-4f);
  EXPECT_EQ(records[1].time, records[0].time);
  EXPECT_EQ(records[2].time, records[0].time);
  EXPECT_NEAR(records[3].time - start, 1.5f, 1e-4f);  // not 2.5: the paused second is not counted
  // Engine time counts all 125 steps, the paused 50 included.
  EXPECT_NEAR(engine.time() - engineStart, 2.5f, 1e-4f);
}

TEST_F(KesIKEffecterRecorderTest, TheClipPlaysTheSamplesBackOnTheNode) {
  recorder->StartRec();
  // Each pose differs from the one before, and the first from the target's starting position, so
  // all four are stored. The second and third share x and therefore the same turn; only z moves
  // between them.
  const Vec3 poses[] = {{0, 0, 0}, {2, 1, 0}, {2, 1, 4}, {-1, 0, 4}};
  for (Vec3 p : poses) {
    steps(10);
    target->setLocalPosition(p);
    target->setLocalRotation(math::fromEuler({0, p.x * 10, 0}));
    recorder->Record();
  }
  TransformExtended& r = recorder->recordings[0];
  r.CreateAnimationClip();
  // Holding the first clip keeps it alive, so the second cannot land at the same address and look
  // equal.
  MotionClipPtr first = r.clip;
  r.CreateAnimationClip();
  EXPECT_NE(r.clip, first);  // a new clip on every call

  SceneObject& other = SceneObject::create("Other");
  for (const TransformDataWithTime& s : r.records) {
    // The 7 is the number of curves applied. The empty path lets the clip drive another object
    // than the recorded one.
    ASSERT_EQ(applyMotionClip(*r.clip, other.transform(), s.time), 7);
    EXPECT_NEAR(glm::length(other.transform().localPosition() - s.localPosition), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(other.transform().localRotation(), s.localRotation)), 1, 1e-5f);
  }
  // One key per stored sample, in every curve.
  const KeyCurve* z = r.clip->curve("", "localPosition.z");
  ASSERT_NE(z, nullptr);
  // z changes only once over the four poses and still has four keys: a stored sample adds a key to
  // every curve, whichever part moved.
  EXPECT_EQ(z->length(), 4);
}

TEST_F(KesIKEffecterRecorderTest, NodesAddedAfterTheStartAreNotWatched) {
  Transform& late = SceneObject::create("Late").transform();
  recorder->list.emplace_back(&late);
  late.setLocalPosition({9, 9, 9});
  // The late node has moved, but only the unmoved target is compared, which gives the single "No
  // diff".
  recorder->Record();
  EXPECT_EQ(recorder->recordings.size(), 1u);
  EXPECT_EQ(log.count(LogLevel::Info, "No diff"), 1);
}

}  // namespace
}  // namespace contrail::testing
