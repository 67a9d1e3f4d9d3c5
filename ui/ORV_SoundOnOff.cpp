/*
 * Applies one static on/off choice to the listener volume, the icon and the settings store, all
 * through Set, which runs when a switch begins and after each click.
 */
#include "ui/ORV_SoundOnOff.h"

#include "framework/KesButton.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"

namespace contrail {

namespace {
constexpr const char* kSoundOffKey = "SoundOff";
}  // namespace

void ORV_SoundOnOff::onBegin() {
  // Only the first switch reads the store; later ones keep the choice in memory.
  if (isFirstStart) {
    isFirstStart = false;
    isSoundOn = SettingsStore::shared().getInt(kSoundOffKey, 0) == 0;
  }
  Set();
  if (auto* button = sceneObject().getComponent<KesButton>()) {
    button->onClicked = [self = Ref<ORV_SoundOnOff>(this)] {
      isSoundOn = !isSoundOn;
      if (self) self->Set();
    };
  }
}

void ORV_SoundOnOff::Set() {
  Audio::setListenerVolume(isSoundOn ? 1.0f : 0.0f);
  if (soundOnOffTex.size() < 2) {
    // An asset error: the switch still works, only its picture cannot follow.
    Log::warning("ORV_SoundOnOff : soundOnOffTex needs two pictures (on, off); the icon keeps its picture.");
  } else if (soundIcon && soundIcon->sharedMaterial()) {
    soundIcon->sharedMaterial()->mainTexture = soundOnOffTex[isSoundOn ? 0 : 1];
  }
  SettingsStore& store = SettingsStore::shared();
  // The stored value is inverted, so a missing key, read as 0, means sound on.
  store.setInt(kSoundOffKey, isSoundOn ? 0 : 1);
  store.save();
}

}  // namespace contrail
