// The screen layer: text, buttons and the HUD drawn over the world, laid out from the view.
//
// Screens are 3D objects like the rest of the scene, but an object whose `layer` is
// kScreenLayer belongs to the screen rather than to the world:
//  - the renderer draws the screen after the world, in a depth range nearer than all the world's
//    and without fog,
//    so scenery passing the camera never covers it (screen objects still hide each other by
//    depth: a caption in front of its plate, a panel, even a see-through one, in front of the
//    HUD's labels);
//  - the pointer (PointerEvents) tries the screen's colliders first, so a button is pressed even
//    with a tower between it and the camera.
//
// Screen units measure the view so that layouts hold from a portrait phone to 21:9: the view's
// shorter side is 10 units (a 16:9 landscape view is 17.8 x 10, a 9:19.5 portrait one
// 10 x 21.7). Text sizes, margins and offsets given in screen units scale with the window.
//
// ScreenAnchor places its object in front of the main camera at a point of the view plus an
// offset in screen units, scaled so that one unit of the object's own space is one screen unit,
// facing the camera, and puts the object and everything under it on kScreenLayer. It lays out
// in onLateFrame (and in layout(), for callers that need it at once); hang anchored objects
// under the camera (`ScreenLayer::hangUnderCamera`, or SceneObject::createChild of the
// camera's object) so that they move with it exactly, whatever order the late hooks run in.
// A group object (a pause screen) may sit between the camera and its anchored children as long
// as the group itself has no offset, rotation or scale.
//
// Usage, a label at the top-left corner with a margin of half a unit:
//
//   SceneObject& o = SceneObject::createChild(camera.sceneObject(), "DistanceText");
//   auto& a = o.addComponent<ScreenAnchor>();
//   a.anchor = ScreenAnchor::kTopLeft;
//   a.offset = {0.5f, -0.5f};
//   auto& label = o.addComponent<TextLabel>();
//   label.anchor = TextLabel::Anchor::UpperLeft;
//   label.characterSize = 0.6f;                  // screen units, since the anchor scales the object
//   label.shadowColor = TextLabel::kShadow;      // readable over bright haze
//
// A layout that depends on the view's shape reads ScreenLayer::viewSize() (e.g. stacking the
// HUD lines when the view is narrow).
#pragma once

#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class Camera;
class SceneObject;
class Transform;

/// The layer of objects drawn over the world (by convention the "UI" layer).
inline constexpr int kScreenLayer = 5;

namespace ScreenLayer {
/// The shorter side of the view in screen units.
inline constexpr float kShortSide = 10.0f;
/// The view's size in screen units for a screen of `pixels` (the shorter side is kShortSide).
Vec2 viewSize(Vec2 pixels);
/// The view's size in screen units for the current screen (Input::screenWidth/Height).
Vec2 viewSize();
/// Puts `root` and every object under it on kScreenLayer.
void add(SceneObject& root);
/// Whether the object is drawn on the screen layer.
bool contains(const SceneObject& o);
/// Makes `o` a child of the main camera (keeping its local transform); false with no camera.
bool hangUnderCamera(SceneObject& o);
}  // namespace ScreenLayer

class ScreenAnchor : public SceneBehaviour {
 public:
  // Points of the view: (0, 0) is the bottom-left corner, (1, 1) the top-right.
  static constexpr Vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};
  static constexpr Vec2 kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f};
  static constexpr Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};

  /// The point of the view the object hangs at.
  Vec2 anchor = kCenter;
  /// Screen units from that point, x right and y up.
  Vec2 offset{0};
  /// Extra uniform scale: 1 means one unit of the object's space is one screen unit.
  float scale = 1.0f;
  /// Distance in front of the camera, world units. Only order among screen objects depends on
  /// it (the screen is drawn over the world), so keep it small and the objects thin.
  float depth = 1.0f;

  void onLateFrame() override { layout(); }
  /// Places the object now, from the main camera and the current screen size.
  void layout();
  /// The position in the camera's own space (x right, y up, z forward) for a camera of
  /// `fieldOfView` degrees on a screen of `pixels`, and the world size of one screen unit there.
  Vec3 cameraSpacePosition(float fieldOfView, Vec2 pixels, float* unitSize = nullptr) const;
};

}  // namespace contrail
