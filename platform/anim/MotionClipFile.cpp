/*
 * Turns a clip into JSON text and back, with saving and loading as thin layers over the two text
 * functions. Writing builds the text by hand to control the line layout, while reading lets the
 * JSON library parse and then checks each field in readClip(). The reading helpers report failure
 * by a return value, and the first problem ends the read with a message and a null clip, so a
 * caller gets a whole clip or none.
 */
#include "platform/anim/MotionClipFile.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <iterator>
#include <utility>

#include "platform/core/AtomicFile.h"

namespace contrail {
namespace {

using Json = nlohmann::json;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// ---- writing -------------------------------------------------------------------------------

void appendNumber(std::string& out, float v) {
  // JSON has no infinity, so it becomes a quoted string, which readFloat() takes back for tangents
  // only.
  if (std::isinf(v)) {
    out += v > 0 ? "\"inf\"" : "\"-inf\"";
    return;
  }
  if (std::isnan(v)) v = 0;  // never made by a curve; kept out of the file rather than written as invalid JSON
  std::array<char, 32> buf;
#ifdef __EMSCRIPTEN__
  // This libc++ has no to_chars for floats: the fewest digits that read back as the same float.
  int n = 0;
  // Nine significant digits are enough for any float, so the loop ends with a faithful text; %g
  // drops trailing zeros, so 0.25 comes out as 0.25 on the first try.
  for (int digits = 6; digits <= 9; ++digits) {
    n = std::snprintf(buf.data(), buf.size(), "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf.data(), nullptr) == v) break;
  }
  out.append(buf.data(), static_cast<size_t>(std::max(n, 0)));
#else
  // to_chars writes no terminating zero, so the text is taken up to `end`; on an error the range
  // is empty and nothing is added.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.append(buf.data(), ec == std::errc() ? end : buf.data());
#endif
}

// dump() adds the quotes and escapes. It throws if the string is not valid UTF-8.
void appendString(std::string& out, const std::string& s) { out += Json(s).dump(); }

// These names must match those in wrapFromName(), or a saved clip would not load.
const char* wrapName(WrapMode m) {
  switch (m) {
    case WrapMode::Loop: return "loop";
    case WrapMode::PingPong: return "pingPong";
    case WrapMode::Clamp: break;
  }
  return "clamp";
}

// ---- reading -------------------------------------------------------------------------------

bool wrapFromName(const std::string& s, WrapMode& m) {
  // An unknown name leaves `m` as it was.
  if (s == "clamp") m = WrapMode::Clamp;
  else if (s == "loop") m = WrapMode::Loop;
  else if (s == "pingPong") m = WrapMode::PingPong;
  else return false;
  return true;
}

// A finite float, or (for tangents) also "inf" / "-inf".
bool readFloat(const Json& j, bool allowInfinite, float& out) {
  if (j.is_number()) {
    double d = j.get<double>();
    // Checked as a double before narrowing, because converting a value beyond float's range is
    // undefined; 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (allowInfinite && j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

// Checks run from the outside in: format and version first, then the clip's own fields, then each
// curve and its keys. `where` and `at` grow along the way so that a message can name the curve and
// key.
MotionClipPtr readClip(const Json& root, std::string* error) {
  auto fail = [&](std::string why) {
    setError(error, std::move(why));
    return MotionClipPtr();
  };
  if (!root.is_object()) return fail("not a motion clip (the file holds no JSON object)");
  auto format = root.find("format");
  if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != kMotionClipFormat)
    return fail(std::string("not a motion clip (no \"format\": \"") + kMotionClipFormat + "\")");
  auto version = root.find("version");
  // The type test comes before get(), and a fraction such as 1.5 is not an integer and is refused.
  if (version == root.end() || !version->is_number_integer() || version->get<long long>() < 1)
    return fail("\"version\" must be a whole number from 1");
  if (version->get<long long>() > kMotionClipVersion)
    return fail("written by a newer version of the format (" + std::to_string(version->get<long long>()) +
                "; this one reads " + std::to_string(kMotionClipVersion) + ")");

  auto clip = std::make_shared<MotionClip>();
  // Name and frame rate may be left out, and MotionClip's defaults then stand; a field that is
  // present must be valid.
  if (auto name = root.find("name"); name != root.end()) {
    if (!name->is_string()) return fail("\"name\" must be a string");
    clip->name = name->get<std::string>();
  }
  if (auto rate = root.find("frameRate"); rate != root.end()) {
    if (!readFloat(*rate, false, clip->frameRate) || clip->frameRate <= 0)
      return fail("\"frameRate\" must be a number above 0");
  }
  auto curves = root.find("curves");
  if (curves == root.end() || !curves->is_array()) return fail("\"curves\" must be a list");

  // MotionClip::curve() returns the first match, so a second curve for the same pair could not be
  // found through it; such a file is refused.
  std::set<std::pair<std::string, std::string>> seen;
  for (size_t c = 0; c < curves->size(); ++c) {
    const Json& jc = (*curves)[c];
    std::string where = "curves[" + std::to_string(c) + "]";
    if (!jc.is_object()) return fail(where + " must be an object");
    auto path = jc.find("path");
    auto property = jc.find("property");
    if (path == jc.end() || !path->is_string()) return fail(where + ": \"path\" must be a string");
    if (property == jc.end() || !property->is_string() || property->get_ref<const std::string&>().empty())
      return fail(where + ": \"property\" must be a non-empty string");
    where += " (\"" + property->get<std::string>() + "\")";
    // emplace() reports false in `second` when the pair is already in the set.
    if (!seen.emplace(path->get<std::string>(), property->get<std::string>()).second)
      return fail(where + " repeats the path and property of an earlier curve");
    KeyCurve curve;
    // Each field name is paired with the member it fills, so both share one check; an absent field
    // keeps clamp.
    for (auto [field, mode] : {std::pair{"preWrap", &curve.preWrapMode}, std::pair{"postWrap", &curve.postWrapMode}}) {
      auto w = jc.find(field);
      if (w == jc.end()) continue;
      if (!w->is_string() || !wrapFromName(w->get<std::string>(), *mode))
        return fail(where + ": \"" + field + "\" must be \"clamp\", \"loop\" or \"pingPong\"");
    }
    auto keys = jc.find("keys");
    if (keys == jc.end() || !keys->is_array()) return fail(where + ": \"keys\" must be a list");
    std::vector<CurveKey> read;
    read.reserve(keys->size());
    for (size_t k = 0; k < keys->size(); ++k) {
      const Json& jk = (*keys)[k];
      std::string at = where + ", key " + std::to_string(k);
      CurveKey key;
      // The order of the tests matters: array and size come first, so the four indexed reads stay
      // within the array.
      if (!jk.is_array() || jk.size() != 4 || !readFloat(jk[0], false, key.time) || !readFloat(jk[1], false, key.value) ||
          !readFloat(jk[2], true, key.inTangent) || !readFloat(jk[3], true, key.outTangent))
        return fail(at + ": a key is [time, value, inTangent, outTangent] with finite numbers (tangents may be \"inf\")");
      // Equal times pass, as two keys at one time make a jump, and KeyCurve's stable sort keeps
      // them in file order.
      if (!read.empty() && key.time < read.back().time) return fail(at + ": keys must be in time order");
      read.push_back(key);
    }
    // The assignment below replaces the whole curve, wrap modes included, so they are put aside
    // and set again; otherwise every curve would end up clamped.
    WrapMode pre = curve.preWrapMode, post = curve.postWrapMode;
    curve = KeyCurve(std::move(read));
    curve.preWrapMode = pre;
    curve.postWrapMode = post;
    clip->curves.push_back({path->get<std::string>(), property->get<std::string>(), std::move(curve)});
  }
  return clip;
}

std::string systemError(int err) { return std::strerror(err); }

}  // namespace

// Builds the text in memory without touching a file. Separators go before each element but the
// first, so no trailing comma appears, which JSON would reject.
std::string motionClipToText(const MotionClip& clip) {
  std::string out;
  out += "{\n  \"format\": ";
  appendString(out, kMotionClipFormat);
  out += ",\n  \"version\": " + std::to_string(kMotionClipVersion) + ",\n  \"name\": ";
  appendString(out, clip.name);
  out += ",\n  \"frameRate\": ";
  appendNumber(out, clip.frameRate);
  out += ",\n  \"curves\": [";
  for (size_t c = 0; c < clip.curves.size(); ++c) {
    const CurveBinding& b = clip.curves[c];
    out += c ? ",\n    {\"path\": " : "\n    {\"path\": ";
    appendString(out, b.path);
    out += ", \"property\": ";
    appendString(out, b.property);
    out += std::string(", \"preWrap\": \"") + wrapName(b.curve.preWrapMode) + "\", \"postWrap\": \"" +
           wrapName(b.curve.postWrapMode) + "\", \"keys\": [";
    const auto& keys = b.curve.keys();
    for (size_t k = 0; k < keys.size(); ++k) {
      out += k ? ",\n      [" : "\n      [";
      appendNumber(out, keys[k].time);
      out += ", ";
      appendNumber(out, keys[k].value);
      out += ", ";
      appendNumber(out, keys[k].inTangent);
      out += ", ";
      appendNumber(out, keys[k].outTangent);
      out += "]";
    }
    // An empty list closes on the same line, a filled one on a line of its own.
    out += keys.empty() ? "]}" : "\n    ]}";
  }
  out += clip.curves.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

MotionClipPtr motionClipFromText(const std::string& text, std::string* error) {
  Json root;
  try {
    // Only syntax errors throw here; well-formed JSON with the wrong content is left to
    // readClip().
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The library's message starts with its own tag in brackets; the rest says where and what.
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    setError(error, "not valid JSON: " + what);
    return nullptr;
  }
  return readClip(root, error);
}

// The text is complete before the disk is touched, so an exception while building it leaves the
// target as it was.
bool saveMotionClip(const MotionClip& clip, const std::filesystem::path& file, std::string* error) {
  const std::string text = motionClipToText(clip);
  const std::string name = file.filename().string();
  // A path ending in a separator, such as "clips/", has an empty filename.
  if (name.empty()) {
    setError(error, "\"" + file.string() + "\" names no file");
    return false;
  }
  std::string why;
  if (!writeFileAtomically(file, text, &why)) {
    setError(error, "cannot write \"" + file.string() + "\": " + why);
    return false;
  }
  return true;
}

// The tests go from existence to kind to size before anything is opened, so each cause gets its
// own message.
MotionClipPtr loadMotionClip(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    setError(error, "there is no file \"" + file.string() + "\"");
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    setError(error, "\"" + file.string() + "\" is not a file");
    return nullptr;
  }
  auto size = std::filesystem::file_size(file, ec);
  // The limit is 256 * 1048576 = 268435456 bytes, and a file of exactly that size still passes. If
  // the size can't be had, the read below decides.
  if (!ec && size > kMaxClipFileBytes) {
    setError(error, "\"" + file.string() + "\" is too large for a motion clip (" + std::to_string(size) + " bytes)");
    return nullptr;
  }
  // Binary mode keeps the bytes as they are, with no line-end translation.
  std::ifstream in(file, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so only a failed open or a real read error
  // counts.
  if (!in.is_open() || in.bad()) {
    setError(error, "cannot read \"" + file.string() + "\": " + systemError(errno));
    return nullptr;
  }
  // The parser's reason is caught apart from `error` so that the file name can be put before it.
  std::string why;
  MotionClipPtr clip = motionClipFromText(text, &why);
  if (!clip) setError(error, "\"" + file.string() + "\" is damaged: " + why);
  return clip;
}

}  // namespace contrail
