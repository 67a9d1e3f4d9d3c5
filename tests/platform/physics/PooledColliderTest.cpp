// Colliders on objects that go in and out of use as pooled objects do: the world looks only at
// those on active objects, takes idle ones out, and brings them back where they stand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/PhysicsTestSupport.h"

namespace contrail::testing {
namespace {

using Entries = std::vector<std::string>;
using ::testing::UnorderedElementsAre;

class PooledColliderTest : public PhysicsTest {
 protected:
  Entries entries;
  void journal(SceneObject& o) { o.addComponent<EnterJournal>().entries = &entries; }
  SceneObject& wall(const std::string& name, Vec3 at, Vec3 size = Vec3(2)) {
    SceneObject& w = makeBox(name, at, size, false);
    journal(w);
    return w;
  }
  // A bullet: a kinematic trigger.
  SceneObject& shot(Vec3 at) {
    SceneObject& s = makeBox("shot", at, Vec3(0.5f), true);
    addKinematic(s);
    journal(s);
    return s;
  }
  PhysicsWorld& world() { return PhysicsWorld::current(); }
};

TEST_F(PooledColliderTest, AnIdleVolumeMeetsNothingAndOneBackInUseMeetsWhatItStandsIn) {
  wall("a", {0, 0, 0});
  wall("b", {20, 0, 0});
  SceneObject& sheet = makeBox("sheet", {10, 0, 0}, {0.1f, 4, 4}, true);  // between a and b
  journal(sheet);
  SceneObject& s = shot({-10, 0, 0});
  step();

  // Idle in its pool and placed inside a: nothing.
  s.setActive(false);
  s.transform().setPosition({0, 0, 0});
  step(3);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(world().activeColliderCount(), 3);

  // Taken out of the pool where it lies: it enters a once.
  s.setActive(true);
  step(3);
  EXPECT_THAT(entries, UnorderedElementsAre("a<shot", "shot<a"));

  // Returned and taken again within one frame, placed in b: it enters b, without crossing the
  // sheet between them and without entering a again.
  entries.clear();
  s.setActive(false);
  s.transform().setPosition({20, 0, 0});
  s.setActive(true);
  step(3);
  EXPECT_THAT(entries, UnorderedElementsAre("b<shot", "shot<b"));

  // Idle where it stands: a trigger walked through it does not meet it.
  entries.clear();
  s.setActive(false);
  SceneObject& probe = shot({16, 0, 0});
  probe.name = "probe";
  for (int i = 0; i < 16; ++i) {
    probe.transform().translate({0.5f, 0, 0}, Space::World);
    step();
  }
  EXPECT_EQ(countOf(entries, "probe<shot"), 0);
  EXPECT_EQ(countOf(entries, "shot<probe"), 0);
  EXPECT_EQ(countOf(entries, "probe<b"), 1);

  // Back in use, then returned and destroyed before the next step (as a scene unload does):
  // gone from the world.
  s.setActive(true);
  probe.setActive(false);
  step();
  EXPECT_EQ(world().objectCount(), 4);
  s.setActive(false);
  destroyNow(s);
  step(2);
  EXPECT_EQ(world().objectCount(), 3);
  EXPECT_EQ(world().activeColliderCount(), 3);
}

TEST_F(PooledColliderTest, EveryColliderOfAMovedObjectFollowsIt) {
  // Two volumes and a body on one object read the same move: each enters the wall on its own.
  wall("wall", {0, 0, 0}, {0.5f, 8, 8});
  SceneObject& rig = SceneObject::create("rig");
  rig.transform().setPosition({-6, 0, 0});
  addBox(rig, Vec3(1), true);
  auto& ball = rig.addComponent<SphereCollider>();
  ball.isTrigger = true;
  ball.center = {-2, 0, 2};
  addKinematic(rig);
  journal(rig);
  step();
  for (int i = 0; i < 12; ++i) {  // the box reaches the wall, the ball two units behind it does not
    rig.transform().translate({0.5f, 0, 0}, Space::World);
    step();
  }
  EXPECT_EQ(countOf(entries, "wall<rig"), 1);
  for (int i = 0; i < 8; ++i) {
    rig.transform().translate({0.5f, 0, 0}, Space::World);
    step();
  }
  EXPECT_EQ(countOf(entries, "wall<rig"), 2);
  EXPECT_EQ(countOf(entries, "rig<wall"), 2);
}

// Random pool traffic over a small hierarchy: after every step the world holds exactly the
// enabled colliders on active objects, and looks at exactly the colliders and bodies on them.
TEST_F(PooledColliderTest, TheWorldFollowsActivationThroughPoolTraffic) {
  SceneObject& blueprint = SceneObject::createTemplate("pooled");
  addBox(blueprint, Vec3(1), true);
  addKinematic(blueprint);
  SceneObject& part = SceneObject::createChild(blueprint, "part");
  addBox(part, Vec3(0.5f), false).center = {0, 1, 0};

  std::vector<Ref<SceneObject>> objects;
  for (int i = 0; i < 24; ++i) objects.emplace_back(&instantiate(blueprint));
  Random::seed(5);

  auto expectMatches = [&](int round) {
    SCOPED_TRACE(round);
    int active = 0, inWorld = 0, bodies = 0;
    for (Collider* c : Registered<Collider>::all()) {
      const SceneObject& o = c->sceneObject();
      active += o.activeInHierarchy();
      inWorld += o.activeInHierarchy() && c->enabled && !o.pendingDestroy();
    }
    for (PhysicsBody* b : Registered<PhysicsBody>::all()) bodies += b->sceneObject().activeInHierarchy();
    EXPECT_EQ(world().activeColliderCount(), active);
    EXPECT_EQ(world().objectCount(), inWorld);
    EXPECT_EQ(world().activeBodyCount(), bodies);
  };

  for (int round = 0; round < 200; ++round) {
    for (int op = 0; op < 4; ++op) {
      Ref<SceneObject>& pick = objects[static_cast<size_t>(Random::range(0, static_cast<int>(objects.size())))];
      SceneObject* o = pick.get();
      if (!o) {
        pick = &instantiate(blueprint);  // a pool that grows
        continue;
      }
      SceneObject& child = o->transform().child(0)->sceneObject();
      switch (Random::range(0, 6)) {
        case 0: o->setActive(!o->activeSelf()); break;                   // out of or into the pool
        case 1: o->setActive(false); o->setActive(true); break;           // reused within a frame
        case 2: child.setActive(!child.activeSelf()); break;               // a part switched
        case 3: child.getComponent<BoxCollider>()->enabled ^= true; break;  // a volume switched
        case 4: o->transform().translate({Random::range(-2.0f, 2.0f), 0, 0}, Space::World); break;
        case 5:
          if (Random::range(0, 4) == 0) destroy(*o);  // now and then one goes for good
          break;
      }
    }
    step();
    expectMatches(round);
  }
}

TEST(BulletMemoryTest, EverythingGoesBackOnceTheLastWorldIsGone) {
  for (int run = 0; run < 2; ++run) {  // and a second world starts from nothing again
    {
      Engine e;
      e.addScene("Test", [] {});
      e.loadSceneNow(0);
      for (int i = 0; i < 50; ++i) {
        SceneObject& o = makeBox("box", {static_cast<float>(i), 0, 0}, Vec3(1), i % 2 == 0);
        if (i % 3 == 0) o.addComponent<PhysicsBody>();
      }
      e.runFrames(10, Engine::kFixedStep);
      EXPECT_GT(BulletMemory::bytesInUse(), 0u);
      EXPECT_GE(BulletMemory::bytesHeld(), BulletMemory::bytesInUse());
    }
    EXPECT_EQ(BulletMemory::bytesInUse(), 0u);
    EXPECT_EQ(BulletMemory::bytesHeld(), 0u);
  }
}

}  // namespace
}  // namespace contrail::testing
