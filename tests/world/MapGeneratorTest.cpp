#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "WorldFixture.h"

namespace contrail::testing {
namespace {

using Theme = MQ_MapDecentralized::Theme;

class MapGeneratorTest : public WorldTest {
 protected:
  // A generator over one template per theme given, starting from a persistent first chunk.
  MQ_MapGeneratorController& chain(Transform& subject, float farClip, std::vector<Theme> themes = {MQ_MapDecentralized::Map1},
                                   Vec3 firstEuler = Vec3(0)) {
    Engine::ActivationBatch batch;  // every field in place before the chunks' first checks
    makeCamera(farClip);
    std::vector<MQ_MapDecentralized*> templates;
    for (size_t i = 0; i < themes.size(); ++i) templates.push_back(&makeChunk("T" + std::to_string(i), themes[i]));
    makePools(templates);
    first = &makeChunk("First", MQ_MapDecentralized::Map1, true);
    first->isPersistant = true;
    first->transform().setEulerAngles(firstEuler);
    auto& g = makeGenerator(subject);
    g.m_lastMap = first;
    return g;
  }
  MQ_MapDecentralized* newest(MQ_MapGeneratorController& g) { return g.m_lastMap.get(); }

  MQ_MapDecentralized* first = nullptr;
};

// The chain grows by one chunk per 0.2 s until its newest chunk is FarView (far clip + 2) or more
// from the subject; a chunk exactly FarView away gets no successor. The scene's FarView is unused.
TEST_F(MapGeneratorTest, StandingSubjectChainStopsAtFarView) {
  struct Case {
    float farClip;
    float newestZ;
  };
  for (Case c : {Case{98, 100}, Case{100, 120}, Case{1000, 1020}}) {
    SCOPED_TRACE(c.farClip);
    MQ_MapDecentralized::ResetForNewProcess();
    Engine::current().loadSceneNow(0);
    log.clear();
    Transform& subject = makeSubject();
    auto& g = chain(subject, c.farClip);
    g.FarView = 5;
    const int expected = static_cast<int>(c.newestZ / 20);
    engine.runSeconds(0.2f * expected + 1.0f);
    EXPECT_FLOAT_EQ(g.FarView, c.farClip + 2);
    EXPECT_EQ(g.placedCount(), expected);
    EXPECT_FLOAT_EQ(newest(g)->transform().position().z, c.newestZ);
    engine.runSeconds(2.0f);
    EXPECT_EQ(g.placedCount(), expected);
    EXPECT_EQ(log.count("Map1 - 0"), expected);
  }
}

TEST_F(MapGeneratorTest, PlacesAtMostOneChunkPerFifthOfASecond) {
  Transform& subject = makeSubject();
  auto& g = chain(subject, 1000);
  engine.runFrames(1);  // the routine's first test runs at the end of the first frame
  EXPECT_EQ(g.placedCount(), 1);
  engine.runSeconds(0.9f);
  EXPECT_EQ(g.placedCount(), 5);  // in the first frame, then every 0.2 s
  // Every chunk stands one length further along the chain, all of them straight ahead.
  std::vector<float> zs;
  for (MQ_MapDecentralized* c : activeChunks()) zs.push_back(c->transform().position().z);
  std::sort(zs.begin(), zs.end());
  ASSERT_EQ(zs.size(), 6u);
  for (size_t i = 0; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i], 20.0f * static_cast<float>(i));
}

// A subject more than FarView past the newest chunk (one faster than the chain for a long time)
// still gets a chunk every 0.2 s; one as far away in front of the chain gets none.
TEST_F(MapGeneratorTest, SubjectFarPastTheChainKeepsItGrowing) {
  struct Case {
    float subjectZ;
    int placed;
  };
  for (Case c : {Case{1000, 5}, Case{-1000, 0}}) {
    SCOPED_TRACE(c.subjectZ);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    Transform& subject = makeSubject(Vec3(0, 0, c.subjectZ));
    auto& g = chain(subject, 100);
    engine.runSeconds(0.9f);
    EXPECT_EQ(g.placedCount(), c.placed);
  }
}

// With maxChunksPerStep a step places as many chunks as the lead needs, up to that many.
TEST_F(MapGeneratorTest, AStepPlacesWhatTheLeadNeedsUpToItsBound) {
  struct Case {
    int perStep;
    int afterFirstStep;  // far clip 98: FarView 100, five chunks to reach it
  };
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{16, 5}}) {
    SCOPED_TRACE(c.perStep);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    Transform& subject = makeSubject();
    auto& g = chain(subject, 98);
    g.maxChunksPerStep = c.perStep;
    engine.runFrames(1);
    EXPECT_EQ(g.placedCount(), c.afterFirstStep);
    engine.runSeconds(3);
    EXPECT_EQ(g.placedCount(), 5) << "and never beyond FarView";
    EXPECT_FLOAT_EQ(newest(g)->transform().position().z, 100);
  }
}

