#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"

namespace contrail {

Engine* Engine::current_ = nullptr;

std::size_t detail::nextModuleTypeId() {
  static std::size_t next = 0;
  return next++;
}

namespace {
enum HookList { kFrameList = 0, kLateList = 1, kPhysicsList = 2 };
SceneObject* objectAt(Handle h) { return static_cast<SceneObject*>(Object::resolve(h)); }
SceneBehaviour* behaviourAt(Handle h) { return static_cast<SceneBehaviour*>(Object::resolve(h)); }
}  // namespace

Engine::Engine() { current_ = this; }

Engine::~Engine() {
  // Every object goes, kept ones included, while the engine and its scheduler still exist.
  for (int pass = 0; pass < 4; ++pass) {
    bool any = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      SceneObject* o = objectAt(objects_[i]);
      if (o && !o->transform().parent()) {
        destroyTree(*o);
        any = true;
      }
    }
    if (!any) break;
  }
  if (current_ == this) current_ = nullptr;
}

void Engine::addModule(EngineModule& m) { modules_.push_back(&m); }
void Engine::removeModule(EngineModule& m) { std::erase(modules_, &m); }

// ---- registration --------------------------------------------------------------------------

void Engine::registerObject(SceneObject& o) {
  o.sceneToken_ = sceneToken_;
  objects_.push_back(o.handle());
}

void Engine::registerBehaviour(SceneBehaviour& b) {
  unsigned h = b.hooks();
  const unsigned bits[3] = {kHookFrame, kHookLateFrame, kHookPhysicsStep};
  for (int list = 0; list < 3; ++list) {
    if (!(h & bits[list])) continue;
    b.hookSlot_[list] = static_cast<std::uint32_t>(hookLists_[list].size());
    hookLists_[list].push_back(&b);
  }
}

void Engine::unregisterBehaviour(SceneBehaviour& b) {
  for (int list = 0; list < 3; ++list) {
    std::uint32_t slot = b.hookSlot_[list];
    if (slot < hookLists_[list].size() && hookLists_[list][slot] == &b) {
      hookLists_[list][slot] = nullptr;
      ++deadEntries_;
    }
    b.hookSlot_[list] = 0xffffffffu;
  }
}

void Engine::refreshHookReady(SceneBehaviour& b) {
  b.hookReady_ = b.activeNotified_ && b.begun_ && !b.pendingDestroy_ && !b.owner_->pendingDestroy_;
}

void Engine::queueBegin(SceneBehaviour& b) {
  if (b.beginQueued_) return;
  b.beginQueued_ = true;
  beginQueue_.push_back(b.handle());
}

void Engine::deferActivation(Component& c) { deferredActivations_.push_back(c.handle()); }

Engine::ActivationBatch::ActivationBatch() {
  Engine& e = Engine::current();
  if (e.batchDepth_++ == 0) base_ = e.deferredActivations_.size();
}

Engine::ActivationBatch::~ActivationBatch() {
  Engine& e = Engine::current();
  if (--e.batchDepth_ > 0) return;
  // Hooks run here outside any batch; one that opens a batch of its own defers above `end`
  // and flushes that part itself before it returns, so this loop sees only its own entries.
  const size_t end = e.deferredActivations_.size();
  for (size_t i = base_; i < end; ++i)
    if (auto* c = static_cast<Component*>(Object::resolve(e.deferredActivations_[i]))) c->refreshActive();
  e.deferredActivations_.resize(base_);
}

// ---- the frame -----------------------------------------------------------------------------

void Engine::runBeginPass() {
  // Behaviours activated by an onBegin begin in this same pass.
  for (size_t i = 0; i < beginQueue_.size(); ++i) {
    SceneBehaviour* b = behaviourAt(beginQueue_[i]);
    if (!b) continue;
    b->beginQueued_ = false;
    if (b->begun_ || !b->activeNotified_) continue;  // re-queued when it is activated again
    if (b->pendingDestroy_ || b->sceneObject().pendingDestroy_) continue;
    b->begun_ = true;
    refreshHookReady(*b);
    b->onBegin();
  }
  beginQueue_.clear();
}

