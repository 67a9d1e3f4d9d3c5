// ORV_LaserWall: a pooled barrier of laser beams across part of the plane's path, from the pool
// "LaserWall". Whoever takes it places it and calls Activate(); from then on it checks every 0.1
// to 0.2 s (engine time) whether the player's z has passed its own and then returns to its pool.
// It has no behaviour toward the plane or bullets: touching it crashes the plane through the
// plane's own contact handling, and bullets pass through it. Its look, volumes and any sideways
// sweep (ORV_LaserWallSweep) are on its template; ORV_LaserWallSpawner places walls in a run.
#pragma once

#include "framework/KesPoolDecentralized.h"

namespace contrail {

class ORV_LaserWall : public KesPoolDecentralized {
 public:
  void Activate() override;
  void Deactivate() override;

 private:
  Routine Check();
};

}  // namespace contrail
