#include "content/scenes/ScreenKit.h"

#include "content/models/Primitives.h"
#include "framework/KesButton.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/TextLabel.h"

namespace contrail::screen {

Camera& makeCamera(ColorRGBA background) {
  SceneObject& o = SceneObject::create("Main Camera");
  o.tag = "MainCamera";
  o.transform().setPosition({0, 0, -10});
  Camera& cam = o.addComponent<Camera>();
  cam.backgroundColor = background;
  return cam;
}

TextLabel& makeLabel(const std::string& name, const std::string& text, Vec3 at, float height, ColorRGBA color) {
  SceneObject& o = SceneObject::create(name);
  o.transform().setPosition(at);
  TextLabel& label = o.addComponent<TextLabel>();
  label.text = text;
  label.characterSize = height;
  label.color = color;
  return label;
}

namespace {

// The object of a screen piece: under the main camera when there is one, anchored.
SceneObject& screenObject(const std::string& name, Vec2 anchor, Vec2 offset) {
  SceneObject& o = SceneObject::create(name);
  ScreenLayer::hangUnderCamera(o);
  auto& a = o.addComponent<ScreenAnchor>();
  a.anchor = anchor;
  a.offset = offset;
  return o;
}

KesButton& buildButton(SceneObject& o, const std::string& caption, Vec3 size, ColorRGBA plate, ColorRGBA pressed) {

  SceneObject& bg = SceneObject::createChild(o, "ButtonBG");
  models::MeshBuilder mesh("ButtonBG");
  mesh.box(Vec3(0), size, ColorRGBA::white());
  auto& r = bg.addComponent<MeshRenderer>();
  r.mesh = mesh.build();
  auto material = std::make_shared<Material>();
  material->name = "ButtonPlate";
  material->color = plate;
  material->unlit = true;
  r.setSharedMaterial(material);

  SceneObject& text = SceneObject::createChild(o, "Caption");
  text.transform().setLocalPosition({0, 0, -size.z * 0.5f - 0.01f});
  auto& label = text.addComponent<TextLabel>();
  label.text = caption;
  label.characterSize = size.y * 0.55f;

  KesButton& button = o.addComponent<KesButton>();
  button.mode = KesButton::Mode::BGColor;
  button.activeColor = pressed;
  return button;
}

}  // namespace

KesButton& makeButton(const std::string& name, const std::string& caption, Vec3 at, Vec3 size, ColorRGBA plate,
                      ColorRGBA pressed) {
  SceneObject& o = SceneObject::create(name);
  o.transform().setPosition(at);
  return buildButton(o, caption, size, plate, pressed);
}

TextLabel& makeScreenLabel(const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset, float height,
                           TextLabel::Anchor align, ColorRGBA color) {
  SceneObject& o = screenObject(name, anchor, offset);
  TextLabel& label = o.addComponent<TextLabel>();
  label.text = text;
  label.characterSize = height;
  label.color = color;
  label.anchor = align;
  label.shadowColor = TextLabel::kShadow;
  o.getComponent<ScreenAnchor>()->layout();
  return label;
}

KesButton& makeScreenButton(const std::string& name, const std::string& caption, Vec2 anchor, Vec2 offset, Vec2 size,
                            ColorRGBA plate, ColorRGBA pressed) {
  SceneObject& o = screenObject(name, anchor, offset);
  KesButton& button = buildButton(o, caption, {size.x, size.y, 0.1f}, plate, pressed);
  o.getComponent<ScreenAnchor>()->layout();
  return button;
}

ScreenAnchor& anchorOf(TextLabel& label) { return *label.sceneObject().getComponent<ScreenAnchor>(); }
ScreenAnchor& anchorOf(KesButton& button) { return *button.sceneObject().getComponent<ScreenAnchor>(); }

}  // namespace contrail::screen
