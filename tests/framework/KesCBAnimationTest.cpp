/*
 * Drives KesCBAnimation through the engine's frames and compares transforms, callback counts and
 * the number of running animations with hand-worked values. The fixture's animate() forwards to
 * KesCBanimationExtension::Animate with a shared curve, and the service then moves the transform
 * as engine.frame() advances the clock. An animation passes through an optional delay, reads its
 * start value, follows the curve, lands on the target, leaves the running list and then runs its
 * callback. Stopping it, destroying its object or changing the scene ends it without the callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "framework/KesCBAnimation.h"
#include "framework/KesTime.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so engine times add up exactly
using Mode = KesCBAnimation::Mode;

float ease(float u) { return 3 * u * u - 2 * u * u * u; }

class KesCBAnimationTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
  Transform& object(Vec3 at = Vec3(0)) {
    SceneObject& o = SceneObject::create("Subject");
    o.transform().setPosition(at);
    return o.transform();
  }
  // Passes the fixture's own curve member, and Animate may change it: a looping call sets its wrap
  // mode.
  KesAnimationID animate(Transform& t, Mode mode, Vec3 target, float length, float delay = 0, bool loop = false,
                         KesCBAnimation::Callback cb = nullptr) {
    return KesCBanimationExtension::Animate(t, mode, target, curve, length, delay, loop, std::move(cb));
  }
  KesAnimationCurveXYZ curve;
};

TEST_F(KesCBAnimationTest, IndexesStartAt101ForEveryNewService) {
  Transform& t = object();
  EXPECT_EQ(animate(t, Mode::Position, {1, 0, 0}, 1).index(), 101);
  EXPECT_EQ(animate(t, Mode::LocalScale, {2, 2, 2}, 1).index(), 102);
  ASSERT_NE(engine.find("KesCBAnimation"), nullptr);

  engine.addScene("Next", [] {});
  engine.loadScene("Next");
  engine.frame(kFrame);
  EXPECT_EQ(engine.find("KesCBAnimation"), nullptr);  // went with its scene
  EXPECT_EQ(animate(object(), Mode::Position, {1, 0, 0}, 1).index(), 101);
  EXPECT_EQ(KesCBAnimation::Instance().runningCount(), 1);
}

TEST_F(KesCBAnimationTest, EasesToTheTargetInEngineTimeAndCallsBackOnce) {
  prepareChannels();
  // With all three channels at 0 a channel-based clock would stand still, so movement in this test
  // proves that the service reads engine time.
  for (int c = 0; c < 3; ++c) KesTimeManager::Instance()[c].timeScale = 0;  // a paused game
  Transform& t = object({2, 1, 0});
  int calls = 0;
  animate(t, Mode::Position, {10, 1, -4}, 0.5f, 0, false, [&] { ++calls; });
  EXPECT_EQ(t.position(), Vec3(2, 1, 0));  // the curve's time-0 value, applied inside the call
  std::vector<float> xs;
  for (int i = 0; i < 3; ++i) {
    engine.frame(kFrame);
    xs.push_back(t.position().x);
    EXPECT_EQ(calls, 0);
  }
  // From x = 2 to 10 the three frames should give 3.25, 6 and 8.75.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(xs[i], 2 + 8 * ease((i + 1) * 0.25f), 1e-5f) << "frame " << i + 1;
  EXPECT_NEAR(t.position().z, -4 * ease(0.75f), 1e-5f);
  engine.frame(kFrame);
  EXPECT_EQ(t.position(), Vec3(10, 1, -4));  // exactly the target
  EXPECT_EQ(calls, 1);
  engine.runFrames(4, kFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(KesCBAnimation::Instance().runningCount(), 0);
  for (int c = 0; c < 3; ++c) KesTimeManager::Instance()[c].timeScale = 1;
}

TEST_F(KesCBAnimationTest, ZeroLengthEndsInsideTheCall) {
  Transform& t = object();
  int calls = 0;
  KesAnimationID id = animate(t, Mode::LocalScale, {3, 3, 3}, 0, 0, false, [&] { ++calls; });
  EXPECT_EQ(t.localScale(), Vec3(3));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(KesCBAnimation::Instance().runningCount(), 0);  // nothing left behind to stop
  id.StopAnimation();
  engine.runFrames(2, kFrame);
  EXPECT_EQ(calls, 1);

  // A zero-length loop cannot swing: it ends at once as well.
  animate(t, Mode::LocalScale, {1, 1, 1}, 0, 0, true, [&] { ++calls; });
  EXPECT_EQ(t.localScale(), Vec3(1));
  EXPECT_EQ(calls, 2);
}

TEST_F(KesCBAnimationTest, DelayReadsTheStartValueWhenItIsOver) {
  Transform& t = object();
  int calls = 0;
  animate(t, Mode::Position, {0, 8, 0}, 0.5f, 0.25f, false, [&] { ++calls; });
  EXPECT_EQ(t.position(), Vec3(0));
  engine.frame(kFrame);
  t.setPosition({0, 4, 0});  // moved by someone else while the delay runs
  engine.frame(kFrame);      // t = 0.25: the delay is over, the start is (0, 4, 0)
  EXPECT_EQ(t.position(), Vec3(0, 4, 0));
  engine.runFrames(2, kFrame);  // halfway
  // At 0.5 s the animation is 0.25 s into its 0.5 s, so y is 4 + 4 * 0.5 = 6; a start read before
  // the delay would give 4.
  EXPECT_NEAR(t.position().y, 4 + 4 * ease(0.5f), 1e-5f);
  engine.frame(kFrame);
  EXPECT_EQ(calls, 0);
  engine.frame(kFrame);  // t = 0.75
  EXPECT_EQ(t.position(), Vec3(0, 8, 0));
  EXPECT_EQ(calls, 1);
}

TEST_F(KesCBAnimationTest, LoopSwingsUntilStoppedAndNeverCallsBack) {
  Transform& t = object();
  int calls = 0;
  KesAnimationID id = animate(t, Mode::LocalPosition, {10, 0, 0}, 0.5f, 0, true, [&] { ++calls; });
  EXPECT_EQ(curve.x.postWrapMode, WrapMode::PingPong);  // the caller's curves are set up for it
  // Sampled at t = 0.5, 0.75, 1.0, 1.25, 1.5: there, back halfway, home, out halfway, there.
  const float expected[] = {10, 5, 0, 5, 10};
  engine.runFrames(4, kFrame);
  // Two frames are half a swing, and ease(0.5) is 0.5, which is why the points in between are 5.
  for (float x : expected) {
    EXPECT_NEAR(t.localPosition().x, x, 1e-4f) << "at " << engine.time();
    engine.runFrames(2, kFrame);
  }
  engine.runSeconds(5, kFrame);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(KesCBAnimation::Instance().runningCount(), 1);

  // The clock went from 1.75 s to 6.75 s, which is 13.5 swings, so the object stops near x = 5,
  // where a jump to either end would be seen.
  float held = t.localPosition().x;
  id.StopAnimation();
  engine.runFrames(3, kFrame);
  EXPECT_EQ(t.localPosition().x, held);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(KesCBAnimation::Instance().runningCount(), 0);
}

TEST_F(KesCBAnimationTest, StopLeavesTheValueAndIsHarmlessTwiceOrAfterTheEnd) {
  Transform& t = object();
  std::vector<std::string> calls;
  KesAnimationID a = animate(t, Mode::Position, {8, 0, 0}, 1.0f, 0, false, [&] { calls.push_back("a"); });
  KesAnimationID b = animate(t, Mode::LocalScale, {2, 2, 2}, 0.25f, 0, false, [&] { calls.push_back("b"); });
  engine.runFrames(2, kFrame);
  // b is due after two frames; a is then a quarter through, at 8 * 0.15625 = 1.25.
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
  b.StopAnimation();  // already over
  float held = t.position().x;
  a.StopAnimation();
  a.StopAnimation();
  engine.runSeconds(2, kFrame);
  EXPECT_EQ(t.position().x, held);
  EXPECT_EQ(t.localScale(), Vec3(2));
  EXPECT_EQ(calls, std::vector<std::string>{"b"});
}

TEST_F(KesCBAnimationTest, CallbacksComeAfterTheTargetInTheOrderTheAnimationsEnd) {
  Transform& t = object();
  std::vector<std::string> order;
  auto& service = KesCBAnimation::Instance();
  animate(t, Mode::Position, {4, 0, 0}, 0.5f, 0, false, [&] {
    order.push_back("position at " + std::to_string(t.position().x));
    // The one left is the turn still waiting out its delay: a delayed animation counts as running.
    EXPECT_EQ(service.runningCount(), 1);  // its own entry is gone before the callback
    // A callback may start the next animation.
    animate(t, Mode::LocalScale, {0.5f, 0.5f, 0.5f}, 0.25f, 0, false, [&] { order.push_back("chained"); });
  });
  animate(t, Mode::Eulers, {0, 90, 0}, 0.25f, 0.5f, false, [&] { order.push_back("turn"); });
  engine.runSeconds(2, kFrame);
  // chained starts at 0.5 s and turn's delay ends at 0.5 s; both last 0.25 s and so end at 0.75 s.
  // The list fixes chained first, although turn was started earlier.
  EXPECT_EQ(order, (std::vector<std::string>{"position at 4.000000", "chained", "turn"}));
}

TEST_F(KesCBAnimationTest, EulersTakeTheShorterWayAndNeverOvershoot) {
  // A position curve that rises to 1.2 before settling at 1.
  curve.x = KeyCurve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  curve.y = curve.x;
  Transform& p = object();
  animate(p, Mode::Position, {10, 10, 0}, 1.0f);
  Transform& r = object();
  r.setEulerAngles({0, 350, 0});
  // From 350 to 10 the short way is 20 degrees through 0. At the curve's peak of 1.2 an unlimited
  // turn would reach 24 degrees, so the service has to hold it at 20.
  animate(r, Mode::Eulers, {0, 10, 0}, 1.0f);
  float farthest = 0;
  for (int i = 0; i < 8; ++i) {
    engine.frame(kFrame);
    float y = r.eulerAngles().y;
    // An angle of 355 counts as 5 and an angle of 5 as 15. The small tolerance keeps a value just
    // under 350 from counting as almost 360.
    float fromStart = y >= 350 - 1e-3f ? y - 350 : y + 10;  // degrees turned through 0
    EXPECT_LE(fromStart, 20 + 1e-3f) << "at " << engine.time();
    // The exact float comparison works because kFrame is a binary fraction; with an inexact step
    // this branch could be missed silently.
    if (engine.time() == 0.5f) {
      EXPECT_NEAR(p.position().x, 12, 1e-4f);  // 20% beyond the target
      EXPECT_NEAR(fromStart, 20, 1e-3f);       // at the target angle, not beyond
    }
    farthest = std::max(farthest, fromStart);
  }
  EXPECT_NEAR(r.eulerAngles().y, 10, 1e-3f);
  EXPECT_NEAR(farthest, 20, 1e-3f);
}

TEST_F(KesCBAnimationTest, LocalEulersEndAtTheWorldAnglesUnderARotatedParent) {
  SceneObject& parent = SceneObject::create("Parent");
  parent.transform().setEulerAngles({0, 40, 0});
  SceneObject& child = SceneObject::createChild(parent, "Child");
  // Despite the mode's name the target is given in world angles: 100 under a parent at 40 ends as
  // 60 local.
  animate(child.transform(), Mode::LocalEulers, {0, 100, 0}, 0.25f);
  engine.runFrames(3, kFrame);
  EXPECT_NEAR(child.transform().eulerAngles().y, 100, 1e-3f);
  EXPECT_NEAR(child.transform().localEulerAngles().y, 60, 1e-3f);
}

TEST_F(KesCBAnimationTest, RunsOnWhileTheObjectIsInactive) {
  Transform& t = object();
  animate(t, Mode::Position, {2, 0, 0}, 0.25f);
  // The service runs the animation, not the animated object, so switching the object off does not
  // hold it up.
  t.sceneObject().setActive(false);
  engine.runFrames(2, kFrame);
  EXPECT_EQ(t.position(), Vec3(2, 0, 0));
}

TEST_F(KesCBAnimationTest, ADestroyedObjectEndsItsAnimationsWithOneWarning) {
  Transform& moving = object();
  Transform& waiting = object();
  int calls = 0;
  animate(moving, Mode::Position, {5, 0, 0}, 1.0f, 0, false, [&] { ++calls; });
  animate(waiting, Mode::Position, {5, 0, 0}, 1.0f, 0.5f, false, [&] { ++calls; });
  Transform& other = object();
  animate(other, Mode::Position, {0, 3, 0}, 1.0f);
  engine.frame(kFrame);
  // moving is destroyed in the middle of its run, waiting during its delay. Neither reference may
  // be used afterwards.
  destroy(moving.sceneObject());
  destroy(waiting.sceneObject());
  engine.runSeconds(2, kFrame);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(KesCBAnimation::Instance().runningCount(), 0);
  EXPECT_EQ(log.count(LogLevel::Warning,
                      "KesCBAnimation : the animated object of animation 101 was destroyed; the animation ends "
                      "without its callback."),
            1);
  EXPECT_TRUE(log.contains("animation 102 was destroyed"));
  EXPECT_EQ(other.position(), Vec3(0, 3, 0));  // the others are not disturbed
}

TEST_F(KesCBAnimationTest, ASceneChangeEndsAnimationsWithoutCallbacks) {
  int calls = 0;
  animate(object(), Mode::Position, {5, 0, 0}, 1.0f, 0, false, [&] { ++calls; });
  engine.addScene("Next", [] {});
  engine.loadScene("Next");
  engine.runSeconds(2, kFrame);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace contrail::testing
