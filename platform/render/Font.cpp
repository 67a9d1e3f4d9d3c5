/*
 * Bakes a TrueType face into an atlas and turns UTF-8 text into quads that point into it. Loading
 * finds a file, reads it and bakes it; the font's fields are filled only once baking has
 * succeeded, and a failed load empties the font. Measuring and layout then share the same glyph
 * lookup, line splitting and anchor rules, so a measured block agrees with its quads. Glyph
 * metrics stay in baked pixels and are divided by the line height to give line units.
 */
#include "platform/render/Font.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace contrail {

namespace {

constexpr int kFirstAscii = 32, kAsciiCount = 95;     // ' ' .. '~'
constexpr int kFirstLatin1 = 160, kLatin1Count = 96;  // no-break space .. 'ÿ'

// Decodes one UTF-8 sequence at `i`, advancing it; malformed bytes read as U+FFFD.
std::uint32_t nextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  // The count of following bytes comes from the lead byte; -1 marks a stray continuation byte. For
  // C3 A9, extra is 1, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives U+00E9.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
  std::uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char cc = byte(i);
    // The byte that broke the sequence is not consumed, so it is read next as a start of its own.
    // At least the lead byte is always passed, so callers' loops end.
    if ((cc & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (cc & 0x3F);
    ++i;
  }
  return cp;
}

// Calls f once more than there are newlines, in step with lineCount(): "a\n" gives "a" and an
// empty line, and empty text gives one empty line. A '\r' before the break is dropped.
template <class F>
void forEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

int lineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

namespace {

struct FontMatch {
  std::string file, family;
};

#ifdef __EMSCRIPTEN__
// The browser has no font configuration: the page's data carries the one UI face.
FontMatch match(const std::string&) { return {"/fonts/DejaVuSans.ttf", Font::kDefaultFamily}; }
#else
// fontconfig's answer for a family name: always some face when any is installed.
FontMatch match(const std::string& family) {
  FontMatch m;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return m;
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()))) {
    // Both substitutions must run before FcFontMatch, which expects a pattern already filled in by
    // the configuration and the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(config, pattern, &result)) {
      FcChar8* s = nullptr;
      // The string belongs to the found pattern, so it is copied before that pattern is destroyed.
      if (FcPatternGetString(found, FC_FILE, 0, &s) == FcResultMatch && s) m.file = reinterpret_cast<char*>(s);
      if (FcPatternGetString(found, FC_FAMILY, 0, &s) == FcResultMatch && s) m.family = reinterpret_cast<char*>(s);
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return m;
}
#endif

}  // namespace

bool Font::loadFamily(std::string_view family) {
  std::string wanted(family);
  FontMatch m = match(wanted);
  // fontconfig answers a missing family with another face, so only an exact match of the name
  // shows that the wanted one is installed.
  if (m.file.empty() || m.family != wanted) {
    // Not installed: take what the system draws sans-serif text with, and say so once.
    FontMatch sans = match("sans-serif");
    // Uses the quiet loadFace(), so that only one warning is logged whichever way this ends.
    if (!sans.file.empty() && loadFace(sans.file)) {
      family_ = sans.family;
      Log::warning("Font: \"" + wanted + "\" is not installed; text is drawn in \"" + sans.family + "\" instead.");
      return true;
    }
    Log::warning("Font: \"" + wanted + "\" is not installed and no other face can be loaded; text labels are not drawn.");
    return false;
  }
  // loadFile() logs its own failure. Loading clears family_, so the name is set afterwards.
  if (!loadFile(m.file)) return false;
  family_ = m.family;
  return true;
}

// A face loaded earlier does not survive a failed load: all that loaded() and glyph() rely on is
// cleared.
bool Font::loadFace(const std::string& path) {
  family_.clear();
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) ttf.clear();
  if (!ttf.empty() && bake(ttf, path)) return true;
  atlas_.clear();
  glyphs_.clear();
  path_.clear();
  family_.clear();
  return false;
}

bool Font::loadFile(const std::string& path) {
  if (loadFace(path)) return true;
  Log::warning("Font: cannot load \"" + path + "\"; text labels are not drawn.");
  return false;
}

bool Font::bake(const std::vector<unsigned char>& ttf, const std::string& path) {
  stbtt_fontinfo info;
  int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  // Index 0 takes the first face when the file is a collection; a negative offset means the data
  // is no font.
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) return false;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  if (ascent - descent <= 0) return false;
  // Scale so that one line (ascent - descent + gap) is kBakeLineHeight pixels.
  float pixelHeight = static_cast<float>(kBakeLineHeight) * (ascent - descent) / (ascent - descent + gap);
  // With ascent 1900, descent -500 and gap 100, pixelHeight is 64 * 2400 / 2500 = 61.44 and scale
  // 0.0256, so the full line of 2500 units comes to 64 pixels.
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);

  std::vector<stbtt_packedchar> chars(kAsciiCount + kLatin1Count);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = pixelHeight;
  ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
  ranges[0].num_chars = kAsciiCount;
  ranges[0].chardata_for_range = chars.data();
  ranges[1].font_size = pixelHeight;
  ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
  ranges[1].num_chars = kLatin1Count;
  ranges[1].chardata_for_range = chars.data() + kAsciiCount;

  // Tries heights of 512, 1024 and 2048 and keeps the first that holds every glyph. Members are
  // written only after a successful pack, so a failed try leaves nothing half set.
  for (int h = 512; h <= 2048; h *= 2) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(1024) * h);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels.data(), 1024, h, 0, 2, nullptr)) return false;
    int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    atlasWidth_ = 1024;
    atlasHeight_ = h;
    atlas_ = std::move(pixels);
    glyphs_.clear();
    // Keeps the order of the two ranges, ASCII then Latin-1, which glyph() depends on for its
    // indexes.
    for (const stbtt_packedchar& c : chars)
      glyphs_.push_back({c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xoff2, c.yoff2, c.xadvance});
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
    // Half of the gap goes above the text. With the numbers above, (1900 + 50) * 0.0256 puts the
    // baseline 49.92 pixels below the top of the line.
    ascent_ = (static_cast<float>(ascent) + gap * 0.5f) * scale;
    path_ = path;
    return true;
  }
  return false;
}

