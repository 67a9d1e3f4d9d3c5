/*
 * Watches a run from outside and condenses it to figures. gameStateHash feeds the scene, player,
 * active objects and random state through one running FNV-1a value, so the order of the calls is
 * part of the result. RunWatch::afterFrame must see each frame once, as it adds up flight time and
 * steps the soak sampling; the memory figures are read from /proc/self/status on request.
 */
#include "app/RunReport.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "flight/ORV_Player.h"
#include "framework/KesTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Hash.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail::app {

namespace {

class Hasher {
 public:
  void bytes(const void* p, std::size_t n) { h_ = fnv1a(p, n, h_); }
  void add(float f) {
    if (f == 0) f = 0;  // -0 and 0 are the same state
    bytes(&f, sizeof f);
  }
  void add(std::uint64_t v) { bytes(&v, sizeof v); }
  void add(int v) { bytes(&v, sizeof v); }
  // The terminating NUL is hashed too, so "ab" then "c" differs from "a" then "bc".
  void add(const std::string& s) { bytes(s.data(), s.size() + 1); }
  void add(Vec3 v) { add(v.x), add(v.y), add(v.z); }
  void add(Quat q) { add(q.x), add(q.y), add(q.z), add(q.w); }
  void add(const Transform& t) { add(t.position()), add(t.rotation()), add(t.localScale()); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = kFnv1aStart;
};

float channelScale(int channel) {
  KesTimeManager& m = KesTimeManager::Instance();
  return m.Count() > channel ? m[channel].timeScale : 0.0f;
}

// Reads a "Name:   1234 kB" line of /proc/self/status.
long statusKiB(const char* key) {
  // A result of -1 stands for a file that cannot be opened or a key that is not found.
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long v = -1;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
      v = std::strtol(line + n + 1, nullptr, 10);
      break;
    }
  std::fclose(f);
  return v;
}

}  // namespace

std::uint64_t gameStateHash(const Engine& engine) {
  Hasher h;
  h.add(engine.currentSceneName());
  if (ORV_Player* p = ORV_Player::Instance.get()) {
    h.add(p->transform());
    h.add(p->totalDistance());
    h.add(p->totalKills());
    h.add(p->currentShotsAvailable);
    h.add(static_cast<int>(p->enabled()));
  }
  int active = 0;
  engine.forEachObject([&](const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    ++active;
    h.add(o.name);
    h.add(o.transform());
  });
  h.add(active);
  h.add(Random::fingerprint());
  return h.value();
}

void RunWatch::afterFrame(const Engine& engine, float delta) {
  ORV_Player* p = ORV_Player::Instance.get();
  // A new scene token counts as a run only once a player exists, so a scene without one leaves
  // survived_ at the last flight's time.
  if (p && engine.currentSceneToken() != sceneToken_) {
    sceneToken_ = engine.currentSceneToken();
    ++runs_;
    survived_ = 0;
  }
  if (p && p->enabled()) {
    // At a channel scale of 0.5 a delta of 0.02 adds 0.01; at 0 nothing is added.
    float flown = delta * channelScale(ORV_Time::Player);
    survived_ += flown;
    total_ += flown;
    if (survived_ > longest_) longest_ = survived_;
  }
  // frames_ advances only while sampling is on, giving samples at 0, 60, 120.
  if (sampleSoak && frames_++ % 60 == 0) sample(engine);
}

void RunWatch::sample(const Engine& engine) {
  std::map<std::string, int, std::less<>> clones;
  int chunks = 0;
  static constexpr std::string_view kClone = "(Clone)";
  engine.forEachObject([&](const SceneObject& o) {
    if (o.name.size() > kClone.size() && o.name.compare(o.name.size() - kClone.size(), kClone.size(), kClone) == 0)
      ++clones[o.name];
    if (o.getComponent<MQ_MapDecentralized>()) ++chunks;
  });
  // Copies share a name, so "Rock(Clone)" seen 12 times counts as a pool of 12 named "Rock".
  for (const auto& [name, n] : clones)
    if (n > largestPool_) {
      largestPool_ = n;
      largestPoolName_ = name.substr(0, name.size() - kClone.size());
    }
  if (chunks > mostChunks_) mostChunks_ = chunks;
}

long RunWatch::peakRssKiB() { return statusKiB("VmHWM"); }
long RunWatch::rssKiB() { return statusKiB("VmRSS"); }

}  // namespace contrail::app
