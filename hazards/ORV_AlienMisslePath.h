// ORV_AlienMisslePath: a pooled missile that flies a straight line at 50 units per second of
// channel-2 time times the length of `direction` (read in world axes or in its own, as `mode`
// says) while rolling about its own forward axis at 400 degrees per second, and returns to its
// pool once it is below y = -1 (checked every 0.1 to 0.2 s of engine time). Whoever takes it
// from a pool places it and calls Activate(); the game scene has no spawner for it.
#pragma once

#include "framework/KesPoolDecentralized.h"

namespace contrail {

class PhysicsBody;

class ORV_AlienMisslePath : public KesPoolDecentralized {
 public:
  /// The frame `direction` is read in.
  enum Mode : int { WorldAxes = 0, OwnAxes = 1 };

  Mode mode = WorldAxes;
  Vec3 direction{0, 0, 1};  // its length scales the speed

  /// The body on the missile's object, looked up the first time and kept; nothing reads it.
  PhysicsBody* body();

  void Activate() override;
  void Deactivate() override;

 private:
  Routine Movement();
  Routine Check();

  Ref<PhysicsBody> body_;
};

}  // namespace contrail
