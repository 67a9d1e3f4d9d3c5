// "Gamescene": the run. The player's fighter over the endless world under the chase camera,
// with its guns, refill pickups, explosions and sounds from the pools, the HUD, the pause and
// game-over screens, and the music.
#include <memory>

#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "content/scenes/GameProps.h"
#include "content/scenes/GameScreens.h"
#include "content/scenes/HazardProps.h"
#include "content/sounds/Sounds.h"
#include "content/world/Layers.h"
#include "content/world/World.h"
#include "flight/ORV_CommonParameters.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_FighterShooter.h"
#include "flight/ORV_InputController.h"
#include "flight/ORV_Player.h"
#include "flight/ORV_WeaponRefillGenerator.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/KesPoolDataManager.h"
#include "framework/KesTime.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "ui/ORV_InGameUI.h"

namespace contrail {

namespace {

using content::kFlightHeight;  // world units over the ground
constexpr float kStartSpeed = 24.0f;    // world units per second

// Which layers meet: the plane's own bullets never touch it, a bullet passes through refill
// pickups, and the screens' buttons only answer the pointer's ray.
void setLayers() {
  Physics::setLayerCollision(layers::kPlayer, layers::kPlayerBullet, false);
  Physics::setLayerCollision(layers::kPlayerBullet, layers::kPickup, false);
  Physics::setLayerCollision(layers::kPlayerBullet, layers::kPlayerBullet, false);
  for (int l = 0; l < Physics::kLayerCount; ++l) Physics::setLayerCollision(layers::kScreen, l, false);
}

}  // namespace

void buildGameScene() {
  setLayers();

  // The pools first, so that they exist before anything takes from them.
  auto& pools = SceneObject::create("KesPoolDataManager").addComponent<KesPoolDataManager>();
  pools.registerThem = {&props::makeBulletTemplate(), &props::makeExplosionTemplate(),
                        &props::makeExplosionSoundTemplate(), &props::makeDamageSoundTemplate(),
                        &props::makeRefillTemplate()};
  SceneObject::create("ORV_Time").addComponent<ORV_Time>();
  auto& common = SceneObject::create("ORV_CommonParameters").addComponent<ORV_CommonParameters>();
  common.bulletShot = sounds::makeShot();
  common.refill = sounds::makeRefillChime();
  common.score = sounds::makeScoreTick();
  props::addHazards(pools, common, kFlightHeight);

  // The plane: flight, run state, guns and input on one object, with a kinematic body and the
  // trigger volume that meets obstacles and pickups.
  SceneObject& plane = content::makeFighter("Player", kStartSpeed).sceneObject();
  plane.tag = "Player";
  plane.layer = layers::kPlayer;
  auto& body = plane.addComponent<PhysicsBody>();
  body.isKinematic = true;
  body.mass = 1;
  auto& volume = plane.addComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.setSize({3.4f, 1.1f, 3.6f});  // a little inside the wings: a graze is not a crash
  auto& guns = plane.addComponent<ORV_FighterShooter>();
  for (float side : {-1.0f, 1.0f}) {
    SceneObject& gun = SceneObject::createChild(plane, side < 0 ? "GunLeft" : "GunRight");
    gun.transform().setLocalPosition({1.1f * side, -0.1f, 2.0f});
    guns.source.emplace_back(&gun.transform());
  }
  auto& player = plane.addComponent<ORV_Player>();
  plane.addComponent<ORV_InputController>();

  SceneObject& camObject = SceneObject::create("Main Camera");
  camObject.tag = "MainCamera";
  Camera& camera = camObject.addComponent<Camera>();
  camObject.transform().setPosition({0, kFlightHeight + 5, -10});
  camObject.transform().lookAt(plane.transform().position());
  auto& follow = camObject.addComponent<SmoothFollowVantor>();
  follow.target = &plane.transform();
  player.smoothFollow = &follow;

  // A clear start long enough for the 3 s before steering is accepted and a moment after.
  world::WorldOptions options;
  options.flightHeight = kFlightHeight;
  options.startChunks = 9;
  world::buildWorld(plane.transform(), &camera, options);

  // The chunks' ground has no collider; a floor under the plane ends a dive into it (the
  // desktop controls steer up and down).
  SceneObject& floor = SceneObject::create("GroundSolid");
  floor.layer = layers::kWorldObstacle;
  floor.transform().setPosition({0, -1, 0});
  floor.addComponent<BoxCollider>().setSize({400, 2, 400});
  floor.addComponent<FollowAlongTheGround>().target = &plane.transform();

  SceneObject::create("WeaponRefillGenerator").addComponent<ORV_WeaponRefillGenerator>();
  ORV_InGameUI& ui = screens::buildGameScreens(camera);

  SceneObject& music = SceneObject::create("_BgMusic");
  auto& source = music.addComponent<AudioSource>();
  source.clip = sounds::musicLoop();
  source.loop = true;
  source.volume = 0.6f;
  source.playOnAwake = true;
  ui.music = &source;  // an interruption pauses it
}

}  // namespace contrail
