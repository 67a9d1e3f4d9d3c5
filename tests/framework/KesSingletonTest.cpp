/*
 * Checks how KesSingleton finds, creates and drops its instance, and how the related helpers
 * behave. Instance() hands back the live instance if there is one, otherwise searches for a placed
 * active one, and creates and logs a new object as the last resort. Unless SetDontDestroyOnLoad()
 * is called, the instance goes with its scene. KesSingletonObject settles duplicates instead: a
 * later copy destroys its own object and the first stays.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "framework/KesSceneBehaviour.h"
#include "framework/KesSceneObjectExtension.h"
#include "framework/KesSingleton.h"
#include "framework/KesSingletonObject.h"

namespace contrail::testing {
namespace {

class Registry : public KesSingleton<Registry> {
 public:
  int value = 0;
};
class OtherRegistry : public KesSingleton<OtherRegistry> {};

class KesSingletonTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

TEST_F(KesSingletonTest, FindsAPlacedActiveInstanceWithoutLogging) {
  // Created first, so a search that ignored the active state could return it instead of the placed
  // one.
  SceneObject& inactive = SceneObject::create("off");
  inactive.setActive(false);
  inactive.addComponent<Registry>();
  auto& placed = SceneObject::create("placed").addComponent<Registry>();
  placed.value = 5;
  EXPECT_EQ(&Registry::Instance(), &placed);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(KesSingletonTest, CreatesOneInstanceNamedAfterTheTypeAndLogsOnce) {
  Registry& a = Registry::Instance();
  Registry& b = Registry::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.sceneObject().name, "Registry");
  EXPECT_EQ(log.count(LogLevel::Info, "Creating new instance of Registry"), 1);
  EXPECT_EQ(a.value, 0);  // constructor defaults only
  // Each closed type keeps its own instance.
  EXPECT_EQ(OtherRegistry::Instance().sceneObject().name, "OtherRegistry");
}

TEST_F(KesSingletonTest, SearchesAgainAfterItsObjectIsDestroyed) {
  Registry& first = Registry::Instance();
  engine.destroyNow(first.sceneObject());
  auto& placed = SceneObject::create("replacement").addComponent<Registry>();
  EXPECT_EQ(&Registry::Instance(), &placed);
  // Still 1: the log line came from the first instance, and the replacement was found rather than
  // created.
  EXPECT_EQ(log.count("Creating new instance of Registry"), 1);
}

TEST_F(KesSingletonTest, BelongsToItsSceneUnlessKept) {
  engine.addScene("Next", [] {});
  Ref<Registry> r = &Registry::Instance();
  engine.loadScene("Next");
  engine.frame(0.02f);
  EXPECT_FALSE(r);

  // The load removed the earlier instance, so this call makes a new one and marks it to outlive
  // the next load.
  Registry::Instance().SetDontDestroyOnLoad();
  r = &Registry::Instance();
  engine.loadScene("Next");
  engine.frame(0.02f);
  EXPECT_TRUE(r);
}

TEST_F(KesSingletonTest, SingletonObjectKeepsTheFirstCopyAcrossScenes) {
  // Instance is static and outlives a test, so it is cleared here and again at the end.
  KesSingletonObject::Instance.reset();
  engine.addScene("WithOne", [] { SceneObject::create("Keeper").addComponent<KesSingletonObject>(); });
  engine.loadScene("WithOne");
  engine.frame(0.02f);
  engine.frame(0.02f);  // the first copy begins: kept
  Ref<KesSingletonObject> first = KesSingletonObject::Instance;
  ASSERT_TRUE(first);
  engine.loadScene("WithOne");
  engine.frame(0.02f);
  engine.frame(0.02f);  // the second copy begins and destroys its object
  engine.frame(0.02f);
  int keepers = 0;
  engine.forEachObject([&](SceneObject& o) { keepers += o.name == "Keeper"; });
  EXPECT_EQ(keepers, 1);
  EXPECT_EQ(KesSingletonObject::Instance.get(), first.get());
  KesSingletonObject::Instance.reset();
}

TEST_F(KesSingletonTest, GetOrAddComponentAttachesOnlyOnce) {
  SceneObject& o = SceneObject::create("enemy");
  Registry& a = KesSceneObjectExtension::GetOrAddComponent<Registry>(o);
  Registry& b = KesSceneObjectExtension::GetOrAddComponent<Registry>(o);
  EXPECT_EQ(&a, &b);
  // components() lists the Registry alone; the object's transform is not counted.
  EXPECT_EQ(o.components().size(), 1u);
}

TEST_F(KesSingletonTest, CachedTransformSurvivesCopyingAsTheCopysOwn) {
  struct Mover : KesSceneBehaviour {};
  SceneObject& o = SceneObject::create("m");
  auto& m = o.addComponent<Mover>();
  // Read before the copy is made, so that a pointer remembered by m would show up in the copy if
  // it were carried over.
  EXPECT_EQ(&m.ctransform(), &o.transform());
  EXPECT_EQ(&m.h_sceneObject(), &o);
  SceneObject& c = instantiate(o);
  EXPECT_EQ(&c.getComponent<Mover>()->ctransform(), &c.transform());
}

}  // namespace
}  // namespace contrail::testing
