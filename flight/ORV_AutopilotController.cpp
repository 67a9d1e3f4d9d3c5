#include "flight/ORV_AutopilotController.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace contrail {

namespace {

constexpr int kMiddle = ORV_AutopilotController::kLanes / 2;
constexpr int kRescanFrames = 15;      // frames between looks for tagged objects
constexpr float kReactionSeconds = 0.35f;  // steering lag: the plane eases into a new roll
constexpr float kEnemyRadius = 4.0f;   // world units kept from an enemy's centre, beside the plane's own
constexpr float kCorridorMargin = 20.0f;  // world units inside the corridor's edge the plane keeps to
constexpr float kHeightMargin = 1.2f;     // world units above and below the plane's height also looked along
// Enemy fighters: their volume is 5 units wide and 1.6 high; the plane's is 3.4 wide.
constexpr float kFighterHalfWidth = 2.5f, kFighterHalfHeight = 0.8f;
constexpr float kFighterReach = 5.5f;     // centre to centre, world units, kept from a fighter at the pass
constexpr float kHomingAllowance = 4.0f;  // world units per second of approach added to that
constexpr float kSteerHold = 0.6f;        // seconds a fighter's sideways motion is carried forward
constexpr float kAttackBonus = 30.0f;     // score of the lane in line with the fighter to be shot
constexpr float kOtherHalfWidth = 1.2f;   // half width aimed within at enemies other than fighters
constexpr float kBulletHalfWidth = 0.3f;
constexpr float kGunSpread = 1.1f;        // world units from the plane's centre to each gun
constexpr float kGunAhead = 2.0f;         // and forward of it
constexpr float kAimMargin = 0.5f;        // world units kept inside the target's edge
constexpr float kSightingSeconds = 2.0f;  // how long an obstacle seen is remembered where it stood
constexpr float kHitHeight = 1.0f;        // vertical offset within which a shot meets a fighter
constexpr float kSweepSeconds = 1.5f;     // how far ahead a sweeping wall's motion is carried

// Lanes a step apart out to kNearLanes either side, then twice as far apart: each lane's offset
// to the side, worked out once.
constexpr int kNearLanes = 20;
const std::array<float, ORV_AutopilotController::kLanes> kLaneOffsets = [] {
  std::array<float, ORV_AutopilotController::kLanes> offsets{};
  const float step = ORV_AutopilotController::kLaneStep;
  for (int i = 0; i < ORV_AutopilotController::kLanes; ++i) {
    const int k = i - kMiddle, n = std::abs(k);
    float off = n <= kNearLanes ? static_cast<float>(n) * step
                                : static_cast<float>(kNearLanes) * step + static_cast<float>(n - kNearLanes) * 2 * step;
    offsets[static_cast<size_t>(i)] = k < 0 ? -off : off;
  }
  return offsets;
}();
float laneOffset(int i) { return kLaneOffsets[static_cast<size_t>(i)]; }
// The lane nearest `offset` world units to the side.
int nearestLane(float offset) {
  int best = 0;
  for (int i = 1; i < ORV_AutopilotController::kLanes; ++i)
    if (std::abs(laneOffset(i) - offset) < std::abs(laneOffset(best) - offset)) best = i;
  return best;
}

bool isLaserWall(const SceneObject& o) {
  return std::string_view(o.name).substr(0, KesPoolConstants::LaserWall.size()) == KesPoolConstants::LaserWall;
}

bool isFighter(const SceneObject& o) {
  return std::string_view(o.name).substr(0, KesPoolConstants::EnemyPlane.size()) == KesPoolConstants::EnemyPlane;
}

// Flown through or round by their own rule: refill pickups are flown through, enemy fighters
// are met or dodged by where they are going rather than where they stand.
bool lookedThrough(const SceneObject& o) { return o.compareTag("WeaponRefill") || isFighter(o); }

// Half the width of a fighter's volume along the horizontal line through its centre: a fighter
// banked into a turn shows its thin side.
float fighterHalfWidth(const Transform& t) {
  float bank = std::abs(t.right().y);  // sine of the roll
  float level = std::sqrt(std::max(0.0f, 1.0f - bank * bank));
  float w = kFighterHalfWidth;
  if (level > 1e-3f) w = std::min(w, kFighterHalfWidth / level);
  if (bank > 1e-3f) w = std::min(w, kFighterHalfHeight / bank);
  return w;
}

}  // namespace

