/*
 * Builds ready-made scene objects for the screens and returns the component a caller may want to
 * adjust further. World pieces are put at a fixed position, while screen pieces start in
 * screenObject, which attaches a ScreenAnchor, and finish with a layout call once their parts are
 * in place. Both kinds of button get their plate, caption and KesButton from buildButton. The
 * sound switch is a makeButton button with an empty caption and a textured quad added in front.
 */
#include "content/scenes/ScreenKit.h"

#include "content/models/Primitives.h"
#include "framework/KesButton.h"
#include "ui/ORV_SoundOnOff.h"
#include "platform/core/Resources.h"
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
  // Each button gets a new Material, so recolouring one plate leaves the other buttons alone. The
  // box itself is white, which leaves the tint to this material.
  auto material = std::make_shared<Material>();
  material->name = "ButtonPlate";
  material->color = plate;
  material->unlit = true;
  r.setSharedMaterial(material);

  SceneObject& text = SceneObject::createChild(o, "Caption");
  // The plate is centred on the object and the camera looks along +z, so the plate's front face
  // lies at -size.z / 2. The extra 0.01 keeps the text off that face: a plate 0.1 deep puts the
  // caption at z = -0.06.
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
  // Runs after screenObject has set anchor and offset, so the label is returned already laid out.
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

// Only for pieces that carry a ScreenAnchor, as those of makeScreenLabel and makeScreenButton do.
// The component is dereferenced without a check, so a label from makeLabel or a button from
// makeButton must not be passed.
ScreenAnchor& anchorOf(TextLabel& label) { return *label.sceneObject().getComponent<ScreenAnchor>(); }
ScreenAnchor& anchorOf(KesButton& button) { return *button.sceneObject().getComponent<ScreenAnchor>(); }

KesButton& makeSoundSwitch(const std::string& name, Vec3 at, float size, ColorRGBA plate, ColorRGBA pressed) {
  KesButton& button = makeButton(name, "", at, {size, size, 0.2f}, plate, pressed);
  SceneObject& o = button.sceneObject();
  SceneObject& icon = SceneObject::createChild(o, "SoundIcon");
  // The plate is 0.2 deep, so its front is at z = -0.1 and the caption at -0.11; the icon goes
  // just ahead of both. If the depth passed to makeButton grows, this offset has to grow with it.
  icon.transform().setLocalPosition({0, 0, -0.12f});
  // One quad facing the camera (-z), clockwise from the front, the picture upright on it.
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "SoundIcon";
  // Half the side of the picture. A switch of size 1 gets an icon 0.84 wide, with 0.08 of the
  // plate showing on each side.
  float h = size * 0.42f;
  mesh->positions = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
  mesh->normals.assign(4, Vec3(0, 0, -1));
  // In the same corner order as positions. The bottom corners take v = 1 and the top ones v = 0,
  // since the first row of the picture is its top.
  mesh->uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  mesh->markChanged();
  auto& r = icon.addComponent<MeshRenderer>();
  r.mesh = mesh;
  r.setSharedMaterial(Resources::load<Material>("SoundIcon"));
  ORV_SoundOnOff& sound = o.addComponent<ORV_SoundOnOff>();
  sound.soundOnOffTex = {Resources::load<Texture>("SoundOnIcon"), Resources::load<Texture>("SoundOffIcon")};
  sound.soundIcon = &r;
  return button;
}

}  // namespace contrail::screen
