/*
 * Keeps one KesPool per identifier in a map and routes takes and returns to it by name.
 * RegisterPool must come before a take or return under the same identifier; otherwise both log an
 * error, and the take gives null. Get prefers an idle object and instantiates the template only
 * when the queue gives none. It stamps the copy with poolID, which DeactivateToPool later passes
 * to PutInPool.
 */
#include "framework/KesPoolManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace contrail {

KesPoolManager::KesPool::KesPool(std::string_view id, SceneObject& o) : _id(id) {
  baseTemplate = o.getComponent<KesPoolDecentralized>();
  if (!baseTemplate)
    Log::error("KesPool: the template \"" + o.name + "\" of pool \"" + _id +
               "\" has no pooled behaviour (a KesPoolDecentralized); takes from it give nothing.");
  o.setActive(false);
}

KesPoolDecentralized* KesPoolManager::KesPool::Get() {
  if (KesPoolDecentralized* o = pool.popOldest()) return o;  // one destroyed while idle is skipped
  // Only a new copy needs the template: idle objects are still handed out after it has been
  // destroyed and this Ref has gone null.
  KesPoolDecentralized* source = baseTemplate.get();
  if (!source) return nullptr;
  SceneObject* copy = nullptr;
  {
    // Should the template have been activated again since it was registered, the copy is
    // still handed out inactive, without running any activation hook.
    Engine::ActivationBatch batch;
    copy = &instantiate(source->sceneObject());
    copy->setActive(false);
  }
  auto* pooled = copy->getComponent<KesPoolDecentralized>();
  if (!pooled) {
    Log::error("KesPool: the copy of \"" + source->sceneObject().name + "\" in pool \"" + _id +
               "\" lost its pooled behaviour; the take gives nothing.");
    Engine::current().destroy(*copy);
    return nullptr;
  }
  pooled->poolID = _id;
  return pooled;
}

void KesPoolManager::KesPool::Put(KesPoolDecentralized& o) {
  // Queued twice, one object would be handed to two takers.
  if (pool.contains(&o)) {
    Log::warning("KesPool: \"" + o.sceneObject().name + "\" is already idle in pool \"" + _id +
                 "\"; return each object once, when its life ends.");
    return;
  }
  pool.push(o);
}

void KesPoolManager::RegisterPool(std::string_view ID, SceneObject& template_, int /*preCacheValue*/) {
  // Checked before a KesPool is built, because that constructor deactivates the template object; a
  // refused template_ is left as it was.
  if (pool.find(ID) != pool.end()) {
    Log::warning("KesPoolManager: pool \"" + std::string(ID) + "\" is registered already; the first template stays.");
    return;
  }
  pool.emplace(std::string(ID), KesPool(ID, template_));
}

KesPoolManager::KesPool* KesPoolManager::findPool(std::string_view Key) {
  auto it = pool.find(Key);
  return it == pool.end() ? nullptr : &it->second;
}

KesPoolDecentralized* KesPoolManager::GetFromPool(std::string_view Key) {
  if (KesPool* p = findPool(Key)) return p->Get();
  Log::error("KesPoolManager: no pool \"" + std::string(Key) + "\"; register its template first (KesPoolDataManager).");
  return nullptr;
}

KesPoolDecentralized* KesPoolManager::SpawnAt(std::string_view Key, Vec3 position) {
  KesPoolDecentralized* o = GetFromPool(Key);
  if (o) {
    // Placed before activation, so an Activate override already sees the new position.
    o->transform().setPosition(position);
    o->Activate();
  }
  return o;
}

void KesPoolManager::PutInPool(std::string_view Key, KesPoolDecentralized& o) {
  if (KesPool* p = findPool(Key)) {
    p->Put(o);
    return;
  }
  Log::error("KesPoolManager: no pool \"" + std::string(Key) + "\" to take \"" + o.sceneObject().name + "\" back.");
}

}  // namespace contrail
