// The GL renderer drawn offscreen through EGL, checked pixel by pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineTest.h"
#include "content/models/Primitives.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/TextLabel.h"

namespace contrail::testing {
namespace {

struct Rgb {
  int r, g, b;
};

constexpr int kWidth = 160, kHeight = 120;

class RenderTest : public EngineTest {
 protected:
  void SetUp() override {
    std::string why;
    surface = OffscreenSurface::create(kWidth, kHeight, &why);
    if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
    ASSERT_TRUE(render.attach(*surface));
    engine.addModule(render);
    ShaderGlobals::clear();
    startEmptyScene();
    SceneObject& cam = SceneObject::create("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.addComponent<Camera>();
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
  }
  void TearDown() override {
    ShaderGlobals::clear();
    if (!surface) return;
    render.detach();
    engine.removeModule(render);
  }

  // A cube of side `size` at `position`, of one material colour.
  MeshRenderer& cube(Vec3 position, float size, ColorRGBA color, bool unlit = true) {
    if (!cubeMesh) {
      models::MeshBuilder b("cube");
      b.box(Vec3(0), Vec3(1), ColorRGBA::white());
      cubeMesh = b.build();
    }
    SceneObject& o = SceneObject::create("Cube");
    o.transform().setPosition(position);
    o.transform().setLocalScale(Vec3(size));
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = cubeMesh;
    r.material().color = color;
    r.material().unlit = unlit;
    return r;
  }

  void draw() {
    engine.frame(1.0f / 60.0f);
    ASSERT_TRUE(surface->readPixels(pixels));
  }
  Rgb at(int x, int y) const {  // x from the left, y from the top
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  static Rgb bytes(ColorRGBA c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
  }
  int countPixels(Rgb c, int tolerance = 2) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Rgb p = at(x, y);
        n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
      }
    return n;
  }

  std::unique_ptr<OffscreenSurface> surface;
  RenderSystem render;
  Camera* camera = nullptr;
  MeshPtr cubeMesh;
  std::vector<std::uint8_t> pixels;
};

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << ") is not within " << tolerance << " of (" << expected.r << ", "
                                       << expected.g << ", " << expected.b << ")";
}

TEST_F(RenderTest, PngShowsTheBackgroundWhereNothingIsDrawnAndTheObjectWhereItIs) {
  cube({0, 0, 10}, 2, {0.9f, 0.1f, 0.1f, 1});
  draw();
  auto path = (std::filesystem::temp_directory_path() / "contrail-render-test.png").string();
  ASSERT_TRUE(writePng(path, kWidth, kHeight, pixels));
  int w = 0, h = 0;
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(readPng(path, w, h, back));
  std::filesystem::remove(path);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  pixels = back;
  EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), bytes({0.9f, 0.1f, 0.1f}), 1));
  for (auto [x, y] : {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
    EXPECT_TRUE(near(at(x, y), bytes(camera->backgroundColor), 1)) << x << "," << y;
}

TEST_F(RenderTest, WorldIsLeftHandedWithYUpInThePicture) {
  // +x is to the right and +y is up for a camera that looks along +z.
  struct Case {
    Vec3 position;
    int x, y;  // pixel that must show the cube
  };
  for (Case c : {Case{{3, 0, 10}, kWidth * 3 / 4, kHeight / 2}, Case{{-3, 0, 10}, kWidth / 4, kHeight / 2},
                 Case{{0, 2.5f, 10}, kWidth / 2, kHeight / 4}, Case{{0, -2.5f, 10}, kWidth / 2, kHeight * 3 / 4}}) {
    MeshRenderer& r = cube(c.position, 1.5f, {1, 1, 0, 1});
    draw();
    EXPECT_TRUE(near(at(c.x, c.y), Rgb({255, 255, 0}), 1)) << c.position.x << "," << c.position.y;
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), bytes(camera->backgroundColor), 1));
    destroyNow(r.sceneObject());
  }
}

