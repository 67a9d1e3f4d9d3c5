// The CPU mip chain the renderer uploads: GL's level sizes and 2x2 averages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/Mipmaps.h"

namespace contrail::testing {
namespace {

TEST(Mipmaps, LevelsHalveDownToOnePixelAsGlSizesThem) {
  struct Case {
    int width, height;
    std::vector<std::pair<int, int>> sizes;
  };
  for (const Case& c : {Case{1, 1, {}}, Case{4, 4, {{2, 2}, {1, 1}}}, Case{5, 3, {{2, 1}, {1, 1}}},
                        Case{1024, 512, {}}, Case{8, 1, {{4, 1}, {2, 1}, {1, 1}}}}) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(c.width) * c.height, 7);
    auto levels = mipChain(pixels.data(), c.width, c.height, 1);
    if (c.width == 1024) {
      ASSERT_EQ(levels.size(), 10u) << "1024x512 down to 1x1";
      EXPECT_EQ(levels.front().width, 512);
      EXPECT_EQ(levels.front().height, 256);
      EXPECT_EQ(levels[8].width, 2);
      EXPECT_EQ(levels[8].height, 1);
    } else {
      ASSERT_EQ(levels.size(), c.sizes.size()) << c.width << "x" << c.height;
      for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, c.sizes[i].first);
        EXPECT_EQ(levels[i].height, c.sizes[i].second);
      }
    }
    for (const MipLevel& m : levels) {
      ASSERT_EQ(m.pixels.size(), static_cast<size_t>(m.width) * m.height);
      for (std::uint8_t p : m.pixels) EXPECT_EQ(p, 7) << "a flat picture stays flat";
    }
  }
}

TEST(Mipmaps, EachPixelIsTheRoundedMeanOfItsBlockPerChannel) {
  // 2x2 RGBA: the level below is one pixel, each channel the mean of four.
  const std::uint8_t rgba[] = {0, 10, 255, 255, 100, 20, 255, 0, 200, 30, 0, 255, 255, 41, 0, 0};
  auto levels = mipChain(rgba, 2, 2, 4);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].pixels, (std::vector<std::uint8_t>{139, 25, 128, 128}));
  // Rows stay in order: a 1x4 column of a top half black and a bottom half white keeps them.
  const std::uint8_t column[] = {0, 0, 255, 255};
  auto col = mipChain(column, 1, 4, 1);
  ASSERT_EQ(col.size(), 2u);
  EXPECT_EQ(col[0].pixels, (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(col[1].pixels, (std::vector<std::uint8_t>{128}));
  EXPECT_TRUE(mipChain(nullptr, 4, 4, 4).empty());
}

}  // namespace
}  // namespace contrail::testing
