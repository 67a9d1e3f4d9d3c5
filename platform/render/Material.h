// Material and Texture: how a renderer colours its mesh. A material's colour multiplies the
// vertex colours and the main texture. Materials are shared assets (shared_ptr); a renderer's
// per-object copy is made on first request (MeshRenderer::material).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace contrail {

struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top
  std::uint32_t version = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

struct Material {
  std::string name;
  ColorRGBA color = ColorRGBA::white();
  TexturePtr mainTexture;
  /// Drawn without lighting (text plates, glowing things); fog still applies.
  bool unlit = false;
  /// Both sides of each triangle are drawn (flat plates seen from either side).
  bool doubleSided = false;
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace contrail
