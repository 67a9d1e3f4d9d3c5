// The world as the real chase camera sees it. Whatever ground or scenery stood inside the camera's
// view must not vanish from it when its chunk goes back to its pool, and the ground must reach
// from under the view to the fog's end: in flight (out at the edges of the corridor too), during
// the crash pull-back, in the game-over view, and at the speed the player has after an hour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "content/world/ChunkTemplates.h"
#include "content/world/World.h"
#include "content/world/WorldModels.h"
#include "flight/SmoothFollowVantor.h"
#include "platform/render/MeshRenderer.h"
#include "world/FPS_LightingManager.h"
#include "world/TrailingMarker.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 1.0f / 60;

// Flies along +z at `speed` (growing by `acceleration` per second), as the player does. After
// crash() it carries on with its last speed under gravity and stops below height 5, as the
// wreck does.
class Pilot : public SceneBehaviour {
 public:
  float speed = 10;         // world units per second
  float acceleration = 0.1f;  // world units per second, per second
  bool crashed = false, wrecked = false;
  float fall = 0;  // downward speed after the crash, world units per second

  void onFrame() override {
    if (wrecked) return;
    float dt = Time::deltaTime();
    Vec3 step(0, 0, speed * dt);
    if (crashed) {
      fall += 9.81f * dt;
      step.y = -fall * dt;
    } else {
      speed += acceleration * dt;
    }
    transform().translate(step, Space::World);
    if (crashed && transform().position().y < 5) wrecked = true;
  }
};

// The view's volume: its six planes (a·p + w ≥ 0 inside) and its eight corners.
struct Frustum {
  std::array<Vec4, 6> planes;
  std::array<Vec3, 8> corners;
};

Frustum frustumOf(const Camera& camera, float aspect) {
  Mat4 vp = camera.projectionMatrix(aspect) * camera.viewMatrix();
  auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
  Mat4 inverse = glm::inverse(vp);
  for (int i = 0; i < 8; ++i) {
    Vec4 c = inverse * Vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    f.corners[static_cast<size_t>(i)] = Vec3(c) / c.w;
  }
  return f;
}

// Whether a box and the view share a point: neither lies wholly outside one of the other's
// faces. (The planes alone would take a wide slab beside a corner of the view for inside.)
bool meets(const Frustum& f, const Bounds& b) {
  Vec3 c = b.center(), e = b.extents();
  for (const Vec4& p : f.planes) {
    float r = e.x * std::fabs(p.x) + e.y * std::fabs(p.y) + e.z * std::fabs(p.z);
    if (glm::dot(Vec3(p), c) + p.w + r < 0) return false;
  }
  for (int axis = 0; axis < 3; ++axis) {
    bool allBelow = true, allAbove = true;
    for (const Vec3& corner : f.corners) {
      allBelow = allBelow && corner[axis] < b.min[axis];
      allAbove = allAbove && corner[axis] > b.max[axis];
    }
    if (allBelow || allAbove) return false;
  }
  return true;
}

// Screen shapes from a wide monitor to a portrait phone; the vertical angle is the camera's.
constexpr float kAspects[] = {21.0f / 9, 16.0f / 9, 9.0f / 19.5f};

class WorldViewTest : public WorldTest {
 protected:
  void start(float x, float speed, float acceleration) {
    SceneObject& planeObject = SceneObject::create("Player");
    planeObject.transform().setPosition({x, 12, 0});
    pilot = &planeObject.addComponent<Pilot>();
    pilot->speed = speed;
    pilot->acceleration = acceleration;
    plane = &planeObject.transform();

    SceneObject& camObject = SceneObject::create("Main Camera");
    camObject.tag = "MainCamera";
    camera = &camObject.addComponent<Camera>();
    camObject.transform().setPosition({x, 17, -10});
    camObject.transform().lookAt(plane->position());
    follow = &camObject.addComponent<SmoothFollowVantor>();
    follow->target = plane;

    parts = world::buildWorld(*plane, camera);
    remember();
  }

