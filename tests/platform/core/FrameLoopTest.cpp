#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/Probe.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class FrameLoopTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

// Records every step of one frame, including routines and a delayed call.
class OrderProbe : public Probe {
 public:
  void onBegin() override {
    note("begin");
    startRoutine(FrameWaiter());
    startRoutine(EndWaiter());
    startRoutine(PhysicsWaiter());
    invoke(&OrderProbe::Delayed, 0.01f);
  }
  Routine FrameWaiter() {
    co_await WaitFrame{};
    note("routine-frame");
  }
  Routine EndWaiter() {
    co_await WaitEndOfFrame{};
    note("routine-end");
  }
  Routine PhysicsWaiter() {
    co_await WaitPhysicsStep{};
    note("routine-physics");
  }
  void Delayed() { note("invoke"); }
};

TEST_F(FrameLoopTest, StepsRunInTheDocumentedOrder) {
  Journal j;
  SceneObject::create("p").addComponent<OrderProbe>();
  ASSERT_EQ(j.entries, (std::vector<std::string>{"p:activated"}));  // at once, inside addComponent

  // First frame: objects made between frames begin before the physics step; the physics
  // waiter resumes after that step's onPhysicsStep pass; a one-frame wait and a delayed call
  // span at least one frame boundary; the end-of-frame waiter resumes after the late frame.
  engine.frame(0.02f);
  EXPECT_EQ(j.entries, (std::vector<std::string>{"p:activated", "p:begin", "p:physics", "p:routine-physics",
                                                 "p:frame", "p:late", "p:routine-end"}));
  j.entries.clear();
  engine.frame(0.02f);
  EXPECT_EQ(j.entries, (std::vector<std::string>{"p:physics", "p:frame", "p:routine-frame", "p:invoke", "p:late"}));
}

TEST_F(FrameLoopTest, DeltaIsClampedAndPhysicsRunsAtTheFixedStep) {
  Journal j;
  SceneObject::create("p").addComponent<Probe>();
  struct Case {
    float delta;
    int minSteps, maxSteps;
    float expectedDelta;
  };
  for (Case c : {Case{0.05f, 2, 2, 0.05f}, Case{0.02f, 1, 1, 0.02f}, Case{0.01f, 0, 1, 0.01f},
                 Case{1.0f, 16, 17, 1.0f / 3.0f}}) {
    j.entries.clear();
    float before = engine.time();
    engine.frame(c.delta);
    EXPECT_NEAR(engine.deltaTime(), c.expectedDelta, 1e-6) << c.delta;
    EXPECT_NEAR(engine.time() - before, c.expectedDelta, 1e-5) << c.delta;
    int steps = j.count("p:physics");
    EXPECT_GE(steps, c.minSteps) << c.delta;
    EXPECT_LE(steps, c.maxSteps) << c.delta;
  }
  // Real time is not clamped.
  EXPECT_NEAR(engine.realtimeSinceStartup(), 0.05f + 0.02f + 0.01f + 1.0f, 1e-5);
}

TEST_F(FrameLoopTest, OnlyActiveEnabledBegunBehavioursGetFrameHooks) {
  Journal j;
  SceneObject::create("a").addComponent<Probe>();
  auto& b = SceneObject::create("b").addComponent<Probe>();
  b.setEnabled(false);
  SceneObject& c = SceneObject::create("c");
  c.setActive(false);
  c.addComponent<Probe>();
  engine.frame(0.016f);
  EXPECT_EQ(j.count("a:frame"), 1);
  EXPECT_EQ(j.count("b:frame"), 0);
  EXPECT_EQ(j.count("b:begin"), 0);
  EXPECT_EQ(j.count("c:begin"), 0);
  EXPECT_EQ(j.count("c:activated"), 0);

  c.setActive(true);  // activated at once, begins before its first frame
  EXPECT_EQ(j.entries.back(), "c:activated");
  engine.frame(0.016f);
  EXPECT_LT(j.indexOf("c:begin"), j.indexOf("c:frame"));
  EXPECT_EQ(j.count("c:begin"), 1);
  c.setActive(false);
  EXPECT_EQ(j.entries.back(), "c:deactivated");
  c.setActive(true);
  engine.frame(0.016f);
  EXPECT_EQ(j.count("c:begin"), 1);  // once in a lifetime
}

