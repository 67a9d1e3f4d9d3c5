// The transform-to-clip recorder: sampling by frame and by physics step, the thinned clip and
// its playback, paths below the recorder, and the ApplyForce rig.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "platform/anim/MotionClipPlayer.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "tools/ApplyForce.h"
#include "tools/Transform2Animation.h"

namespace contrail::testing {
namespace {

// A known motion: a sideways sine, a steady climb and a steady turn, set from engine time.
Vec3 knownPosition(float t) { return {3 * std::sin(2 * t), 2 * t, 0}; }
Quat knownRotation(float t) { return math::fromEuler({0, 40 * t, 0}); }

class KnownMotion : public SceneBehaviour {
 public:
  float startedAt = 0;
  void onFrame() override {
    float t = Time::time() - startedAt;
    transform().setLocalPosition(knownPosition(t));
    transform().setLocalRotation(knownRotation(t));
  }
};

class Transform2AnimationTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

TEST_F(Transform2AnimationTest, AKnownMotionPlaysBackWithinTheSimplificationsTolerance) {
  SceneObject& rig = SceneObject::create("Rig");
  SceneObject& arm = SceneObject::createChild(rig, "Arm");
  arm.addComponent<KnownMotion>();
  auto& recorder = rig.addComponent<Transform2Animation>();
  recorder.Accuracy = 0.99f;  // precision 0.01
  recorder._recordList = {&arm.transform()};
  recorder.StartRecording();
  engine.runSeconds(3, 1.0f / 60);
  recorder.StopRecording();
  recorder.BuildAnimationClip();

  const MotionClip& clip = *recorder.generatedAnimationClip;
  ASSERT_EQ(clip.curves.size(), 7u);  // position and rotation, no scale
  const RecordElement& e = recorder.recordElements.at(0);
  ASSERT_GT(e.ListOfDataTransform.size(), 170u);
  int keys = 0;
  for (const auto& b : clip.curves) {
    EXPECT_EQ(b.path, "Arm");
    keys += b.curve.length();
  }
  EXPECT_LT(keys, static_cast<int>(e.ListOfDataTransform.size()) * 7 / 4) << "the curves are thinned";

  // Played on a copy of the rig, frame by frame, the clip retraces every recorded sample.
  SceneObject& copy = SceneObject::create("Copy");
  SceneObject& copyArm = SceneObject::createChild(copy, "Arm");
  float worst = 0;
  for (const DataOfTransform& d : e.ListOfDataTransform) {
    ASSERT_EQ(applyMotionClip(clip, copy.transform(), d.time), 7);
    worst = std::max(worst, glm::length(copyArm.transform().localPosition() - d.LocalPosition));
    float dot = std::fabs(glm::dot(copyArm.transform().localRotation(), d.LocalRotation));
    worst = std::max(worst, std::sqrt(std::max(0.0f, 1 - dot * dot)));
  }
  // Each dropped sample lay within 0.01 of the thinned line; the smoothed curve between kept
  // keys adds a little on top of that.
  EXPECT_LT(worst, 0.03f);
  EXPECT_GT(worst, 0.0f);

  // The coarse default keeps far fewer keys, and so strays further.
  recorder.Accuracy = 0.1f;
  for (auto& el : recorder.recordElements) el.Accuracy = 0.1f;
  recorder.BuildAnimationClip();
  int coarse = 0;
  for (const auto& b : recorder.generatedAnimationClip->curves) coarse += b.curve.length();
  EXPECT_LT(coarse, keys);
}

TEST_F(Transform2AnimationTest, FrameSamplesStartAtZeroAndFollowTheFrames) {
  SceneObject& o = SceneObject::create("Recorder");
  auto& recorder = o.addComponent<Transform2Animation>();
  recorder._recordList = {&o.transform()};
  engine.runFrames(3, 0.05f);
  recorder.StartRecording();
  EXPECT_TRUE(recorder.IsRecording());
  EXPECT_FLOAT_EQ(recorder.TimeRecordingStarted(), engine.time());
  engine.runFrames(4, 0.05f);
  const auto& samples = recorder.recordElements.at(0).ListOfDataTransform;
  ASSERT_EQ(samples.size(), 5u);  // one at once, one at the end of each frame
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i].time, 0.05f * static_cast<float>(i), 1e-5f);

  // Starting again while recording changes nothing, not even the start time.
  float started = recorder.TimeRecordingStarted();
  recorder.StartRecording();
  engine.runFrames(2, 0.05f);
  EXPECT_EQ(recorder.TimeRecordingStarted(), started);
  EXPECT_EQ(recorder.recordElements.at(0).ListOfDataTransform.size(), 7u);

  recorder.StopRecording();
  engine.runFrames(3, 0.05f);
  EXPECT_EQ(recorder.recordElements.at(0).ListOfDataTransform.size(), 7u);
  EXPECT_EQ(recorder.routineCount(), 0);
}

