// Shared pieces of the physics tests: a fixture that restores the process-wide physics
// settings, a behaviour that writes every trigger enter into a journal, and object builders.
#pragma once

#include <string>
#include <vector>

#include "EngineTest.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace contrail::testing {

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() {
    Physics::resetLayerCollisions();
    Physics::setGravity({0, -9.81f, 0});
  }
  ~PhysicsTest() override {
    Physics::resetLayerCollisions();
    Physics::setGravity({0, -9.81f, 0});
  }
  void SetUp() override { startEmptyScene(); }

  /// One physics step per frame.
  void step(int n = 1) { engine.runFrames(n, Engine::kFixedStep); }
};

/// Writes "<own object><<other object>" for each onVolumeEntered it gets.
class EnterJournal : public SceneBehaviour {
 public:
  std::vector<std::string>* entries = nullptr;
  std::string label;  // written instead of the object's name when set
  void onVolumeEntered(Collider& other) override {
    if (entries) entries->push_back((label.empty() ? sceneObject().name : label) + "<" + other.sceneObject().name);
  }
};

inline BoxCollider& addBox(SceneObject& o, Vec3 size, bool trigger) {
  auto& b = o.addComponent<BoxCollider>();
  b.setSize(size);
  b.isTrigger = trigger;
  return b;
}

inline SceneObject& makeBox(const std::string& name, Vec3 position, Vec3 size, bool trigger) {
  SceneObject& o = SceneObject::create(name);
  o.transform().setPosition(position);
  addBox(o, size, trigger);
  return o;
}

inline PhysicsBody& addKinematic(SceneObject& o) {
  auto& b = o.addComponent<PhysicsBody>();
  b.isKinematic = true;
  return b;
}

inline int countOf(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (const auto& e : v) n += e == s;
  return n;
}

}  // namespace contrail::testing
