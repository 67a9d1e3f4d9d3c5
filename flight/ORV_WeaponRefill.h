// ORV_WeaponRefill: a refill pickup from the pool "WeaponRefill". Its template carries the tag
// "WeaponRefill" and a trigger volume; the player's contact handler does the refilling. Once
// activated it stays where it was put, touched or not, and returns to its pool 0.1 to 0.2 s
// (engine time) after the player's plane has passed it.
#pragma once

#include "framework/KesPoolDecentralized.h"

namespace contrail {

class ORV_WeaponRefill : public KesPoolDecentralized {
 public:
  void Activate() override;

 private:
  Routine Check();
};

}  // namespace contrail
