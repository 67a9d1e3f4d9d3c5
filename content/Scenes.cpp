/*
 * Registers the named assets, then appends the scene builders to the engine in the order that
 * settles their build indices.
 */
#include "content/Scenes.h"

#include "content/Assets.h"
#include "platform/core/Engine.h"

namespace contrail {

void registerScenes(Engine& engine) {
  registerAssets();
  engine.addScene(scenes::kLaunch, buildLaunchScene);
  engine.addScene(scenes::kSplash, buildSplashScene);
  engine.addScene(scenes::kMain, buildMainScene);
  engine.addScene(scenes::kLoading, buildLoadingScene);
  engine.addScene(scenes::kGame, buildGameScene);
}

}  // namespace contrail
