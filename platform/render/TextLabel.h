// TextLabel: a line (or lines, split on '\n') of 3D text in the object's x-y plane, facing -z
// (toward a camera that looks along +z), drawn with the UI font.
//
// To stay readable over bright ground or haze a label can carry a shadow (a copy of its text in
// shadowColor, shifted by shadowOffset) and a plate (a rectangle in plateColor behind the whole
// block, padded by platePadding); both are off while their colour's alpha is 0, and both are
// drawn in the same call as the text. On the screen layer (ScreenLayer.h) labels are drawn over
// the world.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registered.h"
#include "platform/math/Math.h"

namespace contrail {

class TextLabel : public Component, public Registered<TextLabel> {
 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  /// The game's usual shadow and plate colours for white text.
  static constexpr ColorRGBA kShadow{0.07f, 0.05f, 0.04f, 0.85f};
  static constexpr ColorRGBA kPlate{0.06f, 0.05f, 0.05f, 0.55f};

  std::string text;
  ColorRGBA color = ColorRGBA::white();
  /// Height of one line in world units (before the object's scale).
  float characterSize = 1.0f;
  Anchor anchor = Anchor::MiddleCenter;
  bool enabled = true;
  /// The shadow's colour (none while alpha is 0) and offset in line heights (x right, y up).
  ColorRGBA shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0.06f, -0.06f};
  /// The plate's colour (none while alpha is 0) and its margin around the text, in line heights.
  ColorRGBA plateColor{0, 0, 0, 0};
  float platePadding = 0.2f;
};

}  // namespace contrail
