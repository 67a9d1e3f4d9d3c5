// Engine: owns the scene objects, runs the frame loop, keeps time and the scene build list.
//
// One frame, in this order (Engine::frame):
//  1. time: deltaTime = real delta clamped to 1/3 s, times timeScale; time advances by it.
//  2. physics: while the accumulator holds a fixed step (0.02 s): onPhysicsStep on every active,
//     enabled behaviour; routines waiting for the physics step resume; the physics world steps
//     and sends onVolumeEntered for the pairs that began to overlap.
//  3. pointer: onPointerDown / onPointerUp / onClick on the object under the pointer.
//  4. onBegin for every active, enabled behaviour that has not begun.
//  5. onFrame on every active, enabled behaviour.
//  6. routines waiting one frame or seconds that have elapsed resume; due delayed calls run.
//  7. onLateFrame.
//  8. render.
//  9. routines waiting for the end of the frame resume.
// 10. destroys and a requested scene load take effect.
// Each pass walks the list as it stood when the pass began: an object destroyed or deactivated
// during the pass gets no further hooks in it, one made during it waits for the next pass.
// Behaviours that become active during a frame get onBegin before that frame's next hook pass.
//
// One Engine exists at a time (tests make one per test); Engine::current() reaches it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace contrail {

class SceneObject;
class SceneBehaviour;
class Component;

