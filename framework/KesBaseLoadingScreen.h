// KesBaseLoadingScreen: every change of scene after start-up goes through the loading scene.
// LoadLevel notes the target and opens the loading scene; the KesBaseLoadingScreen in it opens
// the target half a second after it begins. The target is never cleared: opening the loading
// scene again without a new LoadLevel opens the same target again; with no target (or an
// empty one) it opens build index 0, which restarts the start-up chain.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/SceneBehaviour.h"

namespace contrail {

class KesBaseLoadingScreen : public SceneBehaviour {
 public:
  /// Notes `levelName` (an empty name too) and opens `loadingSceneName`, or "LoadingScene"
  /// when it is empty, at the end of this frame.
  static void LoadLevel(std::string_view levelName, std::string_view loadingSceneName = {});

  /// Schedules LoadLevelActual 0.5 s (engine time) from now.
  void onBegin() override;
  /// Opens the noted target, or build index 0 without one.
  void LoadLevelActual();

 private:
  static inline std::string level2Load;
};

}  // namespace contrail
