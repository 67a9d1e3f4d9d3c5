// KesSingleton<T>: base of a behaviour of which the game needs one reachable instance.
// Instance() returns the cached one while it lives, else the first active T in the loaded
// scenes, else a new object named after T carrying a new T (logged as
// "Creating new instance of T"). The instance belongs to its scene unless
// SetDontDestroyOnLoad() is called.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/TypeName.h"

namespace contrail {

template <class T>
class KesSingleton : public SceneBehaviour {
 public:
  static T& Instance() {
    if (!m_instance) m_instance = Engine::current().findObjectOfType<T>();
    if (!m_instance) {
      Log::info("Creating new instance of " + typeName<T>());
      SceneObject& o = SceneObject::create(typeName<T>());
      m_instance = &o.addComponent<T>();
    }
    return *m_instance;
  }

  void SetDontDestroyOnLoad() { Engine::current().dontDestroyOnLoad(Instance().sceneObject()); }

 private:
  static inline Ref<T> m_instance;
};

}  // namespace contrail
