/*
 * Draws small icons by testing points against simple shapes. Each icon is a yes-or-no function of
 * x and y, joined from shape tests with "or", and paint turns it into a white texture whose alpha
 * is the share of each pixel covered.
 */
#include "content/textures/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace contrail::textures {

namespace {

constexpr int kSize = 64;

// Coverage of one pixel (x right, y up, both 0..1 across the picture), 4 × 4 samples, so that
// edges stay smooth when the icon is drawn small.
TexturePtr paint(const std::string& name, const std::function<bool(float, float)>& inside) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = kSize;
  t->rgba.assign(kSize * kSize * 4, 0);
  for (int row = 0; row < kSize; ++row)
    for (int col = 0; col < kSize; ++col) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          float x = (col + (sx + 0.5f) / 4) / kSize;
          float y = 1 - (row + (sy + 0.5f) / 4) / kSize;  // rows run from the top
          hits += inside(x, y) ? 1 : 0;
        }
      std::uint8_t* p = &t->rgba[static_cast<size_t>((row * kSize + col) * 4)];
      // Clear pixels are white too, so blending between neighbours doesn't darken the edges.
      p[0] = p[1] = p[2] = 255;
      // 16 hits give 255, 8 give 127.
      p[3] = static_cast<std::uint8_t>(hits * 255 / 16);
    }
  return t;
}

bool speaker(float x, float y) {
  float dy = std::abs(y - 0.5f);
  if (x >= 0.14f && x <= 0.30f && dy <= 0.12f) return true;  // the box
  // The half-height grows from 0.12 at x = 0.30 to 0.38 at x = 0.48.
  if (x > 0.30f && x <= 0.48f) return dy <= 0.12f + (x - 0.30f) * (0.26f / 0.18f);  // the cone
  return false;
}

bool wave(float x, float y, float radius) {
  float dx = x - 0.48f, dy = y - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy);
  // A ring 0.08 thick, cut to a wedge of about 52 degrees above and below the axis.
  return dx > 0 && std::abs(r - radius) <= 0.04f && std::abs(dy) < dx * 1.3f;
}

bool cross(float x, float y) {
  float u = x - 0.74f, v = y - 0.5f;
  if (std::abs(u) > 0.15f || std::abs(v) > 0.15f) return false;
  // The two diagonals, clipped to a square by the test above.
  return std::abs(u - v) <= 0.05f || std::abs(u + v) <= 0.05f;
}

}  // namespace

TexturePtr makeSoundOnIcon() {
  return paint("SoundOnIcon", [](float x, float y) { return speaker(x, y) || wave(x, y, 0.16f) || wave(x, y, 0.30f); });
}

TexturePtr makeSoundOffIcon() {
  return paint("SoundOffIcon", [](float x, float y) { return speaker(x, y) || cross(x, y); });
}

}  // namespace contrail::textures
