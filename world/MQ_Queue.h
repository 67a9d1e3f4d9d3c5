// MQ_Queue: the pool of one chunk theme, a plain object owned by MQ_MapPoolmanager.
//
// Idle chunks wait inactive in first-in-first-out order. When none is idle, the template is
// copied (under the template's parent, at its world placement) and the copy is named after the
// template with "_1", "_2"... appended; the numbers never repeat, even after copies are reused.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/RefRing.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {

class MQ_Queue {
 public:
  MQ_Queue() = default;
  explicit MQ_Queue(MQ_MapDecentralized& baseSource_) : baseSource(&baseSource_) {}

  /// The chunk that has waited longest, or a new inactive copy of the template; null (with an
  /// error line) when the template is gone.
  MQ_MapDecentralized* GetFromPool();
  /// Deactivates `o` and appends it to the queue.
  void PutInPool(MQ_MapDecentralized& o);

  /// Idle chunks waiting in the queue.
  int idleCount() const { return static_cast<int>(queue.size()); }

 private:
  RefRing<MQ_MapDecentralized> queue;
  Ref<MQ_MapDecentralized> baseSource;
  int Counter = 1;
};

}  // namespace contrail