void ORV_AutopilotController::findTaggedObjects() {
  // Last look's tracks move to the spare lists, which keep their room, so that steady play
  // allocates nothing here.
  std::vector<Track>& known = knownEnemies_;
  std::vector<Track>& knownWalls = knownWalls_;
  known.swap(enemies_);
  knownWalls.swap(walls_);
  enemies_.clear();
  walls_.clear();
  pickups_.clear();
  Engine::current().forEachObject([&](const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (o.compareTag("Enemy")) {
      auto same = std::find_if(known.begin(), known.end(), [&](const Track& k) { return k.object.get() == &o; });
      if (same != known.end()) {
        enemies_.push_back(*same);
      } else {
        Track& t = enemies_.emplace_back();
        t.object = const_cast<SceneObject*>(&o);
        t.fighter = isFighter(o);
      }
    } else if (o.compareTag("WeaponRefill")) {
      pickups_.emplace_back(const_cast<SceneObject*>(&o));
    } else if (isLaserWall(o)) {
      auto same = std::find_if(knownWalls.begin(), knownWalls.end(), [&](const Track& k) { return k.object.get() == &o; });
      if (same != knownWalls.end()) {
        walls_.push_back(*same);
      } else {
        walls_.emplace_back().object = const_cast<SceneObject*>(&o);
      }
    }
  });
}

void ORV_AutopilotController::followEnemies(float now) {
  const float dt = now - lastLook_;
  for (std::vector<Track>* list : {&enemies_, &walls_})
  for (Track& t : *list) {
    SceneObject* e = t.object.get();
    if (!e || !e->activeInHierarchy()) {
      t.seen = t.moving = false;
      continue;
    }
    Vec3 at = e->transform().position();
    if (t.seen && dt > 1e-4f) {
      Vec3 v = (at - t.position) / dt;
      // A jump is a copy taken again from its pool, not a motion.
      t.moving = glm::length(v) < 300.0f;
      t.velocity = t.moving ? v : Vec3(0);
    }
    t.position = at;
    t.seen = true;
  }
  lastLook_ = now;
}

bool ORV_AutopilotController::lineOfFireClear(Vec3 from, Vec3 forward, float distance, std::uint32_t mask) const {
  for (int look = 0; look < 4 && distance > 0; ++look) {
    RaycastHit hit;
    if (!Physics::raycast(Ray{from, forward}, distance, hit, mask)) return true;
    const SceneObject& o = hit.collider->sceneObject();
    if (o.compareTag("Enemy")) return true;  // the target, or another enemy in its way
    if (!o.compareTag("WeaponRefill")) return false;
    distance -= hit.distance + 0.01f;
    from = hit.point + forward * 0.01f;
  }
  return true;
}

float ORV_AutopilotController::castLane(Vec3 origin, Vec3 forward, float horizon, std::uint32_t mask,
                                        bool* scenery) const {
  float travelled = 0;
  for (int look = 0; look < 4 && travelled < horizon; ++look) {
    RaycastHit hit;
    if (!Physics::raycast(Ray{origin, forward}, horizon - travelled, hit, mask)) return horizon;
    // Look on from inside what is flown through.
    const SceneObject& o = hit.collider->sceneObject();
    if (!lookedThrough(o)) {
      if (scenery) *scenery = !o.compareTag("Enemy");
      return travelled + hit.distance;
    }
    travelled += hit.distance + 0.01f;
    origin = hit.point + forward * 0.01f;
  }
  return std::min(travelled, horizon);
}

