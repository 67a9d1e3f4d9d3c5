#include "content/Assets.h"

#include "content/sounds/Sounds.h"
#include "platform/core/Resources.h"

namespace contrail {

void registerAssets() {
  // Registering again would drop a clip already loaded and make a second one.
  if (!Resources::isRegistered("BtnClick"))
    Resources::registerAsset<SoundClip>("BtnClick", [] { return sounds::makeButtonClick(); });
}

}  // namespace contrail
