/*
 * Checks three scenery components in an otherwise empty scene: a fan that turns, a building that
 * tips and a tool that scatters copies of a template. The first two are tested by letting the
 * engine run for a known time and comparing the angle reached with rate times time. Both are
 * stopped and restarted through the time scale of the Other channel, and switching their object
 * off and on makes them draw new random values. The copy tests run no frames: they call the tool
 * directly and compare the distances it accepts with sums worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EngineTest.h"
#include "framework/KesTime.h"
#include "platform/core/SceneObject.h"
#include "world/ORV_FallingBuilding.h"
#include "world/ORV_Populate.h"
#include "world/ORV_WindMillFan.h"

namespace contrail::testing {
namespace {

class SceneryTest : public EngineTest {
 protected:
  SceneryTest() {
    startEmptyScene();
    prepareChannels();
  }
  static void setOther(float scale) { KesTimeManager::Instance()[ORV_Time::Other].timeScale = scale; }
  // Degrees between an object's up and the world's.
  static float tilt(const Transform& t) { return math::angleBetween(t.up(), math::kUp); }
};

// ---- windmill ------------------------------------------------------------------------------

TEST_F(SceneryTest, WindmillTurnsOnChannelTwoAboutItsOwnAxis) {
  SceneObject& mill = SceneObject::create("Mill");
  mill.transform().setEulerAngles(Vec3(0, 40, 0));
  SceneObject& fanObject = SceneObject::createChild(mill, "Fan");
  auto& fan = fanObject.addComponent<ORV_WindMillFan>();
  Vec3 start = fanObject.transform().localEulerAngles();
  EXPECT_NEAR(start.x, 0, 1e-3f);
  EXPECT_NEAR(start.y, 0, 1e-3f);
  engine.runFrames(1);
  EXPECT_GE(fan.speed, 50.0f);
  EXPECT_LE(fan.speed, 99.0f);
  EXPECT_EQ(fan.speed, std::floor(fan.speed));

  // With the channel at 0, two seconds must leave the up direction alone. `frozen` is also the
  // zero mark for the half and full turns measured below.
  setOther(0);
  Quat frozen = fanObject.transform().rotation();
  engine.runSeconds(2.0f);
  EXPECT_NEAR(math::angleBetween(fanObject.transform().up(), frozen * math::kUp), 0.0f, 1e-2f);

  setOther(1);
  // A round number replaces the drawn speed: 72 degrees/s for 2.5 s is 180, and for 5 s is 360,
  // where up is back at its start.
  fan.speed = 72;
  Vec3 axis = fanObject.transform().forward();
  engine.runSeconds(2.5f);
  EXPECT_NEAR(math::angleBetween(fanObject.transform().up(), frozen * math::kUp), 180.0f, 1.5f);
  engine.runSeconds(2.5f);
  EXPECT_NEAR(math::angleBetween(fanObject.transform().up(), frozen * math::kUp), 0.0f, 1.5f) << "once round in 5 s";
  EXPECT_NEAR(math::angleBetween(fanObject.transform().forward(), axis), 0.0f, 1e-2f) << "about its own forward axis";
}

TEST_F(SceneryTest, WindmillDrawsANewStartAngleAtEachActivationButKeepsItsSpeed) {
  SceneObject& fanObject = SceneObject::create("Fan");
  auto& fan = fanObject.addComponent<ORV_WindMillFan>();
  engine.runFrames(1);
  float speed = fan.speed;
  std::set<int> angles;
  for (int i = 0; i < 5; ++i) {
    fanObject.setActive(false);
    fanObject.setActive(true);
    // Read before the next frame, so no turning is mixed into the drawn angle. Asking for more
    // than 3 distinct whole degrees out of 5 leaves room for one chance repeat.
    angles.insert(static_cast<int>(fanObject.transform().localEulerAngles().z));
    engine.runFrames(1);
  }
  EXPECT_GT(angles.size(), 3u);
  EXPECT_EQ(fan.speed, speed);
}

// ---- falling building ----------------------------------------------------------------------

TEST_F(SceneryTest, FallingBuildingWaitsASecondThenTipsAtItsRate) {
  SceneObject& site = SceneObject::create("Site");
  SceneObject& block = SceneObject::createChild(site, "Block");
  // A crooked start pose, so that the upright check below can only pass if activation resets the
  // rotation.
  block.transform().setLocalEulerAngles(Vec3(30, 10, 0));
  ORV_FallingBuilding* building = nullptr;
  // Draw until the building is certain to tip (a rate of 0 on both axes never does).
  for (int i = 0; i < 50; ++i) {
    // Added once; later passes only switch the object off and on, and each activation draws a rate
    // anew. Rates are steps of 0.8, so 3.2 on a single axis is enough to leave the loop and 2.4 is
    // not.
    if (!building) building = &block.addComponent<ORV_FallingBuilding>();
    block.setActive(false);
    block.setActive(true);
    if (glm::length(building->tippingRate()) > 3) break;
  }
  Vec3 rate = building->tippingRate();
  ASSERT_GT(glm::length(rate), 3.0f);
  EXPECT_EQ(rate.y, 0.0f);
  for (float r : {rate.x, rate.z}) {
    EXPECT_GE(r, -8.0f);
    EXPECT_LE(r, 7.2f + 1e-5f);
    EXPECT_NEAR(r / 0.8f, std::round(r / 0.8f), 1e-4f);
  }
  EXPECT_EQ(block.transform().localRotation(), Quat(1, 0, 0, 0)) << "stood upright at activation";

  engine.runSeconds(0.95f);
  EXPECT_EQ(block.transform().localRotation(), Quat(1, 0, 0, 0)) << "still in its first second";
  // 0.95 + 3.05 makes 4 s, of which the first is the wait. With rate.y at 0 the axis lies level,
  // so the tilt equals the full angle turned: a rate of (4, 0, 0) gives 12 degrees.
  engine.runSeconds(3.05f);
  // Three seconds of tipping, at |rate| degrees per second about a fixed own axis.
  EXPECT_NEAR(tilt(block.transform()), glm::length(rate) * 3.0f, 0.6f);

  setOther(0);
  float held = tilt(block.transform());
  engine.runSeconds(2.0f);
  EXPECT_NEAR(tilt(block.transform()), held, 1e-2f);
  setOther(1);
  engine.runSeconds(1.0f);
  EXPECT_NEAR(tilt(block.transform()), held + glm::length(rate), 0.6f);

  // Deactivation stops it; the next activation stands it up and starts over.
  block.setActive(false);
  EXPECT_EQ(building->routineCount(), 0);
  block.setActive(true);
  EXPECT_EQ(block.transform().localRotation(), Quat(1, 0, 0, 0));
  EXPECT_EQ(building->routineCount(), 1);
}

// ---- populate ------------------------------------------------------------------------------

class PopulateTest : public SceneryTest {
 protected:
  // The template stays inactive, so the tool itself has to switch a copy on. Its parent sits at x
  // = 100, which keeps local and world positions apart.
  PopulateTest() {
    SceneObject& parent = SceneObject::create("Scenery");
    parent.transform().setPosition(Vec3(100, 0, 0));
    SceneObject& tree = SceneObject::createChild(parent, "Tree");
    tree.transform().setLocalScale(Vec3(2, 1, 2));
    tree.setActive(false);
    SceneObject& tool = SceneObject::create("Populate");
    populate = &tool.addComponent<ORV_Populate>();
    populate->template_ = &tree;
    this->tree = &tree;
  }
  // Closes each range to a single value, so the random draw can only give p.
  void spotAt(Vec3 p) {
    populate->randomX = Vec2(p.x, p.x);
    populate->randomY = Vec2(p.y, p.y);
    populate->randomZ = Vec2(p.z, p.z);
  }
  ORV_Populate* populate = nullptr;
  SceneObject* tree = nullptr;
};

TEST_F(PopulateTest, FirstCopyIsAlwaysMadeUnderTheTemplateParent) {
  populate->randomX = Vec2(-5, 5);
  populate->randomZ = Vec2(-5, 5);
  SceneObject* copy = populate->CreateOne();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Tree(Clone)");
  EXPECT_TRUE(copy->activeSelf()) << "active although the template is not";
  EXPECT_EQ(copy->transform().parent(), tree->transform().parent());
  EXPECT_EQ(copy->transform().localScale(), Vec3(2, 1, 2)) << "a scale factor range of (1, 1)";
  Vec3 p = copy->transform().localPosition();
  EXPECT_TRUE(std::fabs(p.x) <= 5 && std::fabs(p.z) <= 5 && p.y == 0);
  ASSERT_EQ(populate->created.size(), 1u);
}

TEST_F(PopulateTest, SameSpotTwiceGivesUpWithoutASecondTry) {
  EXPECT_NE(populate->CreateOne(), nullptr);
  EXPECT_EQ(populate->CreateOne(), nullptr);
  EXPECT_EQ(populate->created.size(), 1u);
}

// Discs of half the scaled footprint (|(2, 2)| = 2.83, so 1.41 each) plus 4 of clearance: the
// second copy needs 6.83 from the first, measured in 3D.
TEST_F(PopulateTest, SpacingFollowsFootprintsAndClearance) {
  struct Case {
    Vec3 second;
    float factor;
    float meshScale;
    bool made;
  };
  const Case cases[] = {
      {{6.8f, 0, 0}, 1, 1, false},
      {{6.9f, 0, 0}, 1, 1, true},
      {{0, 0, -6.9f}, 1, 1, true},
      {{4, 5.6f, 0}, 1, 1, true},       // height counts: |(4, 5.6)| = 6.88
      {{7.5f, 0, 0}, 2, 1, false},      // a doubled copy needs 4 + 1.41 + 2.83
      {{8.3f, 0, 0}, 2, 1, true},
      {{9.5f, 0, 0}, 1, 2, false},      // a bigger model footprint: 4 + 2.83 + 2.83
      {{9.7f, 0, 0}, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.second.x << "," << c.second.y << "," << c.second.z << " f" << c.factor);
    // Copies of the last case would still claim space. The factor goes back to 1 as well, so only
    // the second copy is scaled by it.
    populate->Clear();
    populate->meshScaleOfObject = c.meshScale;
    populate->randomScaleFactor = Vec2(1, 1);
    spotAt(Vec3(0));
    ASSERT_NE(populate->CreateOne(), nullptr);
    spotAt(c.second);
    populate->randomScaleFactor = Vec2(c.factor, c.factor);
    SceneObject* second = populate->CreateOne();
    EXPECT_EQ(second != nullptr, c.made);
    if (second) {
      EXPECT_EQ(second->transform().localScale(), Vec3(2, 1, 2) * c.factor);
    }
  }
}

TEST_F(PopulateTest, ClearDestroysEveryCopyAtOnce) {
  // Draws too close to an earlier copy are refused, so ten calls may make fewer than ten copies.
  populate->randomX = Vec2(-200, 200);
  for (int i = 0; i < 10; ++i) populate->CreateOne();
  // Taken before Clear() empties the list; each reference must then read as empty, which shows the
  // objects are gone and not just forgotten.
  std::vector<Ref<SceneObject>> made = populate->created;
  ASSERT_GE(made.size(), 5u);
  populate->Clear();
  EXPECT_TRUE(populate->created.empty());
  for (const Ref<SceneObject>& r : made) EXPECT_TRUE(r.empty());
  populate->Clear();  // nothing left: nothing happens
  EXPECT_NE(populate->CreateOne(), nullptr) << "the space is free again";
}

}  // namespace
}  // namespace contrail::testing
