/*
 * Holds integer settings in a sorted map that is filled from a text file and written back whole.
 * Constructing a store loads it at once through reload(); setInt() and deleteKey() then change
 * memory only, and nothing reaches the disk until save(). What reload() finds decides what save()
 * may do: a file that exists but could not be read blocks saving, while one with some bad lines
 * does not. The game's store sits in one static slot, which shared() fills on demand and useFile()
 * replaces.
 */
#include "platform/settings/SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace contrail {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<SettingsStore>& sharedSlot() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}

// Refuses the characters that would break the key=value line format: a key with '=' would be split
// in the wrong place on the next load.
bool validKey(std::string_view k) {
  if (k.empty()) return false;
  for (char c : k)
    if (c == '=' || c == '\n' || c == '\r') return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string homeFolder() {
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
  // getpwuid_r puts the strings of pw into this buffer, so pw_dir is copied into the returned
  // string before the buffer goes.
  std::vector<char> buf(16384);
  passwd pw{}, *found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}
}  // namespace

fs::path SettingsStore::defaultFile() {
  // A relative XDG_CONFIG_HOME is to be ignored, as if unset.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return fs::path(x) / "contrail" / "settings.txt";
  std::string home = homeFolder();
  if (home.empty()) return {};
  return fs::path(home) / ".config" / "contrail" / "settings.txt";
}

SettingsStore& SettingsStore::shared() {
  auto& s = sharedSlot();
  // After useFile() the slot is already full, so the default file is not even looked at.
  if (!s) s = std::make_unique<SettingsStore>(defaultFile());
  return *s;
}

// Destroys the store that was there, with its unsaved changes; a reference obtained earlier from
// shared() must not be used afterwards.
void SettingsStore::useFile(fs::path file) { sharedSlot() = std::make_unique<SettingsStore>(std::move(file)); }

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) { reload(); }

void SettingsStore::warnOnce(Fault kind, const std::string& text) {
  // Each Fault is its own bit, so one kind already reported does not silence another. reload()
  // leaves the bits alone, so reloading does not repeat a warning.
  if (warned_ & kind) return;
  warned_ |= kind;
  Log::warning(text);
}

void SettingsStore::reload() {
  // Unsaved changes are dropped here, before it is known whether the file can be read.
  values_.clear();
  unread_ = false;
  if (file_.empty()) return;
  auto cannotRead = [&](const std::string& why) {
    unread_ = true;
    warnOnce(Unreadable, "Settings: cannot read " + file_.string() + " (" + why +
                             "); using defaults, and the file is left as it is.");
  };
  std::error_code ec;
  fs::file_status st = fs::status(file_, ec);
  // A missing file may also be reported through ec; it has to pass here to reach the quiet return
  // below.
  if (ec && ec != std::errc::no_such_file_or_directory) return cannotRead(ec.message());
  if (!fs::exists(st)) return;  // first run: defaults, quietly
  if (!fs::is_regular_file(st)) return cannotRead("it is not a plain file");
  auto tooLarge = [&] {
    unread_ = true;
    warnOnce(TooLarge, "Settings: " + file_.string() + " is larger than " + std::to_string(kMaxFileBytes >> 20) +
                           " MB, which no settings file is; using defaults, and the file is left as it is.");
  };
  std::uintmax_t size = fs::file_size(file_, ec);
  if (!ec && size > kMaxFileBytes) return tooLarge();
  std::ifstream in(file_, std::ios::binary);
  if (!in) return cannotRead(std::strerror(errno));
  // Read no more than the limit, should the file have grown since.
  std::string text(static_cast<size_t>(kMaxFileBytes) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end before the buffer is full sets failbit, which is normal here; only badbit
  // means a real read error.
  if (in.bad()) return cannotRead("read error");
  text.resize(static_cast<size_t>(in.gcount()));
  // The buffer has room for one byte above the limit, so a full read of 1048577 bytes shows that
  // the file is too large.
  if (text.size() > kMaxFileBytes) return tooLarge();

  std::string bad;  // the numbers of the lines skipped
  int badCount = 0;
  size_t lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = trim(std::string_view(text).substr(at, end - at));
    // Steps over the line break. For "a=1\nb=2" (7 bytes) at becomes 4, then 8, which ends the
    // loop though the last line has no break.
    at = end + 1;
    ++lineNo;
    if (line.empty()) continue;
    size_t eq = line.find('=');
    // The split is at the first '=', so "a=b=1" gives the value "b=1", which is no number, and the
    // line is skipped.
    std::string_view key = eq == std::string_view::npos ? std::string_view() : trim(line.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(line.substr(eq + 1));
    int v = 0;
    auto [ptr, err] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The number must fill the whole value: "12x" stops early at ptr, and one too big for int sets
    // err.
    if (key.empty() || value.empty() || err != std::errc() || ptr != value.data() + value.size() || !validKey(key)) {
      // Only the first five line numbers are listed, but the count goes on for the message.
      if (++badCount <= 5) bad += (bad.empty() ? "" : ", ") + std::to_string(lineNo);
      continue;
    }
    // When a key appears twice, the later line wins.
    values_[std::string(key)] = v;
  }
  if (badCount > 0)
    warnOnce(Damaged, "Settings: " + file_.string() + " has " + std::to_string(badCount) +
                          (badCount == 1 ? " line" : " lines") + " that cannot be read (line " + bad +
                          (badCount > 5 ? ", ..." : "") + "); kept the rest, and the next save leaves " +
                          (badCount == 1 ? "it" : "them") + " out.");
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
  if (file_.empty()) {
    warnOnce(NoHome, "Settings: there is no home folder to keep settings in; changes last until the game ends.");
    return false;
  }
  // The map holds none of the file's contents in this case, so writing it would wipe them out.
  if (unread_) {
    warnOnce(KeptUnread, "Settings: not saving over " + file_.string() +
                             ", which could not be read; changes last until the game ends.");
    return false;
  }
  std::string text;
  for (const auto& [k, v] : values_) text += k + '=' + std::to_string(v) + '\n';
  std::error_code ec;
  fs::path target = followLinks(file_);
  // The folder is made where followLinks() leads, which may differ from that of file_. An error in
  // ec is not examined; the result of the write decides what is returned.
  if (!target.parent_path().empty()) fs::create_directories(target.parent_path(), ec);
  std::string why;
  if (!writeFileAtomically(file_, text, &why)) {
    warnOnce(NotSaved, "Settings: cannot save " + file_.string() + ": " + why + "; changes last until the game ends.");
    return false;
  }
  return true;
}

}  // namespace contrail
