/*
 * Tests the time channels and the two ways of waiting. KesTimeManager holds a table of three
 * channels, each scaling the engine's frame delta, and the table stays as it is across scene loads
 * and further Prepare calls. KesChannelWait counts scaled time and so stands still on a paused
 * channel, while KesMethodInvoker counts engine time and ignores the channels. The scale changes
 * here work on that shared table, so several tests set it back to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "framework/KesMethodInvoker.h"
#include "framework/KesTime.h"

namespace contrail::testing {
namespace {

class KesTimeTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

TEST_F(KesTimeTest, PrepareActsOnlyTheFirstTime) {
  SceneObject::create("time").addComponent<ORV_Time>();
  engine.frame(0.02f);
  EXPECT_EQ(KesTimeManager::Instance().Count(), 3);
  // Ignored, because ORV_Time prepared the table during the frame above.
  KesTimeManager::Instance().Prepare(5);
  EXPECT_EQ(KesTimeManager::Instance().Count(), 3);
  EXPECT_EQ(ORV_Time::Player, 0);
  EXPECT_EQ(ORV_Time::UI, 1);
  EXPECT_EQ(ORV_Time::Other, 2);
}

TEST_F(KesTimeTest, ChannelsScaleTheFrameDelta) {
  prepareChannels();
  auto& tm = KesTimeManager::Instance();
  engine.frame(0.025f);
  EXPECT_EQ(tm[0].timeScale, 1.0f);
  EXPECT_FLOAT_EQ(tm[0].deltaTime(), engine.deltaTime());
  tm[0].timeScale = 0;
  EXPECT_EQ(tm[0].deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(tm[1].deltaTime(), 0.025f);
  tm[0].timeScale = 1;
}

TEST_F(KesTimeTest, ScenesKeepTheChannelScales) {
  engine.addScene("Game", [] { SceneObject::create("time").addComponent<ORV_Time>(); });
  engine.loadSceneNow(engine.sceneIndex("Game"));
  engine.frame(0.02f);
  KesTimeManager::Instance()[2].timeScale = 0;
  engine.loadScene("Game");
  // One frame carries out the load and the next lets the new ORV_Time begin, which must not set
  // the scale back.
  engine.runFrames(2, 0.02f);
  EXPECT_EQ(KesTimeManager::Instance()[2].timeScale, 0.0f);
}

class ChannelWaiter : public SceneBehaviour {
 public:
  // Stays -1 until the wait is over, so a negative value means still waiting.
  float endedAt = -1;
  float delay = 2;
  Routine Run() {
    co_await KesChannelWait(ORV_Time::Other, delay);
    endedAt = Time::time();
  }
};

TEST_F(KesTimeTest, ChannelWaitStandsStillWhileTheChannelIsPaused) {
  prepareChannels();
  auto& w = SceneObject::create("w").addComponent<ChannelWaiter>();
  w.startRoutine(w.Run());
  auto& other = KesTimeManager::Instance()[ORV_Time::Other];
  engine.runSeconds(1.0f, 0.02f);
  other.timeScale = 0;
  engine.runSeconds(5.0f, 0.02f);
  EXPECT_LT(w.endedAt, 0);
  other.timeScale = 1;
  // One of the 2 s had passed before the pause, so the wait should end 1 s into this run, at 1 + 5
  // + 1 = 7 s.
  engine.runSeconds(1.5f, 0.02f);
  // Two seconds of running time, about seven of engine time.
  EXPECT_NEAR(w.endedAt, 7.0f, 0.05f);
}

TEST_F(KesTimeTest, ChannelWaitOfZeroEndsWithoutWaitingAFrame) {
  prepareChannels();
  auto& w = SceneObject::create("w").addComponent<ChannelWaiter>();
  w.delay = 0;
  engine.frame(0.02f);
  w.startRoutine(w.Run());
  // No frame has run since startRoutine, so the routine must have finished inside that call, with
  // the clock still at 0.02.
  EXPECT_NEAR(w.endedAt, 0.02f, 1e-6);
}

TEST_F(KesTimeTest, WaitAndCallRefusesDelaysThatAreNotAboveZero) {
  int calls = 0;
  // NaN makes every ordered comparison false, so a test for delay <= 0 would let it through; the
  // check must be that delay is above zero.
  for (float d : {0.0f, -1.0f, std::nanf("")}) KesMethodInvoker::Instance().WaitAndCall(d, [&] { ++calls; });
  engine.runSeconds(1.0f, 0.02f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log.count(LogLevel::Error, "KesMethodInvoker : Delay must be Greater than zero."), 3);
}

TEST_F(KesTimeTest, WaitAndCallCallsOnceAfterTheDelayEvenWhilePaused) {
  prepareChannels();
  int calls = 0;
  float at = -1;
  KesMethodInvoker::Instance().WaitAndCall(3.0f, [&] {
    ++calls;
    at = Time::time();
  });
  EXPECT_EQ(KesMethodInvoker::Instance().sceneObject().name, "Kes_MethodInvoker [Don't Edit or Destroy]");
  KesTimeManager::Instance()[0].timeScale = 0;
  KesTimeManager::Instance()[2].timeScale = 0;
  engine.runSeconds(2.9f, 0.02f);
  EXPECT_EQ(calls, 0);
  engine.runSeconds(1.0f, 0.02f);
  EXPECT_EQ(calls, 1);
  // Adding 0.02 over and over leaves a rounding error, hence the small allowance below 3.
  EXPECT_GE(at, 3.0f - 1e-4f);
  EXPECT_LE(at, 3.05f);
  KesMethodInvoker::Instance().WaitAndCall(0.5f, {});  // an empty action just waits
  engine.runSeconds(1.0f, 0.02f);
  EXPECT_EQ(calls, 1);
}

TEST_F(KesTimeTest, ASceneLoadDropsThePendingCallAndANewInvokerServesTheNext) {
  engine.addScene("Next", [] {});
  int calls = 0;
  KesMethodInvoker::Instance().WaitAndCall(3.0f, [&] { ++calls; });
  Ref<KesMethodInvoker> old = &KesMethodInvoker::Instance();
  engine.runSeconds(1.0f, 0.02f);
  engine.loadScene("Next");
  // Together with the second above this makes 5 s, past the 3 s the dropped call would have
  // needed.
  engine.runSeconds(4.0f, 0.02f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(old);
  KesMethodInvoker::Instance().WaitAndCall(1.0f, [&] { ++calls; });
  engine.runSeconds(1.1f, 0.02f);
  EXPECT_EQ(calls, 1);
}


TEST_F(KesTimeTest, AChannelReadBeforePrepareOrOutOfRangeIsSound) {
  // An object activated while its scene is built reads channel 2 before ORV_Time has begun.
  auto& tm = KesTimeManager::Instance();
  EXPECT_EQ(tm[ORV_Time::Other].timeScale, 1.0f);
  EXPECT_EQ(tm.Count(), 3);
  tm[ORV_Time::Other].timeScale = 0;
  tm.Prepare(3);  // ORV_Time's begin keeps the table made by the early read
  EXPECT_EQ(tm[ORV_Time::Other].timeScale, 0.0f);
  tm[ORV_Time::Other].timeScale = 1;

  for (int bad : {-1, 3, 1000}) {
    SCOPED_TRACE(bad);
    KesTime& spare = tm[bad];
    EXPECT_EQ(spare.timeScale, 1.0f);
    spare.timeScale = 0;  // a write there changes no real channel and is not kept
  }
  EXPECT_EQ(tm[5].timeScale, 1.0f);
  int errors = 0;
  for (const LogLine& l : log.lines()) errors += l.text.find("there is no time channel") != std::string::npos;
  // Four reads used a bad index, three in the loop and tm[5], yet the message is logged once.
  EXPECT_EQ(errors, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tm[i].timeScale, 1.0f);
}

}  // namespace
}  // namespace contrail::testing
