#include "world/MQ_Queue.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace contrail {

MQ_MapDecentralized* MQ_Queue::GetFromPool() {
  if (MQ_MapDecentralized* front = queue.popOldest()) return front;  // a chunk destroyed while idle is dropped

  MQ_MapDecentralized* source = baseSource.get();
  if (!source) {
    Log::error("MQ_Queue: the template of this chunk pool is gone; no chunk can be made.");
    return nullptr;
  }
  SceneObject& sourceObject = source->sceneObject();
  SceneObject* copy = nullptr;
  {
    // A copy of an active template would be active at once, and its first check could queue it
    // here while it is also handed out. Holding activation hooks back until the copy has been
    // switched off keeps it idle: it runs no hook until the generator activates it.
    Engine::ActivationBatch batch;
    copy = &instantiate(sourceObject, sourceObject.transform().parent());
    copy->setActive(false);
  }
  copy->name = sourceObject.name + "_" + std::to_string(Counter);
  ++Counter;
  // Room for every chunk made here to wait at once, so that returns never grow the ring.
  queue.reserve(static_cast<std::size_t>(Counter - 1));
  return copy->getComponent<MQ_MapDecentralized>();
}

void MQ_Queue::PutInPool(MQ_MapDecentralized& o) {
  o.Deactivate();
  // A chunk put back twice must not be handed out twice.
  if (!queue.contains(&o)) queue.push(o);
}

}  // namespace contrail
