/*
 * Covers scene loading and its effect on objects, routines and delayed calls. The fixture
 * registers First at build index 0 and Second at 1, then loads First at once. The tests themselves
 * use loadScene, which only requests the change, so they run a frame before looking for the
 * result.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/Probe.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class Caller : public SceneBehaviour {
 public:
  // Static, so the count can still be read after a load has destroyed the behaviour. It would also
  // carry over between tests, which is why SetUp resets it.
  static inline int calls = 0;
  void Ring() { ++calls; }
  Routine Later() {
    co_await WaitSeconds{0.5f};
    ++calls;
  }
};

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    Caller::calls = 0;
    engine.addScene("First", [] { SceneObject::create("first-object"); });
    engine.addScene("Second", [] { SceneObject::create("second-object"); });
    engine.loadSceneNow(0);
  }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndReplacesTheScene) {
  EXPECT_EQ(engine.currentBuildIndex(), 0);
  engine.loadScene("Second");
  EXPECT_NE(engine.find("first-object"), nullptr);  // not yet
  EXPECT_EQ(engine.currentBuildIndex(), 0);
  engine.frame(0.02f);
  EXPECT_EQ(engine.currentBuildIndex(), 1);
  EXPECT_EQ(engine.currentSceneName(), "Second");
  EXPECT_EQ(engine.find("first-object"), nullptr);
  EXPECT_NE(engine.find("second-object"), nullptr);
  engine.loadScene(0);
  engine.frame(0.02f);
  EXPECT_EQ(engine.currentSceneName(), "First");
}

TEST_F(SceneTest, ALoadDropsPendingCallsAndRoutinesOfTheOldScene) {
  auto& c = SceneObject::create("caller").addComponent<Caller>();
  c.invoke(&Caller::Ring, 0.5f);
  c.startRoutine(c.Later());
  engine.loadScene("Second");
  engine.frame(0.02f);
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
  // Twice the 0.5 s delay, so a call or routine that survived the load would have raised the
  // count.
  engine.runSeconds(1.0f, 0.02f);
  EXPECT_EQ(Caller::calls, 0);
}

TEST_F(SceneTest, KeptObjectsSurviveLoadsAndTheirCallsGoOn) {
  SceneObject& kept = SceneObject::create("kept");
  auto& c = kept.addComponent<Caller>();
  engine.dontDestroyOnLoad(kept);
  c.invoke(&Caller::Ring, 0.1f);
  engine.loadScene("Second");
  engine.runSeconds(0.2f, 0.02f);
  EXPECT_NE(engine.find("kept"), nullptr);
  EXPECT_EQ(Caller::calls, 1);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
  engine.loadScene("Nowhere");
  engine.loadScene(7);
  engine.frame(0.02f);
  EXPECT_EQ(engine.currentBuildIndex(), 0);
  EXPECT_EQ(log.count(LogLevel::Error, "Scene \"Nowhere\" is not in the build list; add it with addScene."), 1);
  EXPECT_TRUE(log.contains("Scene index 7 is not in the build list"));
}

TEST_F(SceneTest, DelayedCallsFireWhileDisabledOrInactiveAndDieWithTheirBehaviour) {
  SceneObject& o = SceneObject::create("o");
  auto& c = o.addComponent<Caller>();
  c.invoke(&Caller::Ring, 0.1f);
  c.setEnabled(false);
  o.setActive(false);
  EXPECT_TRUE(c.isInvoking());
  engine.runSeconds(0.2f, 0.02f);
  EXPECT_EQ(Caller::calls, 1);
  EXPECT_FALSE(c.isInvoking());

  // The object is inactive by now, yet new calls are accepted. This one is cancelled, and its
  // replacement goes with the object, which is destroyed in the first frame, before 0.1 s has
  // passed.
  c.invoke(&Caller::Ring, 0.1f);
  c.cancelInvoke();
  c.invoke(&Caller::Ring, 0.1f);
  engine.destroy(o);
  engine.runSeconds(0.3f, 0.02f);
  EXPECT_EQ(Caller::calls, 1);
}

TEST_F(SceneTest, DestroyingAnActiveObjectOnUnloadSendsOnDeactivated) {
  Journal j;
  SceneObject::create("x").addComponent<Probe>();
  engine.loadScene("Second");
  engine.frame(0.02f);
  // The journal outlives the object, so its last entry can be read after the load.
  EXPECT_EQ(j.entries.back(), "x:deactivated");
}

}  // namespace
}  // namespace contrail::testing
