/*
 * Lays out objects in units tied to the shorter side of the view. The anchor's layout marks its
 * subtree with the screen layer, reads the window size from Input, turns anchor and offset into a
 * camera-space point, then writes the transform. Without a main camera the transform stays as it
 * was.
 */
#include "platform/render/ScreenLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace contrail {

namespace ScreenLayer {

Vec2 viewSize(Vec2 pixels) {
  // Clamping to one pixel keeps the divisions finite; a 0 x 0 screen yields a 10 x 10 view.
  float w = std::max(pixels.x, 1.0f), h = std::max(pixels.y, 1.0f);
  float unit = std::min(w, h) / kShortSide;  // pixels per screen unit
  return {w / unit, h / unit};
}

Vec2 viewSize() { return viewSize({static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight())}); }

void add(SceneObject& root) {
  root.layer = kScreenLayer;
  for (Transform* c : root.transform().children()) add(c->sceneObject());
}

bool contains(const SceneObject& o) { return o.layer == kScreenLayer; }

bool hangUnderCamera(SceneObject& o) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  if (o.transform().parent() != &cam->transform()) o.transform().setParent(&cam->transform(), false);
  return true;
}

}  // namespace ScreenLayer

Vec3 ScreenAnchor::cameraSpacePosition(float fieldOfView, Vec2 pixels, float* unitSize) const {
  Vec2 view = ScreenLayer::viewSize(pixels);
  float halfHeight = depth * std::tan(fieldOfView * 0.5f * math::kDegToRad);
  float unit = 2.0f * halfHeight / view.y;  // world size of one screen unit at `depth`
  if (unitSize) *unitSize = unit;
  // On a 17.8 x 10 view, kTopLeft with offset (0.5, -0.5) gives (-8.4, 4.5), measured from the
  // view's centre.
  Vec2 p = (anchor - Vec2(0.5f)) * view + offset;
  return {p.x * unit, p.y * unit, depth};
}

void ScreenAnchor::layout() {
  // Runs before the camera check and on every layout, so children added later join the layer too.
  ScreenLayer::add(sceneObject());
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec2 pixels(static_cast<float>(Input::screenWidth()), static_cast<float>(Input::screenHeight()));
  float unit = 1;
  Vec3 local = cameraSpacePosition(cam->fieldOfView, pixels, &unit);
  Transform& t = transform();
  const Transform& camT = cam->transform();
  if (t.parent() == &camT) {
    t.setLocalPosition(local);
    t.setLocalRotation(Quat(1, 0, 0, 0));
    t.setLocalScale(Vec3(unit * scale));
    return;
  }
  // Not directly under the camera: place it in the world, through whatever parent it has.
  t.setPosition(camT.transformPoint(local));
  t.setRotation(camT.rotation());
  Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1);
  Vec3 camScale = camT.lossyScale();
  // A parent axis scaled to almost zero divides by 1 instead, avoiding infinite scales.
  auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
  // Cancels the parent's scale and applies the camera's, matching what a direct child inherits.
  t.setLocalScale(Vec3(unit * scale * camScale.x / safe(parentScale.x), unit * scale * camScale.y / safe(parentScale.y),
                       unit * scale * camScale.z / safe(parentScale.z)));
}

}  // namespace contrail
