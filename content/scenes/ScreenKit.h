// Pieces the screens are made of: a camera in front of the screen plane, text labels on it, and
// buttons with their "ButtonBG" plate. The screen plane is z = 0, seen from z = -10 along +z;
// about ±5.7 units high and ±10 wide fit on a 16:9 screen.
#pragma once

#include <string>

#include "platform/math/Math.h"

namespace contrail {

class Camera;
class KesButton;
class SceneObject;
class TextLabel;

namespace screen {

/// The main camera ("Main Camera", tagged "MainCamera") looking at the screen plane.
Camera& makeCamera(ColorRGBA background);
/// A label on the screen plane; `height` is the height of one line (world units).
TextLabel& makeLabel(const std::string& name, const std::string& text, Vec3 at, float height,
                     ColorRGBA color = ColorRGBA::white());
/// A button "<name>" at `at`, tinting its plate "ButtonBG" of `size` from `plate` to `pressed`,
/// with its caption in front. It has no collider of its own: it sizes one from the plate a
/// second after it begins.
KesButton& makeButton(const std::string& name, const std::string& caption, Vec3 at, Vec3 size, ColorRGBA plate,
                      ColorRGBA pressed);
/// A sound switch: a button "<name>" with its plate and, in front of it, the icon "SoundIcon"
/// showing the sound on or off picture (ORV_SoundOnOff with the shared "SoundIcon" material).
KesButton& makeSoundSwitch(const std::string& name, Vec3 at, float size, ColorRGBA plate, ColorRGBA pressed);

}  // namespace screen
}  // namespace contrail
