/*
 * Exercises SettingsStore against real files: reading damaged or unreadable settings, saving over
 * an old file, links and modes, and the choice of the default path. Each fixture test works in a
 * temp folder of its own; write() plants a file, a store is built on it, and read(), folderNames()
 * and warnings() show what it did on disk and in the log. Two tests fork, and their children leave
 * with _exit so that they never run TearDown, which would delete the folder the parent is still
 * using.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace contrail {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("contrail-settings-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a crashed run may have left a folder of this name.
    fs::remove_all(dir);
    file = dir / "contrail" / "settings.txt";
    fs::create_directories(file.parent_path());
  }
  void TearDown() override {
    std::error_code ec;
    // One case takes all permissions from "locked", and remove_all could not empty it like that.
    // The error code swallows the failure in tests where the folder does not exist.
    fs::permissions(dir / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir);
  }
  // The stream is a temporary, so the text is flushed and the file closed before write() returns.
  // Binary mode keeps "\r\n" as given. An empty `at` means the fixture's own file.
  void write(const std::string& text, const fs::path& at = {}) {
    std::ofstream(at.empty() ? file : at, std::ios::binary) << text;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  /// The names in the settings folder (no temporary file may be left there).
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  int warnings() const {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.level == LogLevel::Warning;
    return n;
  }
  fs::path dir, file;
  LogCapture log;
};

TEST_F(SettingsStoreTest, MissingFileReadsDefaultsQuietlyAndSaveCreatesIt) {
  // The folder goes too, so save() has to create both the folder and the file.
  fs::remove_all(file.parent_path());
  SettingsStore s(file);
  EXPECT_EQ(s.getInt("SoundOff"), 0);
  EXPECT_EQ(s.getInt("SoundOff", 7), 7);
  EXPECT_TRUE(log.lines().empty());
  s.setInt("SoundOff", 1);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(folderNames(), std::vector<std::string>{"settings.txt"});
  // A second store can know the value only from disk, not from the first one's memory.
  SettingsStore again(file);
  EXPECT_EQ(again.getInt("SoundOff"), 1);
}

TEST_F(SettingsStoreTest, OneBadLineKeepsTheRestAndSaysOnceThatTheNextSaveLeavesItOut) {
  write("SoundOff=1\r\nBest = 250\r\n  Volume=\t3 \nno equals sign\nHuge=99999999999\n=4\nLast=-2");
  SettingsStore s(file);
  EXPECT_EQ(s.getInt("SoundOff"), 1) << "CRLF endings";
  EXPECT_EQ(s.getInt("Best"), 250) << "spaces around the '='";
  EXPECT_EQ(s.getInt("Volume"), 3);
  EXPECT_EQ(s.getInt("Last"), -2) << "no line break at the end";
  EXPECT_FALSE(s.hasKey("Huge")) << "too large for an int";
  ASSERT_EQ(warnings(), 1);
  EXPECT_NE(log.lines()[0].text.find("3 lines"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("line 4, 5, 6"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("next save leaves them out"), std::string::npos) << log.lines()[0].text;

  ASSERT_TRUE(s.save());
  // The saved form is normalised: keys in alphabetical order, not file order, with no spaces, and
  // "\n" after every line including the last.
  EXPECT_EQ(read(file), "Best=250\nLast=-2\nSoundOff=1\nVolume=3\n");
  s.reload();
  EXPECT_EQ(warnings(), 1) << "the saved file reads cleanly";
}

TEST_F(SettingsStoreTest, FilesThatCannotBeReadGiveDefaultsWithOneWarningAndAreNeverSavedOver) {
  struct Case {
    const char* what;
    // Called inside the loop below, after the folder is wiped, so one case's fault cannot leak
    // into the next.
    std::function<fs::path()> make;  // makes the fault, returns the settings path to use
  };
  std::vector<Case> cases = {
      {"a folder in place of the file",
       [&] {
         fs::create_directories(file);
         return file;
       }},
      {"a plain file in place of the folder",
       [&] {
         write("x", dir / "notafolder");
         // The parent of this path is a regular file, so opening it fails in another way than for
         // a file that is just missing, which would be quiet.
         return dir / "notafolder" / "settings.txt";
       }},
      {"a link that points at itself",
       [&] {
         // A relative link target is resolved from the link's own folder, so settings.txt leads
         // back to itself.
         fs::create_symlink("settings.txt", file);
         return file;
       }},
      {"larger than the limit", [&] {
         // The first line adds 11 bytes, which takes the file over the limit. That line is valid,
         // so the 0 expected below shows that nothing from an oversized file is used.
         write("SoundOff=1\n" + std::string(SettingsStore::kMaxFileBytes, '#'));
         return file;
       }},
  };
  if (geteuid() != 0)  // root reads through permissions
    cases.push_back({"an unreadable folder", [&] {
                       fs::create_directories(dir / "locked");
                       write("SoundOff=1\n", dir / "locked" / "settings.txt");
                       // Comes after the write, which would fail in a locked folder. This case
                       // must also stay last: the remove_all at the top of the loop could not
                       // clear it, and only TearDown gives the permissions back.
                       fs::permissions(dir / "locked", fs::perms::none);
                       return dir / "locked" / "settings.txt";
                     }});
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(file.parent_path());
    log.clear();
    fs::path at = c.make();
    std::error_code ec;
    // The error code keeps the self-link and the locked folder from throwing. Only the oversized
    // file counts as regular here, so it alone has its content compared at the end.
    auto before = fs::is_regular_file(at, ec) ? read(at) : std::string();
    SettingsStore s(at);
    EXPECT_EQ(s.getInt("SoundOff"), 0) << c.what;
    EXPECT_EQ(warnings(), 1) << c.what;
    s.setInt("SoundOff", 1);
    EXPECT_FALSE(s.save()) << c.what;
    EXPECT_FALSE(s.save()) << c.what;
    EXPECT_EQ(warnings(), 2) << c.what << ": one for the read, one for the refused saves";
    EXPECT_EQ(s.getInt("SoundOff"), 1) << c.what << ": the value lasts for this run";
    if (!before.empty()) {
      EXPECT_EQ(read(at), before) << c.what;
    }
  }
}

TEST_F(SettingsStoreTest, AFailingSaveWarnsOnceAndLeavesTheOldFile) {
  write("SoundOff=1\n");
  SettingsStore s(file);
  s.setInt("SoundOff", 0);
  fs::remove(file);
  // The store has already read a good file, so this save is really attempted and fails at the
  // write, unlike the refused saves in the test above.
  fs::create_directory(file);  // the save cannot replace a folder
  EXPECT_FALSE(s.save());
  EXPECT_FALSE(s.save());
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"settings.txt"}) << "no temporary file left";
}

TEST_F(SettingsStoreTest, AFullDiskFailsTheSaveAndKeepsTheOldFileWhole) {
  std::string old = "SoundOff=1\n";
  write(old);
  // The child may write only a few hundred bytes: every write past that fails like a full disk.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ kills the process when it passes the file size limit. With the signal
    // ignored, the write returns an error that save() can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small{300, 300};
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture quiet;
    SettingsStore s(file);
    // The lines "Key0=0" to "Key99=99" take 10 * 7 + 90 * 9 = 880 bytes with their line breaks,
    // well over the 300 allowed.
    for (int i = 0; i < 100; ++i) s.setInt("Key" + std::to_string(i), i);
    bool saved = s.save();
    bool saidSo = quiet.lines().size() == 1;
    _exit(!saved && saidSo ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // If a signal killed the child, WEXITSTATUS would mean nothing, so this has to stop the test
  // first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "save() reported success on a full disk, or said nothing";
  EXPECT_EQ(read(file), old);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"settings.txt"}) << "no partial file left";
}

TEST_F(SettingsStoreTest, TwoProcessesSavingAtOnceLeaveACompleteFileForEveryRead) {
  constexpr int kKeys = 2000, kSaves = 100;
  std::vector<pid_t> writers;
  for (int w = 1; w <= 2; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LogCapture quiet;
      SettingsStore mine(file);
      // Both writers use the same keys but their own number as every value, so a file mixed from
      // the two would hold both "=1" and "=2".
      for (int k = 0; k < kKeys; ++k) mine.setInt("Key" + std::to_string(k), w);
      bool ok = true;
      // save() stands left of the && so that it still runs on every round after a failure.
      for (int i = 0; i < kSaves; ++i) ok = mine.save() && ok;
      _exit(ok ? 0 : 1);
    }
    writers.push_back(child);
  }
  // Read while they write: every read sees no file yet or one writer's whole file.
  int reads = 0, bad = 0;
  std::string sample;
  auto check = [&] {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // no file yet
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    ++reads;
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // The '=' and the line break tie the match to a whole value: "Key11=2" does not count as a 1.
    bool one = text.find("=1\n") == std::string::npos || text.find("=2\n") == std::string::npos;
    if (lines != kKeys || !one) {
      ++bad;
      if (sample.empty()) sample = text.substr(0, 200);
    }
  };
  // With WNOHANG, waitpid returns 0 while the child runs and its id once it has ended, so reading
  // goes on until each writer is done.
  for (pid_t w : writers) {
    while (waitpid(w, nullptr, WNOHANG) == 0) check();
  }
  // Both writers have finished by now, so this read finds a file even if the loop never caught
  // one.
  check();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads, e.g.: \"" << sample << "\"";
  EXPECT_EQ(folderNames(), std::vector<std::string>{"settings.txt"}) << "no temporary file left";
}

TEST_F(SettingsStoreTest, ASymlinkedFileStaysALinkAndTheFileKeepsItsMode) {
  fs::path real = dir / "dotfiles" / "contrail.txt";
  fs::create_directories(real.parent_path());
  write("SoundOff=0\n", real);
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a save that did
  // not carry the mode over would show.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The target becomes "../dotfiles/contrail.txt", which is right only when resolved from the
  // link's folder, not from the working directory.
  fs::create_symlink(fs::relative(real, file.parent_path()), file);
  SettingsStore s(file);
  s.setInt("SoundOff", 1);
  ASSERT_TRUE(s.save());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(read(real), "SoundOff=1\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(warnings(), 0);
}

TEST_F(SettingsStoreTest, WithNoHomeNothingIsSavedAndThatIsSaidOnce) {
  SettingsStore s{fs::path{}};
  s.setInt("SoundOff", 1);
  EXPECT_FALSE(s.save());
  EXPECT_FALSE(s.save());
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(s.getInt("SoundOff"), 1);
}

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before the change below, because setenv and unsetenv may invalidate the pointer from
    // getenv. name_ stays a bare pointer, so the name must outlive the object.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    // No old value means the variable was unset, which is not the same as set to an empty string.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsStoreLocation, FollowsTheConfigFolderRules) {
  passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  // Copied at once, since getpwuid may reuse its buffer on a later call.
  fs::path passwdHome = pw->pw_dir;
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // An absolute XDG_CONFIG_HOME wins; a relative, empty or unset one gives way to HOME. A relative
  // or unset HOME gives way in turn to the password entry's folder.
  for (const Case& c : {
           Case{"/cfg", "/home/u", "/cfg/contrail/settings.txt"},
           Case{"relative/cfg", "/home/u", "/home/u/.config/contrail/settings.txt"},
           Case{"", "/home/u", "/home/u/.config/contrail/settings.txt"},
           Case{std::nullopt, "/home/u", "/home/u/.config/contrail/settings.txt"},
           Case{std::nullopt, std::nullopt, passwdHome / ".config/contrail/settings.txt"},
           Case{std::nullopt, "relative", passwdHome / ".config/contrail/settings.txt"},
       }) {
    EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(SettingsStore::defaultFile(), c.expected) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

TEST_F(SettingsStoreTest, KeysThatWouldBreakTheFileAreRefused) {
  SettingsStore s(file);
  // Written out, these would give "a=b=1", which has two '=' signs, "=1", which has no key, and a
  // key split over two lines.
  s.setInt("a=b", 1);
  s.setInt("", 1);
  s.setInt("line\nbreak", 1);
  EXPECT_FALSE(s.hasKey("a=b"));
  EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace contrail
