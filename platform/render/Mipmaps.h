// Mipmaps: the chain of ever smaller copies of a picture that a texture is sampled from when it
// is drawn small, made on the CPU by averaging 2x2 blocks.
//
// The renderer uploads every level itself instead of asking GL to generate them: software GL
// builds a blit shader for that on first use in each process, which cost more at start-up than
// everything else the renderer loads. Levels follow GL's sizes (each half of the one above,
// rounded down, at least 1), down to 1x1.
#pragma once

#include <cstdint>
#include <vector>

namespace contrail {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * channels, rows in the source's order
};

/// The levels below a `width` x `height` picture of `channels` bytes per pixel (level 1 first,
/// 1x1 last; none for a 1x1 picture). A level's pixel is the rounded mean of the 2x2 block
/// above it; along an odd edge the last row or column is taken as its own pair.
std::vector<MipLevel> mipChain(const std::uint8_t* pixels, int width, int height, int channels);

}  // namespace contrail
