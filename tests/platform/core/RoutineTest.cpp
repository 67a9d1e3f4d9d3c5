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
    co_await Child();
    steps.push_back("parent-end");
  }
  Routine EndOfFrameTwice() {
    co_await WaitEndOfFrame{};
    steps.push_back("end-" + std::to_string(Engine::current().frameCount()));
    co_await WaitEndOfFrame{};
    steps.push_back("end-" + std::to_string(Engine::current().frameCount()));
  }
  Routine StopsItself() {
    steps.push_back("before");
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
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(r.routineCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
  SceneObject& o = SceneObject::create("sleeping");
  o.setActive(false);
  auto& r = o.addComponent<Runner>();
  RoutineHandle h = r.startRoutine(r.TwoSteps());
  EXPECT_FALSE(h.alive());
  EXPECT_TRUE(r.steps.empty());
  EXPECT_TRUE(log.contains("\"sleeping\" is inactive"));
}

TEST_F(RoutineTest, DestroyingTheOwnerDestroysItsRoutines) {
  SceneObject& o = SceneObject::create("r");
  auto& r = o.addComponent<Runner>();
  r.startRoutine(r.Forever());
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
  EXPECT_EQ(r.ticks, 1);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"seconds"}));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndEndsAtItsNextWait) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  RoutineHandle h = r.startRoutine(r.StopsItself());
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
  engine.frame(1.0f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"real", "seconds"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  r.startRoutine(r.Parent());
  EXPECT_EQ(r.steps, (std::vector<std::string>{"parent-start", "child-start"}));
  engine.frame(0.02f);
  EXPECT_EQ(r.steps.size(), 2u);
  engine.frame(0.02f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, AwaitingAHandle) {
  struct Waiter : Runner {
    RoutineHandle target;
    Routine WaitFor() {
      co_await target;
      steps.push_back("target-over");
    }
  };
  auto& w = SceneObject::create("w").addComponent<Waiter>();
  w.target = w.startRoutine(w.AfterSeconds(0.05f));
  w.startRoutine(w.WaitFor());
  engine.runFrames(2, 0.02f);
  EXPECT_TRUE(w.steps.empty());
  engine.frame(0.02f);
  EXPECT_EQ(w.steps, (std::vector<std::string>{"seconds", "target-over"}));
}

TEST_F(RoutineTest, EndOfFrameWaitBegunAtTheEndOfAFrameResumesAtTheNextFramesEnd) {
  auto& r = SceneObject::create("r").addComponent<Runner>();
  engine.frame(0.02f);  // frame 1
  r.startRoutine(r.EndOfFrameTwice());
  engine.frame(0.02f);  // frame 2
  engine.frame(0.02f);  // frame 3
  EXPECT_EQ(r.steps, (std::vector<std::string>{"end-2", "end-3"}));
}

}  // namespace
}  // namespace contrail::testing
