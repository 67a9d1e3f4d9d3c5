/*
 * Switches a pooled object on and off; DeactivateToPool runs the virtual Deactivate first, so an
 * override finishes its cleanup before the object is queued.
 */
#include "framework/KesPoolDecentralized.h"

#include "framework/KesPoolManager.h"

namespace contrail {

void KesPoolDecentralized::Activate() { sceneObject().setActive(true); }

void KesPoolDecentralized::Deactivate() { sceneObject().setActive(false); }

void KesPoolDecentralized::DeactivateToPool() {
  Deactivate();
  KesPoolManager::Instance().PutInPool(poolID, *this);
}

}  // namespace contrail
