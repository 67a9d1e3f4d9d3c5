// FPS_LightingManager: hands the scene's fog to the world's shaders and paints the main camera's
// background in the fog colour, so that distant chunks melt into the sky. Acts once, at onBegin.
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class FPS_LightingManager : public SceneBehaviour {
 public:
  float near = 0;        // world units from the camera where fog starts
  float far = 0;         // world units from the camera where fog is complete
  ColorRGBA fogColor{};  // also the sky

  /// Sets "_mainFogStart", "_mainFogEnd", "_mainFogColor" and the main camera's background.
  void Apply();

  void onBegin() override { Apply(); }
};

}  // namespace contrail
