#include "world/MQ_Queue.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace contrail {

MQ_MapDecentralized* MQ_Queue::GetFromPool() {
  while (count_ > 0) {
    MQ_MapDecentralized* front = queue[head_].get();
    queue[head_].reset();
    head_ = (head_ + 1) % queue.size();
    --count_;
    if (front) return front;  // a chunk destroyed while idle is dropped
  }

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
  grow(static_cast<std::size_t>(Counter - 1));
  return copy->getComponent<MQ_MapDecentralized>();
}

void MQ_Queue::PutInPool(MQ_MapDecentralized& o) {
  o.Deactivate();
  // A chunk put back twice must not be handed out twice.
  for (std::size_t i = 0; i < count_; ++i)
    if (queue[(head_ + i) % queue.size()].get() == &o) return;
  if (count_ == queue.size()) grow(count_ + 1);
  queue[(head_ + count_) % queue.size()] = &o;
  ++count_;
}

void MQ_Queue::grow(std::size_t atLeast) {
  if (queue.size() >= atLeast) return;
  // Unroll the ring into a larger one, oldest first.
  std::vector<Ref<MQ_MapDecentralized>> grown;
  grown.reserve(std::max<std::size_t>({8, queue.size() * 2, atLeast}));
  for (std::size_t i = 0; i < count_; ++i) grown.push_back(queue[(head_ + i) % queue.size()]);
  grown.resize(grown.capacity());
  queue.swap(grown);
  head_ = 0;
}

}  // namespace contrail
