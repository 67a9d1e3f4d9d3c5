/*
 * Starts tweens through the extension call or the controller itself and steps the engine in fixed
 * frames, so positions can be compared with exact fractions of the curve. A tween belongs to an
 * id, and a static registry maps that id to a control. A running tween looks up its control after
 * each frame wait: an abort flag or a missing control ends it before its final write and callback.
 * A tween that ends normally leaves its control registered, while an aborted one removes it. The
 * registry outlives scenes, so some tests dispose of their ids by hand.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EngineTest.h"
#include "framework/CameraMovment.h"
#include "framework/Kes_TweenController.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so engine times add up exactly
using Mode = Kes_TweenConstants::Mode;

// Smoothstep, which the untouched default curves are expected to follow: ease(0.25) = 0.15625,
// ease(0.5) = 0.5 and ease(0.75) = 0.84375.
float ease(float u) { return 3 * u * u - 2 * u * u * u; }

class Kes_TweenControllerTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
  Transform& object(Vec3 at = Vec3(0)) {
    SceneObject& o = SceneObject::create("Subject");
    o.transform().setPosition(at);
    return o.transform();
  }
  // Returns the id of the new tween. The delay comes last here so that most calls can leave it
  // out, although Animate takes it before the repeat flag. A deviation of 1 on each axis means the
  // full movement.
  int tween(Transform& t, Mode mode, Vec3 target, float length, bool repeat = false, Vec3 deviation = Vec3(1),
            Kes_TweenController::Callback cb = nullptr, float delay = 0) {
    return Kes_TweenExtenstions::Animate(t, mode, target, length, delay, repeat, path, deviation, std::move(cb));
  }
  AnimationCurveXYZ path;
};

TEST_F(Kes_TweenControllerTest, IdsAreEightDigitsAndEachHasItsControl) {
  Transform& t = object();
  std::set<int> ids;
  for (int i = 0; i < 200; ++i) {
    int id = tween(t, Mode::LocalEulers, Vec3(0), 5);
    // The range is half open: 10000000 may occur, 99999999 may not.
    EXPECT_GE(id, 10000000);
    EXPECT_LT(id, 99999999);
    ASSERT_TRUE(Kes_TweenController::IsRegistered(id));
    EXPECT_EQ(Kes_TweenController::GetAnimateCntrolFromIndex(id)->GetID(), id);
    ids.insert(id);
  }
  // The set drops duplicates, so 200 entries prove that no id was handed out twice.
  EXPECT_EQ(ids.size(), 200u);
  ASSERT_NE(engine.find("Kes_TweenController_[DontEditOrDestroy]"), nullptr);
  // The tweens last five seconds and no frame is run here, so their controls are removed by hand
  // instead of staying in the static registry.
  for (int id : ids) Kes_TweenController::DisposeAnimateControl(id);
}

TEST_F(Kes_TweenControllerTest, ZeroLengthWritesTheTargetAndCallsBackInsideTheCall) {
  Transform& t = object({1, 1, 1});
  int calls = 0;
  int id = tween(t, Mode::GlobalPosition, {4, 5, 6}, 0, false, Vec3(1), [&] { ++calls; });
  // No frame has run yet, so both the position and the callback must come from the call itself.
  EXPECT_EQ(t.position(), Vec3(4, 5, 6));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Kes_TweenController::IsRegistered(id));  // an ended tween keeps its control
  Kes_TweenController::GetAnimateCntrolFromIndex(id)->Abort();  // and aborting it is harmless
  engine.runFrames(3, kFrame);
  EXPECT_EQ(calls, 1);
}

TEST_F(Kes_TweenControllerTest, DeviationScalesEachAxisAndOnlyTheLastWriteLandsOnTheTarget) {
  Transform& t = object({0, 0, 2});
  int calls = 0;
  // Half a second is four frames of 0.125 s, so step i stands at the fraction i * 0.25. On x the
  // steps give 1.25, 4 and 6.75. The deviation of 0 holds z at its start of 2 in the meantime.
  tween(t, Mode::LocalPosition, {8, 4, 10}, 0.5f, false, {1, 1, 0}, [&] { ++calls; });
  EXPECT_EQ(t.localPosition(), Vec3(0, 0, 2));
  for (int i = 1; i <= 3; ++i) {
    engine.frame(kFrame);
    float c = ease(i * 0.25f);
    EXPECT_NEAR(t.localPosition().x, 8 * c, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, 4 * c, 1e-5f);
    EXPECT_EQ(t.localPosition().z, 2);
  }
  EXPECT_EQ(calls, 0);
  // The fourth frame reaches the full length. The last write takes the target itself without the
  // deviation, so z jumps from 2 to 10.
  engine.frame(kFrame);
  EXPECT_EQ(t.localPosition(), Vec3(8, 4, 10));
  EXPECT_EQ(calls, 1);
}

TEST_F(Kes_TweenControllerTest, RepeatRunsBackAndForthWithoutEndAndNeverCallsBack) {
  Transform& t = object();
  int calls = 0;
  // With repeat the length is one leg, so a full trip there and back takes 1.0 s.
  int id = tween(t, Mode::LocalPosition, {10, 0, 0}, 0.5f, true, Vec3(1), [&] { ++calls; });
  engine.runFrames(4, kFrame);  // t = 0.5: at the target, turning
  EXPECT_NEAR(t.localPosition().x, 10, 1e-5f);
  // At 0.625 s the fraction is 1.25, which folds back to 0.75, so x is 8.4375.
  engine.frame(kFrame);
  EXPECT_NEAR(t.localPosition().x, 10 * ease(0.75f), 1e-5f);  // back-tracking toward the start
  engine.runFrames(3, kFrame);  // t = 1.0: home, turning again
  EXPECT_NEAR(t.localPosition().x, 0, 1e-5f);
  // At 1.125 s the fraction is 2.25, which folds to 0.25 on the way out, so x is 1.5625.
  engine.frame(kFrame);
  EXPECT_NEAR(t.localPosition().x, 10 * ease(0.25f), 1e-5f);  // heading for the target again
  engine.runSeconds(5, kFrame);
  EXPECT_EQ(calls, 0);

  // Abort stops it where it is at its next step and removes the control.
  Kes_TweenController::GetAnimateCntrolFromIndex(id)->Abort();
  // The flag is read on this step, so the resting position can be recorded only after it.
  engine.frame(kFrame);
  float held = t.localPosition().x;
  engine.runFrames(4, kFrame);
  EXPECT_EQ(t.localPosition().x, held);
  EXPECT_EQ(calls, 0);
  // Cleared so that the count of one below belongs to this single lookup, which returns null and
  // logs the error.
  log.clear();
  EXPECT_EQ(Kes_TweenController::GetAnimateCntrolFromIndex(id), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error,
                      "AnimateControl of ID: " + std::to_string(id) + " is either not created or is destroyed."),
            1);
}

TEST_F(Kes_TweenControllerTest, AbortOfAnEndingTweenSkipsItsFinalWriteAndCallback) {
  Transform& t = object();
  int calls = 0;
  int id = tween(t, Mode::LocalPosition, {10, 0, 0}, 0.5f, false, Vec3(1), [&] { ++calls; });
  // Two frames are 0.25 s, half the length, so x stands at 5 when the abort comes.
  engine.runFrames(2, kFrame);
  Kes_TweenController::GetAnimateCntrolFromIndex(id)->Abort();
  engine.frame(kFrame);  // the tween sees the flag right after its frame wait, before writing
  EXPECT_NEAR(t.localPosition().x, 10 * ease(0.5f), 1e-5f);
  // Runs well past the tween's length, when the final write and the callback would long since have
  // happened.
  engine.runSeconds(1, kFrame);
  EXPECT_NEAR(t.localPosition().x, 10 * ease(0.5f), 1e-5f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Kes_TweenController::IsRegistered(id));
}

TEST_F(Kes_TweenControllerTest, ModesWriteTheirOwnSpace) {
  SceneObject& parent = SceneObject::create("Parent");
  // The offset and the scale of 2 make local and world values differ: local (1, 2, 3) becomes
  // world (102, 4, 6), and world (104, 2, 0) becomes local (2, 1, 0). Writing in the wrong space
  // would therefore miss the expected values.
  parent.transform().setPosition({100, 0, 0});
  parent.transform().setLocalScale(Vec3(2));
  struct Case {
    Mode mode;
    Vec3 target;
    Vec3 localPosition, position, localScale;
  } cases[] = {
      {Mode::LocalPosition, {1, 2, 3}, {1, 2, 3}, {102, 4, 6}, Vec3(1)},
      {Mode::GlobalPosition, {104, 2, 0}, {2, 1, 0}, {104, 2, 0}, Vec3(1)},
      {Mode::LocalScale, {3, 3, 3}, Vec3(0), {100, 0, 0}, Vec3(3)},
      {Mode::LocalEulers, {50, 50, 50}, Vec3(0), {100, 0, 0}, Vec3(1)},
      {Mode::GlobalEulers, {50, 50, 50}, Vec3(0), {100, 0, 0}, Vec3(1)},
  };
  for (const Case& c : cases) {
    SceneObject& o = SceneObject::createChild(parent, "Child");
    int calls = 0;
    tween(o.transform(), c.mode, c.target, 0.25f, false, Vec3(1), [&] { ++calls; });
    engine.runFrames(2, kFrame);
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Holds for the Euler modes too: they run their full length and call back although they leave
    // the rotation as it was.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o.transform().localPosition(), c.localPosition);
    EXPECT_EQ(o.transform().position(), c.position);
    EXPECT_EQ(o.transform().localScale(), c.localScale);
    EXPECT_EQ(o.transform().localRotation(), Quat(1, 0, 0, 0));  // the Euler modes write nothing
  }
}

TEST_F(Kes_TweenControllerTest, DelayWaitsBeforeReadingTheStart) {
  Transform& t = object();
  tween(t, Mode::LocalPosition, {0, 6, 0}, 0.25f, false, Vec3(1), nullptr, 0.25f);
  engine.frame(kFrame);
  // Moved during the delay. A start read at the call would be y = 0 and give 3 half way; a start
  // read after the delay is y = 2 and gives 4.
  t.setLocalPosition({0, 2, 0});
  engine.frame(kFrame);  // the delay ends: the start is (0, 2, 0)
  EXPECT_EQ(t.localPosition(), Vec3(0, 2, 0));
  engine.frame(kFrame);
  EXPECT_NEAR(t.localPosition().y, 2 + 4 * ease(0.5f), 1e-5f);
  engine.frame(kFrame);
  EXPECT_EQ(t.localPosition(), Vec3(0, 6, 0));
}

TEST_F(Kes_TweenControllerTest, AMissingControlEndsTheTweenWithTheErrorLine) {
  Transform& t = object();
  int calls = 0;
  // Goes to the service directly with an id for which no control was registered, which the
  // extension call would not allow.
  Kes_TweenController::Instance().Animate(Mode::LocalPosition, t, {4, 0, 0}, 1.0f, 0, false, path, Vec3(1),
                                          [&] { ++calls; }, 12345678);
  engine.runFrames(3, kFrame);
  EXPECT_EQ(t.localPosition(), Vec3(0));  // the first step wrote the start, then it ended
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.count(LogLevel::Error, "AnimateControl of ID: 12345678 is either not created or is destroyed."), 1);
}

TEST_F(Kes_TweenControllerTest, ADestroyedObjectEndsItsTweenWithOneWarning) {
  Transform& t = object();
  int calls = 0;
  int id = tween(t, Mode::LocalPosition, {4, 0, 0}, 1.0f, false, Vec3(1), [&] { ++calls; });
  engine.frame(kFrame);
  destroy(t.sceneObject());
  engine.runSeconds(2, kFrame);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.count(LogLevel::Warning, "Kes_TweenController : the object of tween " + std::to_string(id) +
                                             " was destroyed; the tween ends without its callback."),
            1);
  // Keeps the id from lingering in the static registry; disposing of an id that is already gone
  // does nothing.
  Kes_TweenController::DisposeAnimateControl(id);
}

TEST_F(Kes_TweenControllerTest, TheRegistryOutlivesTheServiceAndItsScene) {
  // A repeating tween has no end of its own, so it is the scene change that stops it.
  int id = tween(object(), Mode::LocalPosition, {4, 0, 0}, 1.0f, true);
  engine.addScene("Next", [] {});
  engine.loadScene("Next");
  engine.frame(kFrame);
  EXPECT_EQ(engine.find("Kes_TweenController_[DontEditOrDestroy]"), nullptr);
  EXPECT_TRUE(Kes_TweenController::IsRegistered(id));
  Kes_TweenController::GetAnimateCntrolFromIndex(id)->Abort();  // harmless: its tween is gone
  Kes_TweenController::DisposeAnimateControl(id);
  Kes_TweenController::DisposeAnimateControl(id);  // absent: nothing happens
  EXPECT_FALSE(Kes_TweenController::IsRegistered(id));
}

TEST_F(Kes_TweenControllerTest, ASecondControlUnderOneIdReplacesTheFirst) {
  // Generated ids have eight digits, so 4242 cannot clash with one of them.
  auto first = std::make_shared<AnimateControl>(4242);
  auto second = std::make_shared<AnimateControl>(4242);
  Kes_TweenController::AddAnimateControl(first);
  Kes_TweenController::AddAnimateControl(second);
  EXPECT_EQ(Kes_TweenController::GetAnimateCntrolFromIndex(4242), second);
  EXPECT_TRUE(log.contains("a second AnimateControl of ID 4242"));
  second->DisposeFromList();
  EXPECT_FALSE(Kes_TweenController::IsRegistered(4242));
}

TEST(Kes_TweenCurves, FixCurvePinsTheEndsAndKeepsTheRest) {
  LogCapture log;
  // Each key is time, value, in tangent, out tangent. The first moves from (-0.5, 0.3) to (0, 0)
  // and the last from (2, 0.8) to (1, 1); the middle key and the tangents facing inward stay.
  KeyCurve curve({{-0.5f, 0.3f, 1, 2}, {0.4f, 0.7f, 3, 4}, {2, 0.8f, 5, 6}});
  curve.postWrapMode = WrapMode::PingPong;
  Kes_TweenExtenstions::FixCurve(curve);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[0].time, 0);
  EXPECT_EQ(curve.keys()[0].value, 0);
  EXPECT_EQ(curve.keys()[0].outTangent, 2);
  EXPECT_EQ(curve.keys()[1].time, 0.4f);
  EXPECT_EQ(curve.keys()[1].value, 0.7f);
  EXPECT_EQ(curve.keys()[2].time, 1);
  EXPECT_EQ(curve.keys()[2].value, 1);
  EXPECT_EQ(curve.keys()[2].inTangent, 5);
  EXPECT_EQ(curve.postWrapMode, WrapMode::PingPong);
  EXPECT_EQ(log.lines().size(), 0u);

  // No keys and one key are both too few: each curve is left as it was and logs one error, hence
  // the count of two.
  for (KeyCurve shortCurve : {KeyCurve(), KeyCurve({{0.5f, 2, 0, 0}})}) {
    KeyCurve before = shortCurve;
    Kes_TweenExtenstions::FixCurve(shortCurve);
    ASSERT_EQ(shortCurve.length(), before.length());
    if (before.length()) {
      EXPECT_EQ(shortCurve.keys()[0].value, 2);
    }
  }
  EXPECT_EQ(log.count(LogLevel::Error, "FixCurve Error : There must be atleast two keys in curve to fix it."), 2);

  AnimationCurveXYZ xyz;
  EXPECT_FLOAT_EQ(xyz.CurveY.evaluate(0.5f), 0.5f);
  // A quarter of the way tells an eased curve from a straight one, 0.15625 against 0.25; at one
  // half both would give 0.5.
  EXPECT_FLOAT_EQ(xyz.CurveZ.evaluate(0.25f), ease(0.25f));
}

TEST_F(Kes_TweenControllerTest, TheSplashCameraCarriesPathElements) {
  SceneObject& o = SceneObject::create("SplashCamera");
  CameraMovment& cm = o.addComponent<CameraMovment>();
  PathElement step;
  // The target is the object that carries the element, so copying has to redirect it; a plain copy
  // of the reference would still point at the original.
  step.target = &o;
  step.TimeLength = 2;
  step.Delay = 0.5f;
  cm.pathElements.push_back(step);
  SceneObject& copy = instantiate(o);
  auto* copied = copy.getComponent<CameraMovment>();
  ASSERT_EQ(copied->pathElements.size(), 1u);
  EXPECT_EQ(copied->pathElements[0].target.get(), &copy);  // points into the copy, like every Ref
  EXPECT_EQ(copied->pathElements[0].TimeLength, 2);
}

}  // namespace
}  // namespace contrail::testing
