// KesPoolConstants: the game's pool identifiers. Each is also the name of the template object
// that the game scene registers for it, so copies are named "<identifier>(Clone)".
#pragma once

#include <string_view>

namespace contrail {

class KesPoolConstants {
 public:
  static constexpr std::string_view Bullet_1 = "Bullet_1";
  static constexpr std::string_view Big_Bang = "Big Bang";
  static constexpr std::string_view ExplosionSound = "ExplosionSound";
  static constexpr std::string_view DamageSound = "DamageSound";
  static constexpr std::string_view EnemyPlane = "EnemyPlane";
  static constexpr std::string_view AntiAirAlienMissile = "AntiAirAlienMissile";
  static constexpr std::string_view Spike = "Spike";
  static constexpr std::string_view WeaponRefill = "WeaponRefill";
  /// The laser walls that ORV_LaserWallSpawner places.
  static constexpr std::string_view LaserWall = "LaserWall";
};

}  // namespace contrail