// Turns a code point into an index: U+00E9 is 95 + (233 - 160) = 168. The pointer reaches into
// glyphs_ and holds only until the next load.
const Font::Glyph* Font::glyph(std::uint32_t cp) const {
  if (glyphs_.empty()) return nullptr;
  if (cp >= static_cast<std::uint32_t>(kFirstAscii) && cp < static_cast<std::uint32_t>(kFirstAscii + kAsciiCount))
    return &glyphs_[cp - kFirstAscii];
  if (cp >= static_cast<std::uint32_t>(kFirstLatin1) && cp < static_cast<std::uint32_t>(kFirstLatin1 + kLatin1Count))
    return &glyphs_[kAsciiCount + (cp - kFirstLatin1)];
  // A tab is drawn as a single space; there are no tab stops.
  if (cp == '\t') return &glyphs_[0];
  if (cp < 0x20) return nullptr;  // other control characters take no room
  return &glyphs_['?' - kFirstAscii];
}

float Font::lineWidth(std::string_view line) const {
  float w = 0;
  // nextCodepoint() moves i on, so the loop has no step of its own.
  for (size_t i = 0; i < line.size();)
    if (const Glyph* g = glyph(nextCodepoint(line, i))) w += g->advance;
  return w / lineHeight_;
}

// With a font loaded, empty text measures 0 wide and 1 high, because it still counts as one line.
Vec2 Font::measure(std::string_view text) const {
  if (!loaded()) return Vec2(0);
  float w = 0;
  forEachLine(text, [&](std::string_view line) { w = std::max(w, lineWidth(line)); });
  return {w, static_cast<float>(lineCount(text))};
}

namespace {
// Where an anchor holds a block of text: its column (0 left, 1 centre, 2 right) and its row
// (0 upper, 1 middle, 2 lower).
struct AnchorPlace {
  int column, row;
};
AnchorPlace placeOf(TextLabel::Anchor anchor) {
  using A = TextLabel::Anchor;
  int column = (anchor == A::UpperLeft || anchor == A::MiddleLeft || anchor == A::LowerLeft)         ? 0
               : (anchor == A::UpperCenter || anchor == A::MiddleCenter || anchor == A::LowerCenter) ? 1
                                                                                                     : 2;
  int row = (anchor == A::UpperLeft || anchor == A::UpperCenter || anchor == A::UpperRight)    ? 0
            : (anchor == A::MiddleLeft || anchor == A::MiddleCenter || anchor == A::MiddleRight) ? 1
                                                                                                 : 2;
  return {column, row};
}
}  // namespace

// Since y points up, the top is the larger value. A block 4 wide and 2 high, anchored at its
// middle centre, runs from (-2, -1) to (2, 1).
void Font::blockRect(std::string_view text, TextLabel::Anchor anchor, Vec2& min, Vec2& max) const {
  Vec2 size = measure(text);
  const AnchorPlace at = placeOf(anchor);
  float left = at.column == 0 ? 0.0f : at.column == 1 ? -size.x * 0.5f : -size.x;
  float top = at.row == 0 ? 0.0f : at.row == 1 ? size.y * 0.5f : size.y;
  min = {left, top - size.y};
  max = {left + size.x, top};
}

// Adds to out without clearing it, so several texts can share one list.
void Font::layout(std::string_view text, TextLabel::Anchor anchor, std::vector<GlyphQuad>& out) const {
  if (!loaded() || text.empty()) return;
  const AnchorPlace place = placeOf(anchor);
  const int column = place.column, row = place.row;
  float blockHeight = static_cast<float>(lineCount(text));
  float top = row == 0 ? 0.0f : row == 1 ? blockHeight * 0.5f : blockHeight;
  float inv = 1.0f / lineHeight_;
  float invW = 1.0f / static_cast<float>(atlasWidth_), invH = 1.0f / static_cast<float>(atlasHeight_);
  int lineIndex = 0;
  forEachLine(text, [&](std::string_view line) {
    float w = lineWidth(line);
    float pen = column == 0 ? 0.0f : column == 1 ? -w * 0.5f : -w;
    // For two lines in the middle row top is 1; with the baseline 0.78 below each line's top, the
    // lines sit at 0.22 and -0.78.
    float baseline = top - (ascent_ * inv) - static_cast<float>(lineIndex);
    for (size_t i = 0; i < line.size();) {
      const Glyph* g = glyph(nextCodepoint(line, i));
      if (!g) continue;
      // A glyph with an empty box gets no quad but still moves the pen.
      if (g->x1 > g->x0 && g->y1 > g->y0) {
        GlyphQuad q;
        // Baked offsets run downwards and quads upwards, so yoff2, the glyph's lower edge, gives
        // min.y. A yoff of -32 at a line height of 64 puts the top 0.5 above the baseline.
        q.min = {pen + g->xoff * inv, baseline - g->yoff2 * inv};
        q.max = {pen + g->xoff2 * inv, baseline - g->yoff * inv};
        q.uvMin = {g->x0 * invW, g->y0 * invH};
        q.uvMax = {g->x1 * invW, g->y1 * invH};
        out.push_back(q);
      }
      pen += g->advance * inv;
    }
    ++lineIndex;
  });
}

}  // namespace contrail
