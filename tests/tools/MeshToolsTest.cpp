// The mesh colour tools on a small mesh shared by two objects: which of them see the change.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTest.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel.h"
#include "tools/CreateVertexColorsAsNormals.h"
#include "tools/PX_ApplyVertexColor.h"
#include "tools/PX_AssignTextOnstart.h"
#include "tools/PX_MeshPivot.h"
#include "tools/PX_NewMeshAndApplyVertexColorOnRuntime.h"
#include "tools/PropellentVertexColors.h"

namespace contrail::testing {
namespace {

// Three vertices at heights -1, 1 and 2 with normals along +y, +x and -y.
MeshPtr smallMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "Small";
  m->positions = {{0, -1, 0}, {1, 1, 0}, {0, 2, 1}};
  m->normals = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}};
  m->colors.assign(3, ColorRGBA(0.3f, 0.3f, 0.3f, 1));
  m->indices = {0, 1, 2};
  m->recalculateBounds();
  return m;
}

// A ramp four texels wide: red rising 0, 85, 170, 255 and alpha 255 to 0, the same on both rows.
TexturePtr ramp() {
  auto t = std::make_shared<Texture>();
  t->width = 4;
  t->height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      auto v = static_cast<std::uint8_t>(85 * x);
      t->rgba.insert(t->rgba.end(), {v, 0, 0, static_cast<std::uint8_t>(255 - v)});
    }
  return t;
}

