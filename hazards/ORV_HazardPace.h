// ORV_HazardPace: how hard the run is at the distance flown so far, and how far ahead of the
// plane a hazard must appear to leave the player time to react at the plane's current speed.
// The spawners of enemies, spikes and laser walls and the anti-air bases read it; it keeps no
// state of its own and reads ORV_Player::Instance (with no player: the start of a run).
//
// Pace: the spawners' pauses are their full-pace pauses times WaitScale(), which falls from
// kEarlyWaitScale at the start to 1 at kFullPaceDistance; hazards come about two and a half
// times as often at the end of the ramp as at the start.
#pragma once

namespace contrail::ORV_HazardPace {

/// Distance (the HUD's figure, hundreds of world units) at which the full pace is reached:
/// about five minutes of flight from the start speed.
inline constexpr float kFullPaceDistance = 120;
/// Pauses between spawns at the start of a run, in units of the full pace's pauses.
inline constexpr float kEarlyWaitScale = 2.5f;
/// Seconds a hazard needs between appearing and reaching the plane.
inline constexpr float kReactionTime = 2.5f;
/// Seconds of engine time from a spawner's start before its first hazard: the plane takes
/// steering only after 3 s.
inline constexpr float kQuietStart = 6;

/// 0 at the start of a run, rising linearly with the distance flown to 1 at kFullPaceDistance.
float Difficulty();
/// Factor on the spawners' pauses: kEarlyWaitScale at difficulty 0, 1 at difficulty 1.
float WaitScale();
/// The player's plane speed, world units per second; 0 with no player.
float PlaneSpeed();
/// How far ahead of the plane (world units) to put a hazard that closes in at `approachSpeed`
/// (world units per second, toward the plane) on top of the plane's own speed: `nominal`, or
/// farther when the two speeds would cover it in less than kReactionTime.
float SpawnAhead(float nominal, float approachSpeed);
/// Whether something at world z `z`, coming toward the plane at up to `approachSpeed`, is at
/// least the reaction distance ahead of the plane (always true with no player).
bool FarEnoughAhead(float z, float approachSpeed);

}  // namespace contrail::ORV_HazardPace
