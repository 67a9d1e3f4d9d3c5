// PinToCores: while it lives, every thread of the process runs on the first `n` cores the
// process may use, as on a two-core machine: the threads already running (the software
// rasteriser's workers start with the first GL context and live as long as the process) and,
// through the calling thread, any started meanwhile. On destruction every thread gets the
// calling thread's former cores back. n = 0 leaves the affinity alone. Linux only.
#pragma once

#include <dirent.h>
#include <sched.h>

#include <cstdlib>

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
    if (pinned_) setEveryThread(pinned);
    cores_ = pinned_ ? taken : 0;
  }
  ~PinToCores() {
    if (pinned_) {
      sched_setaffinity(0, sizeof before_, &before_);
      setEveryThread(before_);
    }
  }
  PinToCores(const PinToCores&) = delete;
  PinToCores& operator=(const PinToCores&) = delete;

  /// Cores the threads are pinned to, 0 when not pinned.
  int cores() const { return cores_; }

 private:
  static void setEveryThread(const cpu_set_t& cores) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (dirent* e = readdir(tasks)) {
      int tid = std::atoi(e->d_name);
      if (tid > 0) sched_setaffinity(tid, sizeof cores, &cores);
    }
    closedir(tasks);
  }

  cpu_set_t before_{};
  bool pinned_ = false;
  int cores_ = 0;
};

}  // namespace contrail::bench
