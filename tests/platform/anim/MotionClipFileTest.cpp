// The motion clip file: what is written reads back the same, and a damaged or missing file is
// refused with one reason and leaves nothing half-written behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/anim/MotionClipFile.h"

namespace contrail {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
struct TempFolder {
  fs::path path;
  TempFolder() {
    // The process id and the test name together keep test processes that run side by side out of
    // each other's folders.
    path = fs::path(::testing::TempDir()) /
           ("contrail-clip-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before its destructor may have left a folder under the same name; the file
    // counts below need an empty start.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  // Being a destructor, this also runs when a failed ASSERT returns from the test early.
  ~TempFolder() { fs::remove_all(path); }
  // Counts direct entries only: a folder counts as one, whatever it holds.
  int fileCount() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path)) ++n;
    return n;
  }
};

// A clip made of awkward cases: escaped text, numbers that need an exponent or many digits,
// infinite tangents, wrap modes that differ before and after, and a curve without keys.
MotionClip sampleClip() {
  MotionClip clip;
  clip.name = "Fan \"left\" \xc3\xa9";  // quotes and a non-ASCII letter survive
  clip.frameRate = 50;
  clip.setCurve("", "localPosition.x", KeyCurve({{0, 0.1f, 1e-7f, -3.25f}, {0.333333f, -1234.5f, 2, 2}, {1, 1e20f, 0, 0}}));
  // JSON has no number for infinity, so the stepped tangents need a spelling of their own in the
  // file. Both signs are here so that neither is lost.
  KeyCurve step({{0, 2, 0, std::numeric_limits<float>::infinity()}, {1, 5, -std::numeric_limits<float>::infinity(), 0}});
  step.preWrapMode = WrapMode::Loop;
  step.postWrapMode = WrapMode::PingPong;
  clip.setCurve("Body/Wing", "localRotation.w", step);
  clip.setCurve("Body", "localScale.y", KeyCurve());  // no keys
  return clip;
}

// Compares two clips field by field, with curves and keys in the same order. A failed ASSERT
// returns from this function only, so the calling test carries on.
void expectSame(const MotionClip& a, const MotionClip& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.frameRate, b.frameRate);
  // Must stop here on a mismatch, because the loop indexes b with the size of a.
  ASSERT_EQ(a.curves.size(), b.curves.size());
  for (size_t i = 0; i < a.curves.size(); ++i) {
    const auto &x = a.curves[i], &y = b.curves[i];
    EXPECT_EQ(x.path, y.path);
    EXPECT_EQ(x.property, y.property);
    EXPECT_EQ(x.curve.preWrapMode, y.curve.preWrapMode);
    EXPECT_EQ(x.curve.postWrapMode, y.curve.postWrapMode);
    ASSERT_EQ(x.curve.length(), y.curve.length()) << x.property;
    for (int k = 0; k < x.curve.length(); ++k) {
      // Bit for bit: the shortest form that reads back to the same float.
      EXPECT_EQ(x.curve.keys()[k].time, y.curve.keys()[k].time);
      EXPECT_EQ(x.curve.keys()[k].value, y.curve.keys()[k].value);
      EXPECT_EQ(x.curve.keys()[k].inTangent, y.curve.keys()[k].inTangent);
      EXPECT_EQ(x.curve.keys()[k].outTangent, y.curve.keys()[k].outTangent);
    }
  }
}

TEST(MotionClipFile, AClipReadsBackExactlyFromTextAndFromAFile) {
  MotionClip clip = sampleClip();
  std::string text = motionClipToText(clip);
  std::string why;
  MotionClipPtr back = motionClipFromText(text, &why);
  ASSERT_TRUE(back) << why;
  expectSame(clip, *back);
  // Writing the clip that was read back gives the same text again, so repeated loading and saving
  // does not alter a file.
  EXPECT_EQ(motionClipToText(*back), text);

  TempFolder dir;
  fs::path file = dir.path / "fan.clip";
  ASSERT_TRUE(saveMotionClip(clip, file, &why)) << why;
  EXPECT_EQ(dir.fileCount(), 1);  // no temporary file left beside it
  MotionClipPtr loaded = loadMotionClip(file, &why);
  ASSERT_TRUE(loaded) << why;
  expectSame(clip, *loaded);
  // An ordinary file: readable by others as the umask allows, not the owner-only temporary mode.
  EXPECT_NE(fs::status(file).permissions() & fs::perms::group_read, fs::perms::none);
}

TEST(MotionClipFile, TheTextHasOneKeyPerLineAndNamesItsFormat) {
  MotionClip clip;
  clip.setCurve("", "localPosition.x", KeyCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 3, 3}}));
  std::string text = motionClipToText(clip);
  EXPECT_NE(text.find("\"format\": \"contrail-motion-clip\""), std::string::npos) << text;
  // The newline and the six spaces pin the layout, one key to a line. The numbers stand in the
  // order time, value, in tangent, out tangent.
  EXPECT_NE(text.find("\n      [0.5, 1.5, 3, 3]"), std::string::npos) << text;
}

