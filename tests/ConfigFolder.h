// ConfigFolder: a settings folder of the test's own (XDG_CONFIG_HOME pointed at a fresh temporary
// folder), so that a test reads and writes a real settings file as the game finds it and never
// sees what other tests stored. restart() is a new process as far as stored data goes: the
// game's remembered records are forgotten and the file is read again.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "flight/ORV_ControlSettings.h"
#include "platform/settings/SettingsStore.h"
#include "ui/ORV_PlayerScoreData.h"
#include "ui/ORV_SoundOnOff.h"

namespace contrail::testing {

class ConfigFolder {
 public:
  ConfigFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("contrail-config-" + std::to_string(getpid()) + "-" + (info ? info->name() : "x"));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) previous_ = v;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    restart();
  }
  ~ConfigFolder() {
    if (previous_)
      setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    SettingsStore::useFile(SettingsStore::defaultFile());
    forget();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / "contrail" / "settings.txt"; }
  /// Replaces the settings file with `text`, byte for byte.
  void write(const std::string& text) const {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }
  /// What a process started now would read.
  SettingsStore fresh() const { return SettingsStore(file()); }
  /// The stored data as a new process finds it.
  void restart() const {
    forget();
    SettingsStore::useFile(SettingsStore::defaultFile());
  }

 private:
  static void forget() {
    ORV_PlayerScoreData::ResetForNewProcess();
    ORV_ControlSettings::ResetForNewProcess();
    ORV_SoundOnOff::ResetForNewProcess();
  }
  std::filesystem::path folder_;
  std::optional<std::string> previous_;
};

}  // namespace contrail::testing
