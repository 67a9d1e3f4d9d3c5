// Random: the one seedable generator of the game, so that a run can be replayed (--seed).
#pragma once

#include <cstdint>

#include "platform/math/Math.h"

namespace contrail::Random {

void seed(std::uint64_t s);
/// A float in [a, b], both ends included (a and b may come in either order).
float range(float a, float b);
/// An integer in [a, b): the upper bound is excluded; returns a when b <= a.
int range(int a, int b);
/// A float in [0, 1].
float value();
/// A digest of the generator's whole state: equal digests mean the same numbers come next.
std::uint64_t fingerprint();
/// A uniformly random direction of length 1.
Vec3 onUnitSphere();
/// A uniformly random point inside the ball of radius 1.
Vec3 insideUnitSphere();

}  // namespace contrail::Random
