#include "framework/KesTime.h"

#include <memory>

namespace contrail {

namespace {
std::unique_ptr<KesTimeManager>& instanceSlot() {
  static std::unique_ptr<KesTimeManager> instance;
  return instance;
}
}  // namespace

KesTimeManager& KesTimeManager::Instance() {
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_unique<KesTimeManager>();
  return *slot;
}

void KesTimeManager::Prepare(int size) {
  if (prepared_) return;
  prepared_ = true;
  timeParameters.assign(static_cast<size_t>(size > 0 ? size : 0), KesTime{});
}

void KesTimeManager::ResetForNewProcess() { instanceSlot().reset(); }

}  // namespace contrail
