/*
 * Lets the first copy to begin claim the static Instance; a copy that finds another holder
 * destroys its own object and then unloads unused assets.
 */
#include "framework/KesSingletonObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Resources.h"

namespace contrail {

void KesSingletonObject::onBegin() {
  if (!Instance) {
    Instance = this;
    Engine::current().dontDestroyOnLoad(sceneObject());
  } else if (Instance.get() != this) {
    Engine::current().destroy(sceneObject());
    Resources::unloadUnusedAssets();
  }
}

}  // namespace contrail