TEST_F(RenderTest, FogBlendsLinearlyTowardTheFogColourWithDistance) {
  ShaderGlobals::setFloat("_mainFogStart", 10);
  ShaderGlobals::setFloat("_mainFogEnd", 50);
  ShaderGlobals::setColor("_mainFogColor", {0.0f, 0.8f, 0.2f, 1});
  // Light that makes a face toward the camera exactly 0.8 of its colour.
  render.renderer().lighting = {{0, 0, -1}, Vec3(0.6f), Vec3(0.2f)};
  camera->farClipPlane = 500;
  // A wide wall whose near face is `d` from the camera, seen at the centre pixel.
  struct Case {
    float distance, fog;
  };
  for (Case c : {Case{5, 0.0f}, Case{20, 0.25f}, Case{30, 0.5f}, Case{80, 1.0f}}) {
    MeshRenderer& wall = cube({0, 0, c.distance + 0.5f}, 1, {1, 1, 1, 1}, /*unlit=*/false);
    wall.transform().setLocalScale({200, 200, 1});
    draw();
    float lit = 0.8f;
    Rgb expected = bytes({lit + (0.0f - lit) * c.fog, lit + (0.8f - lit) * c.fog, lit + (0.2f - lit) * c.fog});
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), expected, 2)) << "at distance " << c.distance;
    destroyNow(wall.sceneObject());
  }
}

// Fog is worked out per vertex: along a floor that runs from the camera into the distance in
// segments (as the world's ground does), every row of the picture has the fog of the depth its
// pixel centre sees, start and end included, within a colour step or two.
TEST_F(RenderTest, FogPerVertexFadesAFloorIntoTheHazeAtTheDepthsItReaches) {
  struct Case {
    float segment, start, end, height;  // world units
    int tolerance;                      // colour levels
  };
  const ColorRGBA haze{0.0f, 0.8f, 0.2f, 1};
  for (Case c : {Case{1, 10, 50, 2, 2}, Case{10, 110, 265, 20, 4}}) {
    ShaderGlobals::setFloat("_mainFogStart", c.start);
    ShaderGlobals::setFloat("_mainFogEnd", c.end);
    ShaderGlobals::setColor("_mainFogColor", haze);
    camera->farClipPlane = 2000;
    camera->transform().setPosition({0, c.height, 0});
    models::MeshBuilder b("floor");
    for (float z = 0; z < 1500; z += c.segment)
      b.quad({-300, 0, z}, {-300, 0, z + c.segment}, {300, 0, z + c.segment}, {300, 0, z}, ColorRGBA::white());
    SceneObject& o = SceneObject::create("Floor");
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = b.build();
    r.material().unlit = true;
    r.material().doubleSided = true;
    draw();
    int rows = 0;
    for (int y = kHeight / 2 + 1; y < kHeight; ++y) {
      Ray ray = camera->screenPointToRay({kWidth / 2 + 0.5f, kHeight - y - 0.5f}, {kWidth, kHeight});
      ASSERT_LT(ray.direction.y, 0);
      float depth = glm::dot(ray.at(c.height / -ray.direction.y) - camera->transform().position(),
                             camera->transform().forward());
      float f = std::clamp((depth - c.start) / (c.end - c.start), 0.0f, 1.0f);
      EXPECT_TRUE(near(at(kWidth / 2, y), bytes({1 - f, 1 - 0.2f * f, 1 - 0.8f * f}), c.tolerance))
          << "row " << y << ", depth " << depth << ", segments of " << c.segment;
      ++rows;
    }
    EXPECT_GT(rows, 50);
    destroyNow(o);
    camera->transform().setPosition({0, 0, 0});
  }
}

