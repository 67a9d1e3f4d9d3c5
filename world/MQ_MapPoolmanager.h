// MQ_MapPoolmanager: the chunk pools, one MQ_Queue per theme, keyed by theme number.
//
// One sits in the game scene with the chunk templates in `maps` (in theme order). The map
// generator calls Init() once when it begins and then takes every new chunk of the chain from
// GetMapFromPool(); chunks that fall behind come back through PutMapInPool(). Pools only grow.
#pragma once

#include <vector>

#include "platform/core/SceneBehaviour.h"
#include "world/MQ_MapDecentralized.h"
#include "world/MQ_Queue.h"

namespace contrail {

class MQ_MapPoolmanager : public SceneBehaviour {
 public:
  /// The cached pool manager, or the first active one in the loaded scenes; null if none.
  static MQ_MapPoolmanager* Instance();

  std::vector<Ref<MQ_MapDecentralized>> maps;  // the templates, one per theme, in theme order

  /// Builds one empty pool per template and logs the number of pools.
  void Init();
  /// An idle chunk of `theme`, inactive and not yet placed; logs "<Theme> - <value>".
  /// Null (with an error line) for a theme that has no pool.
  MQ_MapDecentralized* GetMapFromPool(MQ_MapDecentralized::Theme theme);
  /// Deactivates `o` and queues it in the pool of its own currentMapTheme.
  void PutMapInPool(MQ_MapDecentralized& o);

  /// Idle chunks in the pool of `theme` (0 for a theme with no pool).
  int idleCount(MQ_MapDecentralized::Theme theme) const;

 private:
  MQ_Queue* poolOf(MQ_MapDecentralized::Theme theme);

  static inline Ref<MQ_MapPoolmanager> m_instance;
  std::vector<MQ_Queue> pool;
};

}  // namespace contrail
