#include "content/FlightScene.h"

#include "content/scenes/EscapeKey.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "content/models/Aircraft.h"
#include "content/sounds/Sounds.h"
#include "content/scenes/ScreenKit.h"
#include "content/world/World.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/KesTime.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/TextLabel.h"

namespace contrail {

void FlightDemoSteering::onFrame() {
  auto* controller = sceneObject().getComponent<ORV_FighterPlaneController>();
  if (!controller) return;
  float x = 0;
  if (Input::getKey(Key::Left) || Input::getKey(Key::A)) x += 1;
  if (Input::getKey(Key::Right) || Input::getKey(Key::D)) x -= 1;
  x -= Input::stick().x;
  x -= Input::acceleration().x * tiltSensitivity;
  controller->steerDirection = Vec2(std::clamp(x, -1.0f, 1.0f), 0.0f);
}

namespace {

// Enemy fighters that fly toward the player and come round again ahead of it once passed.
class FlightDemoTraffic : public SceneBehaviour {
 public:
  Ref<Transform> player;
  float speed = 14;        // world units per second, toward -z
  float spawnAhead = 230;  // world units ahead of the player
  std::vector<Ref<Transform>> fighters;

  void onFrame() override {
    Transform* p = player.get();
    if (!p) return;
    float dt = Time::deltaTime();
    for (size_t i = 0; i < fighters.size(); ++i) {
      Transform* f = fighters[i].get();
      if (!f) continue;
      Vec3 pos = f->position() + Vec3(0, 0, -speed * dt);
      if (pos.z < p->position().z - 15) pos = ahead(*p);
      f->setPosition(pos);
      // Facing the player, rocking gently from wing to wing.
      float roll = 18.0f * std::sin(Time::time() * 0.9f + static_cast<float>(i) * 2.1f);
      f->setEulerAngles({0, 180, roll});
    }
  }

  Vec3 ahead(const Transform& p) const {
    float x = std::clamp(p.position().x + Random::range(-45.0f, 45.0f), -120.0f, 119.0f);
    return {x, content::kFlightHeight + Random::range(-1.0f, 2.0f), p.position().z + spawnAhead + Random::range(0.0f, 60.0f)};
  }
};

// The two lines of text at the top of the view, on the screen layer: the distance flown, read
// off the plane, at the top right and a hint at the top left; on a narrow view the hint steps
// down below the distance so that the two never meet.
class FlightDemoHud : public SceneBehaviour {
 public:
  Ref<Transform> player;
  Ref<TextLabel> distance, hint;
  float margin = 0.4f;     // screen units from the edges of the view
  float textSize = 0.5f;   // screen units a line
  float narrowView = 15;   // views narrower than this (screen units) stack the two
  int shown = -1;

  void onLateFrame() override {
    bool narrow = ScreenLayer::viewSize().x < narrowView;
    if (TextLabel* h = hint.get()) {
      if (auto* a = h->sceneObject().getComponent<ScreenAnchor>())
        a->offset = {margin, -margin - (narrow ? 1.4f * textSize : 0.0f)};
    }
    if (Transform* p = player.get()) {
      // The run's distance grows by 0.01 per world unit flown.
      int d = static_cast<int>(std::max(0.0f, p->position().z) * 0.01f);
      if (d != shown) {
        shown = d;
        if (distance) distance->text = "Distance " + std::to_string(d);
      }
    }
  }
};

}  // namespace

namespace content {

ORV_FighterPlaneController& makeFighter(const std::string& name, float speed) {
  SceneObject& plane = SceneObject::create(name);
  plane.transform().setPosition({0, kFlightHeight, 0});
  auto& controller = plane.addComponent<ORV_FighterPlaneController>();
  controller.speedOfPlane = speed;
  SceneObject& model = SceneObject::createChild(plane, "Fighter");
  auto& r = model.addComponent<MeshRenderer>();
  r.mesh = models::buildPlayerFighter();
  r.setSharedMaterial(std::make_shared<Material>());
  return controller;
}

ORV_FighterPlaneController& makeFighterOverTheWorld(const std::string& name, float speed, Camera*& camera) {
  SceneObject::create("ORV_Time").addComponent<ORV_Time>();

  ORV_FighterPlaneController& controller = makeFighter(name, speed);
  SceneObject& plane = controller.sceneObject();

  SceneObject& camObject = SceneObject::create("Main Camera");
  camObject.tag = "MainCamera";
  camera = &camObject.addComponent<Camera>();
  camObject.transform().setPosition({0, kFlightHeight + 5, -10});
  camObject.transform().lookAt(plane.transform().position());
  auto& follow = camObject.addComponent<SmoothFollowVantor>();
  follow.target = &plane.transform();

  world::WorldOptions options;
  options.flightHeight = kFlightHeight;
  world::buildWorld(plane.transform(), camera, options);
  return controller;
}

void buildFlightScene() {
  Camera* camera = nullptr;
  SceneObject& plane = makeFighterOverTheWorld("Player", 24, camera).sceneObject();
  plane.tag = "Player";
  plane.addComponent<FlightDemoSteering>();
  SceneObject& camObject = camera->sceneObject();

  // Enemy fighters coming the other way.
  SceneObject& trafficObject = SceneObject::create("EnemyTraffic");
  auto& traffic = trafficObject.addComponent<FlightDemoTraffic>();
  traffic.player = &plane.transform();
  auto enemyMesh = models::buildEnemyFighter();
  auto enemyMaterial = std::make_shared<Material>();
  const Vec3 firstPlaces[] = {{-7, kFlightHeight + 1.5f, 150}, {12, kFlightHeight + 0.5f, 200}, {-28, kFlightHeight, 260}};
  for (Vec3 at : firstPlaces) {
    SceneObject& e = SceneObject::createChild(trafficObject, "EnemyPlane");
    e.tag = "Enemy";
    e.transform().setPosition(at);
    e.transform().setEulerAngles({0, 180, 0});
    auto& er = e.addComponent<MeshRenderer>();
    er.mesh = enemyMesh;
    er.setSharedMaterial(enemyMaterial);
    traffic.fighters.emplace_back(&e.transform());
  }

  // Two lines of text over the view.
  auto& hud = camObject.addComponent<FlightDemoHud>();
  TextLabel& hint = screen::makeScreenLabel("Hint", "Arrows or stick: steer\nF11: fullscreen", ScreenAnchor::kTopLeft,
                                            {hud.margin, -hud.margin}, hud.textSize, TextLabel::Anchor::UpperLeft);
  TextLabel& distance = screen::makeScreenLabel("Distance", "Distance 0", ScreenAnchor::kTopRight,
                                                {-hud.margin, -hud.margin}, hud.textSize, TextLabel::Anchor::UpperRight);
  hud.player = &plane.transform();
  hud.hint = &hint;
  hud.distance = &distance;

  SceneObject& music = SceneObject::create("_BgMusic");
  auto& source = music.addComponent<AudioSource>();
  source.clip = sounds::musicLoop();
  source.loop = true;
  source.volume = 0.6f;
  source.playOnAwake = true;
}

void addFlightScene(Engine& engine) {
  engine.addScene(kFlightSceneName, [] {
    buildFlightScene();
    SceneObject::create("EscapeKey").addComponent<EscapeKey>();  // the demo stands alone: quits
  });
}

}  // namespace content
}  // namespace contrail
