#include "content/FlightScene.h"

#include <algorithm>
#include <string>

#include "content/models/Aircraft.h"
#include "content/sounds/Sounds.h"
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

// The distance flown, read off the plane, at the top right of the view.
class FlightDemoDistance : public SceneBehaviour {
 public:
  Ref<Transform> player;
  Ref<TextLabel> label, shadow;
  int shown = -1;
  void onFrame() override {
    Transform* p = player.get();
    if (!p) return;
    // The run's distance grows by 0.01 per world unit flown.
    int d = static_cast<int>(std::max(0.0f, p->position().z) * 0.01f);
    if (d == shown) return;
    shown = d;
    std::string text = "Distance " + std::to_string(d);
    if (label) label->text = text;
    if (shadow) shadow->text = text;
  }
};

// A line of white text with a dark copy just behind it, so it reads over bright ground.
TextLabel& hudText(Transform& camera, const std::string& name, Vec3 at, float size, TextLabel::Anchor anchor,
                   TextLabel** shadowOut = nullptr) {
  SceneObject& shadow = SceneObject::createChild(camera.sceneObject(), name + "Shadow");
  shadow.transform().setLocalPosition(at + Vec3(0.006f, -0.006f, 0.002f));
  auto& s = shadow.addComponent<TextLabel>();
  s.color = {0.10f, 0.08f, 0.07f, 0.75f};
  s.characterSize = size;
  s.anchor = anchor;
  SceneObject& o = SceneObject::createChild(camera.sceneObject(), name);
  o.transform().setLocalPosition(at);
  auto& l = o.addComponent<TextLabel>();
  l.characterSize = size;
  l.anchor = anchor;
  if (shadowOut) *shadowOut = &s;
  return l;
}

}  // namespace

namespace content {

void buildFlightScene() {
  SceneObject::create("ORV_Time").addComponent<ORV_Time>();

  SceneObject& plane = SceneObject::create("Player");
  plane.tag = "Player";
  plane.transform().setPosition({0, kFlightHeight, 0});
  auto& controller = plane.addComponent<ORV_FighterPlaneController>();
  controller.speedOfPlane = 24;
  plane.addComponent<FlightDemoSteering>();
  SceneObject& body = SceneObject::createChild(plane, "Fighter");
  auto& r = body.addComponent<MeshRenderer>();
  r.mesh = models::buildPlayerFighter();
  r.setSharedMaterial(std::make_shared<Material>());

  SceneObject& camObject = SceneObject::create("Main Camera");
  camObject.tag = "MainCamera";
  auto& camera = camObject.addComponent<Camera>();
  camObject.transform().setPosition({0, kFlightHeight + 5, -10});
  camObject.transform().lookAt(plane.transform().position());
  auto& follow = camObject.addComponent<SmoothFollowVantor>();
  follow.target = &plane.transform();

  world::WorldOptions options;
  options.flightHeight = kFlightHeight;
  world::buildWorld(plane.transform(), &camera, options);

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

  // Two lines of text in front of the camera, inside its view at any usual aspect.
  Transform& cam = camObject.transform();
  const float depth = 2.0f, top = 1.02f, side = 1.72f;
  TextLabel& hint = hudText(cam, "Hint", {-side, top, depth}, 0.075f, TextLabel::Anchor::UpperLeft);
  hint.text = "Arrows or stick: steer    F11: fullscreen";
  if (auto* s = cam.find("HintShadow")) s->sceneObject().getComponent<TextLabel>()->text = hint.text;
  TextLabel* distanceShadow = nullptr;
  TextLabel& distance = hudText(cam, "Distance", {side, top, depth}, 0.075f, TextLabel::Anchor::UpperRight, &distanceShadow);
  auto& counter = camObject.addComponent<FlightDemoDistance>();
  counter.player = &plane.transform();
  counter.label = &distance;
  counter.shadow = distanceShadow;

  SceneObject& music = SceneObject::create("_BgMusic");
  auto& source = music.addComponent<AudioSource>();
  source.clip = sounds::makeMusicLoop();
  source.loop = true;
  source.volume = 0.6f;
  source.playOnAwake = true;
}

void addFlightScene(Engine& engine) { engine.addScene(kFlightSceneName, buildFlightScene); }

}  // namespace content
}  // namespace contrail
