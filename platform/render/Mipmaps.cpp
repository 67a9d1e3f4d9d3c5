/*
 * Averages each mip level from the one before it, starting at the caller's pixels: a 5x3 picture
 * yields 2x1, then 1x1.
 */
#include "platform/render/Mipmaps.h"

#include <algorithm>

namespace contrail {

std::vector<MipLevel> mipChain(const std::uint8_t* pixels, int width, int height, int channels) {
  std::vector<MipLevel> levels;
  if (!pixels || width <= 0 || height <= 0 || channels <= 0) return levels;
  const std::uint8_t* src = pixels;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    MipLevel next;
    next.width = std::max(w / 2, 1);
    next.height = std::max(h / 2, 1);
    next.pixels.resize(static_cast<size_t>(next.width) * next.height * channels);
    for (int y = 0; y < next.height; ++y) {
      // The clamps act only once a side is 1: with h = 1, y0 and y1 are both 0, so the row pairs
      // with itself.
      int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int x = 0; x < next.width; ++x) {
        int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        auto at = [&](int px, int py) { return src + (static_cast<size_t>(py) * w + px) * channels; };
        const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
        std::uint8_t* out = next.pixels.data() + (static_cast<size_t>(y) * next.width + x) * channels;
        // Adding 2 rounds halves up: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives 11.
        for (int k = 0; k < channels; ++k) out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    levels.push_back(std::move(next));
    // next has been moved from, so the source comes from levels.
    src = levels.back().pixels.data();
    w = levels.back().width;
    h = levels.back().height;
  }
  return levels;
}

}  // namespace contrail
