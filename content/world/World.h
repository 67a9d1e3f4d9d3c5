// buildWorld: puts the endless world into the current scene, for the game scene and any scene
// that flies a plane over it.
//
// It makes, under one root object "World": the map generator following `subject`, the chunk
// pools with the eight theme templates, the lighting manager (fog and sky colour), a clear
// start stretch of persistent chunks around the subject and a first chain of themed chunks out
// to the view distance, so that nothing grows into view when the run begins. It sets the
// camera's far clipping distance to the view distance, which the generator reads when it begins,
// and prepares the time channels the moving scenery reads.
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
class Transform;

namespace world {

struct WorldOptions {
  /// The plane's height over the ground, world units; 0 or less: the subject's height, or 12
  /// when that is below 2.
  float flightHeight = 0;
  /// Camera far clipping distance, world units; the chain reaches this far ahead plus 2.
  float viewDistance = 300;
  /// Fog from the camera, world units; it is complete well before the newest chunk.
  float fogStart = 110;
  float fogEnd = 265;
  ColorRGBA fogColor{0.93f, 0.80f, 0.66f, 1};
  /// Every chunk of one theme (the start stretch included).
  bool fixedTheme = false;
  MQ_MapDecentralized::Theme theme = MQ_MapDecentralized::Map1;
  /// Clear chunks laid around the subject before the first obstacles: one behind it, the rest
  /// ahead.
  int startChunks = 4;
};

struct WorldParts {
  SceneObject* root = nullptr;
  MQ_MapGeneratorController* generator = nullptr;
  MQ_MapPoolmanager* pools = nullptr;
  FPS_LightingManager* lighting = nullptr;
  MQ_MapDecentralized* templates[kThemeCount] = {};  // in theme order
  float flightHeight = 0;  // world units, as used for the models
};

WorldParts buildWorld(Transform& subject, Camera* camera, const WorldOptions& options = {});

}  // namespace world
}  // namespace contrail
