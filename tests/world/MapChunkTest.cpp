/*
 * Drives map chunks and their pools by hand: a test makes a subject, a generator that supplies the
 * chunk length, and pools over templates, then takes a chunk, activates it and moves the subject.
 * An active chunk checks at intervals whether it has been left behind; if so it goes idle and
 * queues in the pool of its own theme, from where it is handed out again before a new copy is
 * made. The squared recycle distance is shared by all chunks and survives scene loads, so the
 * first activation decides it for the later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/core/Random.h"

#include "WorldFixture.h"

namespace contrail::testing {
namespace {

using Theme = MQ_MapDecentralized::Theme;

// No chain grows in these tests, so copy names, log counts and idle counts follow from the test's
// own takes and returns and from chunks that recycle themselves.
class MapChunkTest : public WorldTest {
 protected:
  // A generator that places nothing (it only names the subject and the chunk length), and pools
  // over the given templates, ready for use.
  MQ_MapPoolmanager& pools(Transform& subject, std::vector<MQ_MapDecentralized*> templates) {
    makeGenerator(subject, false);
    MQ_MapPoolmanager& p = makePools(templates);
    p.Init();
    return p;
  }
};

// Recycled only when the subject is past the origin along the chunk's forward axis (strictly)
// and more than one chunk length away (strictly, height included).
TEST_F(MapChunkTest, RecycleNeedsTheSubjectAheadAndBeyondOneLength) {
  struct Case {
    Vec3 subject;
    bool recycled;
  };
  // The chunk stands at the origin facing +z with a length of 20, so the squared distance must
  // exceed 400. (0,12,17) gives 144 + 289 = 433 and (-15,0,15) gives 225 + 225 = 450, both with a
  // positive dot product; (0,0,-5000) passes the distance test but fails the forward one.
  const Case cases[] = {
      {{0, 0, 0}, false},        // level with the origin
      {{0, 0, 20}, false},       // exactly one length
      {{0, 0, 20.05f}, true},
      {{0, 12, 17}, true},       // height counts in the distance: |(0,12,17)| > 20
      {{30, 0, 0}, false},       // beside the chunk: the dot product is 0
      {{0, 0, -5000}, false},    // far away, but in front
      {{-15, 0, 15}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.subject.x << "," << c.subject.y << "," << c.subject.z);
    // Each case gets a new scene, so that no subject, generator or chunk of the case before takes
    // part.
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    Transform& subject = makeSubject(c.subject);
    MQ_MapPoolmanager& p = pools(subject, {&makeChunk("T", MQ_MapDecentralized::Map1)});
    MQ_MapDecentralized* chunk = p.GetMapFromPool(MQ_MapDecentralized::Map1);
    chunk->Activate();
    // Long enough for more than one check, so a chunk still active afterwards was tested and kept,
    // not merely overlooked.
    engine.runSeconds(0.5f);
    EXPECT_EQ(chunk->sceneObject().activeSelf(), !c.recycled);
    EXPECT_EQ(p.idleCount(MQ_MapDecentralized::Map1), c.recycled ? 1 : 0);
  }
}

TEST_F(MapChunkTest, CheckReactsWithinAFewFramesOfASixthOfASecond) {
  Transform& subject = makeSubject();
  MQ_MapPoolmanager& p = pools(subject, {&makeChunk("T", MQ_MapDecentralized::Map1)});
  MQ_MapDecentralized* chunk = p.GetMapFromPool(MQ_MapDecentralized::Map1);
  chunk->Activate();
  // Lets the chunk start its checks while the subject is still level with it, so that the move
  // below falls between two checks.
  engine.runFrames(3);
  subject.setPosition(Vec3(0, 0, 25));
  float moved = engine.time();
  while (chunk->sceneObject().activeSelf() && engine.time() < moved + 1) engine.runFrames(1);
  // The loop gives up after one second, so a chunk that is not recycled fails here instead of
  // hanging the test.
  EXPECT_FALSE(chunk->sceneObject().activeSelf());
  // 0.15 s plus one and a half frames of 1/60 s makes 0.175 s. Time advances in whole frames, so a
  // check can come a little later than its exact interval.
  EXPECT_LE(engine.time() - moved, 0.15f + 1.5f / 60);
}

TEST_F(MapChunkTest, RecycleDistanceIsTakenOncePerProcess) {
  Transform& subject = makeSubject();
  MQ_MapPoolmanager& p = pools(subject, {&makeChunk("T", MQ_MapDecentralized::Map1)});
  // -1 means not taken yet: making the generator and the pools does not set it, the first
  // activation does.
  EXPECT_EQ(MQ_MapDecentralized::recycleDistanceSquared(), -1);
  MQ_MapDecentralized::Theme t = MQ_MapDecentralized::Map1;
  p.GetMapFromPool(t)->Activate();
  EXPECT_EQ(MQ_MapDecentralized::recycleDistanceSquared(), 400);
  // Were the distance worked out again, it would now be 50 * 50 = 2500 instead of 20 * 20 = 400.
  MQ_MapGeneratorController::Instance()->theLengthOfMap = 50;
  p.GetMapFromPool(t)->Activate();
  EXPECT_EQ(MQ_MapDecentralized::recycleDistanceSquared(), 400);
  // A new game scene keeps it too.
  engine.loadSceneNow(0);
  Transform& subject2 = makeSubject();
  MQ_MapPoolmanager& p2 = pools(subject2, {&makeChunk("T", MQ_MapDecentralized::Map1)});
  MQ_MapGeneratorController::Instance()->theLengthOfMap = 50;
  p2.GetMapFromPool(t)->Activate();
  EXPECT_EQ(MQ_MapDecentralized::recycleDistanceSquared(), 400);
}

TEST_F(MapChunkTest, PoolReusesFirstInFirstOutAndNamesCopiesOnce) {
  Transform& subject = makeSubject();
  MQ_MapPoolmanager& p = pools(subject, {&makeChunk("Field", MQ_MapDecentralized::Map1)});
  const Theme t = MQ_MapDecentralized::Map1;

  MQ_MapDecentralized* a = p.GetMapFromPool(t);
  EXPECT_EQ(a->sceneObject().name, "Field_1");
  EXPECT_FALSE(a->sceneObject().activeSelf()) << "handed out idle, not yet activated";
  EXPECT_FALSE(a->sceneObject().isTemplate());
  a->Activate();
  p.PutMapInPool(*a);
  EXPECT_FALSE(a->sceneObject().activeSelf());
  EXPECT_EQ(p.GetMapFromPool(t), a) << "a returned chunk is reused before any copy is made";
  MQ_MapDecentralized* b = p.GetMapFromPool(t);
  EXPECT_EQ(b->sceneObject().name, "Field_2");
  MQ_MapDecentralized* c = p.GetMapFromPool(t);
  EXPECT_EQ(c->sceneObject().name, "Field_3");

  p.PutMapInPool(*b);
  p.PutMapInPool(*a);
  p.PutMapInPool(*c);
  p.PutMapInPool(*a);  // twice: still handed out once
  // The second return of a neither adds an entry nor moves it to the back: the order stays b, a,
  // c.
  EXPECT_EQ(p.idleCount(t), 3);
  EXPECT_EQ(p.GetMapFromPool(t), b);
  EXPECT_EQ(p.GetMapFromPool(t), a);
  EXPECT_EQ(p.GetMapFromPool(t), c);
  // The queue is empty again, so a copy is made. The number in the name counts copies made, not
  // chunks handed out, and so goes on from 3 to 4.
  EXPECT_EQ(p.GetMapFromPool(t)->sceneObject().name, "Field_4");
  // One line for each of the eight takes above, whether it reused a chunk (four times) or made a
  // copy (four times).
  EXPECT_EQ(log.count("Map1 - 0"), 8);
}

// Many chunks out at once, scene chunks joining the pool as they fall behind, takes and returns
// in a shuffled order: the pool hands chunks back in the order they came, each once, as its ring
// wraps and grows.
TEST_F(MapChunkTest, PoolStaysFirstInFirstOutAsItWrapsAndGrows) {
  Transform& subject = makeSubject();
  MQ_MapPoolmanager& p = pools(subject, {&makeChunk("Field", MQ_MapDecentralized::Map1)});
  const Theme t = MQ_MapDecentralized::Map1;
  std::vector<MQ_MapDecentralized*> out;  // handed out, not yet returned
  // These chunks were not copied by the pool, yet it must accept them on return. No frame is run
  // in this test, so only the calls below move chunks in and out.
  for (int i = 0; i < 20; ++i) out.push_back(&makeChunk("Scene" + std::to_string(i), t, true));
  std::deque<MQ_MapDecentralized*> expected;  // the idle chunks, oldest first
  // A fixed seed repeats the same shuffle on each run, so a failing round can be reproduced.
  Random::seed(3);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Return more than is taken early on, so the ring fills past its first size.
    int returns = Random::range(0, round < 150 ? 4 : 3);
    // The upper bound of range is exclusive, as the index below needs. A round thus returns 0 to 3
    // chunks before round 150 and 0 to 2 after it, against 0 to 2 takes, so the queue tends to
    // grow first and then to hover.
    for (int i = 0; i < returns && !out.empty(); ++i) {
      size_t k = static_cast<size_t>(Random::range(0, static_cast<int>(out.size())));
      MQ_MapDecentralized* c = out[k];
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
      p.PutMapInPool(*c);
      expected.push_back(c);
    }
    for (int i = Random::range(0, 3); i > 0; --i) {
      MQ_MapDecentralized* c = p.GetMapFromPool(t);
      ASSERT_NE(c, nullptr);
      if (expected.empty()) {
        EXPECT_EQ(std::find(out.begin(), out.end(), c), out.end()) << "a new copy, not one in use";
      } else {
        EXPECT_EQ(c, expected.front());
        expected.pop_front();
      }
      out.push_back(c);
    }
    // Checked after each round, and fatal: once the pool and the model differ, later rounds would
    // only repeat the mismatch.
    ASSERT_EQ(p.idleCount(t), static_cast<int>(expected.size()));
  }
}

TEST_F(MapChunkTest, CopyPointsAtItsOwnDecorationAndKeepsTheTemplatePlace) {
  Transform& subject = makeSubject();
  SceneObject& holder = SceneObject::create("Holder");
  holder.transform().setPosition(Vec3(5, 0, 0));
  MQ_MapDecentralized& tmpl = makeChunk("Field", MQ_MapDecentralized::Map1, false, Vec3(0, 0, 300));
  // The holder stands off the origin so that a copy with the same local position but outside the
  // holder would be 5 units away from the template and fail the position check.
  tmpl.transform().setParent(&holder.transform());
  MQ_MapPoolmanager& p = pools(subject, {&tmpl});
  MQ_MapDecentralized* copy = p.GetMapFromPool(MQ_MapDecentralized::Map1);
  EXPECT_EQ(copy->transform().parent(), &holder.transform());
  EXPECT_EQ(copy->transform().position(), tmpl.transform().position());
  ASSERT_EQ(copy->cubes.size(), 2u);
  // References to the template's cubes must be redirected to the copies; otherwise placing the
  // decoration of one chunk would move that of the template.
  for (const Ref<Transform>& cube : copy->cubes) EXPECT_TRUE(cube->isChildOf(copy->transform()));
}

// A template that is active in the scene and has just fallen behind the subject (its own next
// check is still to come): its copy is handed out idle, without a first check at the template's
// place that would also queue it.
TEST_F(MapChunkTest, CopyOfAnActiveTemplateIsNotAlsoQueued) {
  Transform& subject = makeSubject();
  MQ_MapPoolmanager* p = nullptr;
  MQ_MapDecentralized* tmpl = nullptr;
  {
    // The template is active but made before the generator. The batch holds back its activation
    // until generator and pools exist, because a chunk activated without a generator has no length
    // to take its recycle distance from.
    Engine::ActivationBatch batch;
    tmpl = &makeChunk("Live", MQ_MapDecentralized::Map1, true);
    p = &pools(subject, {tmpl});
  }
  // The template makes its first check with the subject at the origin and stays. Two frames are
  // far less than the interval between checks, so it is still active when the subject jumps past
  // it.
  engine.runFrames(2);
  ASSERT_TRUE(tmpl->sceneObject().activeSelf());
  subject.setPosition(Vec3(0, 0, 100));

  MQ_MapDecentralized* copy = p->GetMapFromPool(MQ_MapDecentralized::Map1);
  ASSERT_NE(copy, tmpl);
  EXPECT_FALSE(copy->sceneObject().activeSelf());
  EXPECT_EQ(p->idleCount(MQ_MapDecentralized::Map1), 0);
  // Ahead of the subject at 100, so the copy's own checks must leave it alone while the template
  // at the origin is recycled.
  copy->transform().setPosition(Vec3(0, 0, 120));
  copy->Activate();
  engine.runSeconds(0.5f);
  EXPECT_TRUE(copy->sceneObject().activeSelf()) << "ahead of the subject, it stays in the chain";
  EXPECT_FALSE(tmpl->sceneObject().activeSelf()) << "the template itself joined its pool";
  // The template is the only one queued, so it comes out first; the next take finds the queue
  // empty and must make a new copy rather than hand out the one in use.
  EXPECT_EQ(p->GetMapFromPool(MQ_MapDecentralized::Map1), tmpl);
  EXPECT_NE(p->GetMapFromPool(MQ_MapDecentralized::Map1), copy);
}

TEST_F(MapChunkTest, ChunkReturnsToThePoolOfItsOwnTheme) {
  Transform& subject = makeSubject();
  MQ_MapDecentralized& odd = makeChunk("Odd", MQ_MapDecentralized::Map2);
  MQ_MapDecentralized& second = makeChunk("Second", MQ_MapDecentralized::Map2);
  MQ_MapPoolmanager& p = pools(subject, {&odd, &second});
  // A take uses the theme as an index into the templates: Map1 is index 0 and yields a copy of
  // "Odd", although that template's own theme is Map2.
  MQ_MapDecentralized* chunk = p.GetMapFromPool(MQ_MapDecentralized::Map1);
  EXPECT_EQ(chunk->sceneObject().name, "Odd_1");
  chunk->Activate();
  subject.setPosition(Vec3(0, 0, 50));
  engine.runSeconds(0.5f);
  // The return goes by the chunk's own theme, so a chunk taken from the first pool ends up in the
  // second.
  EXPECT_EQ(p.idleCount(MQ_MapDecentralized::Map1), 0);
  EXPECT_EQ(p.idleCount(MQ_MapDecentralized::Map2), 1);
  EXPECT_EQ(p.GetMapFromPool(MQ_MapDecentralized::Map2), chunk);
}

TEST_F(MapChunkTest, PersistentChunkStaysForTheWholeRun) {
  Transform& subject = makeSubject();
  makeGenerator(subject, false);
  MQ_MapDecentralized* chunk = nullptr;
  {
    // isPersistant has to be set before the chunk is activated, since activation is when it would
    // start its checks; the batch leaves room for that.
    Engine::ActivationBatch batch;
    chunk = &makeChunk("Keep", MQ_MapDecentralized::Map1, true, Vec3(0, 0, 10));
    chunk->isPersistant = true;
  }
  EXPECT_EQ(chunk->routineCount(), 0);
  for (int i = 0; i < 10; ++i) {
    // The first step already puts the subject 90 past the chunk, where an ordinary chunk of length
    // 20 would be recycled.
    subject.translate(Vec3(0, 0, 100));
    engine.runSeconds(1.0f);
  }
  EXPECT_TRUE(chunk->sceneObject().activeSelf());
  EXPECT_EQ(chunk->transform().position(), Vec3(0, 0, 10));
}

TEST_F(MapChunkTest, LocateCubesDrawsFreshPlacements) {
  MQ_MapDecentralized& chunk = makeChunk("C", MQ_MapDecentralized::Map1, false, Vec3(0), 6);
  // A range with equal ends pins the value, so height and turn can be compared with a fixed number
  // while x and z are only held within their bounds.
  chunk.postionRange = {{-50, 50}, {2, 2}, {-9, 9}};
  chunk.eulersRange = {{0, 0}, {30, 30}, {0, 0}};
  for (const Ref<Transform>& c : chunk.cubes) c->setLocalScale(Vec3(2, 3, 4));

  chunk.doScale = false;
  chunk.LocateCubes();
  for (const Ref<Transform>& c : chunk.cubes) {
    Vec3 p = c->localPosition();
    EXPECT_TRUE(p.x >= -50 && p.x <= 50 && p.z >= -9 && p.z <= 9) << p.x << " " << p.z;
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_NEAR(c->localEulerAngles().y, 30.0f, 1e-3f);
    EXPECT_EQ(c->localScale(), Vec3(2, 3, 4)) << "without doScale the scale is kept";
  }
  std::vector<Vec3> before;
  for (const Ref<Transform>& c : chunk.cubes) before.push_back(c->localPosition());

  chunk.doScale = true;
  chunk.idealScale = Vec3(1.5f, 2, 0.5f);
  // A factor of 1 on each axis must give exactly idealScale, which shows that the (2, 3, 4) set
  // earlier is replaced and not multiplied.
  chunk.scaleRange = {{1, 1}, {1, 1}, {1, 1}};
  chunk.LocateCubes();
  int moved = 0;
  for (size_t i = 0; i < chunk.cubes.size(); ++i) {
    EXPECT_EQ(chunk.cubes[i]->localScale(), Vec3(1.5f, 2, 0.5f));
    // Height is pinned and cannot show a move. x is drawn from a range 100 wide, so landing on the
    // very same place again is not to be expected.
    moved += chunk.cubes[i]->localPosition() != before[i];
  }
  EXPECT_EQ(moved, 6) << "a fresh position each time, not an offset of the old one";

  // The drawn factor multiplies idealScale on each axis: x is 1.5 * 2 to 1.5 * 3, so 3 to 4.5; y
  // is 2 * 1 = 2; z is 0.5 * 0.5 = 0.25.
  chunk.scaleRange = {{2, 3}, {1, 1}, {0.5f, 0.5f}};
  chunk.LocateCubes();
  for (const Ref<Transform>& c : chunk.cubes) {
    Vec3 s = c->localScale();
    EXPECT_TRUE(s.x >= 3 && s.x <= 4.5f) << s.x;
    EXPECT_EQ(s.y, 2.0f);
    EXPECT_EQ(s.z, 0.25f);
  }

  // A destroyed decoration object is skipped; the others are still placed.
  destroyNow(chunk.cubes[0]->sceneObject());
  chunk.LocateCubes();
  EXPECT_EQ(chunk.cubes[1]->localPosition().y, 2.0f);
}

TEST_F(MapChunkTest, PoolLogLines) {
  Transform& subject = makeSubject();
  MQ_MapPoolmanager& p = pools(subject, {&makeChunk("A", MQ_MapDecentralized::Map1), &makeChunk("B", MQ_MapDecentralized::Map2),
                                         &makeChunk("C", MQ_MapDecentralized::Map3)});
  EXPECT_EQ(log.count(LogLevel::Info, "3"), 1);
  EXPECT_NE(p.GetMapFromPool(MQ_MapDecentralized::Map3), nullptr);
  EXPECT_EQ(log.count(LogLevel::Info, "Map3 - 2"), 1);
  // Three templates fill the indices 0 to 2, so Map4, index 3, has no pool. The take is still
  // logged before it yields null.
  EXPECT_EQ(p.GetMapFromPool(MQ_MapDecentralized::Map4), nullptr);
  EXPECT_EQ(log.count(LogLevel::Info, "Map4 - 3"), 1);
  // A value without a theme name is logged as its number in both places.
  EXPECT_EQ(p.GetMapFromPool(static_cast<Theme>(9)), nullptr);
  EXPECT_EQ(log.count(LogLevel::Info, "9 - 9"), 1);
  int errors = 0;
  for (const LogLine& l : log.lines()) errors += l.level == LogLevel::Error;
  // One error for each of the two takes that found no pool; the successful take adds none.
  EXPECT_EQ(errors, 2);
}

TEST_F(MapChunkTest, ActiveChunkWithoutAGeneratorSaysSo) {
  makeChunk("Lonely", MQ_MapDecentralized::Map1, true);
  EXPECT_TRUE(log.contains("no active MQ_MapGeneratorController"));
  // There is no chunk length to square, so the shared distance stays untaken instead of being
  // fixed at a meaningless value for the chunks that follow.
  EXPECT_EQ(MQ_MapDecentralized::recycleDistanceSquared(), -1);
}

}  // namespace
}  // namespace contrail::testing
