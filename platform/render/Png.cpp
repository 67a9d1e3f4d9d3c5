#include "platform/render/Png.h"

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace contrail {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    Log::error("Png: no picture to write to \"" + path + "\".");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::error("Png: cannot write \"" + path + "\".");
    return false;
  }
  return true;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    Log::error("Png: cannot read \"" + path + "\".");
    return false;
  }
  rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace contrail
