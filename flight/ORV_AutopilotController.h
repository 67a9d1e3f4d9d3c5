// ORV_AutopilotController: an input source that flies the player's plane by itself, through the
// same surface as the tilt source (lateral steering only, and a latched shot request), so the
// rest of the game cannot tell it from a player.
//
// Every UpdateInput it casts a fan of rays forward, one per lane across a band either side of
// the plane, at the plane's height and a little above and below it, against every layer that
// meets the plane's own (refill pickups are looked through), and rays sideways from the plane,
// which shut the lanes beyond whatever stands beside it; objects tagged "Enemy" count as
// obstacles too. Each lane gets the free
// distance ahead over the plane's width; the autopilot heads for the lane that stays free the
// longest and can be reached in time, preferring small moves, the middle of the corridor, and a
// refill pickup ahead when the magazine runs low. It asks for a shot when an enemy is in front
// within range and shots are left, at most every `shotInterval` seconds.
// ORV_InputController attaches it in place of the tilt source when useAutopilot is set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "flight/ORV_BaseInput.h"
#include "platform/core/Ref.h"

namespace contrail {

class ORV_FighterPlaneController;

class ORV_AutopilotController : public ORV_BaseInput {
 public:
  static constexpr int kLanes = 41;         // rays across the band
  static constexpr float kLaneStep = 1.5f;  // world units between rays
  float halfWidth = 3.0f;                   // the plane's half span and a margin, world units
  float lookAheadSeconds = 3.5f;            // how far ahead obstacles matter, at the current speed
  float shootRange = 160.0f;                // world units ahead an enemy is fired at
  float shotInterval = 0.15f;               // seconds between shot requests

  void UpdateInput() override;

  /// World x the autopilot is heading for (for tests and the curious).
  float targetX() const { return targetX_; }

 private:
  void findTaggedObjects();
  float castLane(Vec3 origin, Vec3 forward, float horizon, std::uint32_t mask) const;

  Ref<ORV_FighterPlaneController> plane_;
  std::vector<Ref<SceneObject>> enemies_, pickups_;
  std::array<float, kLanes> rayFree_{};
  int rescanIn_ = 0;
  float targetX_ = 0;
  bool hasTarget_ = false;
  float nextShot_ = 0;
};

}  // namespace contrail
