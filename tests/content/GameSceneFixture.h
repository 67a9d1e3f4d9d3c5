// Fixture for tests that play the real "Gamescene": the game's build list, scripted input, and
// helpers to press buttons, place obstacles and read what the run shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "content/Scenes.h"
#include "content/world/Layers.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_Player.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/InputX.h"
#include "framework/KesPoolManager.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "ui/ORV_InGameUI.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail::testing {

class GameSceneTest : public EngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  ScriptedInput input;

  void SetUp() override {
    InputX::isEnabled = true;
    MQ_MapDecentralized::ResetForNewProcess();
    registerScenes(engine);
    Input::system().setBackend(&input);
    Audio::clearHistory();
    engine.loadSceneNow(engine.sceneIndex(scenes::kGame));
    engine.frame(kFrame);
  }
  void TearDown() override { Physics::resetLayerCollisions(); }

  ORV_Player& player() { return *ORV_Player::Instance.get(); }
  ORV_InGameUI& ui() { return *ORV_InGameUI::Instance.get(); }
  Transform& plane() { return player().transform(); }

  /// Runs frames until `done` holds or `limit` seconds pass; returns whether it held.
  template <class F>
  bool runUntil(F done, float limit) {
    float end = engine.time() + limit;
    while (!done() && engine.time() < end) engine.frame(kFrame);
    return done();
  }

  /// Presses and releases the primary pointer at `pixels` (from the bottom-left), a frame each.
  void tap(Vec2 pixels) {
    input.pointer(true, pixels);
    engine.frame(kFrame);
    input.pointer(false, pixels);
    engine.frame(kFrame);
  }
  /// Taps the active object named `name` where the camera shows it.
  void click(const std::string& name) {
    SceneObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    Vec2 size(static_cast<float>(input.next.screenWidth), static_cast<float>(input.next.screenHeight));
    Vec3 p = Camera::main()->worldToScreenPoint(o->transform().position(), size);
    tap(Vec2(p.x, p.y));
  }
  void pressKey(Key k) {
    input.press(k);
    engine.frame(kFrame);
    input.release(k);
    engine.frame(kFrame);
  }

  /// A solid box on the obstacle layer, as the chunks' obstacles are.
  SceneObject& obstacle(Vec3 at, Vec3 size) {
    SceneObject& o = SceneObject::create("TestObstacle");
    o.layer = layers::kWorldObstacle;
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
  }

  /// Plays of a clip (one-shots and sources) since the history was last cleared.
  static int plays(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : Audio::history())
      if (e.clip == clip && (e.kind == AudioEvent::Kind::OneShot || e.kind == AudioEvent::Kind::Play)) ++n;
    return n;
  }
  /// Active copies of a pool's template.
  int activeCopies(const std::string& name) const {
    int n = 0;
    engine.forEachObject([&](const SceneObject& o) {
      if (o.name == name + "(Clone)" && o.activeInHierarchy()) ++n;
    });
    return n;
  }
  static std::string text(const Ref<TextLabel>& label) { return label ? label->text : "<none>"; }
  bool crashed() { return !player().enabled(); }
};

}  // namespace contrail::testing