/// A platform service that takes part in the frame (physics, pointer, render, input...).
/// Each step is called by Engine::frame at the point its comment names.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  /// Before step 1: poll devices, latch input for the frame.
  virtual void frameStart() {}
  /// Step 2, after onPhysicsStep and the physics routines: step the world by `dt` seconds.
  virtual void physicsStep(float /*dt*/) {}
  /// Step 3.
  virtual void pointerPass() {}
  /// Step 8.
  virtual void render() {}
  /// Step 10, after the old scene's objects are gone and before the new one is built.
  virtual void sceneUnloaded() {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current() { return *current_; }
  static bool exists() { return current_ != nullptr; }

  // ---- time (seconds) -------------------------------------------------------------------
  float deltaTime() const { return inPhysicsStep_ ? kFixedStep : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float time() const { return static_cast<float>(time_); }
  double timePrecise() const { return time_; }
  float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
  float fixedDeltaTime() const { return kFixedStep; }
  std::int64_t frameCount() const { return frame_; }
  /// The engine's global time scale; the game never changes it.
  float timeScale = 1.0f;
  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxDelta = 1.0f / 3.0f;

  // ---- running ---------------------------------------------------------------------------
  /// Runs one frame whose real duration was `realDelta` seconds.
  void frame(float realDelta);
  /// Headless runner: `n` frames of `dt` seconds each; stops early on quit().
  void runFrames(int n, float dt = 1.0f / 60.0f);
  /// Headless runner: frames of `dt` until `seconds` of engine time have passed.
  void runSeconds(float seconds, float dt = 1.0f / 60.0f);
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  void addModule(EngineModule& m);
  void removeModule(EngineModule& m);
  /// The engine's own module of type T, made (and added) on first use; it lives as long as
  /// the engine and outlives every object. A lookup is an index into a table.
  template <class T>
  T& module();
  template <class T>
  T* findModule() const;

  // ---- scenes ----------------------------------------------------------------------------
  using SceneBuilder = std::function<void()>;
  /// Appends a scene to the build list; its builder makes the scene's objects.
  void addScene(std::string name, SceneBuilder build);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  int sceneIndex(std::string_view name) const;
  const std::string& sceneName(int index) const { return scenes_[static_cast<size_t>(index)].name; }
  /// Requests a scene change at the end of this frame. Unknown names and indexes log an error.
  void loadScene(std::string_view name);
  void loadScene(int index);
  /// Replaces the current scene at once (start-up, tests). Never call from a hook.
  void loadSceneNow(int index);
  int currentBuildIndex() const { return currentScene_; }
  std::string currentSceneName() const;
  /// Keeps `object` (a root) across scene loads.
  void dontDestroyOnLoad(SceneObject& object);
  int currentSceneToken() const { return sceneToken_; }
  static constexpr int kKeptSceneToken = -1;

  // ---- objects ---------------------------------------------------------------------------
  /// Destroys at the end of the frame; hooks stop reaching it at once.
  void destroy(SceneObject& o);
  void destroy(Component& c);
  /// Destroys at once, with its children and components.
  void destroyNow(SceneObject& o);
  /// The first active object (in creation order) with a component of type T, or null.
  template <class T>
  T* findObjectOfType() const;
  /// The first active object with this name, or null.
  SceneObject* find(std::string_view name) const;
  /// Every live object, templates included, in creation order.
  template <class F>
  void forEachObject(F&& f) const;
  int objectCount() const;

  Scheduler& scheduler() { return scheduler_; }

  /// While held, activation hooks of new components wait until the outermost one is released
  /// (scene builds and copies set every field before anything runs).
  /// A batch opened from a hook that runs while an outer batch flushes (an onActivated that
  /// copies an object) flushes only what it deferred itself; the outer one goes on afterwards.
  struct ActivationBatch {
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

   private:
    std::size_t base_ = 0;
  };

 private:
  friend class SceneObject;
  friend class SceneBehaviour;
  friend struct ActivationBatch;

  struct Invocation {
    Handle behaviour;
    void (*thunk)(SceneBehaviour&, const unsigned char*);
    unsigned char method[16];
    double until;
    std::int64_t frame;
  };
  struct SceneDef {
    std::string name;
    SceneBuilder build;
  };

  void registerObject(SceneObject& o);
  void registerBehaviour(SceneBehaviour& b);
  void unregisterBehaviour(SceneBehaviour& b);
  static void refreshHookReady(SceneBehaviour& b);
  void queueBegin(SceneBehaviour& b);
  void deferActivation(Component& c);
  void runBeginPass();
  template <void (SceneBehaviour::*Hook)()>
  void runHookPass(int list);
  void runInvocations();
  void flushDestroys();
  void destroyTree(SceneObject& o);
  void compactLists();
  void unloadCurrentScene();

  static Engine* current_;
  std::vector<std::unique_ptr<EngineModule>> ownedModules_;  // destroyed after the objects
  std::vector<EngineModule*> moduleByType_;                   // owned modules by moduleTypeId
  Scheduler scheduler_;
  std::vector<EngineModule*> modules_;

  float deltaTime_ = 0, unscaledDelta_ = 0;
  double time_ = 0, realTime_ = 0, accumulator_ = 0;
  std::int64_t frame_ = 0;
  bool inPhysicsStep_ = false;
  bool quitRequested_ = false;

  std::vector<Handle> objects_;
  // Frame, late frame, physics step: the behaviours whose class overrides the hook, in the order
  // they were added. A destroyed behaviour leaves a null that compactLists() sweeps out.
  std::vector<SceneBehaviour*> hookLists_[3];
  std::vector<Handle> beginQueue_;
  std::vector<Invocation> invocations_, invocationScratch_;
  std::vector<Handle> pendingDestroyObjects_, pendingDestroyComponents_;
  std::vector<Handle> deferredActivations_;
  int batchDepth_ = 0;
  int deadEntries_ = 0;  // dead handles in objects_ and null hook slots, swept by compactLists

  std::vector<SceneDef> scenes_;
  int currentScene_ = -1;
  int pendingScene_ = -1;
  int sceneToken_ = 0;
};

template <class T>
T* Engine::findObjectOfType() const {
  for (Handle h : objects_) {
    auto* o = static_cast<SceneObject*>(Object::resolve(h));
    if (o && o->activeInHierarchy() && !o->pendingDestroy())
      if (T* t = o->template getComponent<T>()) return t;
  }
  return nullptr;
}

namespace detail {
std::size_t nextModuleTypeId();
/// A small number per module type, the same in every engine; made on first use.
template <class T>
std::size_t moduleTypeId() {
  static const std::size_t id = nextModuleTypeId();
  return id;
}
}  // namespace detail

template <class T>
T& Engine::module() {
  const std::size_t id = detail::moduleTypeId<T>();
  if (id < moduleByType_.size() && moduleByType_[id]) return *static_cast<T*>(moduleByType_[id]);
  auto p = std::make_unique<T>();
  T& r = *p;
  ownedModules_.push_back(std::move(p));
  if (moduleByType_.size() <= id) moduleByType_.resize(id + 1, nullptr);
  moduleByType_[id] = &r;
  addModule(r);
  return r;
}

template <class T>
T* Engine::findModule() const {
  const std::size_t id = detail::moduleTypeId<T>();
  return id < moduleByType_.size() ? static_cast<T*>(moduleByType_[id]) : nullptr;
}

template <class F>
void Engine::forEachObject(F&& f) const {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (auto* o = static_cast<SceneObject*>(Object::resolve(objects_[i]))) f(*o);
}

// Shorthands for game code.
namespace Time {
inline float deltaTime() { return Engine::current().deltaTime(); }
inline float time() { return Engine::current().time(); }
inline float realtimeSinceStartup() { return Engine::current().realtimeSinceStartup(); }
}  // namespace Time

inline void destroy(SceneObject& o) { Engine::current().destroy(o); }
inline void destroy(Component& c) { Engine::current().destroy(c); }
inline void destroyNow(SceneObject& o) { Engine::current().destroyNow(o); }

}  // namespace contrail
