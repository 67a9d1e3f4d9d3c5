/*
 * Runs a launch loop for as long as the base is active. Each turn asks the pace helper whether the
 * plane is far enough off, then takes a missile from the pool, places it, activates it and throws
 * it. The pool manager is looked up when first needed and kept.
 */
#include "hazards/ORV_AntiAirBase.h"

#include "framework/KesPoolConstants.h"
#include "framework/KesPoolManager.h"
#include "framework/KesTime.h"
#include "hazards/ORV_AntiAirAlienMissile.h"
#include "hazards/ORV_HazardPace.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsBody.h"

namespace contrail {

void ORV_AntiAirBase::onActivated() { startRoutine(Shoot()); }

Routine ORV_AntiAirBase::Shoot() {
  if (missilePts.empty()) co_return;
  while (true) {
    if (ORV_HazardPace::FarEnoughAhead(ctransform().position().z, kMissileApproach)) Launch();
    // The pause follows a withheld shot too, so a base holding its fire asks again after it.
    co_await KesChannelWait(ORV_Time::Other, Random::range(0.7f, 2.0f));
  }
}

void ORV_AntiAirBase::Launch() {
  // Looked up without making a manager: the world also stands in scenes that have no pools.
  if (!pools_) pools_ = Engine::current().findObjectOfType<KesPoolManager>();
  KesPoolManager* pools = pools_.get();
  if (!pools || !pools->findPool(KesPoolConstants::AntiAirAlienMissile)) return;
  auto* missile = dynamic_cast<ORV_AntiAirAlienMissile*>(pools->GetFromPool(KesPoolConstants::AntiAirAlienMissile));
  if (!missile) return;
  // The integer range leaves out its upper end: three points give index 0, 1 or 2.
  const SceneObject* point = missilePts[static_cast<size_t>(Random::range(0, static_cast<int>(missilePts.size())))].get();
  // An empty entry falls back to one unit above the base, which makes the throw go straight up.
  Vec3 from = point ? point->transform().position() : ctransform().position() + Vec3(0, 1, 0);
  missile->transform().setPosition(from);
  missile->Activate();
  if (PhysicsBody* body = missile->body()) {
    body->addTorque(Random::onUnitSphere() * 100.0f);
    Vec3 out = from - ctransform().position();
    float length = glm::length(out);
    // A point offset by (0, 3, 4) is 5 away and gives direction (0, 0.6, 0.8). A point on the base
    // itself has no direction, so up is used instead of dividing by zero.
    body->velocity = (length > 1e-5f ? out / length : Vec3(0, 1, 0)) * Random::range(10.0f, 30.0f);
  }
}

}  // namespace contrail