// A mesh wholly beyond the end of the fog would be drawn in the fog colour: over a sky of that
// colour it is skipped; over a sky of another colour it is drawn.
TEST_F(RenderTest, MeshesWhollyInTheFogAreSkippedOnlyWhereTheSkyIsTheFogColour) {
  ShaderGlobals::setFloat("_mainFogStart", 10);
  ShaderGlobals::setFloat("_mainFogEnd", 50);
  ShaderGlobals::setColor("_mainFogColor", {0.0f, 0.8f, 0.2f, 1});
  camera->farClipPlane = 500;
  cube({0, 0, 49}, 2, {1, 0, 0, 1});   // reaches into the fog's last stretch: drawn
  cube({0, 0, 160}, 200, {1, 0, 0, 1});  // wholly past its end, filling the view around the other
  draw();
  EXPECT_EQ(render.stats().instances, 2) << "a sky of another colour would show the far cube's shape";
  EXPECT_TRUE(near(at(2, 2), bytes({0.0f, 0.8f, 0.2f}), 1)) << "the far cube, in fog, fills the corner";

  camera->backgroundColor = {0.0f, 0.8f, 0.2f, 1};
  draw();
  EXPECT_EQ(render.stats().instances, 1);
  EXPECT_EQ(render.stats().culled, 1);
  EXPECT_TRUE(near(at(2, 2), bytes(camera->backgroundColor), 1));
  EXPECT_FALSE(near(at(kWidth / 2, kHeight / 2), bytes(camera->backgroundColor), 10)) << "the near cube shows";
}

// Glowing parts of the world are unlit, but they sit in the same haze: far away they take the
// fog colour rather than shining through it.
TEST_F(RenderTest, UnlitMaterialsFadeIntoTheFogToo) {
  ShaderGlobals::setFloat("_mainFogStart", 10);
  ShaderGlobals::setFloat("_mainFogEnd", 50);
  ShaderGlobals::setColor("_mainFogColor", {0.0f, 0.8f, 0.2f, 1});
  camera->farClipPlane = 500;
  struct Case {
    float distance, fog;
  };
  for (Case c : {Case{5, 0.0f}, Case{30, 0.5f}, Case{80, 1.0f}}) {
    MeshRenderer& wall = cube({0, 0, c.distance + 0.5f}, 1, {1, 0.2f, 0, 1}, /*unlit=*/true);
    wall.transform().setLocalScale({200, 200, 1});
    draw();
    Rgb expected = bytes({1 - c.fog, 0.2f + 0.6f * c.fog, 0.2f * c.fog});
    EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), expected, 2)) << "at distance " << c.distance;
    destroyNow(wall.sceneObject());
  }
}

TEST_F(RenderTest, SunLightsFacesTurnedToItMoreThanFacesTurnedAway) {
  camera->transform().setPosition({0, 6, -6});
  camera->transform().lookAt({0, 0, 4});
  cube({0, 0, 4}, 4, {1, 1, 1, 1}, /*unlit=*/false);
  draw();
  // The camera sees the top face (toward the sun, high in the sky) above the front face.
  Rgb top = at(kWidth / 2, kHeight / 2 - 17), front = at(kWidth / 2, kHeight / 2 + 10);
  EXPECT_GT(top.r, front.r + 40);
  EXPECT_GT(front.r, 40) << "ambient light keeps a face in shade visible";
  // Warm sun: red above blue on the lit face.
  EXPECT_GT(top.r, top.b);
}

TEST_F(RenderTest, FieldOfViewAndClippingPlanesAreHonoured) {
  cube({0, 0, 20}, 2, {1, 0, 1, 1});
  camera->fieldOfView = 60;
  draw();
  int wide = countPixels({255, 0, 255});
  camera->fieldOfView = 20;
  draw();
  int narrow = countPixels({255, 0, 255});
  EXPECT_GT(wide, 0);
  EXPECT_GT(narrow, wide * 5) << "a third of the angle shows the cube about nine times larger";
  camera->farClipPlane = 15;
  draw();
  EXPECT_EQ(countPixels({255, 0, 255}), 0) << "beyond the far plane";
  camera->farClipPlane = 1000;
  camera->nearClipPlane = 25;
  draw();
  EXPECT_EQ(countPixels({255, 0, 255}), 0) << "before the near plane";
}

