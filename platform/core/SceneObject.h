// SceneObject: a scene entity with a name, a tag, a layer, an active flag, one Transform and
// attached components.
//
// Lifecycle: made by SceneObject::create (in the current scene) or by copying another object
// (instantiate); lives until destroyed (at the end of the frame, or at once with destroyNow) or
// until its scene is unloaded. A template object (createTemplate) is dormant: it and its
// children never count as active, run no hooks and are never found, but copies of it take its
// own active flag.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace contrail {

class SceneBehaviour;

namespace detail {
// Which frame hooks a behaviour type overrides; defined in SceneBehaviour.h.
template <class T>
unsigned behaviourHookMask();
template <class T>
unsigned hookMask() {
  if constexpr (requires { T::kIsBehaviour; })
    return behaviourHookMask<T>();
  else
    return 0;
}
}  // namespace detail

class SceneObject final : public Object {
 public:
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  /// A new, empty, active root object in the current scene.
  static SceneObject& create(std::string name = "New Object");
  /// A new dormant root object: a blueprint to be copied with instantiate().
  static SceneObject& createTemplate(std::string name);
  /// A new active object under `parent` (local position at the origin).
  static SceneObject& createChild(SceneObject& parent, std::string name);

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Changes the own active flag; onActivated/onDeactivated run inside this call.
  void setActive(bool active);
  bool isTemplate() const;
  bool compareTag(std::string_view t) const { return tag == t; }

  template <class T>
  T& addComponent();
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// The scene this object belongs to (see Engine); templates and kept objects included.
  int sceneToken() const { return sceneToken_; }
  bool pendingDestroy() const { return pendingDestroy_; }

 private:
  friend class Transform;
  friend class Engine;
  friend class SceneBehaviour;
  friend SceneObject& instantiate(const SceneObject&, Transform*);
  explicit SceneObject(std::string n);
  void attach(std::unique_ptr<Component> c, Component::CloneFn clone, unsigned hooks);
  void hierarchyChanged();
  void propagateActive(bool parentActive);
  static std::vector<Handle>& propagationWork();
  static SceneObject& make(std::string name, bool dormant);

  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dormant_ = false;
  bool pendingDestroy_ = false;
  int sceneToken_ = 0;
};

/// Copies `source` with its whole hierarchy and every component's fields. The copy takes the
/// source's own active flag, is named "<name>(Clone)", and every Ref that pointed inside the
/// source hierarchy points at the matching part of the copy. Routines and delayed calls are not
/// copied. The copy is a root of the current scene unless `parent` is given.
SceneObject& instantiate(const SceneObject& source, Transform* parent = nullptr);
/// As above, then places the copy at a world position and rotation.
SceneObject& instantiate(const SceneObject& source, Vec3 position, Quat rotation, Transform* parent = nullptr);

/// Returns the T on `object`, attaching a new one when there is none.
template <class T>
T& getOrAddComponent(SceneObject& object) {
  if (T* t = object.getComponent<T>()) return *t;
  return object.addComponent<T>();
}

// ---- templates ---------------------------------------------------------------------------

namespace detail {
template <class T>
std::unique_ptr<Component> cloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>)
    return std::make_unique<T>(static_cast<const T&>(c));
  else
    return nullptr;
}
}  // namespace detail

template <class T>
T& SceneObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
  static_assert(alignof(T) <= 16, "components are placed at 16-byte alignment");
  // Objects are copied whole (pools, chunks, mirrors): a behaviour that cannot be copied would
  // silently go missing from every copy.
  static_assert(!requires { T::kIsBehaviour; } || std::is_copy_constructible_v<T>,
                "a behaviour must be copy-constructible: give it a copy constructor that copies its fields");
  auto owned = std::make_unique<T>();
  T& ref = *owned;
  attach(std::move(owned), &detail::cloneComponent<T>, detail::hookMask<T>());
  return ref;
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->sceneObject().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) out.push_back(t);
  for (Transform* c : transform_.children()) c->sceneObject().getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace contrail
