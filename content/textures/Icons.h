// Icon pictures made in code: white shapes on a clear field, drawn over a button's plate.
#pragma once

#include "platform/render/Material.h"

namespace contrail::textures {

/// A loudspeaker with two sound waves (64 × 64).
TexturePtr makeSoundOnIcon();
/// A loudspeaker struck out by a cross (64 × 64).
TexturePtr makeSoundOffIcon();

}  // namespace contrail::textures