void expectColor(ColorRGBA got, ColorRGBA want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

class MeshToolsTest : public EngineTest {
 protected:
  void SetUp() override {
    startEmptyScene();
    shared = smallMesh();
    for (SceneObject** o : {&a, &b}) {
      *o = &SceneObject::create(o == &a ? "A" : "B");
      (*o)->addComponent<MeshRenderer>().mesh = shared;
    }
  }
  MeshRenderer& renderer(SceneObject* o) { return *o->getComponent<MeshRenderer>(); }

  MeshPtr shared;
  SceneObject *a = nullptr, *b = nullptr;
};

TEST_F(MeshToolsTest, BilinearRampReadsBetweenTexelCentresAndClampsAtTheEdges) {
  TexturePtr t = ramp();
  struct Case {
    float u, red;
  };
  for (Case c : {Case{0, 0}, Case{0.125f, 0}, Case{0.25f, 42.5f}, Case{0.5f, 127.5f}, Case{0.875f, 255}, Case{1, 255},
                 Case{-3, 0}, Case{7, 255}})
    EXPECT_NEAR(sampleBilinear(*t, c.u, 0.216f).r, c.red / 255, 1e-5f) << c.u;
  EXPECT_EQ(sampleBilinear(Texture{}, 0.5f, 0.5f), ColorRGBA::white());
}

TEST_F(MeshToolsTest, ColoursByNormalGoToTheSharedMesh) {
  auto& tool = a->addComponent<CreateVertexColorsAsNormals>();
  tool.gradientTextureHorizontal = ramp();
  tool.direction = {0, 5, 0};  // normalised before use
  tool.minimum = 0.125f;
  tool.maximum = 0.875f;
  engine.runFrames(1);  // onBegin applies
  // |n·d| is 1 for the two vertical normals (ramp at 0.875: red 1, alpha 0) and 0 for +x
  // (ramp at 0.125: red 0, alpha 1).
  ASSERT_EQ(shared->colors.size(), 3u);
  expectColor(shared->colors[0], {1, 0, 0, 0}, "up");
  expectColor(shared->colors[1], {0, 0, 0, 1}, "side");
  expectColor(shared->colors[2], {1, 0, 0, 0}, "down: the alignment is taken unsigned");
  EXPECT_EQ(renderer(b).mesh, shared);  // B shows the same colours: one mesh

  struct Case {
    const char* what;
    Vec3 direction;
    float power, colorPower, multiplier;
    bool inverse;
    ColorRGBA side;  // the colour of vertex 1 (normal +x)
  };
  const Case cases[] = {
      {"no direction reads the ramp at the minimum", {0, 0, 0}, 1, 1, 1, false, {0, 0, 0, 1}},
      {"read from the right", {0, 0, 0}, 1, 1, 1, true, {1, 0, 0, 0}},
      {"a multiplier of 2 doubles the alpha too", {0, 0, 0}, 1, 1, 2, false, {0, 0, 0, 2}},
      // Along (1, 1, 0) the +x normal aligns by 0.707; squared 0.5, m = 0.5: red 127.5 / 255.
      {"the power bends the alignment", {1, 1, 0}, 2, 1, 1, false, {0.5f, 0, 0, 0.5f}},
      {"the colour power leaves alpha alone", {1, 1, 0}, 2, 2, 1, false, {0.25f, 0, 0, 0.5f}},
      {"minimum to maximum", {1, 0, 0}, 1, 1, 1, false, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    tool.direction = c.direction;
    tool.Power = c.power;
    tool.ColorPower = c.colorPower;
    tool.ColorMultiplier = c.multiplier;
    tool.inverseXUV = c.inverse;
    tool.ApplyVertexColors();
    expectColor(shared->colors[1], c.side, c.what);
  }
}

TEST_F(MeshToolsTest, ColoursByNormalInAllChildrenColourEachActiveMeshOnce) {
  SceneObject& parent = SceneObject::create("Parent");
  auto& tool = parent.addComponent<CreateVertexColorsAsNormals>();
  tool.gradientTextureHorizontal = ramp();
  tool.ApplyInAllChilds = true;
  a->transform().setParent(&parent.transform());
  b->transform().setParent(&parent.transform());
  SceneObject& hidden = SceneObject::createChild(parent, "Hidden");
  MeshPtr hiddenMesh = smallMesh();
  hidden.addComponent<MeshRenderer>().mesh = hiddenMesh;
  hidden.setActive(false);
  engine.runFrames(1);
  expectColor(shared->colors[1], {0, 0, 0, 1}, "coloured");
  expectColor(hiddenMesh->colors[1], {0.3f, 0.3f, 0.3f, 1}, "an inactive child is left alone");

  // Nothing to colour: one warning, and no crash.
  SceneObject& bare = SceneObject::create("Bare");
  bare.addComponent<CreateVertexColorsAsNormals>().gradientTextureHorizontal = ramp();
  engine.runFrames(1);
  EXPECT_TRUE(log.contains("CreateVertexColorsAsNormals: Bare has no mesh to colour."));
}

TEST_F(MeshToolsTest, PerObjectColoursLeaveTheSharedMeshAlone) {
  const ColorRGBA green(0, 1, 0, 1), blue(0, 0, 1, 0.5f);
  a->addComponent<PX_NewMeshAndApplyVertexColorOnRuntime>().color = green;
  engine.runFrames(1);
  ASSERT_NE(renderer(a).mesh, shared);
  for (ColorRGBA c : renderer(a).mesh->colors) EXPECT_EQ(c, green);
  for (ColorRGBA c : shared->colors) EXPECT_EQ(c, ColorRGBA(0.3f, 0.3f, 0.3f, 1));

  auto& paint = b->addComponent<PX_ApplyVertexColor>();
  paint.color = blue;
  paint.onDrawSelected();  // makes B's own mesh on the first redraw
  ASSERT_TRUE(paint.mesh);
  EXPECT_EQ(paint.mesh, renderer(b).mesh);
  EXPECT_NE(paint.mesh, shared);
  for (ColorRGBA c : paint.mesh->colors) EXPECT_EQ(c, blue);
  MeshPtr own = paint.mesh;
  paint.color = green;
  paint.onDrawSelected();  // later redraws paint the same mesh
  EXPECT_EQ(paint.mesh, own);
  EXPECT_EQ(own->colors[0], green);
  EXPECT_EQ(shared->colors[0], ColorRGBA(0.3f, 0.3f, 0.3f, 1));
  EXPECT_EQ(own->colors.size(), own->positions.size());
}

TEST_F(MeshToolsTest, APivotShiftMovesTheSharedVerticesOnce) {
  auto& pivot = a->addComponent<PX_MeshPivot>();
  a->transform().setPosition({10, 0, 0});
  pivot.offset = {0, 1, 0};
  pivot.ApplyOffset();
  pivot.ApplyOffset();  // the offset was reset: nothing more moves
  EXPECT_EQ(pivot.offset, Vec3(0));
  EXPECT_EQ(shared->positions[0], Vec3(0, 0, 0));
  EXPECT_EQ(shared->positions[2], Vec3(0, 3, 1));
  EXPECT_EQ(renderer(b).mesh->positions[2], Vec3(0, 3, 1));  // B shares the mesh
  EXPECT_EQ(shared->normals[1], Vec3(1, 0, 0));
  EXPECT_EQ(a->transform().position(), Vec3(10, 0, 0));
  EXPECT_EQ(shared->bounds().max.y, 3.0f);  // the bounds follow, so culling stays right
}

TEST_F(MeshToolsTest, HeightColoursShareOutTheTopAndGiveAPrivateMaterial) {
  auto material = std::make_shared<Material>();
  renderer(a).setSharedMaterial(material);
  auto& tool = a->addComponent<PropellentVertexColors>();
  engine.runFrames(1);
  EXPECT_NE(renderer(a).drawnMaterial(), material.get());  // a copy of its own from onBegin
  tool.ApplyColors();
  // Top y = 2: y = 1 gives 0.5 and y = -1 gives -0.5, in all four channels.
  expectColor(shared->colors[0], {-0.5f, -0.5f, -0.5f, -0.5f}, "below zero");
  expectColor(shared->colors[1], {0.5f, 0.5f, 0.5f, 0.5f}, "half way");
  expectColor(shared->colors[2], {1, 1, 1, 1}, "top");
  EXPECT_EQ(renderer(b).mesh->colors[1].r, 0.5f);

  // Wholly below -100 the search's start stands as the top; a top of exactly 0 gives 0.
  Mesh deep;
  deep.positions = {{0, -200, 0}, {0, -150, 0}};
  PropellentVertexColors::ApplyHeightColors(deep);
  EXPECT_FLOAT_EQ(deep.colors[0].r, 2.0f);
  EXPECT_FLOAT_EQ(deep.colors[1].a, 1.5f);
  Mesh flat;
  flat.positions = {{0, 0, 0}, {0, -1, 0}};
  PropellentVertexColors::ApplyHeightColors(flat);
  EXPECT_EQ(flat.colors[1], ColorRGBA(0, 0, 0, 0));
}

TEST_F(MeshToolsTest, ALabelIsFilledFromItsTextFile) {
  SceneObject& o = SceneObject::create("Credits");
  auto& label = o.addComponent<TextLabel>();
  auto& tool = o.addComponent<PX_AssignTextOnstart>();
  tool.textData = std::make_shared<TextAsset>(TextAsset{"credits.txt", "Line one\nLine two\n"});
  engine.runFrames(1);
  EXPECT_EQ(label.text, "Line one\nLine two\n");

  SceneObject& empty = SceneObject::create("NoText");
  empty.addComponent<TextLabel>();
  empty.addComponent<PX_AssignTextOnstart>();
  engine.runFrames(1);
  EXPECT_TRUE(log.contains("PX_AssignTextOnstart: NoText has no textData."));
}

}  // namespace
}  // namespace contrail::testing
