// Font: one TrueType face baked into a one-channel glyph atlas, and the layout of text in it.
//
// Load it once (loadFamily through the system's font configuration, or loadFile). When the
// family asked for is not installed, fontconfig's substitute sans-serif face is taken instead,
// with one warning; only a machine with no usable face at all is left with an empty font that
// lays out nothing (one warning says so), and it carries on without text. The atlas is plain memory: the renderer uploads it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/TextLabel.h"

namespace contrail {

/// One glyph's rectangle: corners in line-height units (x right, y up) and its atlas corners.
/// uvMin belongs to the top-left corner (min.x, max.y), uvMax to the bottom-right (max.x, min.y).
struct GlyphQuad {
  Vec2 min{0}, max{0};
  Vec2 uvMin{0}, uvMax{0};
};

class Font {
 public:
  /// The UI face: "DejaVu Sans", found through fontconfig.
  static constexpr const char* kDefaultFamily = "DejaVu Sans";
  /// Pixel height of one line in the atlas.
  static constexpr int kBakeLineHeight = 64;

  /// Finds the family through fontconfig and loads it, or the system's substitute sans-serif face
  /// when the family is missing (one warning); false (one warning) when no face can be loaded.
  bool loadFamily(std::string_view family = kDefaultFamily);
  /// The family of the loaded face, as fontconfig names it (empty when not loaded or from a file).
  const std::string& family() const { return family_; }
  /// Loads a .ttf file; false (one log line) when it cannot be read or parsed.
  bool loadFile(const std::string& path);
  bool loaded() const { return !atlas_.empty(); }
  /// The file the face came from (empty when not loaded).
  const std::string& path() const { return path_; }

  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  /// Coverage, atlasWidth * atlasHeight bytes, rows from the top.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }

  /// Lays out UTF-8 `text` (lines split on '\n') with lines one unit tall, placed so that the
  /// anchor point of the block is at the origin; each line is aligned by the anchor's column.
  /// Appends one quad per visible glyph. Characters the atlas lacks show as '?'.
  void layout(std::string_view text, TextLabel::Anchor anchor, std::vector<GlyphQuad>& out) const;
  /// Width of the widest line and height of the block, in line-height units.
  Vec2 measure(std::string_view text) const;
  /// The rectangle the block of `text` takes when laid out by `anchor` (as layout() places it).
  void blockRect(std::string_view text, TextLabel::Anchor anchor, Vec2& min, Vec2& max) const;

 private:
  struct Glyph {
    std::uint16_t x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, xoff2, yoff2, advance;  // baked pixels, y down from the baseline
  };
  bool bake(const std::vector<unsigned char>& ttf, const std::string& path);
  bool loadFace(const std::string& path);  // quiet; clears the font on failure
  const Glyph* glyph(std::uint32_t codepoint) const;
  float lineWidth(std::string_view line) const;

  std::string path_, family_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  std::vector<std::uint8_t> atlas_;
  std::vector<Glyph> glyphs_;  // printable ASCII, then Latin-1
  float ascent_ = 0, lineHeight_ = 1;  // baked pixels
};

}  // namespace contrail
