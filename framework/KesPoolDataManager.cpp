/*
 * Walks registerThem in order and passes each template to KesPoolManager under its object's name;
 * of two templates sharing a name, the second is refused there.
 */
#include "framework/KesPoolDataManager.h"

#include "framework/KesPoolManager.h"
#include "platform/core/Log.h"

namespace contrail {

void KesPoolDataManager::onBegin() {
  for (const Ref<KesPoolDecentralized>& entry : registerThem) {
    if (!entry) {
      Log::warning("KesPoolDataManager: an entry of registerThem is empty; it is skipped.");
      continue;
    }
    SceneObject& o = entry->sceneObject();
    KesPoolManager::Instance().RegisterPool(o.name, o);
  }
}

}  // namespace contrail