TEST_F(RenderTest, SharedMeshesAreDrawnInOneInstancedCallWithTheirOwnColours) {
  for (int i = 0; i < 50; ++i) cube({-6 + (i % 10) * 1.3f, -3 + (i / 10) * 1.5f, 20}, 0.8f, {1, 0, 0, 1});
  for (int i = 0; i < 50; ++i) cube({-6 + (i % 10) * 1.3f, 4 + (i / 10) * 1.5f, 20}, 0.8f, {0, 0, 1, 1});
  cube({0, 0, -20}, 1, {0, 1, 0, 1});  // behind the camera
  draw();
  EXPECT_EQ(render.stats().drawCalls, 1);
  EXPECT_EQ(render.stats().instances, 100);
  EXPECT_EQ(render.stats().culled, 1);
  EXPECT_GT(countPixels({255, 0, 0}), 100);
  EXPECT_GT(countPixels({0, 0, 255}), 100);
}

TEST_F(RenderTest, ARunSplitIntoPiecesBetweenFlushesDrawsTheSamePicture) {
  // Every cube its own colour and place: a piece that started at the wrong instance would show.
  for (int i = 0; i < 100; ++i)
    cube({-6 + (i % 10) * 1.3f, -6 + (i / 10) * 1.3f, 20}, 0.8f,
         {static_cast<float>(i % 10) / 9.0f, static_cast<float>(i / 10) / 9.0f, 0.5f, 1});
  render.renderer().flushTriangles = 0;
  draw();
  EXPECT_EQ(render.stats().drawCalls, 1);
  EXPECT_EQ(render.stats().meshUploads, 1) << "the cube is sent to GL when first drawn";
  const std::vector<std::uint8_t> whole = pixels;
  // 12 triangles a cube: pieces of 7 cubes, 15 of them for 100.
  render.renderer().flushTriangles = 7 * 12;
  draw();
  EXPECT_EQ(render.stats().drawCalls, 15);
  EXPECT_EQ(render.stats().instances, 100);
  EXPECT_EQ(render.stats().triangles, 1200);
  EXPECT_EQ(render.stats().meshUploads, 0) << "and kept";
  EXPECT_TRUE(pixels == whole) << "the pieces drew a different picture";
}

TEST_F(RenderTest, BackFacesAreCulledUnlessDoubleSidedAndMirroredObjectsStayVisible) {
  // A quad facing +z: the camera looking along +z sees its back.
  models::MeshBuilder b("plate");
  b.quad({1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, ColorRGBA::white());
  MeshPtr plate = b.build();
  ASSERT_GT(plate->normals[0].z, 0.5f);
  SceneObject& o = SceneObject::create("Plate");
  o.transform().setPosition({0, 0, 5});
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = plate;
  r.material().unlit = true;
  draw();
  EXPECT_EQ(countPixels({255, 255, 255}), 0);
  r.material().doubleSided = true;
  draw();
  EXPECT_GT(countPixels({255, 255, 255}), 1000);

  // A cube mirrored through a negative scale still shows its outside.
  destroyNow(o);
  MeshRenderer& mirrored = cube({0, 0, 10}, 2, {0, 1, 1, 1});
  mirrored.transform().setLocalScale({2, -2, 2});
  draw();
  EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), Rgb({0, 255, 255}), 1));
}

TEST_F(RenderTest, TranslucentMaterialsBlendOverWhatIsBehind) {
  cube({0, 0, 20}, 6, {0, 0, 1, 1});
  cube({0, 0, 10}, 2, {1, 0, 0, 0.5f});
  draw();
  EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), Rgb({128, 0, 128}), 2));
}