TEST(MotionClipFile, DamagedTextIsRefusedWithItsReason) {
  // Ends in a comma, so that each case only has to append the members it wants to break and the
  // closing brace.
  const std::string head = R"({"format": "contrail-motion-clip", "version": 1, )";
  struct Case {
    std::string text, reason;
  };
  // Each case expects a fragment of the message, not the whole of it. The number 1e39 is valid
  // JSON and fits a double but is beyond the largest float, about 3.4e38, so it is refused instead
  // of turning into infinity. The order check compares neighbouring keys, and key 1 at 0.5 comes
  // after key 0 at 1. The last case has two curves with the same path and property, which setCurve
  // would have merged into one.
  const Case cases[] = {
      {"", "not valid JSON"},
      {head + R"("curves": [)", "not valid JSON: parse error at line 1"},
      {"[1, 2]", "no JSON object"},
      {R"({"format": "something else", "version": 1, "curves": []})", "not a motion clip"},
      {R"({"version": 1, "curves": []})", "not a motion clip"},
      {R"({"format": "contrail-motion-clip", "version": 2, "curves": []})", "newer version"},
      {R"({"format": "contrail-motion-clip", "version": "1", "curves": []})", "\"version\""},
      {head + R"("curves": {}})", "\"curves\" must be a list"},
      {head + R"("frameRate": 0, "curves": []})", "\"frameRate\""},
      {head + R"("curves": [{"property": "localPosition.x", "keys": []}]})", "curves[0]: \"path\""},
      {head + R"("curves": [{"path": "", "property": "", "keys": []}]})", "curves[0]: \"property\""},
      {head + R"("curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 1, 0]]}]})", "key 0"},
      {head + R"("curves": [{"path": "", "property": "localPosition.x", "keys": [[0, "inf", 0, 0]]}]})", "key 0"},
      {head + R"("curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 1e39, 0, 0]]}]})", "key 0"},
      {head + R"("curves": [{"path": "", "property": "localPosition.x", "keys": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}]})",
       "key 1: keys must be in time order"},
      {head + R"("curves": [{"path": "", "property": "p", "preWrap": "bounce", "keys": []}]})", "\"preWrap\""},
      {head + R"("curves": [{"path": "", "property": "p", "keys": []}, {"path": "", "property": "p", "keys": []}]})",
       "curves[1] (\"p\") repeats"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(motionClipFromText(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " -> " << why;
    // The parser's own message could span lines; the reason must still fit on one.
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;  // one line
  }
  // Equal times are fine: samples taken while a recorder's clock stands still share one.
  std::string why;
  EXPECT_TRUE(motionClipFromText(head + R"("curves": [{"path": "", "property": "p", "keys": [[1, 0, 0, 0], [1, 2, 0, 0]]}]})", &why)) << why;
}

TEST(MotionClipFile, MissingUnreadableAndDamagedFilesSayWhich) {
  TempFolder dir;
  std::string why;
  EXPECT_FALSE(loadMotionClip(dir.path / "none.clip", &why));
  EXPECT_NE(why.find("there is no file"), std::string::npos) << why;
  // The folder itself exists, so this takes a different path from the missing file and must give a
  // different reason.
  EXPECT_FALSE(loadMotionClip(dir.path, &why));
  EXPECT_NE(why.find("is not a file"), std::string::npos) << why;

  // A good file cut short in the middle of a key.
  std::string text = motionClipToText(sampleClip());
  fs::path cut = dir.path / "cut.clip";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(cut) << text.substr(0, text.size() / 2);
  EXPECT_FALSE(loadMotionClip(cut, &why));
  EXPECT_NE(why.find("is damaged: not valid JSON"), std::string::npos) << why;
  EXPECT_NE(why.find("cut.clip"), std::string::npos) << why;
}

TEST(MotionClipFile, AFailedSaveLeavesNoFileAndAnEarlierClipIntact) {
  TempFolder dir;
  std::string why;
  // The parent folder is missing and saving does not create it: the count below stays at 0.
  EXPECT_FALSE(saveMotionClip(sampleClip(), dir.path / "no-such-folder" / "a.clip", &why));
  EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
  EXPECT_EQ(dir.fileCount(), 0);

  // Renaming over a folder fails after the text is written: the temporary file goes too.
  fs::create_directories(dir.path / "taken.clip" / "inside");
  // The target is a folder with something in it, which a rename cannot replace.
  EXPECT_FALSE(saveMotionClip(sampleClip(), dir.path / "taken.clip", &why));
  // The one entry is taken.clip itself; the folder inside it is not counted. A leftover temporary
  // file would make it 2.
  EXPECT_EQ(dir.fileCount(), 1) << why;

  // Saving again over a good clip replaces it whole.
  fs::path file = dir.path / "a.clip";
  ASSERT_TRUE(saveMotionClip(sampleClip(), file, &why)) << why;
  MotionClip other;
  other.name = "other";
  // This clip's text is much shorter than the first one's. Writing over the old file without
  // truncating it would leave a tail of old text, and the load below would fail.
  ASSERT_TRUE(saveMotionClip(other, file, &why)) << why;
  MotionClipPtr back = loadMotionClip(file, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->name, "other");
  EXPECT_TRUE(back->curves.empty());
}

}  // namespace
}  // namespace contrail