void ORV_AutopilotController::UpdateInput() {
  if (!plane_.get()) plane_ = sceneObject().getComponent<ORV_FighterPlaneController>();
  ORV_FighterPlaneController* plane = plane_.get();
  const float now = Time::time();
  if (--rescanIn_ <= 0) {
    findTaggedObjects();
    rescanIn_ = kRescanFrames;
  }
  followEnemies(now);
  const Transform& t = sceneObject().transform();
  const Vec3 p = t.position();
  Vec3 forward = t.forward();
  forward.y = 0;
  forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : math::kForward;
  const Vec3 right = glm::normalize(glm::cross(math::kUp, forward));
  const float speed = plane ? std::max(plane->speedOfPlane, 1.0f) : 10.0f;
  const float horizon = std::max(60.0f, speed * lookAheadSeconds);
  const int ownLayer = sceneObject().layer;
  const std::uint32_t mask = Physics::layersMeeting(ownLayer) & ~(1u << ownLayer);

  // Free distance along each ray, then over the plane's width around each lane.
  const Vec3 start = p - forward * 1.0f;
  // Three heights: the plane's box, its wings when rolled, and a margin above and below; near
  // the middle the upper and lower rays on every other lane, as a lane's width spans at least
  // two of them. Each frame casts half the rays, by pairs of lanes in turn; the others keep
  // what they saw a frame ago, less the distance flown since.
  const float flown = lookedBefore_ ? std::max(glm::dot(p - lastPlane_, forward), 0.0f) : 0.0f;
  for (int i = 0; i < kLanes; ++i) {
    const int n = std::abs(i - kMiddle);
    const bool outer = n > kNearLanes;
    Vec3 o = start + right * laneOffset(i);
    float f;
    bool scenery = false;
    if (!lookedBefore_ || ((outer ? i : i / 2) + castTurn_) % 2 == 0) {
      f = castLane(o, forward, horizon, mask, &scenery);
      if (i % 2 == 0 || outer)
        for (float dy : {-kHeightMargin, kHeightMargin}) f = std::min(f, castLane(o + math::kUp * dy, forward, f, mask, &scenery));
    } else {
      f = std::min(std::max(rayFree_[i] - flown, 0.0f), horizon);
    }
    rayFree_[i] = f;
    // What turns or sweeps (a windmill's sails, a sweeping wall) is seen only where it is now:
    // remember where along x something stood for a moment.
    const int key = static_cast<int>(std::floor(o.x / kLaneStep));
    Sighting& m = sightings_[static_cast<size_t>(((key % kSightingBins) + kSightingBins) % kSightingBins)];
    const bool fresh = m.key == key && now - m.time < kSightingSeconds && m.z > p.z;
    if (scenery && f < horizon) {
      float z = start.z + f * forward.z;
      if (!fresh || z <= m.z) m = Sighting{key, z, now};
    }
    if (fresh) f = std::min(f, std::max(m.z - start.z, 0.0f));
    seenFree_[i] = f;
  }
  castTurn_ ^= 1;
  lookedBefore_ = true;
  lastPlane_ = p;
  std::array<float, kLanes> free{};
  for (int i = 0; i < kLanes; ++i) {
    float f = horizon;
    for (int k = 0; k < kLanes; ++k)
      if (std::abs(laneOffset(k) - laneOffset(i)) <= halfWidth + 1e-3f) f = std::min(f, seenFree_[k]);
    free[i] = f;
  }
  // What stands beside the plane: a forward ray that starts inside a volume does not see it,
  // so look sideways too, along the nose, the middle and the tail; lanes beyond it are shut.
  for (float side : {-1.0f, 1.0f}) {
    float room = laneOffset(kLanes - 1) + halfWidth;
    for (float along : {-2.0f, 0.0f, 3.0f}) {
      RaycastHit hit;
      if (Physics::raycast(Ray{p + forward * along, right * side}, room, hit, mask) &&
          !hit.collider->sceneObject().compareTag("WeaponRefill"))
        room = hit.distance;
    }
    for (int i = 0; i < kLanes; ++i)
      if (laneOffset(i) * side > 0 && std::abs(laneOffset(i)) + halfWidth * 0.6f > room) free[i] = 0;
  }
  // Enemies. Each closes at its own speed on top of the plane's: it meets the plane after tc
  // seconds, once the plane has flown speed * tc.
  ORV_Player* player = ORV_Player::Instance.get();
  const int shots = player ? player->currentShotsAvailable : 0;
  struct Seen {
    float ahead, side, tc, vSide;
  };
  auto look = [&](const Track& k, Seen& out) {
    if (!k.seen) return false;
    Vec3 d = k.position - p;
    out.ahead = glm::dot(d, forward);
    out.side = glm::dot(d, right);
    float closing = std::max(speed - glm::dot(k.velocity, forward), speed);
    out.tc = out.ahead / closing;
    out.vSide = glm::dot(k.velocity, right);
    if (out.ahead <= 0 || std::abs(d.y) > kEnemyRadius + 2) return false;
    // A shot-down fighter drops out of the sky.
    if (k.fighter && (k.velocity.y < -5.0f || d.y < -2.0f)) return false;
    return true;
  };
  // The fighter to meet head-on: the nearest one still far enough off to be shot in time.
  const Track* target = nullptr;
  float aimSide = 0;
  if (shots > 0) {
    float soonest = 0;
    for (const Track& k : enemies_) {
      Seen s;
      if (!k.fighter || !look(k, s) || s.tc < kBreakOffSeconds || s.ahead > shootRange * 1.2f) continue;
      if (target && s.tc >= soonest) continue;
      target = &k;
      soonest = s.tc;
      float tb = std::max(s.ahead - kGunAhead, 0.0f) / (kBulletSpeed - glm::dot(k.velocity, forward));
      aimSide = s.side + s.vSide * tb;
    }
  }
  for (const Track& k : enemies_) {
    Seen s;
    if (&k == target || !look(k, s)) continue;
    float contact = speed * s.tc;
    if (contact > horizon * 1.5f) continue;
    float drift = s.vSide * (k.fighter ? std::min(s.tc, kSteerHold) : s.tc);
    float band = k.fighter ? kFighterReach + kHomingAllowance * std::min(s.tc, 1.5f) : kEnemyRadius + halfWidth;
    for (int i = 0; i < kLanes; ++i)
      if (std::abs(s.side + drift - laneOffset(i)) < band) free[i] = std::min(free[i], contact);
  }

  // A laser wall that sweeps from side to side shuts the lanes it will cover by the time the
  // plane gets there, as well as those where it stands.
  for (const Track& w : walls_) {
    if (!w.seen || !w.moving || std::abs(w.velocity.x) < 0.5f) continue;
    const BoxCollider* box = w.object->getComponent<BoxCollider>();
    if (!box) continue;
    Vec3 d = w.position - p;
    float ahead = glm::dot(d, forward), side = glm::dot(d, right);
    if (ahead <= 0 || ahead > horizon) continue;
    float half = 0.5f * box->size().x * w.object->transform().lossyScale().x + halfWidth;
    float shift = glm::dot(w.velocity, right) * std::min(ahead / speed, kSweepSeconds);
    float lo = side + std::min(shift, 0.0f) - half, hi = side + std::max(shift, 0.0f) + half;
    for (int i = 0; i < kLanes; ++i)
      if (laneOffset(i) > lo && laneOffset(i) < hi) free[i] = std::min(free[i], ahead);
  }

  // A refill pickup ahead is worth a detour when the magazine is low.
  int pickupLane = -1;
  float pickupAhead = 0;
  if (player && player->currentShotsAvailable * 2 < player->maxShotsAvailable) {
    for (const Ref<SceneObject>& ref : pickups_) {
      SceneObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      Vec3 d = o->transform().position() - p;
      float ahead = glm::dot(d, forward), side = glm::dot(d, right);
      if (ahead <= 0 || ahead > horizon || std::abs(side) > laneOffset(kLanes - 1)) continue;
      if (pickupLane < 0 || ahead < pickupAhead) {
        pickupLane = nearestLane(side);
        pickupAhead = ahead;
      }
    }
  }

  // Score the lanes that can be reached before their obstacles: every lane on the way must stay
  // free for as long as the plane takes to cross it (sideways at most as fast as forward).
  const float lag = speed * kReactionSeconds;
  auto score = [&](int j) {
    float x = p.x + laneOffset(j);
    float s = std::min(free[j], horizon) - 0.3f * std::abs(laneOffset(j)) - 0.02f * std::abs(x);
    float edge = ORV_FighterPlaneController::kCorridor - kCorridorMargin;
    if (std::abs(x) > edge) s -= 5.0f * (std::abs(x) - edge);
    if (j == pickupLane && free[j] > pickupAhead) s += 15.0f;
    // Meeting a fighter is worth a lane that stays clear, never one that runs into something.
    if (target) {
      float off = std::abs(laneOffset(j) - std::clamp(aimSide, laneOffset(0), laneOffset(kLanes - 1)));
      float clear = std::clamp((free[j] - 0.5f * horizon) / (0.4f * horizon), 0.0f, 1.0f);
      s += kAttackBonus * clear * std::max(0.0f, 1.0f - off / 8.0f);
    }
    return s;
  };
  std::array<bool, kLanes> reachable{};
  reachable[kMiddle] = true;
  for (int dir : {-1, 1}) {
    for (int j = kMiddle + dir; j >= 0 && j < kLanes; j += dir) {
      float need = std::abs(laneOffset(j)) + lag;
      if (free[j] <= need) break;
      reachable[j] = true;
    }
  }
  int best = kMiddle;
  float bestScore = score(kMiddle);
  for (int j = 0; j < kLanes; ++j) {
    if (!reachable[j]) continue;
    float s = score(j);
    if (s > bestScore) {
      best = j;
      bestScore = s;
    }
  }
  // Keep to the heading already chosen unless another lane is clearly better.
  const int kept = hasTarget_ ? nearestLane(targetX_ - p.x) : -1;
  if (hasTarget_) {
    // A heading that stays clear is kept the more firmly: turning back and forth between two
    // good ones reaches neither.
    float margin = free[kept] >= 0.9f * horizon ? 8.0f : 3.0f;
    if (std::abs(laneOffset(kept) - (targetX_ - p.x)) <= kLaneStep && reachable[kept] && score(kept) >= bestScore - margin)
      best = kept;
  }
  // Everything within reach runs into something (a wall wider than the reach, say) while lanes
  // beyond a nearer obstacle stay free for longer: wait at the edge nearest them, to cross over
  // once that obstacle is passed.
  if (free[best] < 0.9f * horizon) {
    float gainBest = 0;
    int edgeBest = -1;
    for (int dir : {-1, 1}) {
      int edge = kMiddle;
      while (edge + dir >= 0 && edge + dir < kLanes && reachable[edge + dir]) edge += dir;
      if (free[edge] < free[best] - 5.0f) continue;
      for (int u = edge + dir; u >= 0 && u < kLanes; u += dir) {
        float gain = free[u] - free[best] - 0.3f * std::abs(laneOffset(u) - laneOffset(edge));
        if (gain > 20.0f && gain > gainBest) {
          gainBest = gain;
          edgeBest = edge;
        }
      }
    }
    if (edgeBest >= 0) best = edgeBest;
  }
  float chosen = p.x + laneOffset(best);
  if (!hasTarget_ || best != kept) targetX_ = chosen;
  // In line with the fighter to be shot: follow it exactly rather than lane by lane.
  if (target && std::abs(laneOffset(best) - aimSide) <= kLaneStep) targetX_ = p.x + aimSide;
  hasTarget_ = true;

  // Sideways speed toward the target, eased near it; the controller turns steering into motion
  // through its sign.
  const float sign = plane && plane->sign != 0 ? plane->sign : -1.0f;
  float sideways = std::clamp((targetX_ - p.x) * 3.0f / speed, -1.0f, 1.0f);
  steer_ = Vec2(sideways / sign, 0.0f);

  // Fire where an enemy will be when the bullet gets there, if that is in line with a gun.
  if (shots <= 0 || now < nextShot_) return;
  const bool plenty = shots * 10 >= (player ? player->maxShotsAvailable : 0) * 6;
  const float roll = std::abs(t.right().y);
  const float spread = kGunSpread * std::sqrt(std::max(0.0f, 1.0f - roll * roll));
  Track* aimed = nullptr;
  float aimedAhead = 0, aimedFlight = 0;
  for (Track& e : enemies_) {
    Seen s;
    if (!look(e, s) || s.ahead < 5 || s.ahead > shootRange || now < e.engagedUntil) continue;
    if (!e.fighter && !plenty) continue;
    float tb = std::max(s.ahead - kGunAhead, 0.0f) / (kBulletSpeed - glm::dot(e.velocity, forward));
    float off = s.side + s.vSide * tb;
    float rise = e.position.y + e.velocity.y * tb - p.y;
    float half = e.fighter ? fighterHalfWidth(e.object->transform()) : kOtherHalfWidth;
    if (std::abs(rise) > kHitHeight || std::abs(off) > spread + half + kBulletHalfWidth - kAimMargin) continue;
    if (aimed && s.ahead >= aimedAhead) continue;
    if (!bulletMask_) {
      // What the bullets meet: laser walls, for one, they pass through.
      bulletMask_ = mask;
      if (KesPool* pool = KesPoolManager::Instance().findPool(KesPoolConstants::Bullet_1))
        if (KesPoolDecentralized* bullet = pool->baseTemplate.get())
          bulletMask_ = Physics::layersMeeting(bullet->sceneObject().layer);
    }
    if (!lineOfFireClear(p + forward * kGunAhead, forward, s.ahead, bulletMask_)) continue;
    aimed = &e;
    aimedAhead = s.ahead;
    aimedFlight = tb;
  }
  if (aimed) {
    aimed->engagedUntil = now + aimedFlight + 0.1f;
    _canShoot = true;
    nextShot_ = now + shotInterval;
  }
}

}  // namespace contrail
