// KesFloatProgress: tells an editor to show a float field as a progress bar up to `max`,
// optionally read-only. It carries only its values while the game runs.
#pragma once

namespace contrail {

struct KesFloatProgress {
  float max;
  bool isReadonly;
  KesFloatProgress(float max_, bool isReadonly_) : max(max_), isReadonly(isReadonly_) {}
};

}  // namespace contrail
