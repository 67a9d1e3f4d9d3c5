// KesPoolManager: the pools of the game's recurring objects (bullets, explosions, enemies...),
// one per identifier (see KesPoolConstants), so that a run makes no new objects once every pool
// holds enough idle ones.
//
// KesPoolDataManager registers the templates when the game scene begins. A take gives the
// oldest idle object, or a new copy of the template when none is idle; either way the object
// comes back inactive and the taker activates it. Pools never shrink, have no upper bound and
// die with the scene of the manager.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/KesPoolDecentralized.h"
#include "framework/KesSingleton.h"
#include "platform/core/RefRing.h"

namespace contrail {

class KesPoolManager : public KesSingleton<KesPoolManager> {
 public:
  /// One pool: its template, its idle objects (oldest first) and its identifier.
  class KesPool {
   public:
    /// `o` is the template's object; it is made inactive, so every copy starts inactive too.
    KesPool(std::string_view id, SceneObject& o);

    /// The pooled behaviour on the template object.
    Ref<KesPoolDecentralized> baseTemplate;

    /// The oldest idle object, unchanged; else a new copy of the template named
    /// "<template>(Clone)", with no parent, whose poolID is this pool's identifier. Inactive
    /// either way. Null when the template has gone.
    KesPoolDecentralized* Get();
    /// Queues `o` as the newest idle object; an object already queued is not queued twice.
    void Put(KesPoolDecentralized& o);

    const std::string& id() const { return _id; }
    /// Idle objects in the queue.
    int idleCount() const { return static_cast<int>(pool.size()); }

   private:
    RefRing<KesPoolDecentralized> pool;
    std::string _id;
  };

  /// Makes a pool for `ID` from the template object `template_`. `preCacheValue` is accepted
  /// and ignored: no copy is made ahead. A second registration of an identifier keeps the
  /// first pool and logs a warning.
  void RegisterPool(std::string_view ID, SceneObject& template_, int preCacheValue = 0);
  /// An idle object of pool `Key` or a new copy of its template, inactive; the caller places
  /// it and calls its Activate(). Null, with an error line, for an identifier never registered.
  KesPoolDecentralized* GetFromPool(std::string_view Key);
  /// Takes from pool `Key` as GetFromPool does, puts the object at `position` and activates
  /// it. Null when GetFromPool gives none.
  KesPoolDecentralized* SpawnAt(std::string_view Key, Vec3 position);
  /// Queues `o` in pool `Key`; normally reached through DeactivateToPool.
  void PutInPool(std::string_view Key, KesPoolDecentralized& o);

  /// The pool registered under `Key`, or null.
  KesPool* findPool(std::string_view Key);

 private:
  std::map<std::string, KesPool, std::less<>> pool;
};

using KesPool = KesPoolManager::KesPool;

}  // namespace contrail
