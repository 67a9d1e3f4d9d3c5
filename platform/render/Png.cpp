#include "platform/render/Png.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

// The browser build has no zlib: stb deflates there.
#ifndef __EMSCRIPTEN__
#include <zlib.h>

#include <cstdlib>

namespace {
// stb's own deflate took longer than drawing the first frame; zlib at a low level is many times
// faster for a few percent more bytes. stb frees the result with free().
unsigned char* deflateWithZlib(unsigned char* data, int length, int* outLength, int /*stbQuality*/) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out || compress2(out, &size, data, static_cast<uLong>(length), 3) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}
}  // namespace

#define STBIW_ZLIB_COMPRESS deflateWithZlib
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace contrail {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* whyNot) {
  auto fail = [&](const std::string& why) {
    if (whyNot)
      *whyNot = why;
    else
      Log::error("Png: cannot write \"" + path + "\": " + why + ".");
    return false;
  };
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return fail("no picture");
  // Encoded in memory first, then written whole: a full disk leaves no cut-short file behind.
  // Each row takes the "up" filter: trying all five per row, as stb does by default, cost more
  // than the compression, for pictures that were no smaller.
  stbi_write_force_png_filter = 2;
  int size = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  if (!png) return fail("the picture cannot be encoded");
  std::string why;
  bool written = writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(png), size), &why);
  STBIW_FREE(png);
  if (!written) return fail(why);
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
