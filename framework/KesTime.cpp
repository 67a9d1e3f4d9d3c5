/*
 * Holds the process-wide channel table and the slow path behind KesTimeManager::Item. The first
 * Prepare fixes the channel count, and lookups that the inline path cannot answer land in
 * slowItem.
 */
#include "framework/KesTime.h"

#include <memory>
#include <string>

#include "platform/core/Log.h"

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
  // Assigned once in the table's life, so references handed out by Item are not invalidated by a
  // later Prepare.
  timeParameters.assign(static_cast<size_t>(size > 0 ? size : 0), KesTime{});
}

KesTime& KesTimeManager::slowItem(int index) {
  // With 3 default channels, an early read of index 2 returns a real channel, while index 3 falls
  // through to the spare.
  if (!prepared_) {
    Prepare(kDefaultChannels);
    if (index >= 0 && index < Count()) return timeParameters[static_cast<size_t>(index)];
  }
  if (!reportedOutOfRange_) {
    reportedOutOfRange_ = true;
    Log::error("KesTimeManager: there is no time channel " + std::to_string(index) + " (channels 0 to " +
               std::to_string(Count() - 1) + "); it reads as scale 1.");
  }
  spare_.timeScale = 1.0f;  // whatever a caller wrote into it last time
  return spare_;
}

void KesTimeManager::ResetForNewProcess() { instanceSlot().reset(); }

}  // namespace contrail