// A moving subject: each step also makes up what the subject covered since the step before, so
// that the chain is still FarView ahead of it when the next step comes.
TEST_F(MapGeneratorTest, MovingSubjectFindsTheChainFarViewLongAtEveryStep) {
  for (float speed : {30.0f, 370.0f}) {
    SCOPED_TRACE(speed);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    Transform& subject = makeSubject();
    auto& g = chain(subject, 98);
    g.maxChunksPerStep = 16;
    engine.runSeconds(0.5f);  // the generator has seen the subject standing and moving
    float minLead = 1e9f;
    for (int frame = 0; frame < 300; ++frame) {
      subject.translate(Vec3(0, 0, speed / 60), Space::World);
      engine.frame(1.0f / 60);
      if (frame > 30) minLead = std::min(minLead, newest(g)->transform().position().z - subject.position().z);
    }
    EXPECT_GE(minLead, 100 - 20 - speed / 60) << "a chunk length and a frame's flight short at most";
  }
}

// With changeThemeOverTime the chain comes in stretches: ChangeTheme moves on to the next theme
// every themeChangeTime seconds, and every new chunk takes the theme of the moment.
TEST_F(MapGeneratorTest, ThemesChangeOverTimeInTheirOrder) {
  Transform& subject = makeSubject();
  std::vector<Theme> all;
  for (int t = 0; t < 3; ++t) all.push_back(static_cast<Theme>(t));
  auto& g = chain(subject, 58, all);
  g.changeThemeOverTime = true;
  g.themeChangeTime = Vec2(1, 1);
  g.maxChunksPerStep = 16;
  std::vector<int> themes;
  MQ_MapDecentralized* seen = newest(g);
  for (int frame = 0; frame < 60 * 4; ++frame) {
    subject.translate(Vec3(0, 0, 100.0f / 60), Space::World);  // five chunks a second
    engine.frame(1.0f / 60);
    if (newest(g) != seen) {
      seen = newest(g);
      themes.push_back(seen->currentMapTheme);
    }
  }
  // Runs of one theme each second: Map1 (with the first chain), Map2, Map3, Map1 again.
  const std::vector<std::pair<int, int>> runs = themeRuns(themes);
  ASSERT_EQ(runs.size(), 4u);
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].first, static_cast<int>(i % 3));
  for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i].second, 5, 1) << "one second of chunks";
}

TEST_F(MapGeneratorTest, FixedThemeTakesEveryChunkFromItsPoolWhileTheDrawGoesOn) {
  Transform& subject = makeSubject();
  std::vector<Theme> all;
  for (int t = 0; t < 8; ++t) all.push_back(static_cast<Theme>(t));
  auto& g = chain(subject, 200, all);
  g.isfixedTheme = true;
  g.fixTheme = MQ_MapDecentralized::Map3;
  std::set<int> drawn;
  int seen = 0;
  for (int i = 0; i < 400 && g.placedCount() < 10; ++i) {
    engine.runFrames(1);
    if (g.placedCount() != seen) {
      seen = g.placedCount();
      drawn.insert(g.drawnTheme());
      EXPECT_EQ(newest(g)->currentMapTheme, MQ_MapDecentralized::Map3);
      EXPECT_EQ(newest(g)->sceneObject().name, "T2_" + std::to_string(seen));
    }
  }
  EXPECT_EQ(seen, 10);
  EXPECT_EQ(log.count("Map3 - 2"), 10);
  EXPECT_GT(drawn.size(), 1u) << "the theme draw is made while the theme is fixed";
}

TEST_F(MapGeneratorTest, SingleTemplateServesEveryChunk) {
  Transform& subject = makeSubject();
  auto& g = chain(subject, 100);
  engine.runSeconds(2.0f);
  EXPECT_EQ(g.placedCount(), 6);
  EXPECT_EQ(log.count("1"), 1) << "Init logs the number of pools";
  EXPECT_EQ(log.count("Map1 - 0"), 6);
  for (MQ_MapDecentralized* c : activeChunks())
    if (c != first) {
      EXPECT_EQ(c->sceneObject().name.rfind("T0_", 0), 0u) << c->sceneObject().name;
    }
}

TEST_F(MapGeneratorTest, RotatedFirstChunkTurnsTheWholeChain) {
  Transform& subject = makeSubject();
  auto& g = chain(subject, 100, {MQ_MapDecentralized::Map1}, Vec3(0, 90, 0));
  engine.runSeconds(2.0f);
  ASSERT_EQ(g.placedCount(), 6);
  for (MQ_MapDecentralized* c : activeChunks()) {
    Vec3 p = c->transform().position();
    EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(p.x + 1e-3f, 20.0f), 0.0f, 2e-3f) << p.x;
  }
  EXPECT_NEAR(newest(g)->transform().position().x, 120.0f, 1e-3f);
}

