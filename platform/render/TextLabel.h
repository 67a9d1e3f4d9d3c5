// TextLabel: a line (or lines, split on '\n') of 3D text in the object's x-y plane, facing -z
// (toward a camera that looks along +z), drawn with the UI font.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registered.h"
#include "platform/math/Math.h"

namespace contrail {

class TextLabel : public Component, public Registered<TextLabel> {
 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  std::string text;
  ColorRGBA color = ColorRGBA::white();
  /// Height of one line in world units (before the object's scale).
  float characterSize = 1.0f;
  Anchor anchor = Anchor::MiddleCenter;
  bool enabled = true;
};

}  // namespace contrail
