#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestSupport.h"

namespace contrail::testing {
namespace {

using Entries = std::vector<std::string>;
using ::testing::UnorderedElementsAre;

class TriggerTest : public PhysicsTest {
 protected:
  Entries entries;
  EnterJournal& journal(SceneObject& o, const std::string& label = {}) {
    auto& j = o.addComponent<EnterJournal>();
    j.entries = &entries;
    j.label = label;
    return j;
  }
  // A kinematic trigger cube that code walks along +x.
  SceneObject& mover(Vec3 at, Vec3 size = Vec3(1)) {
    SceneObject& m = makeBox("mover", at, size, true);
    addKinematic(m);
    journal(m);
    return m;
  }
  void walk(SceneObject& o, float dx, int steps) {
    for (int i = 0; i < steps; ++i) {
      o.transform().translate({dx, 0, 0}, Space::World);
      step();
    }
  }
};

TEST_F(TriggerTest, EnterReachesEveryBehaviourOfBothSidesOnceAndAgainAfterLeaving) {
  SceneObject& wall = makeBox("wall", {0, 0, 0}, {1, 4, 4}, false);
  journal(wall, "wall");
  journal(wall, "wall-disabled").setEnabled(false);
  SceneObject& m = mover({-3, 0, 0});
  step();
  EXPECT_TRUE(entries.empty());

  walk(m, 0.25f, 8);  // into the wall, and on through it while touching
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover", "wall-disabled<mover"));

  entries.clear();
  walk(m, 0.25f, 12);  // out the other side: leaving sends nothing
  EXPECT_TRUE(entries.empty());
  walk(m, -0.25f, 12);  // back in
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover", "wall-disabled<mover"));
}

TEST_F(TriggerTest, WhoMeets) {
  struct Case {
    const char* name;
    bool moverBody, moverTrigger, wallBody, wallTrigger;
    bool enters;
  };
  const Case cases[] = {
      {"trigger with body vs static solid", true, true, false, false, true},
      {"solid with body vs static trigger", true, false, false, true, true},
      {"bodiless trigger vs static solid", false, true, false, false, false},
      {"two bodiless triggers", false, true, false, true, false},
      {"two kinematic solids", true, false, true, false, false},
      {"kinematic trigger vs kinematic trigger", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entries.clear();
    SceneObject& wall = makeBox("wall", {0, 0, 0}, {1, 4, 4}, c.wallTrigger);
    if (c.wallBody) addKinematic(wall);
    journal(wall);
    SceneObject& m = makeBox("mover", {-3, 0, 0}, Vec3(1), c.moverTrigger);
    if (c.moverBody) addKinematic(m);
    journal(m);
    step();
    walk(m, 0.25f, 10);
    EXPECT_EQ(countOf(entries, "wall<mover"), c.enters ? 1 : 0);
    EXPECT_EQ(countOf(entries, "mover<wall"), c.enters ? 1 : 0);
    destroyNow(wall);
    destroyNow(m);
  }
}

TEST_F(TriggerTest, LayerMatrixDecidesWhichLayersMeet) {
  Physics::setLayerCollision(8, 9, false);
  EXPECT_FALSE(Physics::layersCollide(9, 8));
  EXPECT_TRUE(Physics::layersCollide(8, 8));
  SceneObject& wall = makeBox("wall", {0, 0, 0}, {1, 4, 4}, true);
  wall.layer = 9;
  journal(wall);
  SceneObject& m = mover({-3, 0, 0});
  m.layer = 8;
  step();
  walk(m, 0.25f, 10);
  EXPECT_TRUE(entries.empty());

  // The matrix changed while they overlap: the pair counts from the next step.
  Physics::setLayerCollision(8, 9, true);
  step();
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover"));

  // So does a change of an object's layer.
  entries.clear();
  Physics::setLayerCollision(8, 10, false);
  wall.layer = 10;
  step();
  wall.layer = 9;
  step();
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover"));
}

TEST_F(TriggerTest, InactiveObjectsAndDisabledCollidersTakeNoPart) {
  SceneObject& wall = makeBox("wall", {0, 0, 0}, {2, 2, 2}, true);
  journal(wall);
  SceneObject& m = mover({0, 0, 0});
  m.setActive(false);
  auto& wallBox = *wall.getComponent<BoxCollider>();
  wallBox.enabled = false;
  step(3);
  m.setActive(true);
  step(3);
  EXPECT_TRUE(entries.empty());

  wallBox.enabled = true;
  step();
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover"));

  // Leaving by going inactive; coming back is a new enter.
  entries.clear();
  m.setActive(false);
  step();
  m.setActive(true);
  step();
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover"));

  // A template never takes part, a copy of it does.
  entries.clear();
  SceneObject& blueprint = SceneObject::createTemplate("copy");
  addBox(blueprint, Vec3(1), true);
  addKinematic(blueprint);
  journal(blueprint);
  step();
  EXPECT_TRUE(entries.empty());
  instantiate(blueprint);
  step();
  EXPECT_EQ(countOf(entries, "wall<copy(Clone)"), 1);
}

TEST_F(TriggerTest, MovingAParentMovesTheCollidersBelowIt) {
  SceneObject& wall = makeBox("wall", {0, 0, 0}, {1, 4, 4}, true);
  journal(wall);
  SceneObject& rig = SceneObject::create("rig");
  addKinematic(rig);
  SceneObject& child = SceneObject::createChild(rig, "child");
  child.transform().setLocalPosition({-1, 0, 0});
  addBox(child, Vec3(1), false);
  journal(child);
  rig.transform().setPosition({-4, 0, 0});
  step();
  walk(rig, 0.25f, 12);  // the child's box reaches x = -1.5
  EXPECT_TRUE(entries.empty());
  walk(rig, 0.25f, 8);
  EXPECT_THAT(entries, UnorderedElementsAre("child<wall", "wall<child"));
}

TEST_F(TriggerTest, ABoxAddedAtRunTimeTakesItsSize) {
  SceneObject& wall = makeBox("wall", {0, 0, 0}, {1, 1, 1}, true);
  journal(wall);
  SceneObject& m = SceneObject::create("mover");
  m.transform().setPosition({3, 0, 0});
  addKinematic(m);
  journal(m);
  step();
  auto& box = m.addComponent<BoxCollider>();  // a unit box: 2.5 units clear of the wall
  step();
  EXPECT_TRUE(entries.empty());
  box.setSize({6, 1, 1});  // now reaches x = 0
  step();
  EXPECT_THAT(entries, UnorderedElementsAre("mover<wall", "wall<mover"));
}

TEST_F(TriggerTest, AHookThatDeactivatesItsObjectEndsItsOtherPairsOfTheStep) {
  // A bullet that touches two volumes in one step returns to its pool on the first: the volume
  // it hit hears of it, the other one does not.
  struct Vanish : SceneBehaviour {
    void onVolumeEntered(Collider&) override { sceneObject().setActive(false); }
  };
  SceneObject& a = makeBox("a", {0, 0, 0}, Vec3(1), true);
  SceneObject& b = makeBox("b", {0.5f, 0, 0}, Vec3(1), true);
  journal(a);
  journal(b);
  step();
  SceneObject& bullet = mover({0.25f, 0, 0}, Vec3(0.5f));
  bullet.addComponent<Vanish>();
  step();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(countOf(entries, "mover<a") + countOf(entries, "mover<b"), 1);
  EXPECT_FALSE(bullet.activeSelf());
}

TEST_F(TriggerTest, AHookMayDestroyTheOtherObjectAtOnce) {
  struct Crush : SceneBehaviour {
    void onVolumeEntered(Collider& other) override { destroyNow(other.sceneObject()); }
  };
  SceneObject& press = makeBox("press", {0, 0, 0}, Vec3(4), true);
  journal(press);
  press.addComponent<Crush>();
  SceneObject& a = mover({-1, 0, 0});
  SceneObject& b = mover({1, 0, 0});
  Ref<SceneObject> ra(a), rb(b);
  step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  // The press heard of each once. (Whether a mover heard of the press first depends on which
  // side of its pair goes first; once it is gone it hears nothing.)
  EXPECT_EQ(countOf(entries, "press<mover"), 2);
  step();
}

TEST_F(TriggerTest, ATriggerOnADynamicBodyRidesWithIt) {
  makeBox("ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  SceneObject& crate = makeBox("crate", {0, 3, 0}, Vec3(1), false);
  crate.addComponent<PhysicsBody>();
  SceneObject& sensor = SceneObject::createChild(crate, "sensor");
  sensor.transform().setLocalPosition({0, -0.6f, 0});
  addBox(sensor, {0.5f, 0.4f, 0.5f}, true);
  journal(sensor);
  step(20);
  EXPECT_TRUE(entries.empty());
  step(60);  // it has fallen and rests on the ground, its sensor sunk into it
  EXPECT_THAT(entries, UnorderedElementsAre("sensor<ground"));
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(TriggerTest, AVolumeJitteringAtTheSurfaceEntersOnce) {
  // A resting body trembles by a hair: its distance to the surface goes from just inside to
  // just outside and back. It entered once and stays in while the contact lasts.
  SceneObject& floor = makeBox("floor", {0, -0.5f, 0}, {10, 1, 10}, true);
  journal(floor);
  SceneObject& ball = SceneObject::create("ball");
  ball.addComponent<SphereCollider>();  // radius 0.5
  addKinematic(ball);
  for (int i = 0; i < 20; ++i) {
    ball.transform().setPosition({0, 0.5f + (i % 2 ? 0.003f : -0.003f), 0});
    step();
  }
  EXPECT_THAT(entries, UnorderedElementsAre("floor<ball"));

  // Lifted clear of it, it has left: coming down again is a new enter.
  ball.transform().setPosition({0, 2, 0});
  step();
  ball.transform().setPosition({0, 0.49f, 0});
  step();
  EXPECT_THAT(entries, UnorderedElementsAre("floor<ball", "floor<ball"));
}

// ---- fast movers --------------------------------------------------------------------------

TEST_F(TriggerTest, AFastMoverEntersAThinVolumeItCrossesWithinOneStep) {
  struct Case {
    const char* name;
    bool bulletTrigger, sheetTrigger;
  };
  const Case cases[] = {{"trigger bullet, solid sheet", true, false}, {"solid bullet, trigger sheet", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entries.clear();
    SceneObject& sheet = makeBox("sheet", {0, 0, 0}, {0.1f, 4, 4}, c.sheetTrigger);
    journal(sheet);
    SceneObject& bullet = makeBox("bullet", {-6.3f, 0, 0}, {0.5f, 0.2f, 0.2f}, c.bulletTrigger);
    addKinematic(bullet);
    journal(bullet);
    step();
    walk(bullet, 12.0f, 2);  // 600 units per second: from x = -6.3 to 5.7, then on to 17.7
    EXPECT_THAT(entries, UnorderedElementsAre("bullet<sheet", "sheet<bullet"));
    destroyNow(sheet);
    destroyNow(bullet);
  }
}

TEST_F(TriggerTest, AFastDynamicBodyEntersAThinTrigger) {
  SceneObject& sheet = makeBox("sheet", {0, 0, 0}, {0.1f, 4, 4}, true);
  journal(sheet);
  SceneObject& shot = makeBox("shot", {-5.1f, 0, 0}, Vec3(0.3f), false);
  auto& body = shot.addComponent<PhysicsBody>();
  body.useGravity = false;
  body.velocity = {600, 0, 0};
  step(3);
  EXPECT_GT(shot.transform().position().x, 5.0f);
  EXPECT_THAT(entries, UnorderedElementsAre("sheet<shot"));
}

TEST_F(TriggerTest, ADeactivatedObjectPlacedElsewhereIsNotSwept) {
  SceneObject& sheet = makeBox("sheet", {0, 0, 0}, {0.1f, 4, 4}, true);
  journal(sheet);
  SceneObject& bullet = mover({-10, 0, 0}, Vec3(0.5f));
  step();
  bullet.setActive(false);
  bullet.transform().setPosition({10, 0, 0});
  bullet.setActive(true);
  step(2);
  EXPECT_TRUE(entries.empty());
}

TEST_F(TriggerTest, ASlowMoverIsNotSweptPastWhatItNeverTouches) {
  // Moving less than half its size per step, a mover's sweep never reaches a volume it stops
  // short of.
  SceneObject& sheet = makeBox("sheet", {0, 0, 0}, {0.1f, 4, 4}, true);
  journal(sheet);
  SceneObject& m = mover({-3, 0, 0});
  step();
  walk(m, 0.4f, 5);  // its front stops at x = -0.5
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace contrail::testing
