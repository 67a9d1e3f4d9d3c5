// Input scripts and the determinism they stand on: the format read back exactly, damaged and
// truncated scripts refused, and the executable's runs compared by their final state hash.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/InputScript.h"

#include "app/RunContrail.h"

namespace contrail::testing {
namespace {

using app::ScriptFrame;
using app::ScriptHeader;

// Values such as 1/60, 1/3 and 0.1/3 have no short decimal form, so a format that writes too few
// digits fails the exact comparison. The first frame leaves its input state at the defaults and
// the second alone has a touch, so both empty and filled touch lists are covered.
std::vector<ScriptFrame> sampleFrames() {
  std::vector<ScriptFrame> frames(3);
  frames[0].delta = 1.0f / 60;
  frames[1].delta = 0.0213f;
  frames[1].state.keys[static_cast<size_t>(Key::Escape)] = true;
  frames[1].state.keys[static_cast<size_t>(Key::RightControl)] = true;
  frames[1].state.pointerHeld = true;
  frames[1].state.pointerPressed = true;
  frames[1].state.pointerPosition = {640.25f, 100.125f};
  frames[1].state.acceleration = {0.1f / 3, -0.98f, 0.0f};
  frames[1].state.stick = {-1, 0.5f};
  frames[1].state.touches.push_back(Touch{7, {3.5f, 9.75f}, Touch::Phase::Moved});
  frames[2].delta = 1.0f / 3;
  frames[2].state.pointerReleased = true;
  frames[2].state.screenWidth = 320;
  frames[2].state.screenHeight = 180;
  return frames;
}

TEST(InputScript, ReadsBackEveryFieldExactly) {
  // The seed is the largest 64-bit value, which a signed or floating-point reader would not return
  // intact. The other header values must survive the trip as well.
  ScriptHeader h{18446744073709551615ull, "Gamescene", "desktop", true};
  std::vector<ScriptFrame> frames = sampleFrames();
  std::string text = app::formatScript(h, frames);
  ScriptHeader back;
  std::vector<ScriptFrame> read;
  std::string why;
  ASSERT_TRUE(app::parseScript(text, back, read, &why)) << why;
  EXPECT_EQ(back.seed, h.seed);
  EXPECT_EQ(back.scene, h.scene);
  EXPECT_EQ(back.controls, h.controls);
  EXPECT_EQ(back.autopilot, h.autopilot);
  // Ends the test when the counts differ, because the loop indexes both lists by the same i.
  ASSERT_EQ(read.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const InputState &a = frames[i].state, &b = read[i].state;
    // Floats are compared for equality, not nearness: a replay is held to the recorded run's final
    // state hash, and a slightly different frame time could already change it.
    EXPECT_EQ(read[i].delta, frames[i].delta) << i;
    EXPECT_EQ(a.keys, b.keys) << i;
    EXPECT_EQ(a.pointerHeld, b.pointerHeld) << i;
    EXPECT_EQ(a.pointerPressed, b.pointerPressed) << i;
    EXPECT_EQ(a.pointerReleased, b.pointerReleased) << i;
    EXPECT_EQ(a.pointerPosition, b.pointerPosition) << i;
    EXPECT_EQ(a.acceleration, b.acceleration) << i;
    EXPECT_EQ(a.stick, b.stick) << i;
    EXPECT_EQ(a.screenWidth, b.screenWidth) << i;
    EXPECT_EQ(a.screenHeight, b.screenHeight) << i;
    // The touch counts must agree before the inner loop reads both lists with one index.
    ASSERT_EQ(a.touches.size(), b.touches.size()) << i;
    for (size_t t = 0; t < a.touches.size(); ++t) {
      EXPECT_EQ(a.touches[t].id, b.touches[t].id);
      EXPECT_EQ(a.touches[t].position, b.touches[t].position);
      EXPECT_EQ(a.touches[t].phase, b.touches[t].phase);
    }
  }
}

TEST(InputScript, RefusesDamagedAndTruncatedScripts) {
  const std::string good = app::formatScript(ScriptHeader{5, "Gamescene", "touch", false}, sampleFrames());
  // Returns a copy of the good script with one character replaced: '1' turns into '2' and anything
  // else into '1'. The copy therefore always differs from the original while keeping its length.
  auto flip = [&](size_t at) {
    std::string s = good;
    s[at] = s[at] == '1' ? '2' : '1';
    return s;
  };
  // The search finds the newline before the first frame, and adding 1 moves to the "f" that starts
  // the line. Offsets such as frameLine + 4 count from there.
  const size_t frameLine = good.find("\nf ") + 1;
  // Searching from the back finds the closing line. Cutting the text there keeps all the frames
  // whole, so the missing end is the one thing left to notice.
  const size_t endLine = good.rfind("end ");
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut before the closing line", good.substr(0, endLine)},
      {"closing line cut short", good.substr(0, good.size() - 5)},
      {"a byte of a frame changed", flip(frameLine + 4)},
      {"a byte of the seed changed", flip(good.find("seed ") + 5)},
      {"the checksum changed", flip(good.size() - 3)},
      {"a frame dropped", good.substr(0, frameLine) + good.substr(good.find('\n', frameLine) + 1)},
      {"not a script", "hello\nend 0 0000000000000000\n"},
  };
  for (const Case& c : cases) {
    ScriptHeader h;
    std::vector<ScriptFrame> frames;
    std::string why;
    EXPECT_FALSE(app::parseScript(c.text, h, frames, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    // A refused script must hand back no frames, not even those read before the damage was met, or
    // a caller could play part of a run.
    EXPECT_TRUE(frames.empty()) << c.what;
  }
}

// ---- the executable ---------------------------------------------------------------------------

using Result = RunResult;

Result run(const std::string& args) { return runContrail(args); }

// The final state hash a summary ends with.
std::string stateOf(const Result& r) {
  // Matches the comma, the word and 16 lowercase hex digits at the end of a line. Without a match
  // the whole output is returned in place of a hash, so a failed comparison shows what was
  // printed.
  std::smatch m;
  static const std::regex re(", state ([0-9a-f]{16})\n");
  return std::regex_search(r.out, m, re) ? m[1].str() : "<no state in: " + r.out + ">";
}
// Gives -1 when the summary has no survival time, which fails a "more than" check instead of
// passing as a real time.
float survivedOf(const Result& r) {
  std::smatch m;
  static const std::regex re(", survived ([0-9.]+) s");
  return std::regex_search(r.out, m, re) ? std::stof(m[1].str()) : -1.0f;
}

// The process id in the name keeps test processes that run side by side off each other's files.
std::string tempPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()))).string();
}

