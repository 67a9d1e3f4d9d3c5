// The main screen as the game builds it: the opening, the panels' slides and the input gate,
// Escape, the title, the menu fighter, the help text and the credits.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "EngineTest.h"
#include "content/Scenes.h"
#include "content/credits/Libraries.h"
#include "flight/ORV_FighterPlaneController.h"
#include "framework/InputX.h"
#include "framework/KesButton.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/TextLabel.h"
#include "ui/CircularScrollList.h"
#include "ui/ORV_MainScreenUIController.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: the half-second marks fall on frames

// Loads the real MainScene with scripted input, so the tests check the objects the game itself
// builds. Buttons are clicked through their handlers, and times are counted with runTo from
// `began`.
class MainScreenTest : public EngineTest {
 protected:
  ScriptedInput input;
  ORV_MainScreenUIController* ui = nullptr;

  void SetUp() override {
    // The gate is a static flag that outlives a test. One that stops in the middle of a slide, as
    // the Escape test does, would leave it closed for the next, so it is opened both here and in
    // TearDown.
    InputX::isEnabled = true;
    registerScenes(engine);
    Input::system().setBackend(&input);
    engine.loadSceneNow(engine.sceneIndex("MainScene"));
    engine.frame(kFrame);  // begins
    ui = engine.findObjectOfType<ORV_MainScreenUIController>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `ui` without
    // checking it.
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    InputX::isEnabled = true;
    // The backend points at a member of this fixture, so it is unset before the fixture is
    // destroyed.
    Input::system().setBackend(nullptr);
  }
  // Calls the button's handlers in the order of a real press, without going through `input`.
  // Whether the click has an effect is decided behind the handlers, which is how a test can click
  // while the gate is closed.
  static void click(KesButton& b) {
    b.onPointerDown();
    b.onPointerUp();
    b.onClick();
  }
  TextLabel& label(const char* name) { return *engine.find(name)->getComponent<TextLabel>(); }
  // Runs until the engine time reaches `t` (seconds since the screen began).
  void runTo(float t) {
    while (engine.time() < began + t - 1e-4f) engine.frame(kFrame);
  }
  // Zero point for runTo: SetUp has already run one frame. Tests set it to engine.time() just
  // before a click, so that runTo(0.5f) stops exactly 32 frames after that click.
  float began = kFrame;
};

TEST_F(MainScreenTest, OpeningDrawsOnlyTheNearest10UnitsOverBlackForOneSecond) {
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->farClipPlane, 10);
  EXPECT_EQ(cam->backgroundColor, ColorRGBA(0, 0, 0, 1));
  // Stops at the 63rd frame, 0.984 s, the last one before the second is up; 1.05 below stops at
  // the 68th, 1.0625 s.
  runTo(0.98f);
  EXPECT_EQ(cam->farClipPlane, 10);
  runTo(1.05f);
  EXPECT_EQ(cam->farClipPlane, 700);
  EXPECT_NE(cam->backgroundColor, ColorRGBA(0, 0, 0, 1));  // the scene's own sky again
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
}

