#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace contrail {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("contrail-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    file = dir / "contrail" / "settings.txt";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::filesystem::path dir, file;
  LogCapture log;
};

TEST_F(SettingsStoreTest, MissingFileReadsDefaultsQuietlyAndSaveCreatesIt) {
  SettingsStore s(file);
  EXPECT_EQ(s.getInt("SoundOff"), 0);
  EXPECT_EQ(s.getInt("SoundOff", 7), 7);
  EXPECT_TRUE(log.lines().empty());
  s.setInt("SoundOff", 1);
  ASSERT_TRUE(s.save());
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  SettingsStore again(file);
  EXPECT_EQ(again.getInt("SoundOff"), 1);
}

TEST_F(SettingsStoreTest, DamagedFilesReadAsDefaultsWithOneWarning) {
  for (const char* text : {"SoundOff=abc\n", "=3\n", "no equals sign\n", "SoundOff=1x\n", "\x01\x02garbage"}) {
    write(text);
    log.clear();
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("SoundOff"), 0) << text;
    EXPECT_EQ(log.lines().size(), 1u) << text;
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  }
}

TEST_F(SettingsStoreTest, AFailedSaveReportsFalseWithOneWarning) {
  write("SoundOff=1\n");
  SettingsStore s(file);
  s.setInt("SoundOff", 0);
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);  // a folder where the file should be: rename fails
  EXPECT_FALSE(s.save());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(s.getInt("SoundOff"), 0);  // the value lasts for this run
}

TEST_F(SettingsStoreTest, KeysThatWouldBreakTheFileAreRefused) {
  SettingsStore s(file);
  s.setInt("a=b", 1);
  s.setInt("", 1);
  s.setInt("line\nbreak", 1);
  EXPECT_FALSE(s.hasKey("a=b"));
  EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace contrail