template <void (SceneBehaviour::*Hook)()>
void Engine::runHookPass(int list) {
  // Index, not iterator: a hook may add behaviours (the list grows) or destroy some (their
  // entries turn null). Those added during the pass wait for the next one.
  std::vector<SceneBehaviour*>& l = hookLists_[list];
  const size_t n = l.size();
  constexpr size_t kAhead = 8;  // behaviours live apart in memory: ask for them early
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(l[i + kAhead]);
    SceneBehaviour* b = l[i];
    if (b && b->hookReady_) (b->*Hook)();
  }
}

void Engine::runInvocations() {
  constexpr double kSlack = 1e-5;  // seconds, as for timed waits
  invocationScratch_.swap(invocations_);
  for (size_t i = 0; i < invocationScratch_.size(); ++i) {
    Invocation inv = invocationScratch_[i];
    SceneBehaviour* b = behaviourAt(inv.behaviour);
    if (!b) continue;  // its behaviour is gone, or the call was cancelled
    if (inv.frame < frame_ && time_ + kSlack >= inv.until)
      inv.thunk(*b, inv.method);
    else
      invocations_.push_back(inv);
  }
  invocationScratch_.clear();
}

void Engine::frame(float realDelta) {
  for (EngineModule* m : modules_) m->frameStart();

  // 1. time
  ++frame_;
  if (!(realDelta >= 0)) realDelta = 0;  // a NaN or negative clock reading moves nothing
  unscaledDelta_ = realDelta;
  deltaTime_ = std::min(realDelta, kMaxDelta) * timeScale;
  time_ += deltaTime_;
  realTime_ += realDelta;
  scheduler_.frameNumber_ = frame_;
  scheduler_.time_ = time_;
  scheduler_.realTime_ = realTime_;

  // Behaviours made between frames (a scene build, a test) begin before anything else runs.
  runBeginPass();

  // 2. physics, at the fixed step
  accumulator_ += deltaTime_;
  while (accumulator_ + 1e-7 >= kFixedStep) {
    accumulator_ -= kFixedStep;
    inPhysicsStep_ = true;
    runHookPass<&SceneBehaviour::onPhysicsStep>(kPhysicsList);
    scheduler_.resumePhysicsWaiters();
    for (EngineModule* m : modules_) m->physicsStep(kFixedStep);
    inPhysicsStep_ = false;
  }

  // 3. pointer
  for (EngineModule* m : modules_) m->pointerPass();

  // 4. begin, 5. frame
  runBeginPass();
  runHookPass<&SceneBehaviour::onFrame>(kFrameList);

  // 6. routines and delayed calls
  runBeginPass();
  scheduler_.resumeFrameWaiters(frame_, time_, realTime_);
  runInvocations();

  // 7. late frame
  runBeginPass();
  runHookPass<&SceneBehaviour::onLateFrame>(kLateList);

  // 8. render
  for (EngineModule* m : modules_) m->render();

  // 9. end of frame
  scheduler_.resumeEndOfFrameWaiters();

  // 10. destroys, then a scene load
  flushDestroys();
  if (pendingScene_ >= 0) {
    int next = pendingScene_;
    pendingScene_ = -1;
    loadSceneNow(next);
  }
  compactLists();
}

void Engine::runFrames(int n, float dt) {
  for (int i = 0; i < n && !quitRequested_; ++i) frame(dt);
}

void Engine::runSeconds(float seconds, float dt) {
  double end = time_ + seconds - 1e-6;
  while (time_ < end && !quitRequested_) frame(dt);
}

// ---- destruction ---------------------------------------------------------------------------

void Engine::destroy(SceneObject& o) {
  if (o.pendingDestroy_) return;
  // Hooks stop reaching the object and everything under it at once.
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    s->pendingDestroy_ = true;
    for (const auto& c : s->components_)
      if (auto* b = dynamic_cast<SceneBehaviour*>(c.get())) refreshHookReady(*b);
    for (Transform* c : s->transform().children()) stack.push_back(&c->sceneObject());
  }
  pendingDestroyObjects_.push_back(o.handle());
}

void Engine::destroy(Component& c) {
  if (c.pendingDestroy_) return;
  c.pendingDestroy_ = true;
  if (auto* b = dynamic_cast<SceneBehaviour*>(&c)) refreshHookReady(*b);
  pendingDestroyComponents_.push_back(c.handle());
}

void Engine::destroyNow(SceneObject& o) { destroyTree(o); }

