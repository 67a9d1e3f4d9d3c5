/*
 * Keeps a name-ordered table of makers, each beside the asset it last produced: loadRaw fills that
 * slot on demand and unloadUnusedAssets empties it.
 */
#include "platform/core/Resources.h"

#include <map>

#include "platform/core/Log.h"

namespace contrail::Resources {

namespace {
struct Entry {
  Maker make;
  std::shared_ptr<void> cached;
};
std::map<std::string, Entry, std::less<>>& entries() {
  static std::map<std::string, Entry, std::less<>> e;
  return e;
}
}  // namespace

// Registering a name again replaces its maker and drops the cached asset; holders of the old one
// keep it.
void registerMaker(std::string name, Maker make) { entries()[std::move(name)] = Entry{std::move(make), nullptr}; }

bool isRegistered(std::string_view name) { return entries().find(name) != entries().end(); }

std::shared_ptr<void> loadRaw(std::string_view name) {
  auto it = entries().find(name);
  if (it == entries().end()) {
    Log::error("Resources: no asset named \"" + std::string(name) + "\".");
    return nullptr;
  }
  if (!it->second.cached) it->second.cached = it->second.make();
  return it->second.cached;
}

int unloadUnusedAssets() {
  int n = 0;
  for (auto& [name, e] : entries()) {
    // A count of 1 is the cache's own reference. The maker stays, so a later load builds the asset
    // anew.
    if (e.cached && e.cached.use_count() == 1) {
      e.cached.reset();
      ++n;
    }
  }
  return n;
}

}  // namespace contrail::Resources
