// The chunk templates of the eight themes, and the clear chunks a run starts on.
//
// A chunk is a root object with MQ_MapDecentralized and one child "Body", half a length behind
// the root, so that the chunk's origin is its far end. Under "Body" stand the "Ground" (one slab,
// kChunkLength long, far wider than the flight corridor) and the decoration listed in `cubes`,
// which LocateCubes scatters anew at every activation. Obstacles carry BoxColliders on
// layers::kWorldObstacle and rise above the flight height; the rest stays well below it.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail::world {

/// World units between the origins of two neighbouring chunks; the ground spans the length
/// behind the origin.
inline constexpr float kChunkLength = 20.0f;
inline constexpr int kThemeCount = 8;

/// "Farmland", "DesertCanyon", "City", "Snowfield", "Volcanic", "AutumnForest", "AlienFlats",
/// "Coast": the names of the templates, in theme order.
const char* themeTitle(MQ_MapDecentralized::Theme theme);

/// The meshes and materials of one world, built once for a flight height and shared by every
/// template, copy and start chunk made from it.
class WorldAssets {
 public:
  /// `flightHeight`: the plane's height above the ground, world units.
  explicit WorldAssets(float flightHeight);
  ~WorldAssets();
  WorldAssets(const WorldAssets&) = delete;
  WorldAssets& operator=(const WorldAssets&) = delete;

  float flightHeight() const { return flightHeight_; }
  /// The lit, vertex-coloured material of the world and the unlit one of glowing parts.
  const MaterialPtr& litMaterial() const { return lit_; }
  const MaterialPtr& glowMaterial() const { return glow_; }

  struct Models;
  const Models& models() const { return *models_; }

 private:
  float flightHeight_;
  MaterialPtr lit_, glow_;
  std::unique_ptr<Models> models_;
};

/// A dormant template (SceneObject::createTemplate) named themeTitle(theme), with its theme's
/// ground, obstacles and decoration. Copies of it are active chunks.
MQ_MapDecentralized& buildChunkTemplate(MQ_MapDecentralized::Theme theme, const WorldAssets& assets);

/// An active, persistent chunk of `theme`'s ground with low decoration only and no obstacle,
/// centred at `position`: a clear stretch to start a run on. Its decoration is scattered here.
MQ_MapDecentralized& buildStartChunk(MQ_MapDecentralized::Theme theme, const WorldAssets& assets, Vec3 position,
                                     const std::string& name);

}  // namespace contrail::world