void Engine::destroyTree(SceneObject& o) {
  // Deactivate first, so active behaviours get onDeactivated and routines stop.
  if (o.activeInHierarchy_) {
    o.activeSelf_ = false;
    Transform* p = o.transform().parent();
    o.propagateActive(p ? p->sceneObject().activeInHierarchy_ : true);
  }
  o.transform().setParent(nullptr, false);
  while (o.transform().childCount() > 0) destroyTree(o.transform().child(o.transform().childCount() - 1)->sceneObject());
  ++deadEntries_;  // its handle in objects_; its behaviours counted their hook slots
  delete &o;
}

void Engine::flushDestroys() {
  for (size_t i = 0; i < pendingDestroyComponents_.size(); ++i) {
    auto* c = static_cast<Component*>(Object::resolve(pendingDestroyComponents_[i]));
    if (!c) continue;
    SceneObject& o = *c->owner_;
    if (auto* b = dynamic_cast<SceneBehaviour*>(c); b && b->activeNotified_) {
      b->activeNotified_ = false;
      refreshHookReady(*b);
      b->onDeactivated();
    }
    auto& list = o.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
      std::unique_ptr<Component> doomed = std::move(*it);
      list.erase(it);
    }
  }
  pendingDestroyComponents_.clear();
  for (size_t i = 0; i < pendingDestroyObjects_.size(); ++i)
    if (SceneObject* o = objectAt(pendingDestroyObjects_[i])) destroyTree(*o);
  pendingDestroyObjects_.clear();
}

void Engine::compactLists() {
  if (deadEntries_ < 256) return;
  auto dead = [](Handle h) { return Object::resolve(h) == nullptr; };
  std::erase_if(objects_, dead);
  for (int list = 0; list < 3; ++list) {
    std::erase(hookLists_[list], nullptr);
    for (size_t i = 0; i < hookLists_[list].size(); ++i)
      hookLists_[list][i]->hookSlot_[list] = static_cast<std::uint32_t>(i);
  }
  deadEntries_ = 0;
}

int Engine::objectCount() const {
  int n = 0;
  for (Handle h : objects_) n += Object::resolve(h) != nullptr;
  return n;
}

SceneObject* Engine::find(std::string_view name) const {
  for (Handle h : objects_) {
    SceneObject* o = objectAt(h);
    if (o && o->activeInHierarchy() && !o->pendingDestroy_ && o->name == name) return o;
  }
  return nullptr;
}

// ---- scenes --------------------------------------------------------------------------------

void Engine::addScene(std::string name, SceneBuilder build) { scenes_.push_back({std::move(name), std::move(build)}); }

int Engine::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string Engine::currentSceneName() const {
  return currentScene_ >= 0 ? scenes_[static_cast<size_t>(currentScene_)].name : std::string();
}

void Engine::loadScene(std::string_view name) {
  int i = sceneIndex(name);
  if (i < 0) {
    Log::error("Scene \"" + std::string(name) + "\" is not in the build list; add it with addScene.");
    return;
  }
  pendingScene_ = i;
}

void Engine::loadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::error("Scene index " + std::to_string(index) + " is not in the build list (" +
               std::to_string(sceneCount()) + " scenes).");
    return;
  }
  pendingScene_ = index;
}

void Engine::dontDestroyOnLoad(SceneObject& object) {
  SceneObject* root = &object.transform().root().sceneObject();
  if (root != &object) Log::warning("dontDestroyOnLoad works on root objects; \"" + object.name + "\" keeps its root.");
  root->sceneToken_ = kKeptSceneToken;
}

void Engine::unloadCurrentScene() {
  // Hooks that run while the scene goes may make objects in it; sweep until none are left.
  for (int pass = 0; pass < 4; ++pass) {
    bool any = false;
    for (size_t i = 0; i < objects_.size(); ++i) {
      SceneObject* o = objectAt(objects_[i]);
      if (o && o->sceneToken_ == sceneToken_ && !o->transform().parent()) {
        destroyTree(*o);
        any = true;
      }
    }
    if (!any) break;
  }
}

void Engine::loadSceneNow(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::error("Scene index " + std::to_string(index) + " is not in the build list.");
    return;
  }
  unloadCurrentScene();
  for (EngineModule* m : modules_) m->sceneUnloaded();
  ++sceneToken_;
  currentScene_ = index;
  ActivationBatch batch;
  scenes_[static_cast<size_t>(index)].build();
}

}  // namespace contrail
