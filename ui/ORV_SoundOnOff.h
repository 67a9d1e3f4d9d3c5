// ORV_SoundOnOff: the sound switch. It sits on a KesButton; each click turns every sound of the
// game off or on (the listener volume 0 or 1), shows the matching icon picture, and stores the
// choice under "SoundOff" (0 on, 1 off) in the settings store, saved at once.
//
// Lifecycle: the first switch to begin in a process reads the stored choice; every switch that
// begins applies the choice in memory again and stores it. The choice is shared by all
// switches of every screen through the statics. Until a switch begins, the listener volume is
// the engine's default.
#pragma once

#include <vector>

#include "platform/core/SceneBehaviour.h"
#include "platform/render/Material.h"

namespace contrail {

class MeshRenderer;

class ORV_SoundOnOff : public SceneBehaviour {
 public:
  /// Index 0: the icon picture for sound on; index 1: for sound off.
  std::vector<TexturePtr> soundOnOffTex;
  /// The icon; its shared material (the asset, not a per-object copy) gets the picture.
  Ref<MeshRenderer> soundIcon;

  /// The current choice, for every switch.
  static inline bool isSoundOn = true;

  void onBegin() override;

  /// Forgets the choice as a new process would (tests of a restart).
  static void ResetForNewProcess() {
    isFirstStart = true;
    isSoundOn = true;
  }

 private:
  void Set();
  static inline bool isFirstStart = true;
};

}  // namespace contrail
