// MotionClipFile: a MotionClip stored as a JSON text file, and read back.
//
// JSON because a clip is something authors look at, diff and fix by hand, and because a strict,
// well-known grammar lets a damaged file be told from a good one with a line and column, read
// by one well-kept parser (nlohmann/json) rather than by one of our own. The writer puts one
// key per line, so a clip reads and diffs like a table:
//
//   {
//     "format": "contrail-motion-clip",
//     "version": 1,
//     "name": "MenuFighter",
//     "frameRate": 60,
//     "curves": [
//       {"path": "", "property": "localPosition.x", "preWrap": "clamp", "postWrap": "clamp", "keys": [
//         [0, 0.25, 1.5, 1.5],            <- time (seconds), value, in and out tangent (per second)
//         ...
//       ]},
//       ...
//     ]
//   }
//
// Numbers are written in the shortest form that reads back to the same float. An infinite
// tangent (a step) is written as the string "inf" or "-inf". saveMotionClip writes a temporary
// file beside the target and renames it over the target only once everything is on disk, so a
// failed save leaves no partial file and an older clip intact.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/anim/MotionClip.h"

namespace contrail {

/// The clip as the file's text.
std::string motionClipToText(const MotionClip& clip);
/// Reads a clip from text. On failure returns null and, with `error`, says what is wrong and
/// where (a line and column for broken JSON, the curve and key for bad values).
MotionClipPtr motionClipFromText(const std::string& text, std::string* error = nullptr);

/// Writes `clip` to `file` (see above). On failure returns false with the reason in `error`.
bool saveMotionClip(const MotionClip& clip, const std::filesystem::path& file, std::string* error = nullptr);
/// Reads the clip in `file`, or returns null with the reason in `error` (missing, unreadable,
/// larger than kMaxClipFileBytes, or damaged).
MotionClipPtr loadMotionClip(const std::filesystem::path& file, std::string* error = nullptr);

inline constexpr const char* kMotionClipFormat = "contrail-motion-clip";
inline constexpr int kMotionClipVersion = 1;
/// Files larger than this are refused unread (bytes); a long clip is a few megabytes.
inline constexpr std::uintmax_t kMaxClipFileBytes = 256u << 20;

}  // namespace contrail