TEST_F(RenderTest, MainTextureIsSampledWithTheMeshCoordinates) {
  models::MeshBuilder b("picture");
  b.quad({-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, ColorRGBA::white());
  MeshPtr quad = b.build();
  // Two triangles a-b-c, a-c-d: corners bottom-left, top-left, top-right, bottom-right.
  quad->uvs = {{0, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}};
  auto tex = std::make_shared<Texture>();
  tex->width = 2;
  tex->height = 2;
  tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255,     // top row: red, green
               0, 0, 255, 255, 255, 255, 255, 255};  // bottom row: blue, white
  SceneObject& o = SceneObject::create("Picture");
  o.transform().setPosition({0, 0, 3});
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = quad;
  r.material().unlit = true;
  r.material().mainTexture = tex;
  draw();
  // Sample away from the middle, where filtering mixes the texels.
  int cx = kWidth / 2, cy = kHeight / 2, dx = 25, dy = 25;
  EXPECT_TRUE(near(at(cx - dx, cy - dy), Rgb({255, 0, 0}), 8));
  EXPECT_TRUE(near(at(cx + dx, cy - dy), Rgb({0, 255, 0}), 8));
  EXPECT_TRUE(near(at(cx - dx, cy + dy), Rgb({0, 0, 255}), 8));
  EXPECT_TRUE(near(at(cx + dx, cy + dy), Rgb({255, 255, 255}), 8));
}

TEST_F(RenderTest, TextLabelsDrawTheirGlyphsInTheirColourWhereAnchored) {
  camera->backgroundColor = ColorRGBA::black();
  SceneObject& o = SceneObject::create("Label");
  o.transform().setPosition({0, 0, 5});
  auto& label = o.addComponent<TextLabel>();
  label.text = "HI";
  label.color = {1, 1, 0, 1};
  label.characterSize = 2;
  label.anchor = TextLabel::Anchor::UpperLeft;
  draw();
  if (render.stats().labels == 0) GTEST_SKIP() << "the UI font is not installed";
  // Anchored at its upper left corner on the view axis: all of it right of and below the centre.
  int left = 0, right = 0, above = 0, below = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Rgb p = at(x, y);
      if (p.r < 128 || p.b > 64) continue;
      (x < kWidth / 2 ? left : right)++;
      (y < kHeight / 2 ? above : below)++;
    }
  EXPECT_GT(right, 200);
  EXPECT_GT(below, 200);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(above, 0);
}

TEST_F(RenderTest, TheScreenLayerIsDrawnOverTheWorldAndWithoutFog) {
  // A red wall close to the camera fills the view; a green screen plate and a yellow screen
  // label stand behind it, as a HUD stands behind scenery that passes the camera.
  cube({0, 0, 2.5f}, 3, {1, 0, 0, 1}, false);
  MeshRenderer& plate = cube({0, -0.5f, 4}, 0.8f, {0, 1, 0, 1});
  plate.sceneObject().layer = kScreenLayer;
  SceneObject& o = SceneObject::create("Label");
  o.layer = kScreenLayer;
  o.transform().setPosition({0, 0.6f, 4});
  auto& label = o.addComponent<TextLabel>();
  label.text = "HI";
  label.color = {1, 1, 0, 1};
  label.characterSize = 0.8f;
  // Thick grey fog from the camera on: the world turns grey, the screen keeps its colours.
  ShaderGlobals::setFloat("_mainFogStart", 0);
  ShaderGlobals::setFloat("_mainFogEnd", 1.0f);
  ShaderGlobals::setColor("_mainFogColor", {0.5f, 0.5f, 0.5f, 1});
  draw();
  EXPECT_TRUE(near(at(5, 5), Rgb({128, 128, 128}), 20)) << "the wall, in fog, fills the corner";
  EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2 + 8), Rgb({0, 255, 0}), 4)) << "the screen plate shows over the wall";
  if (render.stats().labels == 0) GTEST_SKIP() << "the UI font is not installed";
  EXPECT_GT(countPixels({255, 255, 0}, 60), 20) << "the screen label shows over the wall";
}

