#include "flight/ORV_AutopilotController.h"

#include <algorithm>
#include <cmath>

#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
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
constexpr float kCorridorMargin = 20.0f;
constexpr float kHeightMargin = 1.2f;  // world units above and below the plane's height also looked along  // world units inside the corridor's edge the plane keeps to

float laneOffset(int i) { return static_cast<float>(i - kMiddle) * ORV_AutopilotController::kLaneStep; }

}  // namespace

void ORV_AutopilotController::findTaggedObjects() {
  enemies_.clear();
  pickups_.clear();
  Engine::current().forEachObject([&](const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (o.compareTag("Enemy"))
      enemies_.emplace_back(const_cast<SceneObject*>(&o));
    else if (o.compareTag("WeaponRefill"))
      pickups_.emplace_back(const_cast<SceneObject*>(&o));
  });
}

float ORV_AutopilotController::castLane(Vec3 origin, Vec3 forward, float horizon, std::uint32_t mask) const {
  float travelled = 0;
  for (int look = 0; look < 4 && travelled < horizon; ++look) {
    RaycastHit hit;
    if (!Physics::raycast(Ray{origin, forward}, horizon - travelled, hit, mask)) return horizon;
    // A refill pickup is flown through, not round: look on from inside it.
    if (!hit.collider->sceneObject().compareTag("WeaponRefill")) return travelled + hit.distance;
    travelled += hit.distance + 0.01f;
    origin = hit.point + forward * 0.01f;
  }
  return std::min(travelled, horizon);
}

void ORV_AutopilotController::UpdateInput() {
  if (!plane_.get()) plane_ = sceneObject().getComponent<ORV_FighterPlaneController>();
  ORV_FighterPlaneController* plane = plane_.get();
  if (--rescanIn_ <= 0) {
    findTaggedObjects();
    rescanIn_ = kRescanFrames;
  }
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
  // Three heights: the plane's box, its wings when rolled, and a margin above and below; the
  // upper and lower rays on every other lane, as a lane's width spans at least two of them.
  for (int i = 0; i < kLanes; ++i) {
    Vec3 o = start + right * laneOffset(i);
    float f = castLane(o, forward, horizon, mask);
    if (i % 2 == 0)
      for (float dy : {-kHeightMargin, kHeightMargin}) f = std::min(f, castLane(o + math::kUp * dy, forward, f, mask));
    rayFree_[i] = f;
  }
  std::array<float, kLanes> free{};
  const int reach = static_cast<int>(std::ceil(halfWidth / kLaneStep - 1e-3f));
  for (int i = 0; i < kLanes; ++i) {
    float f = horizon;
    for (int k = std::max(0, i - reach); k <= std::min(kLanes - 1, i + reach); ++k) f = std::min(f, rayFree_[k]);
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
  // Enemies close on the plane: half their distance is what is left to get out of their way.
  for (const Ref<SceneObject>& ref : enemies_) {
    SceneObject* e = ref.get();
    if (!e || !e->activeInHierarchy()) continue;
    Vec3 d = e->transform().position() - p;
    float ahead = glm::dot(d, forward), side = glm::dot(d, right);
    if (ahead <= 0 || ahead > horizon * 2 || std::abs(d.y) > kEnemyRadius + 2) continue;
    for (int i = 0; i < kLanes; ++i)
      if (std::abs(side - laneOffset(i)) < kEnemyRadius + halfWidth) free[i] = std::min(free[i], ahead * 0.5f);
  }

  // A refill pickup ahead is worth a detour when the magazine is low.
  ORV_Player* player = ORV_Player::Instance.get();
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
        pickupLane = std::clamp(static_cast<int>(std::lround(side / kLaneStep)) + kMiddle, 0, kLanes - 1);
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
  if (hasTarget_) {
    int kept = static_cast<int>(std::lround((targetX_ - p.x) / kLaneStep)) + kMiddle;
    if (kept >= 0 && kept < kLanes && reachable[kept] && score(kept) >= bestScore - 3.0f) best = kept;
  }
  float chosen = p.x + laneOffset(best);
  if (!hasTarget_ || best != static_cast<int>(std::lround((targetX_ - p.x) / kLaneStep)) + kMiddle) targetX_ = chosen;
  hasTarget_ = true;

  // Sideways speed toward the target, eased near it; the controller turns steering into motion
  // through its sign.
  const float sign = plane && plane->sign != 0 ? plane->sign : -1.0f;
  float sideways = std::clamp((targetX_ - p.x) * 3.0f / speed, -1.0f, 1.0f);
  steer_ = Vec2(sideways / sign, 0.0f);

  // Fire at an enemy in front.
  if (player && player->currentShotsAvailable > 0 && Time::time() >= nextShot_) {
    for (const Ref<SceneObject>& ref : enemies_) {
      SceneObject* e = ref.get();
      if (!e || !e->activeInHierarchy()) continue;
      Vec3 d = e->transform().position() - p;
      float ahead = glm::dot(d, forward), side = glm::dot(d, right);
      // Enemies home in on the plane: one near and a little aside comes into the line of fire.
      float aside = ahead < 80 ? 12.0f : kEnemyRadius + ahead * 0.04f;
      if (ahead > 5 && ahead < shootRange && std::abs(side) < aside && std::abs(d.y) < 4.0f) {
        _canShoot = true;
        nextShot_ = Time::time() + shotInterval;
        break;
      }
    }
  }
}

}  // namespace contrail
