// ORV_AutopilotController: an input source that flies the player's plane by itself, through the
// same surface as the tilt source (lateral steering only, and a latched shot request), so the
// rest of the game cannot tell it from a player.
//
// Every UpdateInput it casts a fan of rays forward, one per lane across a band either side of
// the plane, at the plane's height and a little above and below it, against every layer that
// meets the plane's own (refill pickups and enemy fighters are looked through), and rays
// sideways from the plane, which shut the lanes beyond whatever stands beside it. Each lane gets
// the free distance ahead over the plane's width; the autopilot heads for the lane that stays
// free the longest and can be reached in time, preferring small moves, the middle of the
// corridor, and a refill pickup ahead when the magazine runs low.
//
// What is tagged "Enemy" it follows from frame to frame, as a player's eye would, and so knows
// where each one is going. An enemy fighter homes in on the plane's x, so while shots are left
// the autopilot turns to meet the nearest one head-on and fires where the fighter will be when
// the bullet gets there; one that is still flying when it is close (kBreakOffSeconds), or any
// fighter when the magazine is empty, shuts the lanes it can reach by the time it arrives, and
// the plane turns away late and hard: it slides sideways faster than a fighter does. Other
// enemies shut the lanes they are heading for, and a laser wall that sweeps from side to side
// the lanes it will cover by the time the plane gets there. What turns or sweeps is also
// remembered for a moment where the rays saw it, and when every lane within reach runs into
// something the plane waits at the edge nearest lanes that stay free for longer.
//
// A shot goes out, at most every `shotInterval` seconds, only when it is aimed to hit and the
// line of fire is clear for a bullet, and none while a shot on its way is expected to hit the
// same enemy; enemies other than fighters are fired at only while the magazine is well filled,
// as the fighters need the shots.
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
  static constexpr int kLanes = 53;         // rays across the band: 1.5 apart out to 30 units, then 3
  static constexpr float kLaneStep = 1.5f;  // world units between the rays near the middle
  float halfWidth = 3.0f;                   // the plane's half span and a margin, world units
  float lookAheadSeconds = 3.5f;            // how far ahead obstacles matter, at the current speed
  float shootRange = 300.0f;                // world units ahead an enemy is fired at
  float shotInterval = 0.15f;               // seconds between shot requests
  static constexpr float kBulletSpeed = 600;      // world units per second, as the guns fire them
  static constexpr float kBreakOffSeconds = 1.3f;  // a fighter this close and still flying is dodged

  void UpdateInput() override;

  /// World x the autopilot is heading for (for tests and the curious).
  float targetX() const { return targetX_; }

 private:
  // An enemy or a laser wall in view, followed from frame to frame.
  struct Track {
    Ref<SceneObject> object;
    Vec3 position{0};
    Vec3 velocity{0};  // world units per second, from the last two looks
    bool seen = false;     // position holds its last look
    bool moving = false;   // velocity holds a measurement
    bool fighter = false;  // an enemy fighter (it homes in on the plane)
    float engagedUntil = -1;  // a shot on its way should have hit it by then
  };

  void findTaggedObjects();
  void followEnemies(float now);
  float castLane(Vec3 origin, Vec3 forward, float horizon, std::uint32_t mask, bool* scenery = nullptr) const;
  bool lineOfFireClear(Vec3 from, Vec3 forward, float distance, std::uint32_t mask) const;

  // The nearest obstacle other than an enemy seen lately in a strip of the world's x.
  struct Sighting {
    int key = 0;  // which strip: floor(x / kLaneStep)
    float z = 0;  // world z
    float time = -1;
  };
  static constexpr int kSightingBins = 128;
  std::array<Sighting, kSightingBins> sightings_{};

  Ref<ORV_FighterPlaneController> plane_;
  std::vector<Track> enemies_, walls_;
  std::vector<Track> knownEnemies_, knownWalls_;  // the tracks of the look before, while looking
  std::vector<Ref<SceneObject>> pickups_;
  float lastLook_ = -1;
  std::uint32_t bulletMask_ = 0;  // layers the plane's bullets meet, from the bullet template
  std::array<float, kLanes> rayFree_{};   // free distance along each ray, as last cast
  std::array<float, kLanes> seenFree_{};  // and with what was seen there lately
  int castTurn_ = 0;                      // which half of the rays is cast this frame
  bool lookedBefore_ = false;
  Vec3 lastPlane_{0};
  int rescanIn_ = 0;
  float targetX_ = 0;
  bool hasTarget_ = false;
  float nextShot_ = 0;
};

}  // namespace contrail
