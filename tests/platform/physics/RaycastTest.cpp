/*
 * Checks ray queries against colliders, then the pointer hooks that objects get when pressed and
 * released on screen. The ray tests place boxes along the z axis and compare the hit with
 * distances worked out from the box faces. The pointer tests build on the same fixture: a scripted
 * input supplies a pixel, a frame is run, and probes on two buttons write what they hear into a
 * shared journal. The order of its entries is part of what is checked.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/PointerEvents.h"
#include "platform/render/Camera.h"
#include "platform/core/Probe.h"

namespace contrail::testing {
namespace {

class RaycastTest : public PhysicsTest {
 protected:
  // Starts 10 units in front of the origin and looks along +z, so a hit at distance d lies at z =
  // d - 10.
  const Ray forward{{0, 0, -10}, {0, 0, 1}};
  // Gives null on a miss, so one comparison checks both whether and what the ray hit. The default
  // mask has every layer's bit set.
  Collider* hitBy(const Ray& r, float reach = 100, std::uint32_t mask = 0xffffffffu) {
    RaycastHit hit;
    return Physics::raycast(r, reach, hit, mask) ? hit.collider : nullptr;
  }
};

TEST_F(RaycastTest, FindsTheNearestColliderWithPointNormalAndDistance) {
  SceneObject& far = makeBox("far", {0, 0, 5}, Vec3(2), false);
  SceneObject& near = makeBox("near", {0, 0, 0}, Vec3(2), true);  // triggers are hit too
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(forward, 100, hit));  // no step yet: the query brings it up to date
  EXPECT_EQ(hit.collider, near.getComponent<Collider>());
  EXPECT_NEAR(hit.distance, 9, 1e-3f);
  EXPECT_NEAR(hit.point.z, -1, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

  // The volume sits at its centre, in object space (scaled and turned with the object).
  auto* nearBox = near.getComponent<BoxCollider>();
  // Scale applies to the centre as well as the size: the centre lands at z = -1 * 2 = -2 and the
  // half depth becomes 2, so the front face is at -4. An unscaled centre would put it at -3.
  near.transform().setLocalScale({1, 1, 2});
  nearBox->center = {0, 0, -1};
  ASSERT_TRUE(Physics::raycast(forward, 100, hit));
  EXPECT_NEAR(hit.point.z, -4, 1e-3f);
  // Back to the plain box, whose front face is 9 units from the ray's start; the reach check below
  // relies on that.
  nearBox->center = Vec3(0);
  near.transform().setLocalScale(Vec3(1));

  near.layer = 5;
  // With bit 5 cleared the ray passes through the near box and finds the one behind it.
  EXPECT_EQ(hitBy(forward, 100, ~(1u << 5)), far.getComponent<Collider>());
  EXPECT_EQ(hitBy(forward, 8.5f), nullptr);  // out of reach
  near.setActive(false);
  far.getComponent<Collider>()->enabled = false;
  EXPECT_EQ(hitBy(forward), nullptr);
  EXPECT_EQ(hitBy({{0, 0, 5}, {0, 0, 1}}), nullptr);  // a ray from inside a volume misses it
}

TEST_F(RaycastTest, HitsTheRightColliderOfADynamicBody) {
  // Without gravity the body stays at the origin during the step, so the rays below can aim at
  // fixed places.
  Physics::setGravity(Vec3(0));
  SceneObject& body = SceneObject::create("body");
  body.addComponent<PhysicsBody>();
  SceneObject& left = SceneObject::createChild(body, "left");
  left.transform().setLocalPosition({-2, 0, 0});
  addBox(left, Vec3(1), false);
  SceneObject& right = SceneObject::createChild(body, "right");
  right.transform().setLocalPosition({2, 0, 0});
  addBox(right, Vec3(1), false);
  step();
  // Both boxes belong to one body, yet the hit must name the child's own collider. They span x
  // from 1.5 to 2.5 on either side, so the middle ray passes between them.
  EXPECT_EQ(hitBy({{2, 0, -10}, {0, 0, 1}}), right.getComponent<Collider>());
  EXPECT_EQ(hitBy({{-2, 0, -10}, {0, 0, 1}}), left.getComponent<Collider>());
  EXPECT_EQ(hitBy(forward), nullptr);
}

// ---- pointer hooks -------------------------------------------------------------------------

class PointerProbe : public SceneBehaviour {
 public:
  Journal* journal = nullptr;
  std::string name;
  void onPointerDown() override { journal->add(name + ":down"); }
  void onPointerUp() override { journal->add(name + ":up"); }
  void onClick() override { journal->add(name + ":click"); }
};

class PointerTest : public RaycastTest {
 protected:
  ScriptedInput input;
  Journal journal;
  Camera* camera = nullptr;
  SceneObject* a = nullptr;
  SceneObject* b = nullptr;

  // The base set-up runs first because it starts the scene that the camera and buttons are created
  // in. The buttons span x from -1 to 1 and from 3 to 5, so a pixel over one is never over the
  // other.
  void SetUp() override {
    RaycastTest::SetUp();
    Input::system().setBackend(&input);
    SceneObject& cam = SceneObject::create("camera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.addComponent<Camera>();
    a = &button("a", {0, 0, 0});
    b = &button("b", {4, 0, 0});
  }
  SceneObject& button(const std::string& name, Vec3 at) {
    SceneObject& o = makeBox(name, at, Vec3(2), false);
    auto& p = o.addComponent<PointerProbe>();
    p.journal = &journal;
    p.name = name;
    return o;
  }
  // Projects the object's centre to a pixel, so the pointer's ray goes back through that object.
  // The size given must match the screen the pointer code uses.
  Vec2 pixelOf(const SceneObject* o) const {
    if (!o) return {5, 5};  // a corner with nothing behind it
    Vec3 s = camera->worldToScreenPoint(o->transform().position(), {1280, 720});
    return {s.x, s.y};
  }
  // The input is set before the frame runs, since the hooks are sent during the frame; the journal
  // can be read right after.
  void press(const SceneObject* o) {
    input.pointer(true, pixelOf(o));
    engine.frame(1.0f / 60);
  }
  void release(const SceneObject* o) {
    input.pointer(false, pixelOf(o));
    engine.frame(1.0f / 60);
  }
};

TEST_F(PointerTest, DownGoesUnderThePointerUpToThePressedObjectClickOnlyOverIt) {
  struct Case {
    const char* name;
    bool pressA, releaseOverA, releaseOverB;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"press and release on a", true, true, false, {"a:down", "a:up", "a:click"}},
      {"release over b", true, false, true, {"a:down", "a:up"}},
      {"release over nothing", true, false, false, {"a:down", "a:up"}},
      {"press on nothing, release on a", false, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.entries.clear();
    press(c.pressA ? a : nullptr);
    // Over a wins if both flags are set; with neither, the pointer goes to the empty corner.
    release(c.releaseOverA ? a : c.releaseOverB ? b : nullptr);
    EXPECT_EQ(journal.entries, c.expected);
  }
}

TEST_F(PointerTest, ATapWithinOneFrameIsAPressThenARelease) {
  input.next.pointerPosition = pixelOf(a);
  input.next.pointerPressed = input.next.pointerReleased = true;
  engine.frame(1.0f / 60);
  // The second frame shows that the tap is not sent again once the flags are down.
  input.next.pointerPressed = input.next.pointerReleased = false;
  engine.frame(1.0f / 60);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a:down", "a:up", "a:click"}));
}

TEST_F(PointerTest, DisabledBehavioursHearItButAnObjectGoneInactiveDoesNot) {
  a->getComponent<PointerProbe>()->setEnabled(false);
  press(a);
  release(a);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"a:down", "a:up", "a:click"}));

  journal.entries.clear();
  press(a);
  // Going inactive between press and release drops the press: no up or click follows, and nothing
  // stays pressed after the object is switched on again.
  a->setActive(false);
  release(a);
  a->setActive(true);
  EXPECT_EQ(journal.entries, std::vector<std::string>{"a:down"});
  EXPECT_EQ(engine.findModule<PointerEvents>()->pressedObject(), nullptr);
}

}  // namespace
}  // namespace contrail::testing
