// RefRing<T>: a first-in-first-out queue of Refs that only grows, for the pools of idle objects
// (KesPoolManager's pools, the world's chunk pools). Steady takes and returns allocate nothing,
// where a deque allocates a block every few dozen returns and frees one as many takes later.
// An entry whose object was destroyed while it waited reads as empty and is skipped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"

namespace contrail {

template <class T>
class RefRing {
 public:
  /// The entry that has waited longest, taken out; entries whose object has gone are dropped on
  /// the way. Null when none is left.
  T* popOldest() {
    while (count_ > 0) {
      T* front = ring_[head_].get();
      ring_[head_].reset();
      head_ = (head_ + 1) % ring_.size();
      --count_;
      if (front) return front;
    }
    return nullptr;
  }
  /// Whether `o` waits in the ring.
  bool contains(const T* o) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (ring_[(head_ + i) % ring_.size()].get() == o) return true;
    return false;
  }
  /// Appends `o` as the newest entry, growing the ring when it is full.
  void push(T& o) {
    if (count_ == ring_.size()) reserve(count_ + 1);
    ring_[(head_ + count_) % ring_.size()] = &o;
    ++count_;
  }
  /// Room for `n` entries at once, so that pushes up to that many never grow the ring.
  void reserve(std::size_t n) {
    if (ring_.size() >= n) return;
    // Unroll the ring into a larger one, oldest first.
    std::vector<Ref<T>> grown;
    grown.reserve(std::max<std::size_t>({8, ring_.size() * 2, n}));
    for (std::size_t i = 0; i < count_; ++i) grown.push_back(ring_[(head_ + i) % ring_.size()]);
    grown.resize(grown.capacity());
    ring_.swap(grown);
    head_ = 0;
  }
  /// Entries waiting.
  std::size_t size() const { return count_; }

 private:
  std::vector<Ref<T>> ring_;
  std::size_t head_ = 0, count_ = 0;
};

}  // namespace contrail
