/*
 * Runs physics bodies through fixed steps and checks where they end up: free motion, spin, resting
 * on a floor, placement by code, and what becomes of a collider when its body goes. Tests build
 * objects in the fixture's empty scene, set the body's fields, step, then read back transforms,
 * velocities or journal entries. Fifty steps make one second, and the expected numbers follow from
 * that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsTestSupport.h"

namespace contrail::testing {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  PhysicsBody& ball(Vec3 at = Vec3(0)) {
    SceneObject& o = SceneObject::create("ball");
    o.transform().setPosition(at);
    o.addComponent<SphereCollider>();
    return o.addComponent<PhysicsBody>();
  }
};

TEST_F(BodyTest, DynamicBodiesMoveByVelocityGravityDragAndForce) {
  struct Case {
    const char* name;
    bool gravity;
    Vec3 velocity;
    float drag;
    Vec3 forcePerStep;  // newtons, on a 2 kg body
    Vec3 position, speed;  // expected after one second
    float tolerance;
  };
  // The numbers come from updating velocity first, then position, in steps of 0.02 s. The fall
  // covers 9.81 * 0.0004 * (1 + 2 + ... + 50) = 5.003, not the exact 4.905. The force gives 10 / 2
  // = 5 units per second squared, so 5 * 0.51 = 2.55. The drag row fits dividing the speed by 1.02
  // each step: 10 / 1.02^50 = 3.72.
  const Case cases[] = {
      {"falls", true, Vec3(0), 0, Vec3(0), {0, -5.0f, 0}, {0, -9.81f, 0}, 0.1f},
      {"floats without gravity", false, Vec3(0), 0, Vec3(0), Vec3(0), Vec3(0), 1e-4f},
      {"keeps its velocity", false, {3, 0, -2}, 0, Vec3(0), {3, 0, -2}, {3, 0, -2}, 1e-3f},
      {"drag slows it", false, {10, 0, 0}, 1, Vec3(0), {6.3f, 0, 0}, {3.72f, 0, 0}, 0.05f},
      {"a force speeds it up", false, Vec3(0), 0, {10, 0, 0}, {2.55f, 0, 0}, {5, 0, 0}, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsBody& b = ball();
    b.mass = 2;
    b.useGravity = c.gravity;
    b.velocity = c.velocity;
    b.drag = c.drag;
    for (int i = 0; i < 50; ++i) {
      // A force acts for one step, so it is added before each; added once, it would leave a speed
      // of just 0.1.
      b.addForce(c.forcePerStep);
      step();
    }
    Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, c.position.x, c.tolerance);
    EXPECT_NEAR(p.y, c.position.y, c.tolerance);
    EXPECT_NEAR(p.z, c.position.z, c.tolerance);
    EXPECT_NEAR(b.velocity.x, c.speed.x, c.tolerance);
    EXPECT_NEAR(b.velocity.y, c.speed.y, c.tolerance);
    EXPECT_NEAR(b.velocity.z, c.speed.z, c.tolerance);
    // The next case also starts at the origin, where a leftover ball would overlap the new one and
    // push it away.
    destroyNow(b.sceneObject());
  }
}

TEST_F(BodyTest, AngularVelocityIsInDegreesPerSecondAndTorqueTurnsIt) {
  PhysicsBody& b = ball();
  b.useGravity = false;
  b.angularDrag = 0;
  b.angularVelocity = {0, 90, 0};
  step(50);
  EXPECT_NEAR(b.transform().eulerAngles().y, 90, 0.5f);
  EXPECT_NEAR(b.angularVelocity.y, 90, 0.01f);

  PhysicsBody& spun = ball({5, 0, 0});
  spun.useGravity = false;
  spun.addTorque({0, 0, 1});
  step();
  EXPECT_GT(spun.angularVelocity.z, 0);
  EXPECT_NEAR(spun.angularVelocity.x, 0, 1e-4f);
}

TEST_F(BodyTest, ADynamicBodyRestsOnASolidFloorWithItsCollidersBelowIt) {
  makeBox("floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  SceneObject& crate = SceneObject::create("crate");
  crate.transform().setPosition({0, 3, 0});
  // The crate has no collider of its own: the body is held up by the box on its child.
  crate.addComponent<PhysicsBody>();
  SceneObject& foot = SceneObject::createChild(crate, "foot");
  foot.transform().setLocalPosition({0, -1, 0});
  addBox(foot, Vec3(1), false);
  step(150);
  // The foot stands on the floor, so the crate's origin is 1.5 above it.
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(foot.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(crate.getComponent<PhysicsBody>()->velocity.y, 0, 0.05f);
}

TEST_F(BodyTest, KinematicBodiesGoWhereCodePutsThemAndCanBeHandedToTheWorld) {
  PhysicsBody& b = ball();
  b.isKinematic = true;
  b.velocity = {0, 0, 20};
  step(10);
  EXPECT_EQ(b.transform().position(), Vec3(0));  // neither velocity nor gravity moves it

  b.transform().setPosition({0, 10, 0});
  step();
  EXPECT_EQ(b.transform().position(), Vec3(0, 10, 0));

  // The crash: handed to the world with its last velocity, it flies on and falls.
  b.isKinematic = false;
  // Half a second at 20 units per second gives z = 10, while gravity pulls it down about 1.28.
  step(25);
  Vec3 p = b.transform().position();
  EXPECT_NEAR(p.z, 10, 0.05f);
  EXPECT_LT(p.y, 10 - 1.0f);
}

TEST_F(BodyTest, CodeCanPlaceADynamicBody) {
  PhysicsBody& b = ball();
  b.useGravity = false;
  b.velocity = {1, 0, 0};
  step(10);
  // The placement replaces the 0.2 units travelled so far but keeps the velocity, so the next step
  // adds 1 * 0.02 to x.
  b.transform().setPosition({0, 50, 0});
  step();
  EXPECT_NEAR(b.transform().position().x, 0.02f, 1e-4f);
  EXPECT_NEAR(b.transform().position().y, 50, 1e-4f);
}

TEST_F(BodyTest, ACollidersBodyComesAndGoesWithIt) {
  // Removing the body turns its colliders into static scenery: they no longer meet statics.
  std::vector<std::string> entries;
  SceneObject& zone = makeBox("zone", {0, 0, 0}, Vec3(4), true);
  zone.addComponent<EnterJournal>().entries = &entries;
  SceneObject& thing = makeBox("thing", {10, 0, 0}, Vec3(1), false);
  PhysicsBody& body = addKinematic(thing);
  step();
  destroy(body);
  step();
  thing.transform().setPosition(Vec3(0));
  step();
  EXPECT_TRUE(entries.empty());
  // Nothing moves here: gaining a body is enough for the overlapping pair to count as an enter.
  addKinematic(thing);
  step();
  EXPECT_EQ(entries, std::vector<std::string>{"zone<thing"});
}

}  // namespace
}  // namespace contrail::testing