TEST_F(Transform2AnimationTest, PhysicsStepSamplesAreOneStepApartWhateverTheFrameRate) {
  SceneObject& o = SceneObject::create("Recorder");
  auto& recorder = o.addComponent<Transform2Animation>();
  recorder.currentRecordInterval = Transform2Animation::FixedDeltaTime;
  recorder._recordList = {&o.transform()};
  engine.runFrames(2, 0.013f);
  recorder.StartRecording();
  for (float dt : {0.013f, 0.05f, 0.031f, 0.3f, 0.007f}) engine.runFrames(3, dt);
  const auto& samples = recorder.recordElements.at(0).ListOfDataTransform;
  ASSERT_GT(samples.size(), 40u);
  EXPECT_EQ(samples[0].time, 0.0f);
  for (size_t i = 1; i < samples.size(); ++i) EXPECT_NEAR(samples[i].time - samples[i - 1].time, 0.02f, 1e-5f) << i;
}

TEST_F(Transform2AnimationTest, CurvesAreNamedByTheirPathBelowTheRecorderAndByTheFlags) {
  SceneObject& a = SceneObject::create("A");
  SceneObject& b = SceneObject::createChild(a, "B");
  SceneObject& c = SceneObject::createChild(b, "C");
  auto& recorder = a.addComponent<Transform2Animation>();
  recorder.recordLocalPosition = false;
  recorder.recordLocalScale = true;
  recorder._recordList = {&c.transform(), &a.transform(), &b.transform()};
  c.transform().setLocalScale({1, 4, 1});
  recorder.StartRecording();
  engine.runFrames(2, 0.1f);
  recorder.StopRecording();
  recorder.BuildAnimationClip();
  const MotionClip& clip = *recorder.generatedAnimationClip;
  ASSERT_EQ(clip.curves.size(), 21u);
  EXPECT_EQ(clip.curves[0].path, "B/C");
  EXPECT_EQ(clip.curves[0].property, "localRotation.x");
  EXPECT_EQ(clip.curves[4].property, "localScale.x");
  EXPECT_EQ(clip.curves[7].path, "");
  EXPECT_EQ(clip.curves[14].path, "B");
  EXPECT_EQ(clip.curve("B/C", "localPosition.x"), nullptr);
  // A scale that never changed: a still curve of two keys.
  const KeyCurve* sy = clip.curve("B/C", "localScale.y");
  ASSERT_NE(sy, nullptr);
  ASSERT_EQ(sy->length(), 2);
  EXPECT_EQ(sy->keys()[0].value, 4.0f);
  EXPECT_EQ(sy->keys()[1].value, 4.0f);

  // An unknown property reads 0; one sample gives that sample twice.
  RecordElement one(&c.transform(), 0);
  one.AddKey_DeltaTime();
  KeyCurve k = one.GetAnimationCurve("localScale.y");
  ASSERT_EQ(k.length(), 2);
  EXPECT_EQ(k.keys()[0].value, 4.0f);
  EXPECT_EQ(one.GetAnimationCurve("color.r").keys()[1].value, 0.0f);
}

TEST_F(Transform2AnimationTest, DeactivationStopsTheRoutineButNotTheRecording) {
  SceneObject& o = SceneObject::create("Recorder");
  auto& recorder = o.addComponent<Transform2Animation>();
  recorder._recordList = {&o.transform()};
  recorder.StartRecording();
  engine.runFrames(2);
  o.setActive(false);
  o.setActive(true);
  size_t before = recorder.recordElements.at(0).ListOfDataTransform.size();
  recorder.StartRecording();  // still recording: nothing starts
  engine.runFrames(3);
  EXPECT_TRUE(recorder.IsRecording());
  EXPECT_EQ(recorder.recordElements.at(0).ListOfDataTransform.size(), before);
  recorder.StopRecording();
  recorder.StartRecording();  // a new recording drops the old samples
  EXPECT_EQ(recorder.recordElements.at(0).ListOfDataTransform.size(), 1u);
}

TEST_F(Transform2AnimationTest, ApplyForceStartsTheRecorderAndPushesNameWithTheKeys) {
  ScriptedInput input;
  engine.module<InputSystem>().setBackend(&input);
  engine.module<PhysicsWorld>();
  SceneObject& target = SceneObject::create("Name");
  auto& body = target.addComponent<PhysicsBody>();
  body.useGravity = false;
  SceneObject& rig = SceneObject::create("Rig");
  auto& recorder = rig.addComponent<Transform2Animation>();
  recorder._recordList = {&rig.transform()};
  rig.addComponent<ApplyForce>();
  engine.runFrames(1, 0.02f);
  EXPECT_TRUE(recorder.IsRecording());

  input.press(Key::A);
  engine.runFrames(1, 0.02f);  // one step sees the press: 1000 N on 1 kg for 0.02 s
  EXPECT_NEAR(body.velocity.x, -20, 0.5f);
  EXPECT_NEAR(body.velocity.y, 0, 1e-4f);
  input.release(Key::A);
  input.press(Key::S);
  engine.runFrames(1, 0.04f);  // two steps see it: pushed twice
  EXPECT_NEAR(body.velocity.y, 80, 2.0f);
  engine.module<InputSystem>().setBackend(nullptr);
}

}  // namespace
}  // namespace contrail::testing
