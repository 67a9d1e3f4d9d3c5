// The screen layer: anchored layout in screen units on any window shape, and the pointer
// reaching screen objects before the world.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenLayer.h"

namespace contrail::testing {
namespace {

// Runs the anchored screen layout and pointer clicks through whole engine frames, with scripted
// input supplying the window size and the pointer. A test creates pieces under the camera, runs a
// frame so that they are placed for that size, then projects their world positions back to pixels
// and compares. The click test adds colliders and counts which object a tap reaches.
constexpr float kFrame = 1.0f / 60;

struct Shape {
  const char* what;
  int width, height;
};
// From a portrait phone (9:19.5) to 21:9, with the small and large landscape windows.
constexpr Shape kShapes[] = {{"portrait phone", 720, 1560}, {"small", 640, 360},  {"landscape", 1280, 720},
                             {"full HD", 1920, 1080},        {"21:9", 2520, 1080}, {"square", 800, 800}};

class ScreenLayerTest : public EngineTest {
 protected:
  ScriptedInput input;
  Camera* camera = nullptr;

  void SetUp() override {
    startEmptyScene();
    Input::system().setBackend(&input);
    SceneObject& cam = SceneObject::create("Main Camera");
    cam.tag = "MainCamera";
    // Off the origin and turned about two axes, so a layout that ignored the camera's position or
    // rotation would miss its pixels.
    cam.transform().setPosition({3, 20, -7});
    cam.transform().setEulerAngles({15, 30, 0});
    camera = &cam.addComponent<Camera>();
  }
  // The size takes effect through the frame run here, so call this before pixelOf(), which reads
  // the current size from Input.
  void screen(int w, int h) {
    input.next.screenWidth = w;
    input.next.screenHeight = h;
    engine.frame(kFrame);
  }
  // Without a parent the piece hangs under the camera. Run a frame before reading its position.
  ScreenAnchor& anchored(const std::string& name, Vec2 anchor, Vec2 offset, SceneObject* parent = nullptr) {
    SceneObject& o = parent ? SceneObject::createChild(*parent, name) : SceneObject::createChild(camera->sceneObject(), name);
    auto& a = o.addComponent<ScreenAnchor>();
    a.anchor = anchor;
    a.offset = offset;
    return a;
  }
  // Pixels with y growing upward, as the layout checks expect; depth is dropped.
  Vec2 pixelOf(Vec3 world) const {
    Vec3 p = camera->worldToScreenPoint(world, {float(Input::screenWidth()), float(Input::screenHeight())});
    return {p.x, p.y};
  }
};

TEST_F(ScreenLayerTest, TheShorterSideIsTenUnitsWhateverTheShape) {
  for (const Shape& s : kShapes) {
    Vec2 v = ScreenLayer::viewSize({float(s.width), float(s.height)});
    EXPECT_FLOAT_EQ(std::min(v.x, v.y), 10.0f) << s.what;
    // Equal ratios mean one scale on both axes: 720x1560 gives 10 by about 21.67 units.
    EXPECT_NEAR(v.x / v.y, float(s.width) / float(s.height), 1e-5f) << s.what;
  }
}

TEST_F(ScreenLayerTest, AnchorsHoldTheirCornerAndMarginOnEveryShape) {
  struct Case {
    Vec2 anchor, offset;
  };
  const Case cases[] = {{ScreenAnchor::kTopLeft, {0.5f, -0.5f}}, {ScreenAnchor::kTopRight, {-0.5f, -0.5f}},
                        {ScreenAnchor::kBottom, {0, 2}},         {ScreenAnchor::kCenter, {0, 0}},
                        {ScreenAnchor::kBottomLeft, {1, 1}},     {ScreenAnchor::kRight, {-3, 0}}};
  std::vector<ScreenAnchor*> anchors;
  // The same pieces are kept through all the shapes, so each later size also checks that they move
  // when the window changes.
  for (const Case& c : cases) anchors.push_back(&anchored("Piece", c.anchor, c.offset));
  for (const Shape& s : kShapes) {
    screen(s.width, s.height);
    float unit = float(std::min(s.width, s.height)) / 10;  // pixels per screen unit
    for (size_t i = 0; i < anchors.size(); ++i) {
      const Case& c = cases[i];
      Transform& t = anchors[i]->transform();
      // At 1280x720 a unit is 72 pixels, so an offset of {-0.5, -0.5} lands 36 pixels left of and
      // below the anchor point; at 2520x1080 it is 54.
      Vec2 expected = c.anchor * Vec2(float(s.width), float(s.height)) + c.offset * unit;
      Vec2 at = pixelOf(t.position());
      EXPECT_NEAR(at.x, expected.x, 0.5f) << s.what << ", piece " << i;
      EXPECT_NEAR(at.y, expected.y, 0.5f) << s.what << ", piece " << i;
      // One unit of the object's own space is one screen unit, along both axes.
      Vec2 right = pixelOf(t.transformPoint({1, 0, 0})) - at, up = pixelOf(t.transformPoint({0, 1, 0})) - at;
      EXPECT_NEAR(right.x, unit, 0.01f * unit) << s.what;
      EXPECT_NEAR(right.y, 0, 0.01f * unit) << s.what;
      EXPECT_NEAR(up.y, unit, 0.01f * unit) << s.what;
    }
  }
}

TEST_F(ScreenLayerTest, AnchoredPiecesAndTheirChildrenAreOnTheScreenLayerAndFollowTheCamera) {
  // A pause screen: a group under the camera with anchored buttons in it.
  SceneObject& group = SceneObject::createChild(camera->sceneObject(), "PauseScreen");
  ScreenAnchor& a = anchored("Resume", ScreenAnchor::kCenter, {0, 1}, &group);
  SceneObject& caption = SceneObject::createChild(a.sceneObject(), "Caption");
  // One anchored piece left at the top of the hierarchy, placed in the world each frame.
  ScreenAnchor& loose = anchored("Loose", ScreenAnchor::kTop, {0, -1});
  // anchored() made it a child of the camera. Once detached it no longer inherits the camera's
  // movement, so it holds its pixel only if the frame places it again.
  loose.transform().setParent(nullptr);
  screen(1280, 720);
  EXPECT_TRUE(ScreenLayer::contains(a.sceneObject()));
  EXPECT_TRUE(ScreenLayer::contains(caption));
  EXPECT_FALSE(ScreenLayer::contains(group)) << "only the anchored piece and what hangs under it";
  Vec2 before = pixelOf(a.transform().position()), looseBefore = pixelOf(loose.transform().position());
  camera->transform().setPosition({-40, 5, 300});
  camera->transform().setEulerAngles({0, 200, 10});
  // Both pieces are measured after this frame, which places them for the moved and rolled camera.
  engine.frame(kFrame);
  Vec2 after = pixelOf(a.transform().position()), looseAfter = pixelOf(loose.transform().position());
  EXPECT_NEAR(after.x, before.x, 0.05f);
  EXPECT_NEAR(after.y, before.y, 0.05f);
  EXPECT_NEAR(looseAfter.x, looseBefore.x, 0.05f);
  EXPECT_NEAR(looseAfter.y, looseBefore.y, 0.05f);
}

class ClickCounter : public SceneBehaviour {
 public:
  int clicks = 0;
  void onClick() override { ++clicks; }
};

TEST_F(ScreenLayerTest, ThePointerReachesAScreenButtonBehindScenery) {
  screen(1280, 720);
  ScreenAnchor& a = anchored("Button", ScreenAnchor::kCenter, {0, 0});
  // In screen units: 288 by 86.4 pixels at this size, centred on the tap point.
  a.sceneObject().addComponent<BoxCollider>().setSize({4, 1.2f, 0.1f});
  auto& button = a.sceneObject().addComponent<ClickCounter>();
  // A tower close to the camera, between it and the button's place on the screen plane.
  SceneObject& tower = SceneObject::create("Tower");
  // In the camera's own space, 0.6 straight ahead, so the tower covers the centre pixel.
  tower.transform().setPosition(camera->transform().transformPoint({0, 0, 0.6f}));
  tower.transform().setRotation(camera->transform().rotation());
  tower.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.1f});
  auto& towerClicks = tower.addComponent<ClickCounter>();
  engine.frame(kFrame);

  // Press and release each get their own frame, at the same point.
  auto tap = [&](Vec2 at) {
    input.pointer(true, at);
    engine.frame(kFrame);
    input.pointer(false, at);
    engine.frame(kFrame);
  };
  tap({640, 360});
  EXPECT_EQ(button.clicks, 1) << "the screen is in front of the world";
  EXPECT_EQ(towerClicks.clicks, 0);
  // Off the button the tower is still reachable.
  a.anchor = ScreenAnchor::kTopLeft;
  // The button's centre is now 180 pixels right of the corner and its half width is 144, so it
  // ends at 324, short of the tap at 640.
  a.offset = {2.5f, -1};
  // Moves the button away before the next tap.
  engine.frame(kFrame);
  tap({640, 360});
  EXPECT_EQ(towerClicks.clicks, 1);
  // Counts add up over both taps, so 1 means the second did not reach the button.
  EXPECT_EQ(button.clicks, 1);
}

}  // namespace
}  // namespace contrail::testing
