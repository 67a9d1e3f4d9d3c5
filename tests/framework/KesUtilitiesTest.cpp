/*
 * Exercises small framework helpers: child lookup by name, component-wise vector arithmetic, a
 * steady spin, a sound at start and a private material copy. The fixture tests build objects in an
 * empty scene, step the engine by hand and then read the state back. Sound and material work waits
 * for the first frame, so those tests check the state both before and after it. The vector test
 * needs no scene and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "framework/KesChildFinder.h"
#include "framework/KesCreateNewMaterial.h"
#include "framework/KesPlaySoundOnStart.h"
#include "framework/KesRotation.h"
#include "framework/KesVectorOperation.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"

namespace contrail::testing {
namespace {

class KesUtilitiesTest : public EngineTest {
 protected:
  KesUtilitiesTest() { startEmptyScene(); }
};

// root ─ a ─ x
//      │   └ b(grandchild "b")
//      └ b ─ c
TEST_F(KesUtilitiesTest, ChildFinderSearchesDepthFirstAndNeverTheRoot) {
  // The root shares its name with two descendants, so a finder that also looked at the root would
  // return it for "b" and fail the first check.
  SceneObject& root = SceneObject::create("b");
  SceneObject& a = SceneObject::createChild(root, "a");
  SceneObject::createChild(a, "x");
  SceneObject& grandchild = SceneObject::createChild(a, "b");
  SceneObject& b = SceneObject::createChild(root, "b");
  SceneObject& c = SceneObject::createChild(b, "c");

  KesChildFinder finder(root);
  EXPECT_EQ(finder.Find("b"), &grandchild) << "a grandchild under the first child comes before the second child";
  EXPECT_EQ(finder.Find("c"), &c);
  EXPECT_EQ(finder.Find("a"), &a);
  EXPECT_EQ(finder.Find("B"), nullptr) << "case-sensitive";
  EXPECT_EQ(finder.Find("nothing"), nullptr);

  SceneObject::createChild(root, "late");
  EXPECT_EQ(finder.Find("late"), nullptr) << "a snapshot";
  // The finder still holds this entry from its construction, so the next search for "b" has to
  // pass over it and go on to the second child.
  destroyNow(grandchild);
  EXPECT_EQ(finder.Find("b"), &b) << "destroyed entries are skipped";

  SceneObject& lone = SceneObject::create("lone");
  EXPECT_EQ(KesChildFinder(lone).Find("lone"), nullptr);
}

TEST(KesVectorOperationTest, ComponentWise) {
  EXPECT_EQ(KesVectorOperation::Multiply(Vec3(1, -2, 3), Vec3(4, 5, -0.5f)), Vec3(4, -10, -1.5f));
  EXPECT_EQ(KesVectorOperation::Divide(Vec3(8, -3, 1), Vec3(2, 4, 0.5f)), Vec3(4, -0.75f, 2));
  // Nothing guards against a zero divisor: 1/0 gives +infinity, 0/0 gives NaN and -2/0 gives
  // -infinity.
  Vec3 q = KesVectorOperation::Divide(Vec3(1, 0, -2), Vec3(0, 0, 0));
  EXPECT_TRUE(std::isinf(q.x) && q.x > 0);
  EXPECT_TRUE(std::isnan(q.y));
  EXPECT_TRUE(std::isinf(q.z) && q.z < 0);
}

TEST_F(KesUtilitiesTest, RotationSpinsOnEngineTimeEvenWhenChannelsArePaused) {
  prepareChannels();
  for (int c = 0; c < 3; ++c) KesTimeManager::Instance()[c].timeScale = 0;
  SceneObject& o = SceneObject::create("Spinner");
  o.transform().setEulerAngles(Vec3(0, 0, 90));
  auto& r = o.addComponent<KesRotation>();
  // Degrees per second: 45 over the two seconds below makes the quarter turn.
  r.angle = Vec3(0, 45, 0);
  Vec3 forward = o.transform().forward();
  engine.runSeconds(2.0f);
  // 90° about its own y: own y is world -x after the roll, so forward turns about world x.
  EXPECT_NEAR(math::angleBetween(o.transform().forward(), forward), 90.0f, 1.0f);
  EXPECT_NEAR(math::angleBetween(o.transform().up(), Vec3(-1, 0, 0)), 0.0f, 1e-2f) << "the own y axis is kept";
}

TEST_F(KesUtilitiesTest, PlaySoundOnStartPlaysOnce) {
  SceneObject& o = SceneObject::create("Horn");
  auto& source = o.addComponent<AudioSource>();
  o.addComponent<KesPlaySoundOnStart>();
  EXPECT_EQ(source.state(), AudioSource::State::Stopped);
  engine.runFrames(1);
  EXPECT_EQ(source.state(), AudioSource::State::Playing);
  // Stopped by hand so that a component which started the sound again on a later frame would show
  // up.
  source.stop();
  engine.runFrames(3);
  EXPECT_EQ(source.state(), AudioSource::State::Stopped) << "only at start";

  SceneObject::create("Mute").addComponent<KesPlaySoundOnStart>();
  engine.runFrames(1);
  EXPECT_TRUE(log.contains("has no AudioSource"));
}

TEST_F(KesUtilitiesTest, CreateNewMaterialGivesTheRendererItsOwnCopy) {
  auto shared = std::make_shared<Material>();
  shared->color = ColorRGBA(0.2f, 0.4f, 0.6f);
  SceneObject& o = SceneObject::create("Crate");
  auto& renderer = o.addComponent<MeshRenderer>();
  renderer.setSharedMaterial(shared);
  o.addComponent<KesCreateNewMaterial>();
  EXPECT_EQ(renderer.drawnMaterial(), shared.get());
  engine.runFrames(1);
  // An assertion, because the colour write below would change the shared material if both pointers
  // were still equal.
  ASSERT_NE(renderer.drawnMaterial(), shared.get());
  EXPECT_EQ(renderer.drawnMaterial()->color, shared->color);
  renderer.material().color = ColorRGBA(1, 0, 0);
  EXPECT_EQ(shared->color, ColorRGBA(0.2f, 0.4f, 0.6f)) << "the shared material is left alone";
}

}  // namespace
}  // namespace contrail::testing
