// The fighters, as low-poly meshes with vertex colours: the player's (white and sky blue with
// orange wing tips) and the enemy's (dark red and black), one silhouette family.
//
// Object space: the nose points along +z, up is +y; about 4.6 units long and 4.8 across the
// wings, centred near the wings' middle. Each call builds a new mesh.
#pragma once

#include "platform/render/Mesh.h"

namespace contrail::models {

struct FighterPalette {
  ColorRGBA body;      // fuselage and wing tops
  ColorRGBA accent;    // fin, stabilisers, wing undersides, the spine stripe
  ColorRGBA tips;      // wing tips
  ColorRGBA canopy;
  ColorRGBA engine;    // intakes and nozzle
};

/// White and sky blue, orange wing tips.
FighterPalette playerPalette();
/// Dark red and black.
FighterPalette enemyPalette();

MeshPtr buildFighter(const FighterPalette& palette);
inline MeshPtr buildPlayerFighter() { return buildFighter(playerPalette()); }
inline MeshPtr buildEnemyFighter() { return buildFighter(enemyPalette()); }

}  // namespace contrail::models
