/*
 * Hands the target over in a static string, because the component that reads it begins in the
 * loading scene, after the scene that called LoadLevel has been left.
 */
#include "framework/KesBaseLoadingScreen.h"

#include "platform/core/Engine.h"

namespace contrail {

void KesBaseLoadingScreen::LoadLevel(std::string_view levelName, std::string_view loadingSceneName) {
  level2Load = levelName;
  Engine::current().loadScene(loadingSceneName.empty() ? std::string_view("LoadingScene") : loadingSceneName);
}

void KesBaseLoadingScreen::onBegin() { invoke(&KesBaseLoadingScreen::LoadLevelActual, 0.5f); }

void KesBaseLoadingScreen::LoadLevelActual() {
  if (!level2Load.empty())
    Engine::current().loadScene(level2Load);
  else
    Engine::current().loadScene(0);
}

}  // namespace contrail
