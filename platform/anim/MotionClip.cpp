/*
 * A clip is a flat list of curves, searched linearly by path and property; setCurve() replaces a
 * match, so it adds no duplicate pair.
 */
#include "platform/anim/MotionClip.h"

#include <algorithm>

namespace contrail {

void MotionClip::setCurve(std::string path, std::string property, KeyCurve c) {
  for (auto& b : curves) {
    if (b.path == path && b.property == property) {
      b.curve = std::move(c);
      return;
    }
  }
  curves.push_back({std::move(path), std::move(property), std::move(c)});
}

// The pointer leads into `curves` and dangles once that vector reallocates.
const KeyCurve* MotionClip::curve(const std::string& path, const std::string& property) const {
  for (const auto& b : curves)
    if (b.path == path && b.property == property) return &b.curve;
  return nullptr;
}

// Keys are sorted, so each curve's last is its latest.
float MotionClip::length() const {
  float end = 0;
  for (const auto& b : curves)
    if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
  return end;
}

}  // namespace contrail
