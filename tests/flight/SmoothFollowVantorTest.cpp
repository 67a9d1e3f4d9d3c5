/*
 * Checks a camera that trails a target by easing its height and heading while holding the
 * horizontal distance exactly. The fixture puts the target at height 10 and keeps the camera's
 * default offsets, which settle it 10 units behind and 5 above. Tests move or turn the target,
 * advance the engine and measure the camera's transform, which the camera updates in the late part
 * of the frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "flight/SmoothFollowVantor.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class SmoothFollowVantorTest : public EngineTest {
 protected:
  SmoothFollowVantorTest() {
    startEmptyScene();
    target = &SceneObject::create("Plane").transform();
    target->setPosition(Vec3(0, 10, 0));
    camera = &SceneObject::create("Camera").addComponent<SmoothFollowVantor>();
    camera->target = target;
  }
  Transform& cam() { return camera->transform(); }
  float horizontalDistance() {
    Vec3 d = target->position() - cam().position();
    return std::hypot(d.x, d.z);
  }
  // The direction the camera looks, as a heading in degrees.
  float heading() { return math::wrap360(std::atan2(cam().forward().x, cam().forward().z) * math::kRadToDeg); }

  Transform* target = nullptr;
  SmoothFollowVantor* camera = nullptr;
};

TEST_F(SmoothFollowVantorTest, TurnsTheShortWayThroughNorth) {
  target->setEulerAngles(Vec3(0, 350, 0));
  // Lets the camera settle at 350 first, so that the turn to 10 crosses north.
  engine.runSeconds(3.0f);
  EXPECT_NEAR(heading(), 350.0f, 0.1f);
  target->setEulerAngles(Vec3(0, 10, 0));
  float travelled = 0, last = heading();
  for (int i = 0; i < 180; ++i) {
    engine.runFrames(1);
    float h = heading();
    float step = h - last;
    // Crossing north makes the plain difference jump: from 359.5 to 0.5 it is -359, and adding 360
    // gives the true step of 1.
    if (step < -180) step += 360;
    EXPECT_GE(step, -1e-3f) << "never turns back the long way";
    travelled += step;
    last = h;
    EXPECT_TRUE(h >= 349.9f || h <= 10.1f) << h;
  }
  // The short way from 350 to 10 is 20 degrees; the long way would add up to 340.
  EXPECT_NEAR(travelled, 20.0f, 0.1f);
  EXPECT_NEAR(heading(), 10.0f, 0.1f);
}

TEST_F(SmoothFollowVantorTest, HeightEasesButHorizontalDistanceIsExact) {
  engine.runSeconds(5.0f);
  EXPECT_NEAR(cam().position().y, 15.0f, 1e-3f);
  target->translate(Vec3(0, 10, 0), Space::World);
  engine.runFrames(1);
  // The target's jump moves the wanted height from 15 to 25, and one frame covers part of that.
  float y1 = cam().position().y;
  EXPECT_GT(y1, 15.0f);
  EXPECT_LT(y1, 25.0f) << "the height follows gradually";
  EXPECT_NEAR(horizontalDistance(), 10.0f, 1e-4f);
  engine.runSeconds(1.0f);
  EXPECT_GT(cam().position().y, y1);
  EXPECT_NEAR(horizontalDistance(), 10.0f, 1e-4f);
  // Aimed at the target.
  EXPECT_NEAR(math::angleBetween(cam().forward(), target->position() - cam().position()), 0.0f, 1e-2f);
}

// A frame delta of 0.5 s or more (here through the engine's time scale, since a real delta is
// clamped to 1/3 s) brings the camera to the wanted height in that frame; 1/3 s goes 2/3 of the way.
TEST_F(SmoothFollowVantorTest, LongFrameReachesTheHeightAtOnce) {
  struct Case {
    float timeScale, realDelta, expectedY;
  };
  // The share covered is twice the scaled delta, up to 1: 1.5 * 1/3 = 0.5 s gives all of it. With
  // time scale 1, 2/3 of the 55 units from -40 to 15 ends at about -3.33.
  for (Case c : {Case{1.5f, 1.0f / 3, 15.0f}, Case{3.0f, 1.0f / 3, 15.0f}, Case{1.0f, 0.5f, -40.0f + 55.0f * 2 / 3}}) {
    SCOPED_TRACE(c.timeScale);
    engine.timeScale = c.timeScale;
    // Each case starts again from the same low point, since the one before has moved the camera.
    cam().setPosition(Vec3(0, -40, -10));
    engine.frame(c.realDelta);
    EXPECT_NEAR(cam().position().y, c.expectedY, 1e-3f);
  }
}

TEST_F(SmoothFollowVantorTest, NewDistanceHoldsFromTheNextLateFrame) {
  target->setEulerAngles(Vec3(0, 90, 0));
  engine.runSeconds(3.0f);
  camera->distance = 25;
  camera->height = 5.8f;
  engine.runFrames(1);
  EXPECT_NEAR(horizontalDistance(), 25.0f, 1e-3f);
  EXPECT_LT(cam().position().x, target->position().x) << "behind a target heading +x";
}

TEST_F(SmoothFollowVantorTest, EmptyTargetLeavesTheCameraAlone) {
  engine.runSeconds(1.0f);
  Vec3 p = cam().position();
  Quat r = cam().rotation();
  destroyNow(target->sceneObject());
  engine.runSeconds(1.0f);
  // Compared exactly, without a tolerance: with its target destroyed the camera must not be
  // written to at all.
  EXPECT_EQ(cam().position(), p);
  EXPECT_EQ(cam().rotation(), r);
}

}  // namespace
}  // namespace contrail::testing
