// The screens on every window shape, from a portrait phone to 21:9: everything on them inside
// the view, nothing overlapping, the play button pressed where it is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EngineTest.h"
#include "content/Scenes.h"
#include "framework/InputX.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/TextLabel.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Shape {
  const char* what;
  int width, height;
};
constexpr Shape kShapes[] = {{"portrait phone 9:19.5", 720, 1560}, {"small", 640, 360}, {"landscape", 1280, 720},
                             {"full HD", 1920, 1080},               {"21:9", 2520, 1080}};

struct Rect {
  Vec2 min{1e9f}, max{-1e9f};
  void add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}

class ScreenLayoutTest : public EngineTest {
 protected:
  ScriptedInput input;
  Font font;
  Shape shape{};

  void SetUp() override {
    InputX::isEnabled = true;
    registerScenes(engine);
    Input::system().setBackend(&input);
    if (!font.loadFamily()) GTEST_SKIP() << "no font on this machine";
    log.clear();
  }
  void open(const char* scene, const Shape& s, float seconds) {
    shape = s;
    input.next.screenWidth = s.width;
    input.next.screenHeight = s.height;
    engine.loadSceneNow(engine.sceneIndex(scene));
    engine.runSeconds(seconds, kFrame);
  }
  Vec2 pixelOf(Vec3 world) const {
    Vec3 p = Camera::main()->worldToScreenPoint(world, {float(shape.width), float(shape.height)});
    return {p.x, p.y};
  }
  // Where the text of the label on object `name` is drawn, in pixels.
  Rect textRect(const std::string& name) {
    SceneObject* o = engine.find(name);
    EXPECT_NE(o, nullptr) << name;
    Rect r;
    if (!o) return r;
    TextLabel* l = o->getComponent<TextLabel>();
    EXPECT_NE(l, nullptr) << name;
    if (!l) return r;
    Vec2 lo, hi;
    font.blockRect(l->text, l->anchor, lo, hi);
    for (Vec2 c : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)})
      r.add(pixelOf(o->transform().transformPoint(Vec3(c * l->characterSize, 0))));
    return r;
  }
  // Where the mesh of the object `name` is drawn, in pixels.
  Rect meshRect(const std::string& name) {
    SceneObject* o = engine.find(name);
    EXPECT_NE(o, nullptr) << name;
    Rect r;
    if (!o) return r;
    Bounds b = o->getComponent<MeshRenderer>()->bounds();
    for (int i = 0; i < 8; ++i)
      r.add(pixelOf({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z}));
    return r;
  }
  ::testing::AssertionResult inside(const Rect& r) const {
    if (r.min.x >= 0 && r.min.y >= 0 && r.max.x <= float(shape.width) && r.max.y <= float(shape.height))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << r << " leaves the " << shape.width << "x" << shape.height << " view";
  }
};

TEST_F(ScreenLayoutTest, TheMainScreensTitleAndPlayButtonFitEveryShapeAndPlayIsPressedWhereSeen) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.what);
    open("MainScene", s, 1.2f);  // the button sizes its collider after a second
    Rect title = textRect("Title"), play = meshRect("ButtonBG");
    EXPECT_TRUE(inside(title));
    EXPECT_TRUE(inside(play));
    EXPECT_FALSE(title.overlaps(play));
    // Readable: the title is at least a tenth of the shorter side tall.
    EXPECT_GT(title.max.y - title.min.y, 0.1f * float(std::min(s.width, s.height)));
    EXPECT_TRUE(ScreenLayer::contains(*engine.find("Title")));

    Vec2 at = (play.min + play.max) * 0.5f;
    input.pointer(true, at);
    engine.frame(kFrame);
    input.pointer(false, at);
    engine.frame(kFrame);
    EXPECT_EQ(engine.currentSceneName(), "LoadingScene");
  }
}

TEST_F(ScreenLayoutTest, TheHudLinesStayApartAndInsideTheViewOnEveryShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.what);
    open("Gamescene", s, 0.5f);
    Rect distance = textRect("Distance"), kills = textRect("Kills");
    EXPECT_TRUE(inside(distance));
    EXPECT_TRUE(inside(kills));
    EXPECT_FALSE(kills.overlaps(distance)) << kills << " and " << distance;
    // Both hug the top of the view, and stay readable over bright haze: a line is at least a
    // 25th of the shorter side (14 pixels on the small window) and carries a shadow.
    for (const Rect& r : {distance, kills}) {
      EXPECT_GT(r.max.y, 0.85f * float(s.height));
      EXPECT_GE(r.max.y - r.min.y, float(std::min(s.width, s.height)) / 25);
    }
    for (const char* name : {"Distance", "Kills"}) {
      SceneObject* o = engine.find(name);
      ASSERT_NE(o, nullptr) << name;
      EXPECT_GT(o->getComponent<TextLabel>()->shadowColor.a, 0.5f) << name;
      EXPECT_TRUE(ScreenLayer::contains(*o)) << name << " is drawn with the world, where scenery can hide it";
    }
  }
}

TEST_F(ScreenLayoutTest, TheSplashAndLoadingTextsAreCentredInsideEveryShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.what);
    for (auto [scene, label] : {std::pair{"KestrovaSplash_1", "Splash"}, std::pair{"LoadingScene", "LoadingText"}}) {
      open(scene, s, 0.1f);
      Rect r = textRect(label);
      EXPECT_TRUE(inside(r)) << label;
      EXPECT_NEAR((r.min.x + r.max.x) * 0.5f, float(s.width) * 0.5f, 1.0f) << label;
    }
  }
}

}  // namespace
}  // namespace contrail::testing
