// SceneBehaviour: a component with game logic, driven by the engine's hooks.
//
// Hooks, and when the engine calls them (see Engine.h for the frame's order):
//   onActivated     at once, inside the call that makes the behaviour active (added to an active
//                   object, its object activated, or the behaviour enabled); before onBegin
//   onBegin         once, before the behaviour's first onFrame (and first onPhysicsStep)
//   onPhysicsStep   every fixed physics step (0.02 s)
//   onFrame         every frame
//   onLateFrame     every frame, after every onFrame and the routines of step 6
//   onDeactivated   at once, inside the call that makes it inactive (disabled, its object
//                   deactivated, or destroyed while active)
//   onVolumeEntered another collider began to overlap one of this object's, at least one of
//                   them a trigger; also called while the behaviour is disabled
//   onPointerDown / onPointerUp / onClick   the primary pointer on this object's collider
// Only the hooks a class overrides cost anything per frame: the engine keeps a list per hook
// of the behaviours whose class overrides it. Hooks must be public overrides.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace contrail {

class Collider;

enum HookBits : unsigned {
  kHookBegin = 1u << 0,
  kHookFrame = 1u << 1,
  kHookLateFrame = 1u << 2,
  kHookPhysicsStep = 1u << 3,
};

class SceneBehaviour : public Component {
 public:
  static constexpr bool kIsBehaviour = true;

  SceneBehaviour() = default;
  SceneBehaviour(const SceneBehaviour& o) : Component(o), enabled_(o.enabled_), hooks_(o.hooks_) {}
  ~SceneBehaviour() override;

  bool enabled() const { return enabled_; }
  /// Enables or disables the behaviour; onActivated/onDeactivated run inside this call.
  /// Disabling stops no routine and cancels no delayed call.
  void setEnabled(bool e);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return activeNotified_; }

  virtual void onBegin() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  virtual void onVolumeEntered(Collider& /*other*/) {}
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onClick() {}

  /// Starts a routine owned by this behaviour and runs it up to its first wait.
  RoutineHandle startRoutine(Routine r);
  void stopRoutine(RoutineHandle h);
  void stopAllRoutines();
  /// Routines of this behaviour that have not ended.
  int routineCount() const;

  /// Calls this behaviour's own `method` once, `seconds` of engine time from now (at the
  /// earliest in the next frame). The call happens even while the behaviour is disabled or its
  /// object inactive; it is dropped when the behaviour is destroyed.
  template <class T>
  void invoke(void (T::*method)(), float seconds);
  /// Drops every pending delayed call of this behaviour.
  void cancelInvoke();
  bool isInvoking() const;

  unsigned hooks() const { return hooks_; }
  bool begun() const { return begun_; }

 protected:
  void refreshActive() override;

 private:
  friend class SceneObject;
  friend class Scheduler;
  friend class Engine;
  using Thunk = void (*)(SceneBehaviour&, const unsigned char*);
  void addInvoke(Thunk thunk, const void* method, std::size_t size, float seconds);

  bool enabled_ = true;
  unsigned hooks_ = 0;
  bool activeNotified_ = false;
  bool begun_ = false;
  // Active, enabled, begun and not marked for destruction: the one flag a hook pass reads.
  bool hookReady_ = false;
  // This behaviour's entries in the engine's per-hook lists (frame, late frame, physics).
  std::uint32_t hookSlot_[3] = {0xffffffffu, 0xffffffffu, 0xffffffffu};
  bool beginQueued_ = false;
  std::uint32_t routineHead_ = 0xffffffffu;
};

namespace detail {
template <class T>
unsigned behaviourHookMask() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::onBegin), void (SceneBehaviour::*)()>) m |= kHookBegin;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), void (SceneBehaviour::*)()>) m |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (SceneBehaviour::*)()>) m |= kHookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (SceneBehaviour::*)()>) m |= kHookPhysicsStep;
  return m;
}
}  // namespace detail

template <class T>
void SceneBehaviour::invoke(void (T::*method)(), float seconds) {
  static_assert(std::is_base_of_v<SceneBehaviour, T>);
  static_assert(sizeof(method) <= 16);
  Thunk thunk = [](SceneBehaviour& self, const unsigned char* bytes) {
    void (T::*m)();
    std::memcpy(&m, bytes, sizeof(m));
    (static_cast<T&>(self).*m)();
  };
  addInvoke(thunk, &method, sizeof(method), seconds);
}

}  // namespace contrail
