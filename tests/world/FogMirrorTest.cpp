/*
 * Builds small scenes, runs the engine for a frame or two and checks two components that work on
 * their own once added. The lighting component publishes its fog range and colour as shader
 * globals and paints the main camera's background with the same colour; the mirror component keeps
 * an upside-down twin of its object across the ground. Results are read back from the global
 * shader table, the camera and the twin's transform.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderGlobals.h"
#include "world/FPS_LightingManager.h"
#include "world/MirrorController.h"

namespace contrail::testing {
namespace {

class FogMirrorTest : public EngineTest {
 protected:
  // Shader globals are static and outlive a test, so a value left by an earlier one could satisfy
  // the checks here before any lighting has run.
  FogMirrorTest() {
    startEmptyScene();
    ShaderGlobals::clear();
  }
  // Counts exact names only, so "Tower(Clone)(Clone)" does not count as "Tower(Clone)".
  int objectsNamed(const std::string& name) const {
    int n = 0;
    engine.forEachObject([&](SceneObject& o) { n += o.name == name; });
    return n;
  }
  // Angles are compared as plain numbers: 0 and 360 degrees would not match.
  static void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
};

TEST_F(FogMirrorTest, LightingPublishesFogAndPaintsTheSky) {
  SceneObject& camObject = SceneObject::create("Main Camera");
  Camera& camera = camObject.addComponent<Camera>();
  auto& lighting = SceneObject::create("Lighting").addComponent<FPS_LightingManager>();
  lighting.near = 40;
  lighting.far = 260;
  lighting.fogColor = ColorRGBA(0.9f, 0.8f, 0.7f, 1);
  EXPECT_FALSE(ShaderGlobals::has("_mainFogStart"));
  engine.runFrames(1);
  EXPECT_EQ(ShaderGlobals::getFloat("_mainFogStart"), 40.0f);
  EXPECT_EQ(ShaderGlobals::getFloat("_mainFogEnd"), 260.0f);
  EXPECT_EQ(ShaderGlobals::getColor("_mainFogColor"), ColorRGBA(0.9f, 0.8f, 0.7f, 1));
  EXPECT_EQ(camera.backgroundColor, ColorRGBA(0.9f, 0.8f, 0.7f, 1));
  // Apply again (as a preview would) after a change.
  lighting.far = 300;
  lighting.Apply();
  EXPECT_EQ(ShaderGlobals::getFloat("_mainFogEnd"), 300.0f);
}

TEST_F(FogMirrorTest, MirrorTwinFollowsAcrossTheGround) {
  SceneObject& parent = SceneObject::create("Stand");
  // A scaled parent tells the lossy scale from the local one: 1.5 * 2 = 3, so the twin's height
  // scale must be -3, not -1.5.
  parent.transform().setLocalScale(Vec3(1, 2, 1));
  SceneObject& source = SceneObject::createChild(parent, "Tower");
  source.transform().setPosition(Vec3(3, 4, 5));
  source.transform().setEulerAngles(Vec3(10, 20, 30));
  source.transform().setLocalScale(Vec3(2, 1.5f, 1));
  auto& mirror = source.addComponent<MirrorController>();
  engine.runFrames(2);

  Transform* twin = mirror.mirror();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->sceneObject().name, "Tower(Clone)");
  EXPECT_EQ(twin->sceneObject().getComponent<MirrorController>(), nullptr) << "the twin does not mirror again";
  EXPECT_EQ(objectsNamed("Tower(Clone)"), 1);
  EXPECT_EQ(objectsNamed("Tower(Clone)(Clone)"), 0);
  expectNear(twin->position(), Vec3(3, -4, 5));
  expectNear(twin->eulerAngles(), source.transform().eulerAngles());
  expectNear(twin->localScale(), Vec3(2, -3, 1));  // the lossy scale, height negated

  // Moved and turned between frames: the twin is in step after the next frame's pass.
  source.transform().setPosition(Vec3(-7, 0, 12));
  source.transform().setEulerAngles(Vec3(0, 200, 0));
  engine.runFrames(1);
  expectNear(twin->position(), Vec3(-7, 0, 12));
  expectNear(twin->eulerAngles(), Vec3(0, 200, 0));
  expectNear(twin->localScale(), Vec3(2, -3, 1));
}

TEST_F(FogMirrorTest, ObjectNamedCloneMakesNoTwin) {
  SceneObject& source = SceneObject::create("Rock(Clone)");
  auto& mirror = source.addComponent<MirrorController>();
  // The component is expected to be gone after the frame, so it is asked for through a Ref and the
  // plain reference is not touched again.
  Ref<MirrorController> ref = &mirror;
  // An equal count afterwards means that no twin was made and that only the component went, not
  // the rock itself.
  int before = engine.objectCount();
  engine.runFrames(1);
  EXPECT_TRUE(ref.empty()) << "it removes itself";
  EXPECT_EQ(engine.objectCount(), before);
}

}  // namespace
}  // namespace contrail::testing
