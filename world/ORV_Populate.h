// ORV_Populate: a placement tool for building scenes. Each CreateOne() tries once to scatter one
// more copy of `template_` inside a box of random ranges (local to the template's parent), and
// gives up when the spot is too close to a copy made before: every object counts as a disc of
// half its scaled footprint, and two discs need `distanceOffset` of free space between them.
// Clear() destroys the copies again. Nothing in a running game calls either.
#pragma once

#include <vector>

#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class ORV_Populate : public SceneBehaviour {
 public:
  Ref<SceneObject> template_;        // the object copied by CreateOne ("template" is a C++ keyword)
  float distanceOffset = 4;          // world units of clearance between two copies' footprints
  float meshScaleOfObject = 1;       // footprint size of the model at scale 1, world units
  Vec2 randomX{0};                   // range (lower, upper) of a copy's local x, world units
  Vec2 randomY{0};
  Vec2 randomZ{0};
  Vec2 randomScaleFactor{1, 1};      // range of a copy's uniform scale factor
  std::vector<Ref<SceneObject>> created;  // the copies made so far, oldest first

  /// Tries once to add one copy; returns the copy, or null when the spot was refused.
  SceneObject* CreateOne();
  /// Destroys every copy in `created` at once and empties the list.
  void Clear();
};

}  // namespace contrail
