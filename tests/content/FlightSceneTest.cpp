// The flight scene: steering from the keyboard and the stick, and how it looks through EGL.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "content/FlightScene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/OffscreenSurface.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderGlobals.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

class FlightSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    MQ_MapDecentralized::ResetForNewProcess();
    ShaderGlobals::clear();
    content::addFlightScene(engine);
    Input::system().setBackend(&input);
    engine.loadSceneNow(engine.sceneIndex(content::kFlightSceneName));
    plane = &engine.find("Player")->transform();
  }
  void TearDown() override { ShaderGlobals::clear(); }

  ScriptedInput input;
  Transform* plane = nullptr;
};

TEST_F(FlightSceneTest, ArrowsAndStickSteerThePlaneSidewaysAndBankIt) {
  struct Case {
    const char* what;
    Key key;
    Vec2 stick;
    float side;  // +1: toward +x
  };
  for (Case c : {Case{"right arrow", Key::Right, {0, 0}, 1}, Case{"left arrow", Key::Left, {0, 0}, -1},
                 Case{"stick right", Key::Count, {1, 0}, 1}, Case{"stick left", Key::Count, {-0.8f, 0}, -1}}) {
    input.next = InputState{};
    engine.runSeconds(0.5f, kFrame);  // settle level
    float x0 = plane->position().x, z0 = plane->position().z;
    if (c.key != Key::Count) input.press(c.key);
    input.next.stick = c.stick;
    engine.runSeconds(1.5f, kFrame);
    float dx = plane->position().x - x0;
    EXPECT_GT(dx * c.side, 5.0f) << c.what;
    EXPECT_GT(plane->position().z - z0, 20.0f) << c.what << ": still flying forward";
    // Banked into the turn: the right wing dips when turning right.
    EXPECT_LT(plane->right().y * c.side, -0.3f) << c.what;
  }
  input.next = InputState{};
  engine.runSeconds(2.0f, kFrame);
  EXPECT_NEAR(plane->right().y, 0.0f, 0.05f) << "levels out when let go";
}

TEST_F(FlightSceneTest, TheChaseCameraStaysBehindAndAboveThePlane) {
  engine.runSeconds(3.0f, kFrame);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Vec3 offset = cam->transform().position() - plane->position();
  EXPECT_LT(offset.z, -5.0f);
  EXPECT_GT(offset.y, 2.0f);
  EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(-offset)), 0.99f) << "looking at the plane";
  EXPECT_EQ(cam->backgroundColor, ShaderGlobals::getColor("_mainFogColor")) << "the sky is the fog";
}

TEST_F(FlightSceneTest, PictureShowsTheFighterInFrontOfGroundThatFadesIntoTheSky) {
  constexpr int w = 320, h = 180;
  std::string why;
  auto surface = OffscreenSurface::create(w, h, &why);
  if (!surface) GTEST_SKIP() << "no offscreen GL context: " << why;
  RenderSystem render;
  ASSERT_TRUE(render.attach(*surface));
  engine.addModule(render);
  engine.runSeconds(3.0f, kFrame);
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(surface->readPixels(px));
  render.detach();
  engine.removeModule(render);

  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
  ColorRGBA sky = Camera::main()->backgroundColor;
  auto nearSky = [&](const std::uint8_t* p, int tolerance) {
    return std::abs(p[0] - sky.r * 255) < tolerance && std::abs(p[1] - sky.g * 255) < tolerance &&
           std::abs(p[2] - sky.b * 255) < tolerance;
  };
  // Much of the top row is sky, or scenery melted into it; a near obstacle may stand up through
  // a good part of it.
  int skyTop = 0;
  for (int x = 0; x < w; ++x) skyTop += nearSky(at(x, 0), 30);
  EXPECT_GT(skyTop, w / 3);
  // The fighter's white body sits in the middle of the picture, its orange tips beside it.
  int white = 0, orange = 0;
  for (int y = h * 2 / 5; y < h * 7 / 10; ++y)
    for (int x = w / 3; x < w * 2 / 3; ++x) {
      const std::uint8_t* p = at(x, y);
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
      orange += p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] < 80;
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(orange, 4);
  // The lower half is ground: no sky colour left in it.
  int skyBelow = 0;
  for (int y = h * 3 / 4; y < h; ++y)
    for (int x = 0; x < w; ++x) skyBelow += nearSky(at(x, y), 4);
  EXPECT_EQ(skyBelow, 0) << "a gap in the ground under the camera";
}

}  // namespace
}  // namespace contrail::testing
