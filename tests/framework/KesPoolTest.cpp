/*
 * Exercises the object pools from registration to scene change, using two small pooled behaviours.
 * A template is registered under an identifier and switched off; GetFromPool then hands out an
 * idle copy or makes a new one, still inactive, and the taker calls Activate(). DeactivateToPool()
 * puts the object back at the end of its pool's queue, from which the oldest is taken first. The
 * manager belongs to its scene, so the tests reach it through Instance() rather than keep a
 * reference. Copies are told apart by address, object counts and the list of activation hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTest.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolDataManager.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"

namespace contrail::testing {
namespace {

// Which objects got onActivated, in order (shared by a template and its copies).
std::vector<const SceneBehaviour*> g_activated;

// Counts two different things: calls of Activate() and Deactivate(), and the engine's
// onActivated() hook. The hook is looked up by address in a list outside the object, so a template
// that was active when placed does not add to its copies' counts.
class Pooled : public KesPoolDecentralized {
 public:
  int activateCalls = 0, deactivateCalls = 0;
  int activatedHooks() const { return static_cast<int>(std::count(g_activated.begin(), g_activated.end(), this)); }
  void Activate() override {
    KesPoolDecentralized::Activate();
    ++activateCalls;
  }
  void Deactivate() override {
    ++deactivateCalls;
    KesPoolDecentralized::Deactivate();
  }
  void onActivated() override { g_activated.push_back(this); }
};

class KesPoolTest : public EngineTest {
 protected:
  void SetUp() override {
    startEmptyScene();
    // The list outlives the fixture. Left uncleared, an old entry could match a new object that
    // got the same address.
    g_activated.clear();
  }

  // A template as the game scene places one: named after its identifier, with a child model.
  SceneObject& placeTemplate(std::string_view id) {
    SceneObject& o = SceneObject::create(std::string(id));
    o.addComponent<Pooled>();
    SceneObject::createChild(o, "model");
    return o;
  }
  KesPoolManager& pools() { return KesPoolManager::Instance(); }
  Pooled* take(std::string_view id) { return static_cast<Pooled*>(pools().GetFromPool(id)); }
};

TEST_F(KesPoolTest, RegisteringDeactivatesTheTemplateAndMakesNothingAhead) {
  SceneObject& t = placeTemplate(KesPoolConstants::Big_Bang);
  // Creates the manager first, so that its own object is not taken for a pooled copy in the count
  // below.
  pools();
  int objectsBefore = engine.objectCount();
  pools().RegisterPool(t.name, t, 20);
  EXPECT_FALSE(t.activeSelf());
  EXPECT_EQ(engine.objectCount(), objectsBefore);
  EXPECT_EQ(pools().findPool("Big Bang")->idleCount(), 0);
}

TEST_F(KesPoolTest, TheFirstTakeIsAnInactiveCopyNamedAfterTheTemplate) {
  SceneObject& t = placeTemplate(KesPoolConstants::Big_Bang);
  t.transform().setPosition({3, 4, 5});
  SceneObject& parent = SceneObject::create("parent");
  // The parent is there to show that a copy comes out at the top level, not beside its template.
  t.transform().setParent(&parent.transform());
  pools().RegisterPool(t.name, t);

  Pooled* o = take(KesPoolConstants::Big_Bang);
  ASSERT_NE(o, nullptr);
  EXPECT_NE(&o->sceneObject(), &t);
  EXPECT_EQ(o->sceneObject().name, "Big Bang(Clone)");
  EXPECT_EQ(o->poolID, "Big Bang");
  EXPECT_EQ(o->transform().parent(), nullptr);
  EXPECT_EQ(o->transform().childCount(), 1);
  EXPECT_FALSE(o->sceneObject().activeInHierarchy());
  EXPECT_EQ(o->activatedHooks(), 0);
  engine.frame(0.02f);
  EXPECT_FALSE(o->sceneObject().activeInHierarchy());  // nothing activates it but Activate()

  o->Activate();
  EXPECT_TRUE(o->sceneObject().activeInHierarchy());
  EXPECT_EQ(o->activatedHooks(), 1);
}

TEST_F(KesPoolTest, ReturnedObjectsAreReusedOldestFirst) {
  SceneObject& t = placeTemplate(KesPoolConstants::Bullet_1);
  pools().RegisterPool(t.name, t);
  Pooled* a = take("Bullet_1");
  Pooled* b = take("Bullet_1");
  ASSERT_NE(a, b);
  a->Activate();
  b->Activate();
  a->DeactivateToPool();
  b->DeactivateToPool();
  EXPECT_FALSE(a->sceneObject().activeSelf());
  EXPECT_EQ(a->deactivateCalls, 1);  // the override ran through the virtual slot
  int objects = engine.objectCount();

  EXPECT_EQ(take("Bullet_1"), a);
  EXPECT_EQ(take("Bullet_1"), b);
  EXPECT_FALSE(a->sceneObject().activeSelf());  // handed out unchanged: still inactive
  EXPECT_EQ(engine.objectCount(), objects);
  Pooled* c = take("Bullet_1");  // the queue is empty again: a new copy
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);

  // The ring keeps its order while it grows past its first size.
  std::vector<Pooled*> many;
  // a, b and c are all still out, so these takes make 20 new copies.
  for (int i = 0; i < 20; ++i) many.push_back(take("Bullet_1"));
  for (Pooled* p : many) p->DeactivateToPool();
  for (Pooled* p : many) EXPECT_EQ(take("Bullet_1"), p);
}

TEST_F(KesPoolTest, TheDataManagerRegistersEachTemplateUnderItsNameWhenItBegins) {
  SceneObject& holder = SceneObject::create("pools");
  auto& data = holder.addComponent<KesPoolDataManager>();
  const std::string_view ids[] = {KesPoolConstants::Bullet_1,  KesPoolConstants::Big_Bang,
                                  KesPoolConstants::ExplosionSound, KesPoolConstants::DamageSound,
                                  KesPoolConstants::EnemyPlane, KesPoolConstants::AntiAirAlienMissile,
                                  KesPoolConstants::Spike,     KesPoolConstants::WeaponRefill};
  for (std::string_view id : ids) {
    SceneObject& t = SceneObject::createTemplate(std::string(id));
    // Entries are added before the first frame, since the data manager registers them when it
    // begins.
    data.registerThem.push_back(&t.addComponent<Pooled>());
  }
  data.registerThem.push_back(nullptr);
  EXPECT_EQ(pools().findPool("Spike"), nullptr);
  engine.frame(0.02f);
  EXPECT_EQ(log.count(LogLevel::Warning, "KesPoolDataManager: an entry of registerThem is empty; it is skipped."), 1);
  for (std::string_view id : ids) {
    SCOPED_TRACE(std::string(id));
    Pooled* o = take(id);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->sceneObject().name, std::string(id) + "(Clone)");
    EXPECT_EQ(o->poolID, id);
    EXPECT_FALSE(o->sceneObject().activeInHierarchy());
  }
}

TEST_F(KesPoolTest, MisuseIsReportedAndSurvived) {
  SceneObject& t = placeTemplate(KesPoolConstants::Spike);
  SceneObject& other = placeTemplate("other");
  pools().RegisterPool("Spike", t);
  pools().RegisterPool("Spike", other);  // the first template stays
  EXPECT_EQ(log.count(LogLevel::Warning, "KesPoolManager: pool \"Spike\" is registered already; the first template stays."), 1);
  // The name shows which template was copied: the rejected one would give "other(Clone)".
  EXPECT_EQ(take("Spike")->sceneObject().name, "Spike(Clone)");

  EXPECT_EQ(take("Nope"), nullptr);
  EXPECT_TRUE(log.contains("no pool \"Nope\""));

  // Returning an object twice must not hand it to two takers.
  Pooled* a = take("Spike");
  // The second return is ignored, so the pool holds one entry; otherwise both takes below would
  // yield a.
  a->DeactivateToPool();
  a->DeactivateToPool();
  EXPECT_EQ(pools().findPool("Spike")->idleCount(), 1);
  EXPECT_EQ(take("Spike"), a);
  EXPECT_NE(take("Spike"), a);

  // An idle object destroyed behind the pool's back is skipped.
  Pooled* b = take("Spike");
  b->DeactivateToPool();
  // Destroyed at once, so the next take meets a dead entry at the head of the queue and has to go
  // on to a new copy.
  destroyNow(b->sceneObject());
  Pooled* c = take("Spike");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sceneObject().name, "Spike(Clone)");
}

TEST_F(KesPoolTest, ACopyOfATemplateActivatedAgainIsStillHandedOutInactive) {
  SceneObject& t = placeTemplate(KesPoolConstants::WeaponRefill);
  pools().RegisterPool(t.name, t);
  // Registration switched the template off; this switches it on again, so a plain copy would come
  // out active and run onActivated().
  t.setActive(true);
  Pooled* o = take("WeaponRefill");
  EXPECT_FALSE(o->sceneObject().activeSelf());
  EXPECT_EQ(o->activatedHooks(), 0);
}

TEST_F(KesPoolTest, PoolsDieWithTheirScene) {
  SceneObject& t = placeTemplate(KesPoolConstants::Bullet_1);
  pools().RegisterPool(t.name, t);
  Pooled* a = take("Bullet_1");
  // A Ref becomes false when its object is destroyed, whereas the plain pointer a must not be
  // touched after the load.
  Ref<Pooled> kept(a);
  engine.addScene("Next", [] {});
  engine.loadSceneNow(engine.sceneIndex("Next"));
  EXPECT_FALSE(kept);
  EXPECT_EQ(pools().findPool("Bullet_1"), nullptr);  // a new manager for the new scene
}


TEST_F(KesPoolTest, ATakeSurvivesACopyThatLostItsPooledBehaviour) {
  SceneObject& t = placeTemplate(KesPoolConstants::Big_Bang);
  pools().RegisterPool(KesPoolConstants::Big_Bang, t);
  engine.destroy(*t.getComponent<Pooled>());  // copies made now go without it
  EXPECT_EQ(take(KesPoolConstants::Big_Bang), nullptr);
  EXPECT_TRUE(log.contains("lost its pooled behaviour"));
  // The failed take leaves a copy without the behaviour to be destroyed, and the frame lets that
  // happen before the search.
  engine.frame(0.02f);
  EXPECT_EQ(engine.find("Big Bang(Clone)"), nullptr);
}


// A pooled object as the spawners' ones live: a routine waits on channel 2 in steps, then the
// object goes back by itself.
class Timed : public KesPoolDecentralized {
 public:
  // endings rises only if a routine runs to its end, so a dropped routine leaves it behind lives.
  int lives = 0, endings = 0;
  void Activate() override {
    KesPoolDecentralized::Activate();
    ++lives;
    startRoutine(Life());
  }
  // A routine awaited by Life(), so the object waits inside two nested routines and both must go
  // when it is sent back.
  Routine Step() { co_await KesChannelWait(ORV_Time::Other, 0.5f); }
  Routine Life() {
    co_await Step();
    co_await Step();
    ++endings;
    DeactivateToPool();
  }
};

TEST_F(KesPoolTest, AnObjectSentBackMidWaitNeverRunsOnAndServesTheNextTakeWhole) {
  prepareChannels();
  SceneObject& t = SceneObject::create("Spike");
  t.addComponent<Timed>();
  pools().RegisterPool("Spike", t);
  auto* first = static_cast<Timed*>(pools().GetFromPool("Spike"));
  first->Activate();
  engine.runSeconds(0.7f, 1.0f / 60);  // inside the second step
  first->DeactivateToPool();           // sent back from outside while it waits
  // The first step ended at 0.5 s and the second would end at 1.0 s; this runs to 1.7 s, so a
  // surviving routine would have raised endings.
  engine.runSeconds(1.0f, 1.0f / 60);
  EXPECT_EQ(first->endings, 0);
  EXPECT_EQ(engine.scheduler().liveCount(), 0);

  auto* again = static_cast<Timed*>(pools().GetFromPool("Spike"));
  ASSERT_EQ(again, first);
  again->Activate();
  engine.runSeconds(1.2f, 1.0f / 60);
  // The one ending comes from the new routine, which had to wait its full 1 s again.
  EXPECT_EQ(again->endings, 1);
  EXPECT_FALSE(again->sceneObject().activeSelf());
  EXPECT_EQ(pools().findPool("Spike")->idleCount(), 1);

  again->Activate();  // a scene load while it waits takes it down with nothing resumed
  engine.runSeconds(0.3f, 1.0f / 60);
  engine.loadScene("Test");
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.scheduler().liveCount(), 0);
}

}  // namespace
}  // namespace contrail::testing
