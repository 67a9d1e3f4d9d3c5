/*
 * Exercises coroutine routines: when they resume, what stops them and who goes on when another one
 * ends. Tests start routines through the owning behaviour, advance time by running frames, and
 * read the result from the steps or ticks the bodies leave behind. The scheduler's liveCount
 * covers the whole engine, while routineCount covers one behaviour. A RoutineHandle can be
 * queried, stopped through its owner or awaited by another routine.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/Probe.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

class Runner : public SceneBehaviour {
 public:
  std::vector<std::string> steps;
  int ticks = 0;

  Routine TwoSteps() {
    steps.push_back("first");
    co_await WaitFrame{};
    steps.push_back("second");
  }
  // The body has no end, so it stays alive until something stops it; ticks counts the first run
  // plus one for each resume.
  Routine Forever() {
    while (true) {
      ++ticks;
      co_await WaitFrame{};
    }
  }
  Routine AfterSeconds(float s) {
    co_await WaitSeconds{s};
    steps.push_back("seconds");
  }
  Routine AfterRealSeconds(float s) {
    co_await WaitRealSeconds{s};
    steps.push_back("real");
  }
  Routine Child() {
    steps.push_back("child-start");
    co_await WaitFrame{};
    co_await WaitFrame{};
    steps.push_back("child-end");
  }
  Routine Parent() {
    steps.push_back("parent-start");
    // Awaiting a Routine also starts it, so child-start is logged before the outer startRoutine
    // call returns.
    co_await Child();
    steps.push_back("parent-end");
  }
  Routine EndOfFrameTwice() {
    co_await WaitEndOfFrame{};
    // The frame number in the entry shows in which frame the wait was served.
    steps.push_back("end-" + std::to_string(Engine::current().frameCount()));
    co_await WaitEndOfFrame{};
    steps.push_back("end-" + std::to_string(Engine::current().frameCount()));
  }
  Routine StopsItself() {
    steps.push_back("before");
    // The stop cannot cut off the body that is calling it. Execution goes on to the next co_await
    // and ends there.
    stopAllRoutines();
    co_await WaitFrame{};
    steps.push_back("after");  // never
  }
};

TEST_F(RoutineTest, RunsToItsFirstWaitInsideTheStartingCall) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  RoutineHandle h = r.startRoutine(r.TwoSteps());
  EXPECT_EQ(r.steps, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(h.alive());
  engine.frame(0.02f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
  SceneObject& o = SceneObject::create("r");
  auto& r = o.addComponent<Runner>();
  r.startRoutine(r.Forever());
  engine.runFrames(3, 0.02f);
  EXPECT_EQ(r.ticks, 4);  // one at start, one per frame

  r.setEnabled(false);
  engine.runFrames(2, 0.02f);
  // The 4 ticks so far plus one for each of the 2 frames run while disabled.
  EXPECT_EQ(r.ticks, 6);
  EXPECT_EQ(r.routineCount(), 1);

  o.setActive(false);
  EXPECT_EQ(r.routineCount(), 0);
  o.setActive(true);  // not restarted by reactivation
  engine.runFrames(2, 0.02f);
  EXPECT_EQ(r.ticks, 6);
}

TEST_F(RoutineTest, DeactivatingAParentStopsTheRoutinesBelowIt) {
  SceneObject& parent = SceneObject::create("parent");
  SceneObject& child = SceneObject::createChild(parent, "child");
  auto& r = child.addComponent<Runner>();
  r.startRoutine(r.Forever());
  // The routine's owner is not switched off itself; losing its active parent has to be enough.
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(r.routineCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
  SceneObject& o = SceneObject::create("sleeping");
  o.setActive(false);
  auto& r = o.addComponent<Runner>();
  // The coroutine is created before startRoutine can refuse it. The empty step list shows that
  // creating one runs none of its body.
  RoutineHandle h = r.startRoutine(r.TwoSteps());
  EXPECT_FALSE(h.alive());
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(log.contains("\"sleeping\" is inactive"));
}

TEST_F(RoutineTest, DestroyingTheOwnerDestroysItsRoutines) {
  SceneObject& o = SceneObject::create("r");
  auto& r = o.addComponent<Runner>();
  r.startRoutine(r.Forever());
  // One routine waits for a frame and the other for time, so destroying the owner must clear both
  // kinds of wait.
  r.startRoutine(r.AfterSeconds(10));
  EXPECT_EQ(engine.scheduler().liveCount(), 2);
  engine.destroyNow(o);
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
  engine.runFrames(3, 0.02f);  // nothing left to resume
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesTheOthers) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  RoutineHandle a = r.startRoutine(r.Forever());
  RoutineHandle b = r.startRoutine(r.AfterSeconds(0.1f));
  r.stopRoutine(a);
  EXPECT_FALSE(a.alive());
  EXPECT_TRUE(b.alive());
  engine.runFrames(10, 0.02f);
  // This tick comes from the start call itself, since the routine was stopped before a frame ran.
  // The 10 frames make 0.2 s, enough for the other routine's 0.1 s wait.
  EXPECT_EQ(r.ticks, 1);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"seconds"}));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndEndsAtItsNextWait) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  RoutineHandle h = r.startRoutine(r.StopsItself());
  // The stop happened inside startRoutine, so the handle it returns is already dead.
  EXPECT_FALSE(h.alive());
  engine.runFrames(2, 0.02f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"before"}));
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
}

TEST_F(RoutineTest, SecondsAreEngineTimeFromTheFrameTheWaitStarts) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  engine.frame(0.02f);
  r.startRoutine(r.AfterSeconds(1.0f));
  // 1 s at 0.02 s a frame: resumes in the 50th frame after the start, not before.
  engine.runFrames(49, 0.02f);
  EXPECT_TRUE(r.steps.empty());
  engine.frame(0.02f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"seconds"}));
}

TEST_F(RoutineTest, EngineSecondsFollowTheClampedDeltaAndRealSecondsDoNot) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  r.startRoutine(r.AfterSeconds(1.0f));
  r.startRoutine(r.AfterRealSeconds(1.0f));
  engine.frame(1.0f);  // clamped to 1/3 s of engine time, a full second of real time
  EXPECT_EQ(r.steps, (std::vector<std::string>{"real"}));
  engine.frame(1.0f);
  // Three clamped frames add up to 3 * 1/3 = 1 s of engine time, so the engine wait ends here, two
  // frames after the real one.
  engine.frame(1.0f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"real", "seconds"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  r.startRoutine(r.Parent());
  EXPECT_EQ(r.steps, (std::vector<std::string>{"parent-start", "child-start"}));
  // Child waits for two frames, so the first adds no step. In the second, Child ends and Parent
  // finishes in the same frame.
  engine.frame(0.02f);
  EXPECT_EQ(r.steps.size(), 2u);
  engine.frame(0.02f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, AwaitingAHandle) {
  struct Waiter : Runner {
    // Must be set before WaitFor is started, because the body reaches its co_await within the
    // start call.
    RoutineHandle target;
    Routine WaitFor() {
      co_await target;
      steps.push_back("target-over");
    }
  };
  auto& w = SceneObject::create("w").addComponent<Waiter>();
  w.target = w.startRoutine(w.AfterSeconds(0.05f));
  w.startRoutine(w.WaitFor());
  // Two frames make 0.04 s, short of the 0.05 s wait; the third reaches 0.06 s. The waiter then
  // goes on in that same frame, after the target's last step.
  engine.runFrames(2, 0.02f);
  EXPECT_TRUE(w.steps.empty());
  engine.frame(0.02f);
  EXPECT_EQ(w.steps, (std::vector<std::string>{"seconds", "target-over"}));
}

TEST_F(RoutineTest, EndOfFrameWaitBegunAtTheEndOfAFrameResumesAtTheNextFramesEnd) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  engine.frame(0.02f);  // frame 1
  // The first wait is served at the end of frame 2, and the second begins during that same phase.
  // If it were served there too, both entries would read end-2.
  r.startRoutine(r.EndOfFrameTwice());
  engine.frame(0.02f);  // frame 2
  engine.frame(0.02f);  // frame 3
  EXPECT_EQ(r.steps, (std::vector<std::string>{"end-2", "end-3"}));
}


// ---- stopping a routine that awaits another ---------------------------------------------------

class Nested : public SceneBehaviour {
 public:
  std::vector<std::string> steps;
  // Target of AwaitHandle, so it has to be set before that routine is started.
  RoutineHandle handle;

  // The name is taken by value because the coroutine uses it after its waits, when a temporary
  // passed to startRoutine's argument would be gone. With 0 frames it starts and ends without
  // waiting.
  Routine Leaf(std::string name, int frames) {
    steps.push_back(name + "-start");
    for (int i = 0; i < frames; ++i) co_await WaitFrame{};
    steps.push_back(name + "-end");
  }
  Routine Middle() {
    steps.push_back("middle-start");
    co_await Leaf("leaf", 3);
    steps.push_back("middle-end");
  }
  // Ends right after its child, so a stop that resumed it would free its slot under the stop.
  Routine Outer() {
    steps.push_back("outer-start");
    co_await Middle();
    steps.push_back("outer-after");
    co_await Leaf("second", 1);
  }
  Routine AwaitHandle() {
    co_await handle;
    steps.push_back("handle-over");
  }
  Routine Long() {
    // Far longer than the few frames the tests run after starting it, so reaching the next line
    // early means something woke it wrongly.
    co_await WaitSeconds{10};
    steps.push_back("long-over");
  }
  Routine DeactivatesThenAwaitsAChild() {
    // This stops the routine while its own body is running. The body still logs the next step and
    // reaches the co_await, where the child is refused, so late-child-start is never logged.
    sceneObject().setActive(false);
    steps.push_back("after-deactivate");
    co_await Leaf("late-child", 1);
    steps.push_back("never");
  }
};

// Lets an empty expectation be written as only({}). The returned braces pick the vector's iterator
// constructor, as the pointers into the list do not convert to std::string.
std::vector<std::string> only(std::initializer_list<const char*> s) { return {s.begin(), s.end()}; }

TEST_F(RoutineTest, StoppingAParentStopsItsWholeChainAndResumesNothing) {
  enum class How { Deactivate, StopByHandle, StopAll, DestroyNow, Destroy, SceneLoad };
  for (How how : {How::Deactivate, How::StopByHandle, How::StopAll, How::DestroyNow, How::Destroy, How::SceneLoad}) {
    SCOPED_TRACE(static_cast<int>(how));
    SceneObject& o = SceneObject::create("nested");
    auto& n = o.addComponent<Nested>();
    RoutineHandle outer = n.startRoutine(n.Outer());
    // The leaf has now used one of its three waits, so the stop meets all three routines while
    // they are suspended.
    engine.frame(0.02f);
    ASSERT_EQ(engine.scheduler().liveCount(), 3);  // outer, middle, leaf
    std::vector<std::string> before = n.steps;
    // Points into the behaviour, so the cases that destroy it must reset this to null; the checks
    // below would otherwise read freed memory.
    std::vector<std::string>* steps = &n.steps;
    switch (how) {
      case How::Deactivate: o.setActive(false); break;
      case How::StopByHandle: n.stopRoutine(outer); break;
      case How::StopAll: n.stopAllRoutines(); break;
      case How::DestroyNow: engine.destroyNow(o); steps = nullptr; break;
      case How::Destroy: engine.destroy(o); steps = nullptr; break;
      case How::SceneLoad: engine.loadScene("Test"); steps = nullptr; break;
    }
    if (steps) {
      EXPECT_EQ(*steps, before);
    }
    // An unstopped chain would need three more frames to finish: two for the leaf and one for
    // second. Six frames therefore give any missed routine time to add steps.
    engine.runFrames(6, 0.02f);
    EXPECT_EQ(engine.scheduler().liveCount(), 0);
    if (steps) {
      EXPECT_EQ(*steps, only({"outer-start", "middle-start", "leaf-start"}));
    }
    // These cases leave the object in the scene, so it is removed before the next pass.
    if (how == How::Deactivate || how == How::StopByHandle || how == How::StopAll) engine.destroyNow(o);
  }
}

TEST_F(RoutineTest, AChildThatEndsResumesItsParentInTheSameFrame) {
  auto& n = SceneObject::create("n").addComponent<Nested>();
  n.startRoutine(n.Outer());
  // The leaf's third wait ends in the third frame. Control then climbs within that frame through
  // Middle to Outer, which goes on to start its second leaf.
  engine.runFrames(3, 0.02f);
  EXPECT_EQ(n.steps, only({"outer-start", "middle-start", "leaf-start", "leaf-end", "middle-end", "outer-after",
                           "second-start"}));
  engine.frame(0.02f);
  EXPECT_EQ(n.steps.back(), "second-end");
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
}

TEST_F(RoutineTest, AStoppedWaiterLeavesItsTargetsList) {
  // A waits for B's routine; A is stopped and its slot goes to a routine that waits 10 s. When
  // B's routine ends, that newer routine must not be woken in A's place.
  SceneObject& a = SceneObject::create("a");
  auto& waiter = a.addComponent<Nested>();
  auto& target = SceneObject::create("b").addComponent<Nested>();
  waiter.handle = target.startRoutine(target.Leaf("target", 2));
  waiter.startRoutine(waiter.AwaitHandle());
  a.setActive(false);
  // Reactivation does not bring the stopped waiter back, but without it the next startRoutine
  // would be refused.
  a.setActive(true);
  RoutineHandle longer = waiter.startRoutine(waiter.Long());
  engine.runFrames(5, 0.02f);
  EXPECT_TRUE(longer.alive());
  EXPECT_EQ(waiter.steps, only({}));
  EXPECT_EQ(target.steps, only({"target-start", "target-end"}));
}

TEST_F(RoutineTest, AWaiterOnAStoppedRoutineGoesOnInTheNextFrameNotInsideTheStop) {
  SceneObject& b = SceneObject::create("b");
  auto& target = b.addComponent<Nested>();
  auto& waiter = SceneObject::create("a").addComponent<Nested>();
  waiter.handle = target.startRoutine(target.Long());
  waiter.startRoutine(waiter.AwaitHandle());
  // The waiter's own object stays active, so the waiter must go on rather than hang, but not from
  // within this call.
  b.setActive(false);
  EXPECT_EQ(waiter.steps, only({}));
  engine.frame(0.02f);
  EXPECT_EQ(waiter.steps, only({"handle-over"}));
}

TEST_F(RoutineTest, AChildIsRefusedOnAnInactiveOwnerAndAStoppedParentEndsAtItsAwait) {
  auto& n = SceneObject::create("n").addComponent<Nested>();
  n.startRoutine(n.DeactivatesThenAwaitsAChild());
  engine.runFrames(3, 0.02f);
  EXPECT_EQ(n.steps, only({"after-deactivate"}));
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
}

TEST_F(RoutineTest, AHandleReachesOnlyItsOwnersRoutines) {
  auto& a = SceneObject::create("a").addComponent<Nested>();
  auto& b = SceneObject::create("b").addComponent<Nested>();
  RoutineHandle h = a.startRoutine(a.Long());
  // The handle belongs to a, so this must change nothing; the same handle then works through its
  // owner.
  b.stopRoutine(h);
  EXPECT_TRUE(h.alive());
  a.stopRoutine(h);
  EXPECT_FALSE(h.alive());
}

TEST_F(RoutineTest, ACopiedBehavioursHandleDoesNotReachTheSourcesRoutine) {
  SceneObject& src = SceneObject::create("src");
  auto& n = src.addComponent<Nested>();
  n.handle = n.startRoutine(n.Long());
  // The source's routine is running at this point. The copy must neither get a routine of its own
  // nor a handle that can stop this one.
  SceneObject& copy = instantiate(src);
  auto& c = *copy.getComponent<Nested>();
  EXPECT_FALSE(c.handle.alive());
  c.stopRoutine(c.handle);
  EXPECT_TRUE(n.handle.alive());
  EXPECT_EQ(c.routineCount(), 0);
}

}  // namespace
}  // namespace contrail::testing