  // One frame, then what the camera sees.
  void step() {
    engine.frame(kFrame);
    look();
  }
  void fly(float seconds) {
    const float end = engine.time() + seconds;
    while (engine.time() < end - 1e-4f) step();
  }

  // The crash: the camera pulls back to 25 behind and 5.8 up over 2 s while the plane falls
  // on; 3 s after the crash the game-over screen comes and 1 s later the camera stands 141.07
  // behind and 168.7 up. `after` seconds of that view are watched.
  void crashAndGameOver(float after) {
    pilot->crashed = true;
    const float t0 = engine.time(), d0 = follow->distance, h0 = follow->height;
    while (engine.time() - t0 < 4) {
      float e = engine.time() - t0;
      if (e < 2) {
        follow->distance = d0 + e / 2 * (25 - d0);
        follow->height = h0 + e / 2 * (5.8f - h0);
      }
      step();
    }
    follow->distance = 141.07f;
    follow->height = 168.7f;
    fly(after);
  }

  // The bounds of every drawn part of every chunk in use, and where the chunk stood.
  struct Seen {
    Vec3 at;
    std::vector<Bounds> parts;
  };
  std::map<MQ_MapDecentralized*, Seen> seen;
  std::vector<Bounds> gone;  // what recycled chunks had drawn, where they had stood

  void remember() {
    std::map<MQ_MapDecentralized*, Seen> now;
    for (MQ_MapDecentralized* c : activeChunks()) {
      Seen& s = now[c];
      s.at = c->transform().position();
      std::vector<MeshRenderer*> renderers;
      c->sceneObject().getComponentsInChildren<MeshRenderer>(renderers);
      for (MeshRenderer* r : renderers)
        if (r->enabled && r->mesh) s.parts.push_back(r->bounds());
    }
    // A chunk no longer in use, or in use again somewhere else, left its old place empty.
    for (auto& [chunk, s] : seen) {
      auto it = now.find(chunk);
      if (it == now.end() || it->second.at != s.at) gone.insert(gone.end(), s.parts.begin(), s.parts.end());
    }
    seen = std::move(now);
  }

  int vanished = 0;      // frames in which a recycled part lay inside the view
  int uncovered = 0;     // frames in which visible ground had no chunk under it
  std::string firstFault;
  float firstUncovered = 0;  // seconds
  float minGroundAhead = 1e9f;  // least reach of the chain's ground past the farthest visible ground

  void look() {
    remember();
    const Vec3 eye = camera->transform().position();
    bool faultThisFrame = false;
    for (float aspect : kAspects) {
      const Frustum f = frustumOf(*camera, aspect);
      for (const Bounds& b : gone)
        if (meets(f, b)) {
          if (firstFault.empty()) {
            std::ostringstream os;
            os << "at " << engine.time() << " s a recycled part around (" << b.center().x << ", " << b.center().y
               << ", " << b.center().z << ") is in the view from (" << eye.x << ", " << eye.y << ", " << eye.z
               << ") at aspect " << aspect;
            firstFault = os.str();
          }
          faultThisFrame = true;
          break;
        }
    }
    vanished += faultThisFrame;
    if (!groundCoversTheView()) {
      if (!uncovered) firstUncovered = engine.time();
      ++uncovered;
    }
  }

