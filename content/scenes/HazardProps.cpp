/*
 * Builds the pool templates for the enemy fighter, the missile, the spike and the laser wall, and
 * sets up a scene to use them. Each make function creates a template object, gives it a layer, a
 * drawn model, a volume and its behaviours, and returns the last behaviour added as the pool's
 * handle on the object. addHazards ties it together: layer rules first, then the templates, the
 * sweep curve and the spawners. The layer rules go into the collision table of Physics, not into
 * the templates.
 */
#include "content/scenes/HazardProps.h"

#include <memory>
#include <string>

#include "content/models/Aircraft.h"
#include "content/models/Hazards.h"
#include "content/scenes/GameProps.h"
#include "content/world/Layers.h"
#include "flight/ORV_CommonParameters.h"
#include "flight/ORV_FighterPlaneController.h"
#include "framework/KesPoolConstants.h"
#include "framework/KesPoolDataManager.h"
#include "hazards/ORV_AntiAirAlienMissile.h"
#include "hazards/ORV_EnemyAirAttack.h"
#include "hazards/ORV_EnemyAirCraftAI.h"
#include "hazards/ORV_LaserWall.h"
#include "hazards/ORV_LaserWallSpawner.h"
#include "hazards/ORV_LaserWallSweep.h"
#include "hazards/ORV_SpikeAttack.h"
#include "hazards/ORV_SpikesShoot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"

namespace contrail::props {

namespace {

// Applied to the model child only. The box volume sits on the root, so changing this factor
// resizes what is drawn but not what is hit.
constexpr float kEnemyScale = 1.5f;

// A kinematic body: moved by its routines, it still meets triggers.
void addMover(SceneObject& o) {
  auto& body = o.addComponent<PhysicsBody>();
  body.isKinematic = true;
  body.useGravity = false;
}

}  // namespace

KesPoolDecentralized& makeEnemyPlaneTemplate() {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::EnemyPlane));
  o.tag = "Enemy";
  o.layer = layers::kEnemy;
  auto& controller = o.addComponent<ORV_FighterPlaneController>();
  controller.speedOfPlane = kEnemySpeed;
  controller.sign = 1;  // slides toward the player's x: it comes at the plane, into its guns
  // Half as big again as the player's fighter, so that one coming head-on reads from afar.
  SceneObject& model = SceneObject::createChild(o, "Fighter");
  model.transform().setLocalScale(Vec3(kEnemyScale));
  addRenderer(model, models::buildEnemyFighter(), templateMaterial("Enemy", false));
  addMover(o);
  auto& volume = o.addComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.setSize({5.0f, 1.6f, 5.0f});  // inside the 7-unit wings: a graze is not a crash
  return o.addComponent<ORV_EnemyAirCraftAI>();
}

KesPoolDecentralized& makeMissileTemplate() {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::AntiAirAlienMissile));
  o.tag = "Enemy";
  o.layer = layers::kEnemy;
  o.transform().setLocalScale(Vec3(ORV_AntiAirAlienMissile::kPooledScale));  // as a reused one starts
  addRenderer(o, models::buildMissileOrb(), templateMaterial("AlienMissile", true));
  // Not built with addMover: isKinematic and useGravity keep the defaults of PhysicsBody, so a
  // change to addMover reaches the fighter and the spike but not the missile.
  auto& body = o.addComponent<PhysicsBody>();
  body.mass = 1;
  body.drag = 0.05f;
  body.angularDrag = 0.5f;
  auto& volume = o.addComponent<SphereCollider>();
  volume.isTrigger = true;
  volume.setRadius(1.3f);  // grows with the swelling
  return o.addComponent<ORV_AntiAirAlienMissile>();
}

KesPoolDecentralized& makeSpikeTemplate() {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::Spike));
  o.tag = "Enemy";
  o.layer = layers::kEnemy;
  addRenderer(o, models::buildSpike(), templateMaterial("Spike", false));
  addMover(o);
  auto& volume = o.addComponent<SphereCollider>();
  volume.isTrigger = true;
  volume.setRadius(3.2f);  // the core and most of the spikes' length
  return o.addComponent<ORV_SpikeAttack>();
}

