#include "platform/settings/SettingsStore.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/core/Log.h"

namespace contrail {

namespace {
std::unique_ptr<SettingsStore>& sharedSlot() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}

bool validKey(std::string_view k) {
  if (k.empty()) return false;
  for (char c : k)
    if (c == '=' || c == '\n' || c == '\r') return false;
  return true;
}
}  // namespace

std::filesystem::path SettingsStore::defaultFile() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "contrail" / "settings.txt";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".config" / "contrail" / "settings.txt";
  return std::filesystem::path("contrail-settings.txt");
}

SettingsStore& SettingsStore::shared() {
  auto& s = sharedSlot();
  if (!s) s = std::make_unique<SettingsStore>(defaultFile());
  return *s;
}

void SettingsStore::useFile(std::filesystem::path file) { sharedSlot() = std::make_unique<SettingsStore>(std::move(file)); }

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) { reload(); }

void SettingsStore::reload() {
  values_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_);
  if (!in) {
    Log::warning("Settings: cannot read " + file_.filename().string() + "; using defaults.");
    return;
  }
  std::map<std::string, int, std::less<>> read;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto eq = line.find('=');
    int v = 0;
    const char* first = line.data() + (eq == std::string::npos ? 0 : eq + 1);
    const char* last = line.data() + line.size();
    auto [ptr, err] = std::from_chars(first, last, v);
    if (eq == std::string::npos || eq == 0 || err != std::errc() || ptr != last) {
      Log::warning("Settings: " + file_.filename().string() + " is damaged; using defaults.");
      return;
    }
    read[line.substr(0, eq)] = v;
  }
  values_ = std::move(read);
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void SettingsStore::setInt(std::string_view key, int value) {
  if (!validKey(key)) {
    Log::warning("Settings: a key may not be empty or hold '=' or a line break; not stored.");
    return;
  }
  values_[std::string(key)] = value;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

bool SettingsStore::save() {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path().empty() ? "." : file_.parent_path(), ec);
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    for (const auto& [k, v] : values_) out << k << '=' << v << '\n';
    out.flush();
    if (!out) {
      Log::warning("Settings: cannot write " + file_.filename().string() + "; the change lasts until the game ends.");
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    Log::warning("Settings: cannot replace " + file_.filename().string() + "; the change lasts until the game ends.");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace contrail
