// SettingsStore: persistent integer settings by key, kept in the user's config folder
// ($XDG_CONFIG_HOME/contrail/settings.txt when that is an absolute path, else
// $HOME/.config/contrail/settings.txt, else the password database's home; with no home at all
// the settings last until the game ends).
//
// Lines of "key=value" (spaces around either side and CRLF endings are fine). Reading a missing
// file gives defaults silently. A partly damaged file keeps every line that can be read and
// skips the rest, saying that the next save leaves them out; a file that cannot be read at all
// (no permission, a folder in its place, larger than kMaxFileBytes) reads as defaults and is
// never saved over, so nothing in it is lost. Each kind of fault warns once per store. save()
// replaces the file atomically (platform/core/AtomicFile.h): a crash or a second copy of the
// game saving at the same time leaves the old file or a new complete one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace contrail {

class SettingsStore {
 public:
  /// Files larger than this are refused unread.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  /// The store of the running game (its folder as above), loaded on first use.
  static SettingsStore& shared();
  /// A store backed by `file` (tests), loaded at once; an empty path is a store with no file.
  explicit SettingsStore(std::filesystem::path file);

  int getInt(std::string_view key, int fallback = 0) const;
  void setInt(std::string_view key, int value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  /// Writes the file; false (with one warning line the first time) when it cannot.
  bool save();
  void reload();
  const std::filesystem::path& file() const { return file_; }

  /// Points shared() at another file (tests, --settings); it is loaded at once.
  static void useFile(std::filesystem::path file);
  /// Where the game's settings live; empty when there is no home folder to keep them in.
  static std::filesystem::path defaultFile();

 private:
  enum Fault : unsigned { Unreadable = 1, Damaged = 2, TooLarge = 4, NotSaved = 8, NoHome = 16, KeptUnread = 32 };
  void warnOnce(Fault kind, const std::string& text);

  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
  bool unread_ = false;  // the file exists but could not be read: saving over it would lose it
  unsigned warned_ = 0;  // the Faults already reported
};

}  // namespace contrail
