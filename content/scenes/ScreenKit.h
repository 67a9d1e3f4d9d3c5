// Pieces the screens are made of: a camera, text labels, and buttons with their "ButtonBG"
// plate.
//
// The screen-layer pieces (makeScreenLabel, makeScreenButton) hang under the main camera with a
// ScreenAnchor (platform/render/ScreenLayer.h): they are drawn over the world, placed at a point
// of the view plus an offset, and sized in screen units (the view's shorter side is 10 units),
// so they keep their place and proportion on any window shape. Their labels carry a shadow.
//
// The world-plane pieces (makeLabel, makeButton) stand on the plane z = 0, seen from the
// camera of makeCamera at z = -10 along +z (about ±5.7 units high and ±10 wide on 16:9).
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/render/TextLabel.h"

namespace contrail {

class Camera;
class KesButton;
class SceneObject;
class ScreenAnchor;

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

/// A label on the screen layer under the main camera, at the view's point `anchor` (0..1 from
/// the bottom-left) moved by `offset` screen units; `height` is one line in screen units and
/// `align` says which point of the text sits there. It carries the usual shadow.
TextLabel& makeScreenLabel(const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset, float height,
                           TextLabel::Anchor align = TextLabel::Anchor::MiddleCenter,
                           ColorRGBA color = ColorRGBA::white());
/// A button on the screen layer under the main camera, centred at `anchor` + `offset`, its plate
/// `size` screen units (width, height), tinted from `plate` to `pressed`.
KesButton& makeScreenButton(const std::string& name, const std::string& caption, Vec2 anchor, Vec2 offset, Vec2 size,
                            ColorRGBA plate, ColorRGBA pressed);
/// The anchor that places a screen piece made above.
ScreenAnchor& anchorOf(TextLabel& label);
ScreenAnchor& anchorOf(KesButton& button);

}  // namespace screen
}  // namespace contrail
