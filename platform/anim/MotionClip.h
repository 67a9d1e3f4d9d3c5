// MotionClip: animation curves bound to (node path, property name), such as
// ("Body/Wing", "localPosition.x"). The path is relative to the animated object ("" is the
// object itself); properties are those a recorder or a player knows how to read and write.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/KeyCurve.h"

namespace contrail {

struct CurveBinding {
  std::string path;
  std::string property;
  KeyCurve curve;
};

class MotionClip {
 public:
  std::string name;
  float frameRate = 60.0f;  // frames per second the clip was made at
  std::vector<CurveBinding> curves;

  void setCurve(std::string path, std::string property, KeyCurve curve);
  const KeyCurve* curve(const std::string& path, const std::string& property) const;
  /// The time of the last key of any curve (seconds).
  float length() const;
};
using MotionClipPtr = std::shared_ptr<MotionClip>;

}  // namespace contrail
