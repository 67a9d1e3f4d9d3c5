#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class TransformTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) { EXPECT_LT(glm::distance(a, b), eps) << a.x << "," << a.y << "," << a.z; }

TEST_F(TransformTest, TranslateAndRotateInOwnOrWorldAxes) {
  Transform& t = SceneObject::create("t").transform();
  t.setEulerAngles({0, 90, 0});  // forward is world +x
  t.translate({0, 0, 2});
  expectNear(t.position(), {2, 0, 0});
  t.translate({0, 0, 2}, Space::World);
  expectNear(t.position(), {2, 0, 2});

  // A pitch about the own right axis (now world -z) versus about world x.
  Transform& own = SceneObject::create("own").transform();
  own.setEulerAngles({0, 90, 0});
  own.rotate({30, 0, 0}, Space::Self);
  expectNear(own.forward(), {std::cos(glm::radians(30.0f)), -0.5f, 0});
  Transform& world = SceneObject::create("world").transform();
  world.setEulerAngles({0, 90, 0});
  world.rotate({30, 0, 0}, Space::World);
  expectNear(world.forward(), {1, 0, 0});  // turning about world x leaves a +x forward alone
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithWorldUp) {
  Transform& t = SceneObject::create("cam").transform();
  t.setPosition({0, 10, -10});
  t.lookAt({0, 0, 0});
  expectNear(t.forward(), glm::normalize(Vec3(0, -10, 10)));
  expectNear(t.right(), {1, 0, 0});
  EXPECT_GT(t.up().y, 0);
}

TEST_F(TransformTest, WorldValuesFollowTheParentChain) {
  SceneObject& root = SceneObject::create("root");
  root.transform().setLocalScale({2, 2, 2});
  root.transform().setPosition({0, 0, 100});
  SceneObject& child = SceneObject::createChild(root, "child");
  child.transform().setLocalPosition({1, 0, 0});
  expectNear(child.transform().position(), {2, 0, 100});
  expectNear(child.transform().lossyScale(), {2, 2, 2});
  root.transform().setEulerAngles({0, 180, 0});
  expectNear(child.transform().position(), {-2, 0, 100});
  // Writing the world position of a child goes through the parent's inverse.
  child.transform().setPosition({0, 4, 100});
  expectNear(child.transform().localPosition(), {0, 2, 0});
}

}  // namespace
}  // namespace contrail::testing