TEST_F(RenderTest, ASeeThroughScreenPanelHidesTheScreenLabelsBehindIt) {
  // A pause panel over the HUD: the HUD's label stands behind a half-transparent panel.
  camera->backgroundColor = ColorRGBA::black();
  SceneObject& o = SceneObject::create("Label");
  o.layer = kScreenLayer;
  o.transform().setPosition({0, 0, 5});
  auto& label = o.addComponent<TextLabel>();
  label.text = "HI";
  label.color = {1, 1, 0, 1};
  label.characterSize = 1.5f;
  draw();
  if (render.stats().labels == 0) GTEST_SKIP() << "the UI font is not installed";
  ASSERT_GT(countPixels({255, 255, 0}, 60), 20);
  MeshRenderer& panel = cube({0, 0, 3}, 3, {0, 0, 1, 0.5f});
  panel.sceneObject().layer = kScreenLayer;
  draw();
  EXPECT_EQ(countPixels({255, 255, 0}, 60), 0) << "the label shows through undimmed";
  EXPECT_TRUE(near(at(kWidth / 2, kHeight / 2), Rgb({0, 0, 128}), 3));
}

TEST_F(RenderTest, LabelsDrawTheirPlateAndShadowBehindTheText) {
  camera->backgroundColor = ColorRGBA::white();
  SceneObject& o = SceneObject::create("Label");
  o.transform().setPosition({0, 0, 5});
  auto& label = o.addComponent<TextLabel>();
  label.text = "HI";
  label.characterSize = 1.5f;
  label.color = {1, 1, 1, 1};
  draw();
  if (render.stats().labels == 0) GTEST_SKIP() << "the UI font is not installed";
  EXPECT_EQ(countPixels({255, 255, 255}), kWidth * kHeight) << "white on white: nothing to read";

  label.shadowColor = {0, 0, 1, 1};
  draw();
  int shadow = countPixels({0, 0, 255}, 8);
  EXPECT_GT(shadow, 10) << "the shadow peeks out beside the glyphs";
  EXPECT_EQ(at(2, 2).b, 255);
  EXPECT_EQ(render.stats().drawCalls, 1);

  label.shadowColor = {0, 0, 0, 0};
  label.plateColor = {0, 0.5f, 0, 1};
  draw();
  // The plate is a solid rectangle around the block, the text stays white on it.
  int plate = 0, x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (near(at(x, y), {0, 128, 0}, 4)) {
        ++plate;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  EXPECT_GT(plate, 300);
  EXPECT_LT(plate, kWidth * kHeight / 2);
  EXPECT_TRUE(near(at(2, 2), Rgb({255, 255, 255}), 0)) << "nothing outside the plate";
  int glyphs = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) glyphs += near(at(x, y), {255, 255, 255}, 8);
  EXPECT_GT(glyphs, 20) << "white glyphs on the plate";
  EXPECT_EQ(render.stats().drawCalls, 1) << "plate, shadow and text share one call";
}

TEST(FontFallback, AMissingFamilyTakesTheSystemsSansFaceWithOneWarning) {
  LogCapture log;
  Font font;
  bool loaded = font.loadFamily("Contrail Missing Face");
  if (!loaded && log.lines().size() == 1 && log.lines()[0].text.find("no other face") != std::string::npos)
    GTEST_SKIP() << "this machine has no font at all";
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(font.loaded());
  EXPECT_FALSE(font.family().empty());
  EXPECT_NE(font.family(), "Contrail Missing Face");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].text, "Font: \"Contrail Missing Face\" is not installed; text is drawn in \"" +
                                     font.family() + "\" instead.");
  std::vector<GlyphQuad> quads;
  font.layout("PLAY", TextLabel::Anchor::MiddleCenter, quads);
  EXPECT_EQ(quads.size(), 4u) << "the substitute draws the text";
}