TEST_F(MainScreenTest, CreditsSlideInWithTheGateClosedUntilTheyArrive) {
  EXPECT_EQ(ui->mainGroup->localPosition(), Vec3(0));
  EXPECT_EQ(ui->creditsGroup->localPosition(), Vec3(0, -7, 0));
  began = engine.time();
  click(*ui->creditsBtn);
  EXPECT_FALSE(InputX::isEnabled);
  // The scene name checked once the slide is over shows that this click did nothing.
  click(*ui->playBtn);  // dropped by the gate
  runTo(0.5f);
  // Compared exactly: a slide has to end on its target, not merely near it.
  EXPECT_EQ(ui->mainGroup->localPosition(), Vec3(0, -7, 0));
  EXPECT_EQ(ui->creditsGroup->localPosition().y, -7);  // its slide waits half a second
  EXPECT_FALSE(InputX::isEnabled);
  // Halfway through the second slide. Only the two ends are excluded, so the easing curve can
  // change without breaking the test.
  runTo(0.75f);
  EXPECT_GT(ui->creditsGroup->localPosition().y, -7);
  EXPECT_LT(ui->creditsGroup->localPosition().y, 0);
  runTo(1.0f);
  EXPECT_EQ(ui->creditsGroup->localPosition(), Vec3(0));
  EXPECT_TRUE(InputX::isEnabled);
  EXPECT_EQ(engine.currentSceneName(), "MainScene");

  // Back: the credits leave in half a second and the gate opens then; the menu arrives later.
  began = engine.time();
  click(*ui->creditsBack);
  EXPECT_FALSE(InputX::isEnabled);
  runTo(0.5f);
  EXPECT_EQ(ui->creditsGroup->localPosition(), Vec3(0, -7, 0));
  EXPECT_TRUE(InputX::isEnabled);
  // The gate is already open here although the menu has not moved yet, unlike on the way in, where
  // it opens on arrival.
  EXPECT_EQ(ui->mainGroup->localPosition().y, -7);
  runTo(1.0f);
  EXPECT_EQ(ui->mainGroup->localPosition(), Vec3(0));
}

TEST_F(MainScreenTest, TheGoalsBoardSwapsLikeTheCreditsAndScrollsOnClicks) {
  began = engine.time();
  click(*ui->achievmentsBtn);
  runTo(1.0f);
  EXPECT_EQ(ui->boardGroup->localPosition(), Vec3(0));
  EXPECT_EQ(ui->creditsGroup->localPosition(), Vec3(0, -7, 0));
  EXPECT_TRUE(InputX::isEnabled);
  auto* carousel = engine.findObjectOfType<CircularScrollList>();
  ASSERT_NE(carousel, nullptr);
  // The list starts on its middle item: index 2 of five cards.
  EXPECT_EQ(carousel->currentIndex(), 2);
  click(*engine.find("Goal4")->getComponent<KesButton>());  // a click on a card brings it forward
  // No frame runs between the click and this check: the index changes at once and only the cards'
  // movement takes time.
  EXPECT_EQ(carousel->currentIndex(), 4);
  began = engine.time();
  click(*ui->boardBack);
  runTo(1.0f);
  EXPECT_EQ(ui->boardGroup->localPosition(), Vec3(0, -7, 0));
  EXPECT_EQ(ui->mainGroup->localPosition(), Vec3(0));
  EXPECT_TRUE(InputX::isEnabled);
}

// The click closes the gate and no slide has time to finish, so Escape has to be read regardless
// of the gate.
TEST_F(MainScreenTest, EscapeQuitsEvenDuringASlide) {
  click(*ui->creditsBtn);
  engine.frame(kFrame);
  input.press(Key::Escape);
  engine.frame(kFrame);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainScreenTest, TheTitleShowsForOneCheckThenHidesForTwoToThreeSeconds) {
  TextLabel& title = label("Title");
  Transform& t = title.transform();
  // -1 means no showing has been counted yet. A title already visible at the start sets only
  // shownSince, so the gap to the first counted showing is not checked.
  float shownSince = -1, lastShown = -1;
  int shows = 0;
  bool wasShown = title.enabled;
  if (wasShown) shownSince = engine.time();
  while (engine.time() < 30) {
    engine.frame(kFrame);
    if (engine.time() > 0.25f) {  // trembling round its place, after its first wait
      // The title may move in any direction but stays 0.2 from its local origin. ASSERT ends the
      // test at the first bad frame instead of reporting up to 1900 of them.
      ASSERT_NEAR(glm::length(t.localPosition()), 0.2f, 1e-4f);
    }
    if (title.enabled && !wasShown) {
      if (lastShown >= 0) {
        // Measured from the start of one showing to the start of the next, so the visible time is
        // included.
        EXPECT_GE(engine.time() - lastShown, 2.0f - 1e-3f);
      }
      shownSince = lastShown = engine.time();
      ++shows;
    }
    if (!title.enabled && wasShown) {
      // A change is only noticed at the end of a frame, hence the extra kFrame.
      EXPECT_LE(engine.time() - shownSince, 0.7f + kFrame + 1e-3f);
    }
    wasShown = title.enabled;
  }
  // With at most 0.7 s shown and 3 s hidden a cycle lasts 3.7 s, and 30 / 3.7 is just over 8.
  EXPECT_GE(shows, 8);
}

