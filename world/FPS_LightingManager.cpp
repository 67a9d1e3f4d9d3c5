/*
 * The fog fields reach the shaders and camera only when Apply runs, so later changes need another
 * call. The shader values are set even without a main camera.
 */
#include "world/FPS_LightingManager.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ShaderGlobals.h"

namespace contrail {

void FPS_LightingManager::Apply() {
  ShaderGlobals::setFloat("_mainFogStart", near);
  ShaderGlobals::setFloat("_mainFogEnd", far);
  ShaderGlobals::setColor("_mainFogColor", fogColor);
  if (Camera* camera = Camera::main())
    camera->backgroundColor = fogColor;
  else
    Log::warning("FPS_LightingManager: no main camera to paint in the fog colour.");
}

}  // namespace contrail