// Spawns a probe during its onFrame, and deactivates / destroys its siblings.
class Meddler : public SceneBehaviour {
 public:
  Probe* victimDeactivate = nullptr;
  Probe* victimDestroy = nullptr;
  bool done = false;
  void onFrame() override {
    if (done) return;
    done = true;
    SceneObject::create("new").addComponent<Probe>();
    victimDeactivate->sceneObject().setActive(false);
    Engine::current().destroy(victimDestroy->sceneObject());
  }
};

TEST_F(FrameLoopTest, PassesWorkOnASnapshot) {
  Journal j;
  auto& m = SceneObject::create("meddler").addComponent<Meddler>();
  auto& off = SceneObject::create("off").addComponent<Probe>();
  auto& gone = SceneObject::create("gone").addComponent<Probe>();
  m.victimDeactivate = &off;
  m.victimDestroy = &gone;
  Ref<Probe> goneRef = &gone;

  engine.frame(0.016f);
  EXPECT_EQ(j.count("off:frame"), 0);
  EXPECT_EQ(j.count("gone:frame"), 0);
  EXPECT_EQ(j.count("gone:late"), 0);
  // Made during onFrame: no onFrame in this pass, but begun before the frame ends.
  EXPECT_EQ(j.count("new:frame"), 0);
  EXPECT_EQ(j.count("new:begin"), 1);
  EXPECT_LT(j.indexOf("new:begin"), j.indexOf("new:late"));
  // Deferred destroy took effect at the end of the frame, with onDeactivated.
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(j.count("gone:deactivated"), 1);
  engine.frame(0.016f);
  EXPECT_EQ(j.count("new:frame"), 1);
}

TEST_F(FrameLoopTest, HeadlessRunnerRunsFramesAndSeconds) {
  engine.runFrames(10, 0.02f);
  EXPECT_EQ(engine.frameCount(), 10);
  EXPECT_NEAR(engine.time(), 0.2f, 1e-5);
  engine.runSeconds(1.0f, 0.1f);
  EXPECT_NEAR(engine.time(), 1.2f, 1e-4);
  engine.quit();
  engine.runFrames(5, 0.02f);
  EXPECT_EQ(engine.frameCount(), 20);
}


class Counter : public SceneBehaviour {
 public:
  int frames = 0, lates = 0;
  void onFrame() override { ++frames; }
  void onLateFrame() override { ++lates; }
};

class Reaper : public SceneBehaviour {
 public:
  std::vector<SceneObject*> victims;
  void onFrame() override {
    for (SceneObject* v : victims) Engine::current().destroyNow(*v);
    victims.clear();
  }
};

TEST_F(FrameLoopTest, HookListsStayRightThroughMassDestructionAndTheirCompaction) {
  // Enough destroyed at once (some during the pass itself) that the lists are swept; every
  // survivor and every newcomer then gets exactly one hook per pass.
  auto& reaper = SceneObject::create("reaper").addComponent<Reaper>();
  std::vector<Counter*> all;
  for (int i = 0; i < 700; ++i) all.push_back(&SceneObject::create("c").addComponent<Counter>());
  engine.frame(0.016f);
  std::vector<Counter*> kept;
  for (size_t i = 0; i < all.size(); ++i)
    if (i % 3 == 0)
      kept.push_back(all[i]);
    else
      reaper.victims.push_back(&all[i]->sceneObject());
  engine.frame(0.016f);  // the reaper runs first, so its victims get no hook in this pass
  for (Counter* c : kept) c->frames = c->lates = 0;
  std::vector<Counter*> fresh;
  for (int i = 0; i < 10; ++i) fresh.push_back(&SceneObject::create("n").addComponent<Counter>());
  engine.destroyNow(kept.back()->sceneObject());  // unregisters through its moved slot
  kept.pop_back();
  engine.runFrames(3, 0.016f);
  for (Counter* c : kept) {
    ASSERT_EQ(c->frames, 3);
    ASSERT_EQ(c->lates, 3);
  }
  for (Counter* c : fresh) {
    ASSERT_EQ(c->frames, 3);
    ASSERT_EQ(c->lates, 3);
  }
}

}  // namespace
}  // namespace contrail::testing
