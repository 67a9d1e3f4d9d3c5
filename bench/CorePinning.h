// PinToCores: while it lives, the calling thread (and every thread it starts, such as the
// software rasteriser's workers made with a GL context) runs on the first `n` cores the process
// may use, as on a two-core machine. n = 0 leaves the affinity alone. Linux only.
#pragma once

#include <sched.h>

namespace contrail::bench {

class PinToCores {
 public:
  explicit PinToCores(int n) {
    if (n <= 0 || sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < n; ++c)
      if (CPU_ISSET(c, &before_)) {
        CPU_SET(c, &pinned);
        ++taken;
      }
    pinned_ = sched_setaffinity(0, sizeof pinned, &pinned) == 0;
    cores_ = pinned_ ? taken : 0;
  }
  ~PinToCores() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  PinToCores(const PinToCores&) = delete;
  PinToCores& operator=(const PinToCores&) = delete;

  /// Cores the thread is pinned to, 0 when not pinned.
  int cores() const { return cores_; }

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
  int cores_ = 0;
};

}  // namespace contrail::bench
