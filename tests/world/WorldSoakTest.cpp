#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "WorldFixture.h"
#include "content/world/ChunkTemplates.h"
#include "content/world/World.h"
#include "platform/render/MeshRenderer.h"

namespace contrail::testing {
namespace {

using world::kChunkLength;

// Flies straight along +z at `speed`, growing by `acceleration` per second, as the player does.
class Flyer : public SceneBehaviour {
 public:
  float speed = 10;
  float acceleration = 0.1f;
  void onFrame() override {
    float dt = Time::deltaTime();
    transform().translate(Vec3(0, 0, speed * dt), Space::World);
    speed += acceleration * dt;
  }
};

class WorldSoakTest : public WorldTest {
 protected:
  struct Watch {
    float minLead = 1e9f, maxLead = 0;
    int maxActive = 0;
    int uncoveredSamples = 0;
  };

  void start(float speed, float acceleration, world::WorldOptions options = {}) {
    Camera& camera = makeCamera(300);
    Transform& s = makeSubject(Vec3(0, 12, 0));
    flyer = &s.sceneObject().addComponent<Flyer>();
    flyer->speed = speed;
    flyer->acceleration = acceleration;
    subject = &s;
    parts = world::buildWorld(s, &camera, options);
  }

  int persistentChunks() const {
    int n = 0;
    for (MQ_MapDecentralized* c : liveChunks()) n += c->isPersistant;
    return n;
  }

  // Runs `seconds`, sampling every tenth frame after the first `settle` seconds: the lead of the
  // newest chunk over the subject, the number of active chunks, and whether ground lies under it.
  void fly(float seconds, Watch& w, float settle = 0) {
    const float end = engine.time() + seconds;
    int frame = 0;
    while (engine.time() < end - 1e-4f) {
      engine.frame(1.0f / 60);
      if (++frame % 10 || engine.time() < settle) continue;
      float z = subject->position().z;
      float lead = parts.generator->m_lastMap->transform().position().z - z;
      w.minLead = std::min(w.minLead, lead);
      w.maxLead = std::max(w.maxLead, lead);
      auto active = activeChunks();
      w.maxActive = std::max(w.maxActive, static_cast<int>(active.size()));
      // Ground from the subject to well ahead: the chase camera (10 back, 5 up, looking at the
      // plane with a 60 degree view) first sees the ground about a unit ahead of the plane.
      for (float dz = 0; dz <= 200; dz += 4) w.uncoveredSamples += !groundAt(active, subject->position().x, z + dz);
    }
  }

  static bool groundAt(const std::vector<MQ_MapDecentralized*>& chunks, float x, float z) {
    return std::any_of(chunks.begin(), chunks.end(), [&](MQ_MapDecentralized* c) {
      SceneObject* g = c->sceneObject().transform().find("Body")
                           ? &c->sceneObject().transform().find("Body")->find("Ground")->sceneObject()
                           : nullptr;
      if (!g) return false;
      Bounds b = g->getComponent<MeshRenderer>()->bounds();
      return x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z;
    });
  }

  Flyer* flyer = nullptr;
  Transform* subject = nullptr;
  world::WorldParts parts;
};

// Ten minutes at the game's speed profile (10 units/s, growing by 0.1 per second, 70 at the end):
// the chain keeps its lead, ground is always under the subject, and the chunk count levels off.
TEST_F(WorldSoakTest, TenMinutesAtTheGameSpeedProfile) {
  start(10, 0.1f);
  const float farView = 302;
  Watch w;
  int counts[3] = {};
  for (int minute = 0; minute < 10; ++minute) {
    fly(60, w);
    if (minute == 0) counts[0] = static_cast<int>(liveChunks().size());
    if (minute == 4) counts[1] = static_cast<int>(liveChunks().size());
  }
  counts[2] = static_cast<int>(liveChunks().size());
  std::printf("[ soak     ] speed at the end %.1f units/s; chunks after 1, 5, 10 min: %d, %d, %d; most active %d; "
              "lead %.1f..%.1f\n",
              flyer->speed, counts[0], counts[1], counts[2], w.maxActive, w.minLead, w.maxLead);
  EXPECT_NEAR(flyer->speed, 70.0f, 0.1f);
  EXPECT_NEAR(subject->position().z, 10 * 600 + 0.05f * 600 * 600, 50.0f);

  // A chunk is added while the newest is closer than FarView; between two tests (0.2 s) the subject
  // eats at most 14 units of lead at 70 units/s.
  EXPECT_GE(w.minLead, farView - kChunkLength);
  EXPECT_LE(w.maxLead, farView + 2 * kChunkLength);
  EXPECT_EQ(w.uncoveredSamples, 0);
  // In use: the chain from the generator's marker, trailing the subject, to FarView plus two
  // lengths ahead of the subject, at most two chunks behind the marker that have not yet been
  // recycled, and the clear start chunks that stay.
  const float trail = world::WorldOptions{}.subjectTrail;
  EXPECT_LE(w.maxActive, static_cast<int>((trail + farView + 2 * kChunkLength) / kChunkLength) + 2 + persistentChunks());
  // Pools only grow with the largest count of one theme in use at once: bounded by the chain.
  EXPECT_LE(counts[2], 8 * w.maxActive);
  EXPECT_LE(counts[2] - counts[1], counts[1] - counts[0] + 8) << "growth levels off";
  for (const LogLine& l : log.lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// One chunk per step (0.2 s) is 100 units/s: a generator held to that keeps its lead just below
// it and is left behind above it, though it goes on. The world's generator places as many chunks
// as the lead needs in one step and keeps up.
TEST_F(WorldSoakTest, ChainKeepsUpWhenAStepPlacesWhatTheLeadNeeds) {
  struct Case {
    float speed;
    int perStep;
    bool holds;
  };
  for (Case c : {Case{95, 1, true}, Case{130, 1, false}, Case{130, world::WorldOptions{}.maxChunksPerStep, true}}) {
    SCOPED_TRACE(::testing::Message() << c.speed << " units/s, " << c.perStep << " per step");
    engine.loadSceneNow(0);
    MQ_MapDecentralized::ResetForNewProcess();
    world::WorldOptions options;
    options.maxChunksPerStep = c.perStep;
    start(c.speed, 0, options);
    Watch w;
    fly(60, w);
    std::printf("[ soak     ] %.0f units/s for 60 s, %d per step: lead %.1f..%.1f, most active %d\n", c.speed, c.perStep,
                w.minLead, w.maxLead, w.maxActive);
    if (c.holds) {
      EXPECT_GE(w.minLead, 302 - kChunkLength);
      EXPECT_EQ(w.uncoveredSamples, 0);
    } else {
      EXPECT_LT(w.minLead, -302.0f) << "the subject is far past the newest chunk";
      EXPECT_GE(parts.generator->placedCount(), 290) << "one chunk per 0.2 s, all the way";
    }
  }
}

}  // namespace
}  // namespace contrail::testing