TEST(Determinism, TheSameSeedAndInputGiveTheSameStateAndAnotherSeedAnotherWorld) {
  // Ends in the seed flag so that the runs below differ in the number appended and in nothing
  // else.
  const std::string run1 = "--headless --scene Gamescene --seconds 20 --autopilot --soak --seed ";
  Result a = run(run1 + "11"), b = run(run1 + "11"), c = run(run1 + "12");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(stateOf(a), stateOf(b)) << "two runs of seed 11";
  EXPECT_NE(stateOf(a), stateOf(c)) << "seeds 11 and 12";
  // Equal hashes would prove little if the flight ended at once, so at least half of the 20
  // seconds must really have been flown.
  EXPECT_GT(survivedOf(a), 10.0f) << a.out;

  // With no input at all, too (the world itself is compared in SeedWorldTest).
  Result still1 = run("--headless --scene Gamescene --seconds 6 --seed 11");
  Result still2 = run("--headless --scene Gamescene --seconds 6 --seed 12");
  EXPECT_NE(stateOf(still1), stateOf(still2));
}

TEST(Determinism, AReplayedScriptEndsInTheRecordedState) {
  const std::string script = tempPath("contrail-script");
  std::filesystem::remove(script);
  // The soak's taps, pauses and clicks and the autopilot's flight, recorded.
  Result rec = run("--headless --scene Gamescene --seconds 30 --autopilot --soak --seed 21 --record-input \"" + script + "\"");
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  ASSERT_TRUE(std::filesystem::exists(script));
  // The replay names no scene, seed or length, so these must come from the script.
  Result again1 = run("--headless --replay-input \"" + script + "\"");
  Result again2 = run("--headless --replay-input \"" + script + "\"");
  ASSERT_EQ(again1.exitCode, 0) << again1.err;
  EXPECT_EQ(stateOf(again1), stateOf(rec));
  EXPECT_EQ(stateOf(again2), stateOf(rec));
  // 30 seconds at 60 frames per second.
  EXPECT_NE(again1.out.find("1800 frames"), std::string::npos) << "as many frames as recorded: " << again1.out;

  // A replay is the script's run: a seed, scene, controls or autopilot of its own is refused.
  for (const char* extra : {" --seed 3", " --scene MainScene", " --controls desktop", " --autopilot"}) {
    // The extras are tried one at a time, so a failure names the flag that was let through.
    Result r = run("--headless --replay-input \"" + script + "\"" + extra);
    EXPECT_EQ(r.exitCode, 2) << extra;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << extra << ": " << r.err;
  }

  // A script of a touch run with no autopilot: the replay steers and taps as the recording did.
  Result plain = run("--headless --scene Gamescene --seconds 8 --soak --seed 3 --record-input \"" + script + "\"");
  Result replayed = run("--headless --replay-input \"" + script + "\"");
  EXPECT_EQ(stateOf(replayed), stateOf(plain));

  // Damaged or cut short: one message, exit code 2, nothing run.
  std::string text;
  {
    // The text is kept in memory because the loop below overwrites the same file with damaged
    // copies.
    std::ifstream in(script);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  // The three copies are the first half, the text without its last character, and the text with
  // the first character of the first frame's values replaced by a 9.
  for (const std::string& bad : {text.substr(0, text.size() / 2), text.substr(0, text.size() - 1),
                                 std::string(text).replace(text.find("\nf ") + 3, 1, "9")}) {
    {
      // The inner block closes the stream, so the damaged text is on disk before the program opens
      // it.
      std::ofstream out(script, std::ios::trunc);
      out << bad;
    }
    Result r = run("--headless --replay-input \"" + script + "\"");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("cannot replay the input script"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  Result missing = run("--headless --replay-input \"" + script + ".none\"");
  EXPECT_EQ(missing.exitCode, 2);
  std::filesystem::remove(script);

  // A script that cannot be written fails the run with one message, and leaves no file.
  Result unwritable = run("--headless --frames 5 --record-input /nonexistent-dir/run.script");
  // The code is 1 here, not 2: the command line is valid and it is the output file that fails.
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("cannot write the input script"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace contrail::testing
