// The models of the world's chunks, made in code: ground slabs and the scenery of the eight
// themes. Every model stands on y = 0 at its origin, in world units, and is sized from the flight
// height H (the plane's height over the ground): obstacles rise above H, decoration stays below
// about 0.55 H. Meshes are built once per world and shared by every chunk that shows them.
#pragma once

#include <functional>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace contrail::worldmodels {

/// A solid box of a model, in the model's own space.
struct SolidBox {
  Vec3 center{0};
  Vec3 size{1};
};

/// A mesh and, for an obstacle, the boxes that make it solid (none for decoration).
struct Model {
  MeshPtr mesh;
  std::vector<SolidBox> solids;
};

/// Half the width of a chunk's ground, world units: far beyond the ±160 flight corridor and the
/// fog, so no edge is ever seen.
inline constexpr float kGroundHalfWidth = 500.0f;

/// A ground slab `length` long (z from -length/2 to +length/2), top at y = 0, made of strips
/// `stripWidth` wide across x, each coloured by `colourAt(strip centre x, strip index)` and
/// darkened toward the far edges.
MeshPtr ground(float length, float stripWidth, const std::function<ColorRGBA(float, int)>& colourAt);

// Farmland
Model windmillTower(float H);
/// The rotor, turning about its own z axis; it faces -z. Its colours come from
/// windmillSailRamp (CreateVertexColorsAsNormals on the "Fan" object, along its axis).
Model windmillFan(float H);
/// The rotor's colour ramp, left to right: the dark wood of edges seen side-on, up to the pale
/// cloth of faces that look along the axis, lit a little beyond the sail's own colour, since the
/// rotor faces the player away from the sun.
std::shared_ptr<Texture> windmillSailRamp();
float windmillHubHeight(float H);
float windmillBladeLength(float H);
Model roundTrees(float H, int variant);

// Desert canyon
Model mesa(float H, int variant);
Model rockArch(float H);
Model desertRocks(float H);

// City
Model tower(float H, int variant);
Model fallingBlock(float H);
Model lowBlocks(float H, int variant);
MeshPtr roadMarks(float length);

// Snowfield
Model iceSpire(float H);
Model pines(float H, int variant);

// Volcanic
Model basaltColumns(float H, int variant);
Model lavaRocks(float H);
/// Glowing cracks across the ground, meeting the next chunk's cracks at both ends.
MeshPtr lavaCracks(float length);

// Autumn forest
Model coneTrees(float H, int variant);
Model oldTree(float H);

// Alien flats
Model crystal(float H, int variant);
Model smallCrystals(float H, int variant);

// Coast
Model lighthouse(float H);
MeshPtr lighthouseLamp(float H);
Model coastRocks(float H);

}  // namespace contrail::worldmodels