TEST(FontFallback, AMachineWithoutTheUiFaceDrawsInTheFaceFontconfigOffers) {
  // A font configuration that knows one directory holding one face that is not the UI face.
  namespace fs = std::filesystem;
  std::string other;
  {
    LogCapture quiet;
    Font serif;
    if (!serif.loadFamily("DejaVu Serif") || serif.family() != "DejaVu Serif")
      GTEST_SKIP() << "no second face to stand in";
    other = serif.path();
  }
  fs::path dir = fs::temp_directory_path() / ("contrail-fonts-" + std::to_string(::getpid()));
  fs::create_directories(dir / "faces");
  fs::copy_file(other, dir / "faces" / "Other.ttf", fs::copy_options::overwrite_existing);
  {
    std::ofstream conf(dir / "fonts.conf");
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         << "  <dir>" << (dir / "faces").string() << "</dir>\n  <cachedir>" << (dir / "cache").string()
         << "</cachedir>\n</fontconfig>\n";
  }
  const char* before = std::getenv("FONTCONFIG_FILE");
  std::string saved = before ? before : "";
  ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  LogCapture log;
  Font font;
  bool loaded = font.loadFamily();
  if (before)
    ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else
    ::unsetenv("FONTCONFIG_FILE");
  fs::remove_all(dir);
  ASSERT_TRUE(loaded) << "text must not vanish";
  EXPECT_EQ(font.family(), "DejaVu Serif");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Font: \"DejaVu Sans\" is not installed; text is drawn in \"DejaVu Serif\" instead.");
}

TEST(RenderNoFont, AMissingFontLogsOnceAndDrawsNoText) {
  LogCapture log;
  Font font;
  EXPECT_FALSE(font.loadFile("/nonexistent/contrail-no-such-font.ttf"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(font.loaded());
  std::vector<GlyphQuad> quads;
  font.layout("anything", TextLabel::Anchor::MiddleCenter, quads);
  EXPECT_TRUE(quads.empty());

  std::string why;
  auto surface = OffscreenSurface::create(64, 64, &why);
  if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
  Engine engine;
  engine.addScene("Text", [] {});
  engine.loadSceneNow(0);
  SceneObject& cam = SceneObject::create("Camera");
  cam.addComponent<Camera>().backgroundColor = ColorRGBA::black();
  SceneObject& o = SceneObject::create("Label");
  o.transform().setPosition({0, 0, 3});
  o.addComponent<TextLabel>().text = "HELLO";
  RenderSystem render;
  render.renderer().setFont(&font);
  ASSERT_TRUE(render.attach(*surface));
  engine.addModule(render);
  engine.frame(1.0f / 60.0f);
  EXPECT_EQ(render.stats().labels, 0);
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(surface->readPixels(px));
  for (size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i], 0);
  render.detach();
  engine.removeModule(render);
}

TEST(FontLayout, AnchorsPlaceTheBlockAroundTheOrigin) {
  LogCapture log;
  Font font;
  if (!font.loadFamily()) GTEST_SKIP() << "the UI font is not installed";
  using A = TextLabel::Anchor;
  struct Case {
    A anchor;
    float minX, maxX, minY, maxY;  // bounds the glyphs must keep to, in line heights
  };
  std::string text = "Distance\n12";
  Vec2 size = font.measure(text);
  EXPECT_NEAR(size.y, 2.0f, 1e-6f);
  EXPECT_GT(size.x, 2.0f);
  for (Case c : {Case{A::UpperLeft, 0, size.x, -2, 0}, Case{A::LowerRight, -size.x, 0, 0, 2},
                 Case{A::MiddleCenter, -size.x / 2, size.x / 2, -1, 1}}) {
    std::vector<GlyphQuad> quads;
    font.layout(text, c.anchor, quads);
    ASSERT_EQ(quads.size(), 10u);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const GlyphQuad& q : quads) {
      lo = glm::min(lo, q.min);
      hi = glm::max(hi, q.max);
    }
    const float slack = 0.1f;
    EXPECT_GE(lo.x, c.minX - slack);
    EXPECT_LE(hi.x, c.maxX + slack);
    EXPECT_GE(lo.y, c.minY - slack);
    EXPECT_LE(hi.y, c.maxY + slack);
    EXPECT_GT(hi.x - lo.x, size.x * 0.8f) << "the glyphs span the measured width";
  }
}

}  // namespace
}  // namespace contrail::testing
