// Component: something attached to a SceneObject (a behaviour, a collider, a renderer...).
//
// Components are made by SceneObject::addComponent<T>() and live until their object is
// destroyed or they are destroyed on their own. Copying an object copies each component with
// its copy constructor; the engine's own bookkeeping is never copied.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/Object.h"

namespace contrail {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  // Components come from size-class blocks, so that behaviours of one kind lie side by side
  // in memory and a hook pass over thousands of them reads memory in order (see Component.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) = delete;

  /// The object's active-in-hierarchy state (or this component's own) changed; behaviours use it.
  virtual void refreshActive() {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend SceneObject& instantiate(const SceneObject&, Transform*);
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  SceneObject* owner_ = nullptr;
  CloneFn clone_ = nullptr;
  bool pendingDestroy_ = false;
};

}  // namespace contrail
