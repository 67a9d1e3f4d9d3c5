// The hazards' models, as low-poly meshes with vertex colours: the spike (a dark metal urchin
// with yellow tips), the anti-air missile (a glowing green orb), the anti-air base, and the
// laser wall's posts and beams. Object space: +y up, +z forward, world units. Each call builds a
// new mesh.
#pragma once

#include "platform/render/Mesh.h"

namespace contrail::models {

/// Core radius about 1.7, spike tips about 4.7 from the centre.
MeshPtr buildSpike();
/// A ball of radius 1.5 (before the missile's swelling scale).
MeshPtr buildMissileOrb();
/// A squat launcher about 5 across and 4.5 high (times `size`), standing on y = 0, with four
/// tubes pointing up.
MeshPtr buildAntiAirBase(float size);
/// The glowing tube mouths of the base (drawn unlit), at the points launchPoint(i, size).
MeshPtr buildAntiAirBaseGlow(float size);
/// Where missile i (0..3) of a base leaves, in the base's object space.
Vec3 antiAirLaunchPoint(int i, float size);

/// Heights of a laser wall's beams relative to its origin (the flight height), world units.
inline constexpr float kLaserWallBottom = -2.5f, kLaserWallTop = 6.0f;
/// Two dark posts `width` apart from the ground (`groundBelow` under the origin) to above the
/// top beam, with red caps.
MeshPtr buildLaserWallPosts(float width, float groundBelow);
/// The beams between the posts, bright red (drawn unlit).
MeshPtr buildLaserWallBeams(float width);

}  // namespace contrail::models
