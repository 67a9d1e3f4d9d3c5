/*
 * Checks scene object lifetime and hierarchy: when references go empty, what instantiate copies,
 * which objects lookups return and in what order activation hooks run. The fixture gives each test
 * an empty scene, and tests advance the engine by hand with engine.frame, so deferred work happens
 * at a known point. Hook order is read from a Journal, which must exist before the hooks under
 * test run, because Probe writes only to the currently active one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineTest.h"
#include "platform/core/Probe.h"
#include "platform/core/SceneObject.h"

namespace contrail::testing {
namespace {

class ObjectTest : public EngineTest {
 protected:
  void SetUp() override { startEmptyScene(); }
};

TEST_F(ObjectTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
  SceneObject& o = SceneObject::create("doomed");
  auto& p = o.addComponent<Probe>();
  Ref<SceneObject> obj = &o;
  Ref<Probe> beh = &p;
  Ref<Transform> tr = &o.transform();
  // Built from another Ref rather than from the object, and typed as the base class; it still has
  // to go empty together with the others.
  Ref<SceneBehaviour> base = beh;

  engine.destroy(o);  // deferred: still there until the end of the frame
  EXPECT_TRUE(obj);
  engine.frame(0.02f);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(beh);
  EXPECT_FALSE(tr);
  EXPECT_FALSE(base);
  EXPECT_EQ(obj.get(), nullptr);

  // A new object in the freed slot is not reached through the stale ref.
  SceneObject& fresh = SceneObject::create("fresh");
  EXPECT_FALSE(obj);
  EXPECT_NE(obj.get(), &fresh);
}

TEST_F(ObjectTest, DestroyNowAndComponentDestroy) {
  SceneObject& parent = SceneObject::create("parent");
  SceneObject& child = SceneObject::createChild(parent, "child");
  Ref<SceneObject> childRef = &child;
  auto& p = parent.addComponent<Probe>();
  Ref<Probe> probe = &p;
  // Destroying a component is deferred too, so the Ref is checked only after the frame, while
  // getComponent must stop returning it straight away.
  engine.destroy(p);
  EXPECT_EQ(parent.getComponent<Probe>(), nullptr);  // reads as gone at once
  engine.frame(0.02f);
  EXPECT_FALSE(probe);
  EXPECT_TRUE(childRef);
  engine.destroyNow(parent);
  EXPECT_FALSE(childRef);  // children go with their parent
}

// Has a field for each case a copy must tell apart: plain values, references into the copied
// hierarchy and references that leave it.
class Linker : public SceneBehaviour {
 public:
  float speed = 3;
  std::string label = "x";
  Ref<SceneObject> inside;         // a child of the same hierarchy
  Ref<Linker> insideBehaviour;     // a behaviour in the same hierarchy
  Ref<Transform> ownTransform;
  Ref<SceneObject> outside;        // an object elsewhere
  // Mixes inner and outer targets, so the choice to remap has to be made per element, not for the
  // list as a whole.
  std::vector<Ref<SceneObject>> list;
};

TEST_F(ObjectTest, CopyTakesTheHierarchyFieldsAndRemapsInnerRefs) {
  SceneObject& other = SceneObject::create("elsewhere");
  SceneObject& src = SceneObject::create("Chunk");
  src.tag = "Ground";
  src.layer = 8;
  src.transform().setPosition({1, 2, 3});
  SceneObject& a = SceneObject::createChild(src, "A");
  SceneObject& b = SceneObject::createChild(a, "B");
  b.transform().setLocalPosition({0, 5, 0});
  b.setActive(false);
  auto& l = src.addComponent<Linker>();
  // A second Linker on the inner object gives insideBehaviour a target other than the component
  // that holds it.
  auto& bl = b.addComponent<Linker>();
  l.speed = 7;
  l.label = "chunk";
  l.inside = &b;
  l.insideBehaviour = &bl;
  l.ownTransform = &src.transform();
  l.outside = &other;
  l.list = {&a, &other};

  SceneObject& copy = instantiate(src);
  EXPECT_EQ(copy.name, "Chunk(Clone)");
  EXPECT_EQ(copy.tag, "Ground");
  EXPECT_EQ(copy.layer, 8);
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
  ASSERT_EQ(copy.transform().childCount(), 1);
  SceneObject& ca = copy.transform().child(0)->sceneObject();
  SceneObject& cb = ca.transform().child(0)->sceneObject();
  EXPECT_EQ(ca.name, "A");  // only the root is renamed
  EXPECT_FALSE(cb.activeSelf());
  // The root copy sits at (1, 2, 3), A adds no offset and B adds (0, 5, 0), so B ends up at (1, 2
  // + 5, 3).
  EXPECT_EQ(cb.transform().position(), Vec3(1, 7, 3));

  auto* cl = copy.getComponent<Linker>();
  ASSERT_NE(cl, nullptr);
  EXPECT_NE(cl, &l);
  EXPECT_EQ(cl->speed, 7);
  EXPECT_EQ(cl->label, "chunk");
  // A reference into the source tree must land on its counterpart in the copy, while outside keeps
  // its original target.
  EXPECT_EQ(cl->inside.get(), &cb);
  EXPECT_EQ(cl->insideBehaviour.get(), cb.getComponent<Linker>());
  EXPECT_EQ(cl->ownTransform.get(), &copy.transform());
  EXPECT_EQ(cl->outside.get(), &other);
  ASSERT_EQ(cl->list.size(), 2u);
  EXPECT_EQ(cl->list[0].get(), &ca);
  EXPECT_EQ(cl->list[1].get(), &other);
  // The source is untouched.
  EXPECT_EQ(l.inside.get(), &b);
}

TEST_F(ObjectTest, CopyTakesTheSourcesActiveStateAndRunsNoHooksOfATemplate) {
  Journal j;
  SceneObject& tmpl = SceneObject::createTemplate("Enemy");
  tmpl.addComponent<Probe>();
  engine.frame(0.02f);
  EXPECT_TRUE(j.entries.empty());  // a template never runs hooks
  EXPECT_FALSE(tmpl.activeInHierarchy());
  EXPECT_EQ(engine.find("Enemy"), nullptr);

  // No frame passes before the check, so the hook has to run within instantiate. The entry already
  // carries the (Clone) name, so the rename must come before the hook.
  SceneObject& live = instantiate(tmpl);
  EXPECT_TRUE(live.activeInHierarchy());
  EXPECT_EQ(j.entries, (std::vector<std::string>{"Enemy(Clone):activated"}));

  SceneObject& sleeping = SceneObject::create("Sleeping");
  sleeping.setActive(false);
  SceneObject& copy = instantiate(sleeping);
  EXPECT_FALSE(copy.activeSelf());
}

TEST_F(ObjectTest, ActivationHooksOfACopySeeItsFinalPlacement) {
  // Records the position at the moment of activation. The start value of -1 differs from the
  // expected position, so a hook that never ran fails the check.
  struct WhereAmI : SceneBehaviour {
    Vec3 seen{-1};
    void onActivated() override { seen = transform().position(); }
  };
  SceneObject& tmpl = SceneObject::createTemplate("T");
  tmpl.addComponent<WhereAmI>();
  SceneObject& c = instantiate(tmpl, Vec3(5, 6, 7), Quat(1, 0, 0, 0));
  EXPECT_EQ(c.getComponent<WhereAmI>()->seen, Vec3(5, 6, 7));
}

TEST_F(ObjectTest, FindSeesOnlyActiveObjects) {
  SceneObject& a = SceneObject::create("Target");
  // Two objects share the name, so the lookup has to choose by active state.
  a.setActive(false);
  SceneObject& b = SceneObject::create("Target");
  b.addComponent<Probe>();
  EXPECT_EQ(engine.find("Target"), &b);
  EXPECT_EQ(engine.findObjectOfType<Probe>(), b.getComponent<Probe>());
  b.setActive(false);
  EXPECT_EQ(engine.find("Target"), nullptr);
  EXPECT_EQ(engine.findObjectOfType<Probe>(), nullptr);
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPlacement) {
  SceneObject& p = SceneObject::create("p");
  p.transform().setPosition({10, 0, 0});
  p.transform().setEulerAngles({0, 90, 0});
  SceneObject& c = SceneObject::create("c");
  c.transform().setPosition({10, 0, 5});
  c.transform().setParent(&p.transform());
  EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(10, 0, 5)), 0, 1e-4);
  // The child lies 5 along world +z from the parent. With the parent turned 90 degrees about y,
  // the parent's right axis is world -z, so the local offset is (-5, 0, 0).
  EXPECT_NEAR(glm::distance(c.transform().localPosition(), Vec3(-5, 0, 0)), 0, 1e-4);
  p.transform().translate({0, 0, 1});  // own forward is world +x
  EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(11, 0, 5)), 0, 1e-4);
  EXPECT_EQ(p.transform().find("c"), &c.transform());
}


// A behaviour whose activation hooks reshape the hierarchy around it.
class Reshaper : public SceneBehaviour {
 public:
  // Either may stay empty. The lambdas set by the tests capture locals by reference, so they must
  // not be called once those are out of scope.
  std::function<void()> onOff, onOn;
  void onDeactivated() override {
    if (onOff) onOff();
  }
  void onActivated() override {
    if (onOn) onOn();
  }
};

TEST_F(ObjectTest, ActivationReachesEverySiblingWhenAHookDestroysOrMovesAChild) {
  // b's hook takes away a, which the walk has passed already: c must still be reached.
  for (bool destroyIt : {true, false}) {
    SCOPED_TRACE(destroyIt ? "destroyNow" : "re-parent");
    Journal journal;
    SceneObject& root = SceneObject::create("root");
    SceneObject& a = SceneObject::createChild(root, "a");
    SceneObject& b = SceneObject::createChild(root, "b");
    SceneObject& c = SceneObject::createChild(root, "c");
    SceneObject& elsewhere = SceneObject::create("elsewhere");
    for (SceneObject* o : {&a, &c}) o->addComponent<Probe>();
    auto& r = b.addComponent<Reshaper>();
    r.onOff = [&] {
      if (destroyIt)
        engine.destroyNow(a);
      else
        a.transform().setParent(&elsewhere.transform(), false);
    };
    // The children are a, b, c at 0, 1, 2. Once b's hook has taken a away, c sits at 1, so a walk
    // that simply went on to index 2 would miss it.
    root.setActive(false);
    EXPECT_EQ(journal.count("a:deactivated"), 1);
    EXPECT_EQ(journal.count("c:deactivated"), 1);
    EXPECT_FALSE(c.activeInHierarchy());
    // In the re-parent pass a now hangs under elsewhere, so both trees must go before the next
    // pass reuses the names.
    engine.destroyNow(root);
    engine.destroyNow(elsewhere);
  }
}

TEST_F(ObjectTest, ACopyMadeInsideAHeldBackActivationHookKeepsTheOuterBatchInOrder) {
  // Both objects of an outer batch get onActivated once, in order, after the batch; a copy made
  // by the first one's hook is activated inside that hook, before the second's.
  Journal journal;
  SceneObject& templ = SceneObject::createTemplate("spawned");
  templ.addComponent<Probe>();
  {
    // Activation hooks are held back while this object lives and are delivered when the scope
    // closes, hence the journal checks on both sides of the brace.
    Engine::ActivationBatch batch;
    auto& first = SceneObject::create("first").addComponent<Reshaper>();
    first.onOn = [&] {
      journal.add("first:activated");
      // Runs while the batch is being delivered. The copy's entry must fall between the two
      // entries around this call, not queue up behind second.
      instantiate(templ);
      journal.add("first:copied");
    };
    SceneObject::create("second").addComponent<Probe>();
    EXPECT_TRUE(journal.entries.empty());
  }
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"first:activated", "spawned(Clone):activated", "first:copied", "second:activated"}));
}

TEST_F(ObjectTest, LookupsSkipObjectsMarkedForDestruction) {
  SceneObject& doomed = SceneObject::create("twin");
  doomed.addComponent<Probe>();
  SceneObject& kept = SceneObject::create("twin");
  auto& keptProbe = kept.addComponent<Probe>();
  // No frame follows, so doomed still exists during both lookups and must be skipped because of
  // its mark.
  engine.destroy(doomed);
  EXPECT_EQ(engine.findObjectOfType<Probe>(), &keptProbe);
  EXPECT_EQ(engine.find("twin"), &kept);
}

}  // namespace
}  // namespace contrail::testing