KesPoolDecentralized& makeLaserWallTemplate(float flightHeight) {
  SceneObject& o = SceneObject::createTemplate(std::string(KesPoolConstants::LaserWall));
  o.layer = layers::kLaserWall;
  const float W = kLaserWallWidth;
  SceneObject& posts = SceneObject::createChild(o, "Posts");
  addRenderer(posts, models::buildLaserWallPosts(W, flightHeight), templateMaterial("LaserWallPosts", false));
  SceneObject& beams = SceneObject::createChild(o, "Beams");
  addRenderer(beams, models::buildLaserWallBeams(W), templateMaterial("LaserBeams", true));
  // The beams' volume on the root; the posts' own down to the ground.
  auto& volume = o.addComponent<BoxCollider>();
  // The extra 0.4 makes the box reach 0.2 past the beams' top and bottom limits, once it is
  // centred between them.
  volume.setSize({W, models::kLaserWallTop - models::kLaserWallBottom + 0.4f, 0.8f});
  volume.center = Vec3(0, (models::kLaserWallTop + models::kLaserWallBottom) / 2, 0);
  for (float side : {-0.5f, 0.5f}) {
    SceneObject& post = SceneObject::createChild(o, "PostVolume");
    // The post is an object of its own, so it needs the layer too for the laser wall rules to
    // cover it.
    post.layer = layers::kLaserWall;
    // Measured from the ground to 1.5 above the beams' top. With flightHeight 10 the box spans y
    // from -10 to kLaserWallTop + 1.5 around the root, so its foot is at world height 0 when the
    // wall is placed at 10.
    const float height = models::kLaserWallTop + 1.5f + flightHeight;
    post.transform().setLocalPosition({side * W, height / 2 - flightHeight, 0});
    post.addComponent<BoxCollider>().setSize({1.6f, height, 1.6f});
  }
  o.addComponent<ORV_LaserWallSweep>();
  return o.addComponent<ORV_LaserWall>();
}

void setHazardLayers() {
  // Goes through every layer, so pairs enabled earlier are switched off as well. The enemy and
  // laser wall pair is written from both sides, false each time, so the order of the layers does
  // not matter.
  for (int l = 0; l < Physics::kLayerCount; ++l) {
    bool enemyMeets = l == layers::kPlayer || l == layers::kPlayerBullet;
    Physics::setLayerCollision(layers::kEnemy, l, enemyMeets);
    Physics::setLayerCollision(layers::kLaserWall, l, l == layers::kPlayer);
  }
}

void addHazards(KesPoolDataManager& pools, ORV_CommonParameters& common, float flightHeight) {
  setHazardLayers();
  // The braced list is evaluated in full, left to right, before the loop starts, so all four
  // templates exist when the first is registered.
  for (KesPoolDecentralized* t : {&makeEnemyPlaneTemplate(), &makeMissileTemplate(), &makeSpikeTemplate(),
                                  &makeLaserWallTemplate(flightHeight)})
    pools.registerThem.emplace_back(t);

  // -1 to 1 and back, easing at both ends.
  common.laserWallMovCurve = KeyCurve::easeInOut(0, -1, 1, 1);
  // Set after the curve is assigned, since the assignment replaces the whole object. Time 0 gives
  // -1, 0.5 gives 0, 1 gives 1, 1.5 gives 0 again and 2 gives -1, so a full sweep takes 2 units of
  // curve time.
  common.laserWallMovCurve.preWrapMode = WrapMode::PingPong;
  common.laserWallMovCurve.postWrapMode = WrapMode::PingPong;

  SceneObject::create("EnemyAirAttack").addComponent<ORV_EnemyAirAttack>();
  SceneObject::create("SpikesShoot").addComponent<ORV_SpikesShoot>();
  SceneObject::create("LaserWallSpawner").addComponent<ORV_LaserWallSpawner>();
}

}  // namespace contrail::props