  // Rays through the picture (the widest shape) down to the ground, up to the fog's end: every
  // ground point they reach must lie on the ground of a chunk in use.
  bool groundCoversTheView() {
    const float fogEnd = parts.lighting->far;
    const Vec2 screen(2100, 900);
    const Vec3 forward = camera->transform().forward();
    float zMin = 1e9f, zMax = -1e9f;
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 60; ++j) {
        Ray ray = camera->screenPointToRay({screen.x * i / 20, screen.y * j / 60}, screen);
        if (ray.direction.y >= -1e-4f) continue;
        float t = -ray.origin.y / ray.direction.y;
        Vec3 p = ray.at(t);
        if (t * glm::dot(ray.direction, forward) > fogEnd || std::fabs(p.x) > worldmodels::kGroundHalfWidth - 20) continue;
        zMin = std::min(zMin, p.z);
        zMax = std::max(zMax, p.z);
      }
    if (zMin > zMax) return true;
    std::vector<std::pair<float, float>> spans;
    for (MQ_MapDecentralized* c : activeChunks()) {
      Transform* g = c->transform().find("Body") ? c->transform().find("Body")->find("Ground") : nullptr;
      if (!g) continue;
      Bounds b = g->sceneObject().getComponent<MeshRenderer>()->bounds();
      spans.push_back({b.min.z, b.max.z});
    }
    std::sort(spans.begin(), spans.end());
    float reached = zMin;
    for (auto [a, b] : spans)
      if (a <= reached + 0.01f) reached = std::max(reached, b);
    minGroundAhead = std::min(minGroundAhead, reached - zMax);
    return reached >= zMax;
  }

  void expectClean() {
    EXPECT_EQ(vanished, 0) << firstFault;
    EXPECT_EQ(uncovered, 0) << "frames with visible ground missing, the first at " << firstUncovered
                            << " s; the ground reached at least "
                            << minGroundAhead << " past the view's farthest ground";
    EXPECT_GT(gone.size(), 0u) << "chunks were recycled on the way";
    for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }

  Pilot* pilot = nullptr;
  Transform* plane = nullptr;
  Camera* camera = nullptr;
  SmoothFollowVantor* follow = nullptr;
  world::WorldParts parts;
};

// Across the corridor, from its edges to the middle: flying, then crashing and looking on from
// the game-over view.
TEST_F(WorldViewTest, NothingVanishesInViewInFlightDuringTheCrashAndInTheGameOverView) {
  for (float x : {-160.0f, 0.0f, 150.0f}) {
    SCOPED_TRACE(x);
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    seen.clear();
    gone.clear();
    vanished = uncovered = 0;
    firstFault.clear();
    start(x, 40, 0.1f);
    fly(15);
    EXPECT_EQ(vanished, 0) << "in flight: " << firstFault;
    crashAndGameOver(5);
    EXPECT_TRUE(pilot->wrecked);
    EXPECT_NEAR(camera->transform().position().y - plane->position().y, 168.7f, 1.0f) << "the game-over view settled";
    expectClean();
  }
}

// After an hour the player flies at 10 + 0.1 × 3600 = 370 units per second: the chain still
// reaches past the fog's end ahead, and nothing vanishes in view, in flight or after a crash.
// The world is laid for a standing start, so the watch begins once the generator has seen the
// pilot at that speed.
TEST_F(WorldViewTest, TheWorldKeepsUpAtTheSpeedOfAnHoursRun) {
  start(0, 370, 0.1f);
  fly(0.5f);
  vanished = uncovered = 0;
  firstFault.clear();
  float minLead = 1e9f;
  const float end = engine.time() + 30;
  while (engine.time() < end) {
    step();
    float lead = parts.generator->m_lastMap->transform().position().z - camera->transform().position().z;
    minLead = std::min(minLead, lead);
  }
  std::printf("[ view     ] at %.0f units/s: the newest chunk at least %.1f ahead of the camera\n", pilot->speed, minLead);
  EXPECT_GT(minLead, parts.lighting->far) << "new chunks appear beyond the fog's end";
  crashAndGameOver(3);
  expectClean();
}

// The generator follows a marker on the chain's axis, trailing the plane by more than the
// game-over view stands behind it, wherever the plane is across the corridor.
TEST_F(WorldViewTest, TheGeneratorFollowsAMarkerTrailingThePlane) {
  start(-120, 40, 0);
  ASSERT_NE(parts.marker, nullptr);
  EXPECT_EQ(parts.generator->subject.get(), &parts.marker->transform());
  EXPECT_GT(parts.marker->trail, 141.07f);
  fly(2);
  Vec3 m = parts.marker->transform().position(), p = plane->position();
  EXPECT_EQ(m.x, 0.0f);
  EXPECT_EQ(m.y, 0.0f);
  EXPECT_FLOAT_EQ(p.z - m.z, parts.marker->trail);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 300 + parts.marker->trail) << "the chain reaches as far ahead of the plane";
}

}  // namespace
}  // namespace contrail::testing
