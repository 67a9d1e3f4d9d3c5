// The contrail executable as a user runs it: flags, exit codes, messages and headless runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Png.h"

namespace contrail::testing {
namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

// Runs contrail with `args` (and `env` before it), capturing stdout and stderr.
Result run(const std::string& args, const std::string& env = "") {
  // Tests run in parallel processes: each keeps its own file.
  auto errPath = std::filesystem::path(::testing::TempDir()) /
                 ("contrail-cli-stderr-" + std::to_string(getpid()) + ".txt");
  std::string cmd = env + " ALSOFT_DRIVERS=null \"" CONTRAIL_EXECUTABLE "\" " + args + " 2>\"" + errPath.string() + "\"";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  std::stringstream ss;
  ss << err.rdbuf();
  r.err = ss.str();
  std::filesystem::remove(errPath);
  return r;
}

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLine, BadFlagsGiveOneMessageAndExitCode2) {
  for (const char* args : {"--bogus", "--frames 0", "--frames many", "--seconds -1", "--seconds 1 --frames 2",
                           "--at 3", "--width 5", "--headless --fullscreen", "--headless --scene NoSuchScene",
                           "--controls joystick", "stray"}) {
    Result r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(lines(r.err), 1) << args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("contrail: ", 0), 0u) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

TEST(CommandLine, HelpListsTheOptionsAndSucceeds) {
  Result r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--scene", "--seconds", "--frames", "--seed", "--screenshot", "--at",
                           "--width", "--height", "--fullscreen"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, WithoutADisplayTheWindowRunNamesHeadlessAndAScreenshotGoesOffscreen) {
  Result r = run("--frames 1", "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;

  // A screenshot needs no display: it is drawn offscreen instead.
  auto path = (std::filesystem::path(::testing::TempDir()) / ("contrail-cli-nodisplay-" + std::to_string(getpid()) + ".png")).string();
  Result shot = run("--screenshot \"" + path + "\" --at 0.5 --width 160 --height 90",
                    "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
  EXPECT_EQ(shot.exitCode, 0) << shot.err;
  EXPECT_TRUE(std::filesystem::exists(path)) << shot.err;
  std::filesystem::remove(path);
}

TEST(CommandLine, HeadlessRunsEndWithAOneLineSummary) {
  Result r = run("--headless --frames 30 --seed 7");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(lines(r.out), 1) << r.out;
  EXPECT_NE(r.out.find("LaunchScene"), std::string::npos) << "starts at the launch scene: " << r.out;
  EXPECT_NE(r.out.find("30 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("seed 7"), std::string::npos) << r.out;

  Result timed = run("--headless --seconds 2 --scene LaunchScene --seed 7");
  EXPECT_EQ(timed.exitCode, 0) << timed.err;
  EXPECT_NE(timed.out.find("120 frames"), std::string::npos) << timed.out;
  EXPECT_NE(timed.out.find("2.00 s"), std::string::npos) << timed.out;

  Result desktop = run("--headless --seconds 4 --scene Gamescene --controls desktop --seed 7");
  EXPECT_EQ(desktop.exitCode, 0) << desktop.err;
  EXPECT_NE(desktop.out.find("Gamescene"), std::string::npos) << desktop.out;
}

TEST(CommandLine, HeadlessScreenshotWritesThePictureAskedFor) {
  auto path = (std::filesystem::path(::testing::TempDir()) / ("contrail-cli-shot-" + std::to_string(getpid()) + ".png")).string();
  std::filesystem::remove(path);
  Result r = run("--headless --seed 3 --scene Gamescene --screenshot \"" + path + "\" --at 1.5 --width 320 --height 180");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("90 frames"), std::string::npos) << "ends after the screenshot: " << r.out;
  EXPECT_NE(r.out.find(path), std::string::npos) << r.out;
  LogCapture quiet;
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(readPng(path, w, h, rgba));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  int distinct = 0;
  for (size_t i = 4; i < rgba.size(); i += 4 * 97) distinct += rgba[i] != rgba[0] || rgba[i + 1] != rgba[1];
  EXPECT_GT(distinct, 50) << "a picture, not a blank";
  std::filesystem::remove(path);

  Result bad = run("--headless --screenshot /nonexistent-dir/shot.png --at 0.1");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("/nonexistent-dir/shot.png"), std::string::npos) << bad.err;

  Result early = run("--headless --seconds 1 --screenshot \"" + path + "\" --at 2");
  EXPECT_EQ(early.exitCode, 1) << "the run ended before the screenshot was due";
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace contrail::testing
