// EscapeKey: what Escape does on a screen until the screens' own behaviours take it over:
// quit the game (the main screen), or go back to the main screen through the loading scene.
#pragma once

#include <string>

#include "framework/KesBaseLoadingScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/input/Input.h"

namespace contrail {

class EscapeKey : public SceneBehaviour {
 public:
  /// The scene to go back to, or empty to quit.
  std::string backTo;
  void onFrame() override {
    if (!Input::getKeyDown(Key::Escape)) return;
    if (backTo.empty())
      Engine::current().quit();
    else
      KesBaseLoadingScreen::LoadLevel(backTo);
  }
};

}  // namespace contrail