TEST_F(MainScreenTest, TheMenuFighterSteersOnlySidewaysWithinAThird) {
  auto* plane = engine.find("MenuFighter")->getComponent<ORV_FighterPlaneController>();
  std::set<float> seen;
  for (int i = 0; i < 600; ++i) {
    engine.frame(kFrame);
    EXPECT_EQ(plane->steerDirection.y, 0);
    EXPECT_LE(std::abs(plane->steerDirection.x), 0.3f);
    seen.insert(plane->steerDirection.x);
  }
  // A fighter that never steered would pass both checks in the loop; more than ten different
  // values show that it does.
  EXPECT_GT(seen.size(), 10u);
}

TEST_F(MainScreenTest, TheHelpShowsTwoLinesAfterAControlCharacter) {
  const std::string& text = label("HelpText").text;
  // 1 control character + 29 + 1 line break + 22 = 53. Checked first and fatally, so the index and
  // substr below stay in range.
  ASSERT_EQ(text.size(), 53u);
  EXPECT_EQ(text[0], '\x10');
  EXPECT_EQ(text.substr(1), "Tilt Device to Steer AirCraft\nTap on Screen to Shoot");
}

TEST_F(MainScreenTest, TheCreditsNameEveryLibraryWithItsLicence) {
  const std::string& names = label("CreditsNames").text;
  const std::string& licences = label("CreditsLicences").text;
  std::istringstream n(names), l(licences);
  int rows = 0;
  for (const credits::Library& lib : credits::libraries()) {
    // Rows with another use are left out of the labels; if one were listed, the names would no
    // longer line up with the table.
    if (lib.use != credits::Library::Use::Game) continue;
    std::string name, licence;
    // Both strings are new for each row, so a label that runs out of lines leaves them empty and
    // the comparison fails.
    std::getline(n, name);
    std::getline(l, licence);
    EXPECT_EQ(name, lib.name);
    EXPECT_EQ(licence, lib.licence);
    // An empty licence in the table would match an empty line in the label, so it needs its own
    // check.
    EXPECT_FALSE(licence.empty()) << name;
    ++rows;
  }
  EXPECT_GT(rows, 0);
  std::string extra;
  EXPECT_FALSE(std::getline(n, extra)) << "a name the table does not hold: " << extra;
  EXPECT_FALSE(std::getline(l, extra)) << "a licence the table does not hold: " << extra;
}

// The credits and the setup script read the same table: every package the script installs has
// its row, and every row is installed.
TEST(Libraries, TheSetupScriptInstallsExactlyTheTable) {
  std::ifstream script(CONTRAIL_SOURCE_DIR "/scripts/setup.sh");
  ASSERT_TRUE(script);
  std::stringstream ss;
  ss << script.rdbuf();
  std::string text = ss.str();
  auto open = text.find("packages=(");
  ASSERT_NE(open, std::string::npos);
  auto close = text.find(')', open);
  // "packages=(" is 10 characters long, so the list starts at open + 10. For "packages=(a b)" at
  // 0, close is 13 and the length 13 - 0 - 10 = 3, giving "a b". The list ends at the first ')'
  // and is split at white space.
  std::istringstream list(text.substr(open + 10, close - open - 10));
  std::set<std::string> installed, table;
  for (std::string word; list >> word;) installed.insert(word);
  // Takes the rows of every use, not just the game's. As sets, the two sides may differ in order.
  for (const credits::Library& lib : credits::libraries()) table.insert(std::string(lib.package));
  EXPECT_EQ(installed, table);
}

}  // namespace
}  // namespace contrail::testing
