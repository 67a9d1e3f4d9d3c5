// Resources: assets the app carries, loaded by name ("BtnClick").
//
// content/ registers a maker for each name; load<T>(name) makes the asset on first use and
// hands out the same one while anything holds it. unloadUnusedAssets() lets go of the assets
// that only the cache still holds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace contrail::Resources {

using Maker = std::function<std::shared_ptr<void>()>;

void registerMaker(std::string name, Maker make);
template <class T>
void registerAsset(std::string name, std::function<std::shared_ptr<T>()> make) {
  registerMaker(std::move(name), [m = std::move(make)]() -> std::shared_ptr<void> { return m(); });
}

/// The asset, or null (with one error line) when no maker has that name.
std::shared_ptr<void> loadRaw(std::string_view name);
template <class T>
std::shared_ptr<T> load(std::string_view name) {
  return std::static_pointer_cast<T>(loadRaw(name));
}

/// Drops cached assets that nothing else holds; returns how many were dropped.
int unloadUnusedAssets();
bool isRegistered(std::string_view name);

}  // namespace contrail::Resources
