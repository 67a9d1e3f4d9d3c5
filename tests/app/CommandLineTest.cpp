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

#include "app/RunContrail.h"

namespace contrail::testing {
namespace {

using Result = RunResult;

// Runs contrail with `args` (and `env` before it), capturing stdout and stderr.
Result run(const std::string& args, const std::string& env = "") { return runContrail(args, env); }

// Counts newline characters, so text without a final newline counts one short: "a\nb" gives 1 and
// "" gives 0. A result of 1 therefore means one finished line.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Exit code 2 marks a command line that is refused. The screenshot tests further down expect 1
// instead, where the command line is well formed but the file cannot be produced.
TEST(CommandLine, BadFlagsGiveOneMessageAndExitCode2) {
  for (const char* args : {"--bogus", "--frames 0", "--frames many", "--seconds -1", "--seconds 1 --frames 2",
                           "--at 3", "--width 5", "--headless --fullscreen", "--headless --scene NoSuchScene",
                           "--controls joystick", "stray"}) {
    // The whole string goes to the shell, so "--seconds 1 --frames 2" is a single run with two
    // flags that exclude each other.
    Result r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(lines(r.err), 1) << args << ": " << r.err;
    // A search backwards from position 0 can match at the very start and nowhere else, so this
    // tests for a prefix: 0 when the message begins with it, npos otherwise.
    EXPECT_EQ(r.err.rfind("contrail: ", 0), 0u) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

TEST(CommandLine, NumbersTakeFiniteValuesOnlyWithMessagesAPersonCanRead) {
  struct Case {
    const char* args;
    const char* says;
  };
  // A row gives the arguments and a part of the message they must produce. 1e39 is finite as a
  // double but above the largest float, about 3.4e38, and must be answered with the allowed bound,
  // not as infinite. 18446744073709551616 is 2^64, one more than 64 unsigned bits hold. The ''
  // reaches the program as an empty argument, because the shell removes the quotes.
  for (const Case& c : {
           Case{"--seconds abc", "\"abc\" is not a number"},
           Case{"--seconds nan", "\"nan\" is not a number"},
           Case{"--seconds NaN", "\"NaN\" is not a number"},
           Case{"--seconds -nan", "\"-nan\" is not a number"},
           Case{"--screenshot x.png --at nan", "\"nan\" is not a number"},
           Case{"--seconds inf", "\"inf\" is not a finite number"},
           Case{"--seconds 1e39", "--seconds must be at most 1000000000 (got 1e39)"},
           Case{"--seconds 0", "--seconds must be more than 0 (got 0)"},
           Case{"--frames 1.5", "\"1.5\" is not a whole number"},
           Case{"--width abc", "\"abc\" is not a number"},
           Case{"--seed -1", "\"-1\" is negative"},
           Case{"--seed ''", "an empty value is not a number"},
           Case{"--seed 18446744073709551616", "\"18446744073709551616\" is too large"},
           Case{"--screenshot ''", "--screenshot needs a file name"},
       }) {
    Result r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_EQ(lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    // The largest double written out in full takes 309 digits, so a message quoting such a bound
    // would exceed this limit.
    EXPECT_LT(r.err.size(), 200u) << c.args << ": no 300-digit bounds: " << r.err;
  }
  // 2^64 - 1 is the largest seed that fits and has to come back digit for digit. Passing it
  // through a double would round it up to 18446744073709551616.
  Result top = run("--headless --frames 1 --seed 18446744073709551615");
  EXPECT_EQ(top.exitCode, 0) << top.err;
  EXPECT_NE(top.out.find("seed 18446744073709551615"), std::string::npos) << top.out;
}

TEST(CommandLine, HelpListsTheOptionsAndTheScenesAndSucceeds) {
  Result r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  // Names are looked up one by one as substrings, so the order and layout of the help may change
  // freely, while a renamed or dropped option fails here by name.
  for (const char* flag : {"--headless", "--scene", "--seconds", "--frames", "--seed", "--screenshot", "--at",
                           "--width", "--height", "--fullscreen", "--controls", "--autopilot", "--record-input",
                           "--replay-input", "--soak", "--verbose"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
  for (const char* scene : {"LaunchScene", "KestrovaSplash_1", "MainScene", "LoadingScene", "Gamescene", "FlightDemo"})
    EXPECT_NE(r.out.find(scene), std::string::npos) << scene;
}

TEST(CommandLine, WithoutADisplayTheWindowRunNamesHeadlessAndAScreenshotGoesOffscreen) {
  // Assignments in front of the command hold for this one process. The empty display variables
  // leave no server to connect to, and naming x11 keeps SDL from trying another video driver.
  Result r = run("--frames 1", "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(lines(r.err), 1) << r.err;
  // What it suggests must end by itself: a timed run, or a screenshot.
  EXPECT_NE(r.err.find("--headless --seconds"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;

  // A screenshot needs no display: it is drawn offscreen instead.
  auto path = (std::filesystem::path(::testing::TempDir()) / ("contrail-cli-nodisplay-" + std::to_string(getpid()) + ".png")).string();
  // --headless is absent here, so the program itself has to choose offscreen drawing. The path is
  // quoted because a shell splits the command, and a space in the temporary folder's name would
  // cut it in two.
  Result shot = run("--screenshot \"" + path + "\" --at 0.5 --width 160 --height 90",
                    "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
  EXPECT_EQ(shot.exitCode, 0) << shot.err;
  EXPECT_TRUE(std::filesystem::exists(path)) << shot.err;
  std::filesystem::remove(path);
}

TEST(CommandLine, HeadlessRunsEndWithAOneLineSummary) {
  Result r = run("--headless --frames 30 --seed 7");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Standard output carries the summary and nothing else, so any stray print added to a headless
  // run breaks this count.
  EXPECT_EQ(lines(r.out), 1) << r.out;
  EXPECT_NE(r.out.find("LaunchScene"), std::string::npos) << "starts at the launch scene: " << r.out;
  EXPECT_NE(r.out.find("30 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("seed 7"), std::string::npos) << r.out;

  // Headless time advances 60 frames to the second, so 2 seconds must report 120 frames and 2.00 s
  // however long the run really takes.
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
  // A picture left by an earlier process with the same id would otherwise let the checks below
  // pass without a new one being written.
  std::filesystem::remove(path);
  Result r = run("--headless --seed 3 --scene Gamescene --screenshot \"" + path + "\" --at 1.5 --width 320 --height 180");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // No length is given, so the screenshot sets it: 1.5 s at 60 frames per second is 90 frames.
  EXPECT_NE(r.out.find("90 frames"), std::string::npos) << "ends after the screenshot: " << r.out;
  EXPECT_NE(r.out.find(path), std::string::npos) << r.out;
  LogCapture quiet;
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  // Has to stop the test on failure, since the loop below reads the first pixel without checking
  // that there is one.
  ASSERT_TRUE(readPng(path, w, h, rgba));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  int distinct = 0;
  // Looks at every 97th pixel after the first, 594 of the 57600 in a 320 by 180 picture, and
  // counts those whose red or green differs from the first pixel's. 97 shares no factor with the
  // width, so the samples wander across the columns instead of staying in a few.
  for (size_t i = 4; i < rgba.size(); i += 4 * 97) distinct += rgba[i] != rgba[0] || rgba[i + 1] != rgba[1];
  EXPECT_GT(distinct, 50) << "a picture, not a blank";
  std::filesystem::remove(path);

  // A folder that cannot take the file is found before the run, not after it.
  for (const char* where : {"/nonexistent-dir/shot.png", "/etc/passwd/shot.png", "/tmp"}) {
    // The three paths fail in different ways: a folder that does not exist, a regular file used as
    // a folder, and a folder given as the file itself.
    Result bad = run(std::string("--headless --seconds 100 --screenshot ") + where + " --at 99");
    EXPECT_EQ(bad.exitCode, 1) << where;
    EXPECT_NE(bad.err.find(where), std::string::npos) << bad.err;
    EXPECT_EQ(lines(bad.err), 1) << bad.err;
    EXPECT_TRUE(bad.out.empty()) << "no run took place: " << bad.out;
  }

  // The path is free again because the picture was removed above, so a file found afterwards could
  // have come from this run alone.
  Result early = run("--headless --seconds 1 --screenshot \"" + path + "\" --at 2");
  EXPECT_EQ(early.exitCode, 1) << "the run ended before the screenshot was due";
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CommandLine, AScreenshotOnAFullDiskFailsWithOneMessageAndLeavesNoFile) {
  // The shell's file size limit makes every write past 8 blocks fail, as a full disk does.
  auto dir = std::filesystem::path(::testing::TempDir()) / ("contrail-cli-full-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto path = (dir / "shot.png").string();
  // The second argument is placed before the command, and its semicolon makes it a shell command
  // of its own whose limit the program inherits. The limit covers the file that collects stderr as
  // well, so the message must be short. Standard output is a pipe and is not limited.
  Result r = run("--headless --seed 3 --scene Gamescene --screenshot \"" + path + "\" --at 0.5 --width 640 --height 360",
                 "ulimit -f 8;");
  // Going past the limit also raises SIGXFSZ, which ends a process by default. Exit code 1
  // requires the program to outlive the signal and report the failed write itself.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find(path), std::string::npos) << "the summary names no file: " << r.out;
  // The folder was made for this test alone, so a temporary file is noticed whatever its name.
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no partial or temporary file left";
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, SigintAndSigtermEndARunWithItsSummaryAnd130Or143) {
  // The codes are 128 plus the signal number: 2 for INT, 15 for TERM. A shell without job control
  // starts background commands with SIGINT ignored, so the INT case works only if the program
  // installs a handler of its own.
  for (auto [sig, code] : {std::pair{"INT", 130}, std::pair{"TERM", 143}}) {
    // The run is endless; the signal ends it. The shell reports the exit code it saw.
    std::string script = std::string("ALSOFT_DRIVERS=null \"" CONTRAIL_EXECUTABLE "\" --headless --scene LaunchScene "
                                     "2>/dev/null & p=$!; sleep 1; kill -") +
                         sig + " $p; wait $p; echo exit=$?";
    std::string out;
    FILE* p = popen(script.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    // The shell would report 130 or 143 for a process simply killed by the signal, too. The
    // summary is what shows that the run wound up by itself.
    EXPECT_NE(out.find("frames, "), std::string::npos) << sig << ": the summary: " << out;
    EXPECT_NE(out.find("exit=" + std::to_string(code)), std::string::npos) << sig << ": " << out;
  }
}

TEST(CommandLine, HeadlessSecondsRunWholeFrames) {
  // A part of a frame counts as a whole one: 0.01 s is 0.6 frames and runs 1, and 1.005 s is 60.3
  // frames and runs 61. Exact lengths gain nothing: 0.5 s stays at 30.
  for (auto [seconds, frames] : {std::pair{"0.01", 1}, std::pair{"0.5", 30}, std::pair{"1.005", 61}, std::pair{"3", 180}}) {
    Result r = run(std::string("--headless --scene LaunchScene --seconds ") + seconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The leading space keeps a number from matching the end of a longer one, as "1 frames" would
    // match inside "61 frames".
    EXPECT_NE(r.out.find(" " + std::to_string(frames) + " frames"), std::string::npos) << seconds << ": " << r.out;
  }
}

}  // namespace
}  // namespace contrail::testing
