// MQ_MapDecentralized: one map chunk, a piece of ground one chunk length long with decoration.
//
// The map generator takes chunks from the chunk pools (MQ_MapPoolmanager), places them at the
// end of the chain and calls Activate(), which re-scatters the decoration (`cubes`) and makes the
// chunk active. While active, a chunk that is not persistent checks itself every 0.15 s and goes
// back to the pool of its own theme once the generator's subject has passed its origin, along
// the chunk's forward axis, by more than one chunk length (straight-line distance).
#pragma once

#include <string>
#include <vector>

#include "framework/KesRandomVector3.h"
#include "platform/core/SceneBehaviour.h"

namespace contrail {

class MQ_MapDecentralized : public SceneBehaviour {
 public:
  /// A chunk's theme; also the index of its template in MQ_MapPoolmanager::maps and of its pool.
  enum Theme : int { Map1 = 0, Map2, Map3, Map4, Map5, Map6, Map7, Map8 };
  /// "Map1" .. "Map8", or the bare number for a value with no enumerator.
  static std::string ThemeName(Theme theme);

  /// The chunk's own transform, looked up once and cached.
  Transform& transform() const;

  Theme currentMapTheme = Map1;         // chooses the pool the chunk returns to
  std::vector<Ref<Transform>> cubes;    // decoration (children of the chunk) scattered anew at every activation
  KesRandomVector3 postionRange;        // local position ranges, world units
  KesRandomVector3 eulersRange;         // local rotation angle ranges, degrees
  bool doScale = false;                 // whether activation also draws a new local scale
  Vec3 idealScale{0};                   // the local scale that the drawn factors multiply
  KesRandomVector3 scaleRange;          // scale factor ranges
  bool isPersistant = false;            // never checks its distance, never returns to a pool

  /// Draws a fresh local position, rotation and (with doScale) scale for every entry of cubes.
  void LocateCubes();
  /// LocateCubes(), then makes the chunk's object active.
  void Activate();
  /// Makes the chunk's object inactive.
  void Deactivate();

  void onActivated() override;
  void onDeactivated() override {}

  /// The squared recycle distance (world units²), or -1 before the first chunk was activated.
  static float recycleDistanceSquared() { return m_mapLengthSqred; }
  /// Forgets the recycle distance, as a new process would start (tests).
  static void ResetForNewProcess() { m_mapLengthSqred = -1; }

 private:
  Routine CheckIfDormant();

  mutable Ref<Transform> m_transform;
  // Set from the generator's chunk length at the first activation of any chunk, then kept for
  // the whole process, across game scenes.
  static inline float m_mapLengthSqred = -1;
};

}  // namespace contrail
