// KesRandomVector3: three ranges, one per axis, from which a random vector is drawn. Each range is
// a Vec2 whose x is the lower and y the upper bound; both bounds can come out of a draw.
// The map chunks scatter their decoration with it (position, rotation angles, scale factors).
#pragma once

#include "platform/core/Random.h"
#include "platform/math/Math.h"

namespace contrail {

struct KesRandomVector3 {
  Vec2 randomX{0};
  Vec2 randomY{0};
  Vec2 randomZ{0};

  /// Draws x, then y, then z, each between its range's bounds (both included).
  Vec3 Draw() const {
    float x = Random::range(randomX.x, randomX.y);
    float y = Random::range(randomY.x, randomY.y);
    float z = Random::range(randomZ.x, randomZ.y);
    return {x, y, z};
  }
};

}  // namespace contrail
