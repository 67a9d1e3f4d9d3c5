// buildWorld: puts the endless world into the current scene, for the game scene and any scene
// that flies a plane over it.
//
// It makes, under one root object "World": the map generator, the marker it follows (trailing
// `subject` by subjectTrail on the chain's axis, so that the chunks the chase camera can see
// behind the plane, in flight, after a crash and in the game-over view, stay in place), the
// chunk pools with the eight theme templates, the lighting manager (fog and sky colour), a clear
// start stretch of persistent chunks around and behind the subject and a first chain of chunks
// out to the view distance, so that nothing grows into view when the run begins. It sets the
// camera's far clipping distance to the view distance plus the trail, from which the generator
// takes the length it keeps ahead of its marker, and prepares the time channels the moving
// scenery reads. The themes come in stretches of one place that change every 30 to 40 seconds,
// in theme order from farmland, unless per-chunk themes or a fixed theme are asked for.
//
// Call it while building a scene, after placing the subject (its height is the flight height
// unless one is given). The chain runs along +z from the subject's z.
#pragma once

#include "content/world/ChunkTemplates.h"
#include "platform/math/Math.h"
#include "world/MQ_MapDecentralized.h"

namespace contrail {

class Camera;
class FPS_LightingManager;
class MQ_MapGeneratorController;
class MQ_MapPoolmanager;
class SceneObject;
class TrailingMarker;
class Transform;

namespace world {

struct WorldOptions {
  /// The plane's height over the ground, world units; 0 or less: the subject's height, or 12
  /// when that is below 2.
  float flightHeight = 0;
  /// How far ahead of the subject the chain reaches, less 2, world units.
  float viewDistance = 300;
  /// How far behind the subject the generator's marker trails, world units: beyond the farthest
  /// the chase camera stands behind the plane (141.07 in the game-over view), so that the chunks
  /// any view sees behind the plane are still there, as long as the camera looks along the
  /// chain (a game-over view turned more than about 10 degrees reaches past the trail at its
  /// near corners). The camera's far clipping distance is viewDistance + subjectTrail.
  float subjectTrail = 150;
  /// Most chunks the generator places in one step (0.2 s): enough for 1600 units/s.
  int maxChunksPerStep = 16;
  /// Stretches of one theme that change over time; false: a theme drawn for every chunk.
  bool themeStretches = true;
  /// Fog from the camera, world units; it is complete well before the newest chunk.
  float fogStart = 110;
  float fogEnd = 265;
  ColorRGBA fogColor{0.93f, 0.80f, 0.66f, 1};
  /// Every chunk of one theme (the start stretch included).
  bool fixedTheme = false;
  MQ_MapDecentralized::Theme theme = MQ_MapDecentralized::Map1;
  /// Clear chunks laid around the subject before the first obstacles: one behind it, the rest
  /// ahead. More clear chunks lie behind those, out to the trail.
  int startChunks = 4;
};

struct WorldParts {
  SceneObject* root = nullptr;
  MQ_MapGeneratorController* generator = nullptr;
  TrailingMarker* marker = nullptr;  // the generator's subject
  MQ_MapPoolmanager* pools = nullptr;
  FPS_LightingManager* lighting = nullptr;
  MQ_MapDecentralized* templates[kThemeCount] = {};  // in theme order
  float flightHeight = 0;  // world units, as used for the models
};

WorldParts buildWorld(Transform& subject, Camera* camera, const WorldOptions& options = {});

}  // namespace world
}  // namespace contrail
