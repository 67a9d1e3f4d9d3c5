// `contrail tool ...` as an author runs it: a real scene recorded to a file that loads back,
// played back with a screenshot, and every kind of bad request answered with one line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/anim/MotionClipFile.h"

#include "app/RunContrail.h"

namespace contrail::testing {
namespace {

namespace fs = std::filesystem;

using Result = RunResult;

Result tool(const std::string& args) { return runContrail("tool " + args); }

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Gives each test an empty folder of its own, named by process id and test name, and removes it
// afterwards. Since nothing else writes there, counting its entries shows exactly what the
// commands left behind.
class ToolCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("contrail-tool-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, which would upset the file
    // counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The result includes quotes and is meant for a command line. Code that opens the file itself
  // uses dir / name. An empty name gives the folder's path with a slash at the end, which one of
  // the bad requests needs.
  std::string at(const std::string& name) const { return "\"" + (dir / name).string() + "\""; }
  // Counts direct entries, so a subfolder adds one whatever it holds.
  int fileCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }
  fs::path dir;
};

TEST_F(ToolCommands, RecordsTheMenuFighterAndPlaysItBackWithAScreenshot) {
  // 3 seconds at 60 samples each make 180, and the sample at time 0 makes the 181 expected below.
  Result rec = tool("record --scene MainScene --object MenuFighter --seconds 3 --out " + at("fighter.clip"));
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  EXPECT_NE(rec.out.find("recorded \"MenuFighter\" in MainScene for 3.00 s: 181 samples, 7 curves"), std::string::npos)
      << rec.out;
  std::string why;
  MotionClipPtr clip = loadMotionClip(dir / "fighter.clip", &why);
  ASSERT_TRUE(clip) << why;
  EXPECT_EQ(clip->name, "MenuFighter");
  ASSERT_EQ(clip->curves.size(), 7u);
  // It flies forward along +z at its speed of 18 units per second.
  const KeyCurve* z = clip->curve("", "localPosition.z");
  ASSERT_NE(z, nullptr);
  // 18 units per second for 3 seconds is 54. The difference is compared rather than the end
  // position, so the place where the plane starts does not matter.
  EXPECT_NEAR(z->evaluate(3) - z->evaluate(0), 54, 0.5f);
  // The clip alone: a temporary file used while writing must be gone by now.
  EXPECT_EQ(fileCount(), 1);

  // The clip is played on a different object in a different scene from the one recorded, and all 7
  // curves must still find their target there. The picture at 2 s falls within the 3-second clip.
  Result play = tool("play-clip --scene FlightDemo --object Player --clip " + at("fighter.clip") +
                     " --screenshot " + at("shot.png") + " --at 2 --width 160 --height 90");
  ASSERT_EQ(play.exitCode, 0) << play.err;
  EXPECT_NE(play.out.find("(7 of 7 curves) on \"Player\" in FlightDemo"), std::string::npos) << play.out;
  EXPECT_TRUE(fs::exists(dir / "shot.png"));

  Result changes = tool("record-changes --scene MainScene --object MenuFighter --seconds 1 --out " + at("changes.clip"));
  ASSERT_EQ(changes.exitCode, 0) << changes.err;
  clip = loadMotionClip(dir / "changes.clip", &why);
  ASSERT_TRUE(clip) << why;
  // Must hold before the third curve is read by index below.
  ASSERT_EQ(clip->curves.size(), 7u);
  EXPECT_GT(clip->curves[2].curve.length(), 40);  // it moves every frame
  EXPECT_NEAR(clip->length(), 1.0f, 0.03f);       // stamped by the recorder's clock of physics steps
}

TEST_F(ToolCommands, BadRequestsGiveOneLineAnExitCodeAndNoFile) {
  // The first file breaks off inside an open list and is not valid JSON, while the second is well
  // formed but has no curves. The unnamed streams close at the end of their statements, so both
  // files are complete before a tool reads them.
  std::ofstream(dir / "damaged.clip") << R"({"format": "contrail-motion-clip", "version": 1, "curves": [{"path": "")";
  std::ofstream(dir / "nothing.clip") << R"({"format": "contrail-motion-clip", "version": 1, "curves": []})";
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  // Shared tail of several requests. It names the same out.clip that the loop looks for after each
  // of them.
  const std::string out = " --seconds 1 --out " + at("out.clip");
  // Code 2 answers a bad request: a missing or wrong option, or an unknown tool, scene or object.
  // Code 1 answers a file that cannot be read or written. The last two rows pair a bad request
  // with a bad clip and expect 2, so the request is judged before the clip's contents.
  const Case cases[] = {
      {"", 2, "A subcommand is required"},
      {"paint", 2, "there is no tool \"paint\" (tools: record, record-changes, play-clip)"},
      {"record --scene MainScene --object MenuFighter --seconds 1", 2, "--out is required"},
      {"record --scene MainScene --object MenuFighter --seconds 0 --out " + at("out.clip"), 2, "--seconds"},
      {"record --scene MainScene --object MenuFighter --interval hourly" + out, 2, "--interval"},
      {"record --scene NoSuchScene --object MenuFighter" + out, 2, "there is no scene \"NoSuchScene\" (scenes: LaunchScene"},
      {"record --scene MainScene --object NoSuchPlane" + out, 2, "there is no active object \"NoSuchPlane\" in MainScene"},
      {"record --scene MainScene --object MenuFighter/NoWing" + out, 2, "\"MenuFighter/NoWing\""},
      {"record-changes --scene MainScene --object Nobody" + out, 2, "there is no active object \"Nobody\""},
      {"record --scene MainScene --object MenuFighter --seconds 1 --out " + at("no-folder/out.clip"), 1,
       "there is no folder"},
      {"record --scene MainScene --object MenuFighter --seconds 1 --out " + at(""), 1, "names a folder"},
      {"play-clip --scene MainScene --object MenuFighter --clip " + at("missing.clip"), 1, "there is no file"},
      {"play-clip --scene MainScene --object MenuFighter --clip " + at("damaged.clip"), 1,
       "damaged.clip\" is damaged: not valid JSON: parse error at line 1"},
      {"play-clip --scene MainScene --object MenuFighter --clip " + at("nothing.clip"), 1, "has no curve with keys"},
      {"play-clip --scene MainScene --object Nobody --clip " + at("nothing.clip"), 2, "no active object \"Nobody\""},
      {"play-clip --scene MainScene --object MenuFighter --at 2 --clip " + at("damaged.clip"), 2, "--screenshot"},
  };
  for (const Case& c : cases) {
    Result r = tool(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args << ": " << r.err;
    EXPECT_EQ(lines(r.err), 1) << c.args << ": " << r.err;
    // The tools have a prefix of their own, and it must open the message.
    EXPECT_EQ(r.err.rfind("contrail tool: ", 0), 0u) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
    // Checked after each request, so that a file written by mistake is blamed on the command that
    // wrote it.
    EXPECT_FALSE(fs::exists(dir / "out.clip")) << c.args;
  }
  // Also catches output under another name, and the folder "no-folder", which must be reported as
  // missing and not created.
  EXPECT_EQ(fileCount(), 2);  // the two clips written above, and nothing else
}

TEST_F(ToolCommands, HelpListsTheToolsAndTheirOptions) {
  Result r = tool("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* s : {"record", "record-changes", "play-clip", "Exit codes"}) EXPECT_NE(r.out.find(s), std::string::npos) << s;
  // A tool's own help lists its options, and asking for it must succeed although required options
  // such as --out are absent.
  r = tool("record --help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* s : {"--scene", "--object", "--seconds", "--out", "--interval", "--accuracy"})
    EXPECT_NE(r.out.find(s), std::string::npos) << s;
}

}  // namespace
}  // namespace contrail::testing
