#include "content/Assets.h"

#include "content/sounds/Sounds.h"
#include "content/textures/Icons.h"
#include "platform/core/Resources.h"

namespace contrail {

void registerAssets() {
  // Registering again would drop a clip already loaded and make a second one.
  if (!Resources::isRegistered("BtnClick"))
    Resources::registerAsset<SoundClip>("BtnClick", [] { return sounds::makeButtonClick(); });
  if (!Resources::isRegistered("SoundOnIcon")) {
    Resources::registerAsset<Texture>("SoundOnIcon", [] { return textures::makeSoundOnIcon(); });
    Resources::registerAsset<Texture>("SoundOffIcon", [] { return textures::makeSoundOffIcon(); });
    // The one material of every sound switch's icon. Its alpha just below 1 has it blended, so
    // the picture's clear field shows the plate behind it.
    Resources::registerAsset<Material>("SoundIcon", [] {
      auto m = std::make_shared<Material>();
      m->name = "SoundIcon";
      m->color = {1, 1, 1, 0.99f};
      m->unlit = true;
      return m;
    });
  }
}

}  // namespace contrail
