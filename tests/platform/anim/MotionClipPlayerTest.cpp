// Playing a clip on a node hierarchy: which components a clip writes, and when in the frame.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/anim/MotionClipPlayer.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class MotionClipPlayerTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

TEST_F(MotionClipPlayerTest, CurvesWriteTheirNodesComponentsAndLeaveTheRest) {
  SceneObject& root = SceneObject::create("Root");
  SceneObject& body = SceneObject::createChild(root, "Body");
  SceneObject& wing = SceneObject::createChild(body, "Wing");
  root.transform().setLocalPosition({5, 6, 7});
  wing.transform().setLocalScale({2, 2, 2});

  MotionClip clip;
  clip.setCurve("", "localPosition.x", KeyCurve::linear(0, 0, 2, 4));
  clip.setCurve("Body/Wing", "localScale.y", KeyCurve::linear(0, 1, 1, 3));
  // A half turn about z, given unnormalised: the player normalises it.
  clip.setCurve("Body/Wing", "localRotation.z", KeyCurve::linear(0, 2, 1, 2));
  clip.setCurve("Body/Wing", "localRotation.w", KeyCurve::linear(0, 0, 1, 0));
  clip.setCurve("Body", "localPosition.y", KeyCurve());            // no keys: says nothing
  clip.setCurve("Nowhere", "localPosition.x", KeyCurve::linear(0, 0, 1, 1));
  clip.setCurve("", "color.r", KeyCurve::linear(0, 0, 1, 1));      // not a transform property

  EXPECT_EQ(applyMotionClip(clip, root.transform(), 1), 4);
  EXPECT_EQ(root.transform().localPosition(), Vec3(2, 6, 7));
  EXPECT_EQ(body.transform().localPosition(), Vec3(0));
  EXPECT_EQ(wing.transform().localScale(), Vec3(2, 3, 2));
  Quat q = wing.transform().localRotation();
  EXPECT_NEAR(q.z, 1, 1e-6f);
  EXPECT_NEAR(q.w, 0, 1e-6f);
}

// Moves its object along +x in onFrame; the clip must have the last word.
class Pusher : public SceneBehaviour {
 public:
  void onFrame() override { transform().translate({1, 0, 0}, Space::World); }
};
// Reads the position in onLateFrame, as a chase camera would.
class LateReader : public SceneBehaviour {
 public:
  Ref<Transform> target;
  float seenX = -1;
  void onLateFrame() override { seenX = target->localPosition().x; }
};

TEST_F(MotionClipPlayerTest, ThePoseIsWrittenAfterOnFrameAndBeforeOnLateFrame) {
  SceneObject& o = SceneObject::create("Mover");
  SceneObject& reader = SceneObject::create("Reader");  // made before the player: its hook runs first
  reader.addComponent<LateReader>().target = &o.transform();
  o.addComponent<Pusher>();
  auto& player = o.addComponent<MotionClipPlayer>();
  player.clip = std::make_shared<MotionClip>();
  player.clip->setCurve("", "localPosition.x", KeyCurve::linear(0, 10, 1, 20));
  player.play();
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 10);  // play() writes the first pose at once

  engine.runFrames(30, 1.0f / 60);
  EXPECT_NEAR(o.transform().localPosition().x, 15, 1e-3f);
  EXPECT_NEAR(reader.getComponent<LateReader>()->seenX, 15, 1e-3f);

  // Past its end the clip holds its last pose; looping, it starts over.
  engine.runFrames(60, 1.0f / 60);
  EXPECT_NEAR(o.transform().localPosition().x, 20, 1e-3f);
  player.loop = true;
  engine.runFrames(15, 1.0f / 60);  // 1.75 s: 0.75 into the second round
  EXPECT_NEAR(player.clipTime(), 0.75f, 1e-3f);
  EXPECT_NEAR(o.transform().localPosition().x, 17.5f, 1e-3f);

  player.stop();
  engine.runFrames(1, 1.0f / 60);
  EXPECT_NEAR(o.transform().localPosition().x, 18.5f, 1e-3f);  // only the pusher now
}

}  // namespace
}  // namespace contrail::testing
