// SettingsStore: persistent integer settings by key, kept in the user's config folder
// ($XDG_CONFIG_HOME/contrail/settings.txt, else ~/.config/contrail/settings.txt).
//
// Lines of "key=value". Reading a missing file gives defaults silently; an unreadable or
// corrupt file gives defaults with one warning line, and the game goes on. save() writes a
// temporary file beside the real one and renames it over, so a crash never leaves half a file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace contrail {

class SettingsStore {
 public:
  /// The store of the running game (its folder as above), loaded on first use.
  static SettingsStore& shared();
  /// A store backed by `file` (tests), loaded at once.
  explicit SettingsStore(std::filesystem::path file);

  int getInt(std::string_view key, int fallback = 0) const;
  void setInt(std::string_view key, int value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  /// Writes the file; false (with one warning line) when it cannot.
  bool save();
  void reload();
  const std::filesystem::path& file() const { return file_; }

  /// Points shared() at another file (tests, --settings); it is loaded at once.
  static void useFile(std::filesystem::path file);
  static std::filesystem::path defaultFile();

 private:
  std::filesystem::path file_;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace contrail