TEST_F(MapGeneratorTest, ResumeContinuesFromTheGivenChunk) {
  Transform& subject = makeSubject();
  auto& g = chain(subject, 100);
  engine.runSeconds(2.0f);
  MQ_MapDecentralized* oldNewest = newest(g);
  ASSERT_NE(oldNewest, nullptr);
  MQ_MapDecentralized* branch = nullptr;
  {
    Engine::ActivationBatch batch;
    branch = &makeChunk("Branch", MQ_MapDecentralized::Map1, true, Vec3(40, 0, 0));
    branch->isPersistant = true;
  }
  g.ResumeMapCreationWithThis(*branch);
  EXPECT_EQ(g.placedCount(), 0);
  engine.runSeconds(1.0f);
  // From (40, 0, 0) along +z until 102 from the subject: z = 20 ... 100 (|(40,0,100)| > 102).
  EXPECT_EQ(g.placedCount(), 5);
  EXPECT_FLOAT_EQ(newest(g)->transform().position().x, 40.0f);
  EXPECT_FLOAT_EQ(newest(g)->transform().position().z, 100.0f);
  EXPECT_TRUE(oldNewest->sceneObject().activeSelf());
  EXPECT_FLOAT_EQ(oldNewest->transform().position().z, 120.0f);
}

TEST_F(MapGeneratorTest, MissingPiecesEndGenerationWithALogLine) {
  struct Case {
    const char* what;
    bool subject, lastMap, fixOutOfRange;
  };
  for (Case c : {Case{"no subject", false, true, false}, Case{"no first chunk", true, false, false},
                 Case{"fixed theme without a pool", true, true, true}}) {
    SCOPED_TRACE(c.what);
    Engine::current().loadSceneNow(0);
    log.clear();
    Transform& subject = makeSubject();
    auto& g = chain(subject, 100);
    if (!c.subject) g.subject.reset();
    if (!c.lastMap) g.m_lastMap.reset();
    if (c.fixOutOfRange) {
      g.isfixedTheme = true;
      g.fixTheme = MQ_MapDecentralized::Map4;
    }
    engine.runSeconds(1.0f);
    EXPECT_EQ(g.placedCount(), 0);
    int errors = 0;
    for (const LogLine& l : log.lines()) errors += l.level == LogLevel::Error;
    EXPECT_GE(errors, 1);
    EXPECT_EQ(g.routineCount(), 0) << "the routine has ended";
  }
}

TEST_F(MapGeneratorTest, NoMainCameraMeansNoGeneration) {
  Transform& subject = makeSubject();
  MQ_MapGeneratorController* generator = nullptr;
  {
    Engine::ActivationBatch batch;
    makePools({&makeChunk("T0", MQ_MapDecentralized::Map1)});
    generator = &makeGenerator(subject);
    generator->m_lastMap = &makeChunk("First", MQ_MapDecentralized::Map1, true);
  }
  auto& g = *generator;
  engine.runSeconds(1.0f);
  EXPECT_EQ(g.placedCount(), 0);
  EXPECT_TRUE(log.contains("no main camera"));
}

TEST_F(MapGeneratorTest, StaticTurnHooksReadTheirDefaults) {
  Transform& subject = makeSubject();
  chain(subject, 100);
  MQ_MapGeneratorController::movmentDirection = Vec3(1, 0, 0);
  MQ_MapGeneratorController::swipeGlobalOffset = 3;
  engine.runFrames(1);
  EXPECT_EQ(MQ_MapGeneratorController::movmentDirection, Vec3(0, 0, 1));
  EXPECT_EQ(MQ_MapGeneratorController::swipeGlobalOffset, 0.0f);
  EXPECT_EQ(MQ_MapGeneratorController::turnMapPosition(), Vec3(0));
  EXPECT_FALSE(MQ_MapGeneratorController::turnMapCreated());
}

TEST_F(MapGeneratorTest, InstanceIsFoundAgainAfterTheSceneIsReplaced) {
  Transform& subject = makeSubject();
  auto& g1 = makeGenerator(subject, false);
  EXPECT_EQ(MQ_MapGeneratorController::Instance(), &g1);
  engine.loadSceneNow(0);
  EXPECT_EQ(MQ_MapGeneratorController::Instance(), nullptr);
  auto& g2 = makeGenerator(makeSubject(), false);
  EXPECT_EQ(MQ_MapGeneratorController::Instance(), &g2);
}

}  // namespace
}  // namespace contrail::testing
