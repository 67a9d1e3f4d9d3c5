#include "content/scenes/ScreenKit.h"

#include "content/models/Primitives.h"
#include "framework/KesButton.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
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

KesButton& makeButton(const std::string& name, const std::string& caption, Vec3 at, Vec3 size, ColorRGBA plate,
                      ColorRGBA pressed) {
  SceneObject& o = SceneObject::create(name);
  o.transform().setPosition(at);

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

}  // namespace contrail::screen
