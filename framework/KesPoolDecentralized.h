// KesPoolDecentralized: the base of every pooled behaviour. It knows the pool it came from and
// sends itself back there.
//
// Life of a pooled object: KesPoolManager::GetFromPool hands it out inactive; the taker places
// it and calls Activate(); when its life ends it calls DeactivateToPool() on itself, which
// deactivates it and queues it for the next taker. Overrides of Activate call this base first
// and then start their own work; overrides of Deactivate likewise.
#pragma once

#include <string>

#include "framework/KesSceneBehaviour.h"

namespace contrail {

class KesPoolDecentralized : public KesSceneBehaviour {
 public:
  /// The pool this object goes back to; every copy a pool makes gets the pool's identifier.
  /// Set by the pool, not in the scene.
  std::string poolID;

  /// Makes the object active.
  virtual void Activate();
  /// Makes the object inactive.
  virtual void Deactivate();
  /// Deactivate() (an override's, if any), then back into the pool named by poolID.
  virtual void DeactivateToPool();
};

}  // namespace contrail
