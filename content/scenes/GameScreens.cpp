/*
 * Builds the in-game screens as objects hung from the camera, and fits them to the shape of the
 * view. buildGameScreens makes the pieces once and hands out references: to ORV_InGameUI for
 * texts, buttons and groups, and to GameScreenLayout for what has to follow the view. Small
 * helpers put the pieces together from unit meshes and labels, in screen units that the root's
 * scale turns into world units. Each late frame the layout measures the screen and places its
 * pieces anew, so a position given while building lasts only for pieces the layout does not hold.
 */
#include "content/scenes/GameScreens.h"

#include "platform/render/ScreenLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/models/Primitives.h"
#include "content/world/Layers.h"
#include "framework/KesButton.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/TextLabel.h"
#include "content/scenes/ScreenKit.h"
#include "ui/ORV_InGameUI.h"
#include "ui/ORV_SettingsPanel.h"

namespace contrail::screens {

namespace {

constexpr float kDepth = 1.0f;  // world units from the camera to the screen root
constexpr float kMargin = 0.3f; // screen units from the edges of the view

const ColorRGBA kPlate{0.07f, 0.06f, 0.06f, 0.5f};
const ColorRGBA kDim{0.05f, 0.04f, 0.05f, 0.55f};
const ColorRGBA kButton{0.14f, 0.42f, 0.72f, 1};
const ColorRGBA kPressed{0.95f, 0.55f, 0.15f, 1};
const ColorRGBA kCaption{1.0f, 0.93f, 0.80f, 1};

// The few meshes and materials of the screens, shared by every piece.
struct Kit {
  MeshPtr unitBox, unitBar;  // a 1x1x1 box at the origin; one spanning x 0..1
  MaterialPtr plate, dim, gaugeBack, gaugeBar;
  Kit() {
    models::MeshBuilder box("ScreenBox"), bar("ScreenBar");
    box.box(Vec3(0), Vec3(1), ColorRGBA::white());
    // The bar starts at x = 0, so scaling it in x moves only its right end: at 0.25 it covers 0 to
    // 0.25.
    bar.box(Vec3(0.5f, 0, 0), Vec3(1), ColorRGBA::white());
    unitBox = box.build();
    unitBar = bar.build();
    plate = unlit("ScreenPlate", kPlate);
    dim = unlit("ScreenDim", kDim);
    gaugeBack = unlit("GaugeBack", {0.07f, 0.06f, 0.06f, 0.6f});
    gaugeBar = unlit("GaugeBar", {1.0f, 0.78f, 0.22f, 1});
  }
  static MaterialPtr unlit(const std::string& name, ColorRGBA c) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = c;
    m->unlit = true;
    return m;
  }
};

SceneObject& node(SceneObject& parent, const std::string& name, Vec3 at = Vec3(0)) {
  SceneObject& o = SceneObject::createChild(parent, name);
  o.transform().setLocalPosition(at);
  return o;
}

SceneObject& box(SceneObject& parent, const std::string& name, const MeshPtr& mesh, const MaterialPtr& material,
                 Vec3 at, Vec3 size) {
  SceneObject& o = node(parent, name, at);
  // The meshes are one unit in size, so the scale is the size itself. Anything hung under this
  // object would be stretched with it, so captions and colliders belong to its parent.
  o.transform().setLocalScale(size);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = mesh;
  r.setSharedMaterial(material);
  return o;
}

TextLabel& label(SceneObject& parent, const std::string& name, const std::string& text, Vec3 at, float height,
                 TextLabel::Anchor anchor, ColorRGBA color = ColorRGBA::white()) {
  SceneObject& o = node(parent, name, at);
  auto& l = o.addComponent<TextLabel>();
  l.text = text;
  l.characterSize = height;
  l.anchor = anchor;
  l.color = color;
  l.shadowColor = TextLabel::kShadow;  // readable over bright haze where no plate is behind it
  return l;
}

KesButton& button(SceneObject& parent, const Kit& kit, const std::string& name, const std::string& caption, Vec3 at,
                  Vec2 size) {
  SceneObject& o = node(parent, name, at);
  o.layer = layers::kScreen;
  o.addComponent<BoxCollider>().setSize(Vec3(size, 0.2f));
  // Each button gets a plate material of its own, so a change of colour on one cannot tint the
  // others.
  SceneObject& bg = box(o, "ButtonBG", kit.unitBox, Kit::unlit("ButtonPlate", kButton), Vec3(0), Vec3(size, 0.2f));
  bg.layer = layers::kScreen;
  // The plate is 0.2 thick and centred, so its front is at z = -0.1 and the caption at -0.12
  // stands just before it.
  label(o, "Caption", caption, Vec3(0, 0, -0.12f), size.y * 0.5f, TextLabel::Anchor::MiddleCenter);
  auto& b = o.addComponent<KesButton>();
  b.mode = KesButton::Mode::BGColor;
  b.activeColor = kPressed;
  return b;
}

void place(const Ref<Transform>& t, Vec3 at) {
  if (Transform* p = t.get()) p->setLocalPosition(at);
}
void placeScaled(const Ref<Transform>& t, Vec3 at, Vec3 scale) {
  if (Transform* p = t.get()) {
    p->setLocalPosition(at);
    p->setLocalScale(scale);
  }
}

}  // namespace

// ---- layouts ---------------------------------------------------------------------------------

void layoutHud(const HudPieces& hud, const ScreenFrame& f) {
  const float top = f.halfHeight - kMargin;
  // The two corner blocks and the pause button between them shrink on a narrow screen.
  const float s = std::min(1.0f, f.halfWidth / 5.0f);
  // Each corner block has its origin at its outer top corner, so it shrinks towards the edge it
  // hangs from. With halfWidth 4, s is 0.8 and the distance plate runs from -3.7 to -1.38, clear
  // of the pause button, whose left edge is at -0.44.
  placeScaled(hud.distance, {-f.halfWidth + kMargin, top, 0}, Vec3(s));
  placeScaled(hud.kills, {f.halfWidth - kMargin, top, 0}, Vec3(s));
  placeScaled(hud.pause, {0, top - 0.45f * s, 0}, Vec3(s));
  // Along the bottom edge, no wider than a comfortable glance.
  float width = std::min(2 * f.halfWidth - 2 * kMargin, 9.0f);
  // The gauge is built from x = 0 to the right, so it is placed by its left end and its x scale is
  // its width in screen units.
  placeScaled(hud.gauge, {-width / 2, -f.halfHeight + kMargin + 0.2f, 0}, {width, 1, 1});
  place(hud.gaugeCaption, {-width / 2, -f.halfHeight + kMargin + 0.45f, 0});
}

void layoutPause(const PanelPieces& p, const ScreenFrame& f) {
  // The sheet lies behind the rest of the screen, at z 0.6, where the view is about 6% wider than
  // at the root; 2.2 half-sizes plus 1 covers that with room to spare.
  placeScaled(p.dim, {0, 0, 0.6f}, {2.2f * f.halfWidth + 1, 2.2f * f.halfHeight + 1, 0.05f});
  // The buttons are 4.6 wide, 2.3 each side, and the panel starts to shrink once halfWidth is
  // below 2.8.
  float s = std::min(1.0f, (f.halfWidth - kMargin) / 2.5f);
  placeScaled(p.panel, {0, 0, 0}, Vec3(s));
  // The settings reach 4.4 units either side of the centre.
  float w = std::min(1.0f, (f.halfWidth - kMargin) / (4.4f * s));
  // The settings group is a child of the panel and takes on its scale, hence the division by s.
  // With halfWidth 2.3, s is 0.8 and w about 0.568, so 4.4 * 0.8 * 0.568 gives the 2.0 units there
  // are.
  placeScaled(p.wide, {0, 0, 0}, Vec3(w));
}

void layoutGameOver(const PanelPieces& p, const ScreenFrame& f) {
  placeScaled(p.dim, {0, 0, 0.6f}, {2.2f * f.halfWidth + 1, 2.2f * f.halfHeight + 1, 0.05f});
  float s = std::min(1.0f, (f.halfWidth - kMargin) / 3.8f);
  placeScaled(p.panel, {0, 0, 0}, Vec3(s));
  // Side by side where there is room, stacked on a narrow screen.
  if (f.halfWidth / s >= 5.2f) {
    // halfWidth / s is the room in the panel's own units. Buttons 4.4 wide at 2.5 either side
    // reach 4.7, inside the 5.2 asked for, with 0.6 between them. At halfWidth 6 they stand side
    // by side; at 4, s is about 0.97 and the room 4.1, so they are stacked.
    place(p.buttons[0], {-2.5f, -2.7f, 0});
    place(p.buttons[1], {2.5f, -2.7f, 0});
  } else {
    place(p.buttons[0], {0, -2.5f, 0});
    place(p.buttons[1], {0, -3.8f, 0});
  }
}

// Hidden groups are laid out too, so a screen is already in place when it is shown. Reading the
// size every frame picks up a turned or resized screen without an event for it.
void GameScreenLayout::onLateFrame() {
  ScreenFrame f;
  int w = Input::screenWidth(), h = Input::screenHeight();
  // Without a screen size, halfWidth keeps the default of ScreenFrame and nothing is divided by
  // zero. The casts matter: 1280 / 720 in integers would be 1.
  if (w > 0 && h > 0) f.halfWidth = kScreenHalfHeight * static_cast<float>(w) / static_cast<float>(h);
  layoutHud(hud, f);
  layoutPause(pause, f);
  layoutGameOver(gameOver, f);
}

// ---- building --------------------------------------------------------------------------------

namespace {

// The settings panel over the pause screen: rows of a caption and its buttons, and BACK.
Transform& buildSettingsPanel(SceneObject& parent, const Kit& kit, ORV_InGameUI& ui) {
  SceneObject& group = node(parent, "SettingsPanel");
  ui.settingsGroup = &group;
  auto& panel = group.addComponent<ORV_SettingsPanel>();
  box(group, "Card", kit.unitBox, kit.plate, {0, 0.2f, 0.3f}, {8.6f, 6.6f, 0.02f});
  auto caption = [&](const char* text, float y) {
    label(group, std::string(text) + "Caption", text, {-3.9f, y, 0}, 0.45f, TextLabel::Anchor::MiddleLeft, kCaption);
  };
  const Vec2 small{1.0f, 0.9f};
  caption("SOUND", 1.7f);
  KesButton& sound = screen::makeSoundSwitch("SoundButton", Vec3(0), 0.9f, kButton, kPressed);
  sound.transform().setParent(&group.transform(), false);
  sound.transform().setLocalPosition({2.6f, 1.7f, 0});
  caption("SENSITIVITY", 0.6f);
  panel.sensitivityDownBtn = &button(group, kit, "SensitivityDownButton", "-", {0.9f, 0.6f, 0}, small);
  panel.sensitivityText = &label(group, "SensitivityText", "", {2.1f, 0.6f, 0}, 0.5f, TextLabel::Anchor::MiddleCenter);
  panel.sensitivityUpBtn = &button(group, kit, "SensitivityUpButton", "+", {3.3f, 0.6f, 0}, small);
  caption("LEVEL", -0.5f);
  panel.calibrateBtn = &button(group, kit, "CalibrateButton", "CALIBRATE", {1.0f, -0.5f, 0}, {2.8f, 0.9f});
  panel.calibrationText = &label(group, "CalibrationText", "", {3.9f, -0.5f, 0}, 0.36f, TextLabel::Anchor::MiddleRight);
  caption("CONTROLS", -1.6f);
  KesButton& scheme = button(group, kit, "SchemeButton", "", {1.5f, -1.6f, 0}, {4.4f, 0.9f});
  panel.schemeBtn = &scheme;
  // The search uses the name that button() gives its label, and the result is used at once, so the
  // two names must change together.
  panel.schemeText = scheme.transform().find("Caption")->sceneObject().getComponent<TextLabel>();
  ui.settingsBackBtn = &button(group, kit, "SettingsBackButton", "BACK", {0, -2.8f, 0}, {4.6f, 1.05f});
  return group.transform();
}

}  // namespace

ORV_InGameUI& buildGameScreens(Camera& camera) {
  Kit kit;
  SceneObject& root = SceneObject::createChild(camera.sceneObject(), "Screens");
  root.transform().setLocalPosition({0, 0, kDepth});
  root.transform().setLocalScale(Vec3(kDepth / 10.0f));  // screen units: the view at 10 units
  auto& layout = root.addComponent<GameScreenLayout>();
  layout.camera = &camera;

  // This object stands outside the screens' root, so hiding a group does not switch off the
  // behaviour that works the screens.
  SceneObject& uiObject = SceneObject::create("InGameUI");
  auto& ui = uiObject.addComponent<ORV_InGameUI>();

  // HUD: distance at the top left, kills at the top right, pause at the top centre, the gauge
  // along the bottom edge.
  SceneObject& hud = node(root, "HUD");
  SceneObject& distance = node(hud, "DistanceBlock");
  box(distance, "Plate", kit.unitBox, kit.plate, {1.45f, -0.72f, 0.05f}, {2.9f, 1.44f, 0.02f});
  label(distance, "Caption", "DISTANCE", {0.2f, -0.12f, 0}, 0.3f, TextLabel::Anchor::UpperLeft, kCaption);
  ui.distanceText = &label(distance, "Distance", "0", {0.2f, -0.45f, 0}, 0.8f, TextLabel::Anchor::UpperLeft);
  SceneObject& kills = node(hud, "KillsBlock");
  box(kills, "Plate", kit.unitBox, kit.plate, {-1.45f, -0.72f, 0.05f}, {2.9f, 1.44f, 0.02f});
  label(kills, "Caption", "KILLS", {-0.2f, -0.12f, 0}, 0.3f, TextLabel::Anchor::UpperRight, kCaption);
  ui.killsText = &label(kills, "Kills", "0", {-0.2f, -0.45f, 0}, 0.8f, TextLabel::Anchor::UpperRight);
  KesButton& pause = button(hud, kit, "PauseButton", "II", Vec3(0), {1.1f, 0.9f});
  ui.pauseBtn = &pause;
  SceneObject& gauge = node(hud, "WeaponGauge");
  box(gauge, "Back", kit.unitBar, kit.gaugeBack, {-0.01f, 0, 0.05f}, {1.02f, 0.34f, 0.02f});
  // A node around the bar: scaling it in x from 1 to 0 empties the gauge towards the left and
  // leaves the bar's own size alone.
  SceneObject& fill = node(gauge, "Fill");
  box(fill, "Bar", kit.unitBar, kit.gaugeBar, Vec3(0), {1, 0.2f, 0.02f});
  ui.killsStatus = &fill.transform();
  // Hung from the HUD and not from the gauge, whose uneven scale would stretch the letters.
  TextLabel& ammo = label(hud, "GaugeCaption", "AMMO", Vec3(0), 0.3f, TextLabel::Anchor::LowerLeft, kCaption);
  // Filled by position, and all five are transforms, so a changed order would still compile and
  // move the wrong pieces.
  layout.hud = {&distance.transform(), &kills.transform(), &pause.transform(), &gauge.transform(),
                &ammo.transform()};

  // Pause: a dimmed world, the title and four buttons; the settings panel takes the buttons'
  // place when SETTINGS is pressed.
  SceneObject& pauseGroup = node(root, "PauseScreen");
  ui.pauseScreenGroup = &pauseGroup;
  // The sheet is beside the panel and not under it, so it still covers the view when the panel
  // shrinks. Its size here is only a start; layoutPause sets the real one.
  SceneObject& pauseDim = box(pauseGroup, "Dim", kit.unitBox, kit.dim, Vec3(0), Vec3(1));
  SceneObject& pausePanel = node(pauseGroup, "Panel");
  ui.resumeBtn = &button(pausePanel, kit, "ResumeButton", "RESUME", {0, 1.5f, 0}, {4.6f, 1.05f});
  ui.newGameBtn = &button(pausePanel, kit, "NewGameButton", "NEW GAME", {0, 0.2f, 0}, {4.6f, 1.05f});
  ui.mainMenuBtn = &button(pausePanel, kit, "MainMenuButton", "MAIN MENU", {0, -1.1f, 0}, {4.6f, 1.05f});
  ui.settingsBtn = &button(pausePanel, kit, "SettingsButton", "SETTINGS", {0, -2.4f, 0}, {4.6f, 1.05f});
  ui.pauseTitleText = &label(pausePanel, "Title", "PAUSED", {0, 3.0f, 0}, 1.1f, TextLabel::Anchor::MiddleCenter);
  layout.pause.wide = &buildSettingsPanel(pausePanel, kit, ui);
  layout.pause.dim = &pauseDim.transform();
  layout.pause.panel = &pausePanel.transform();
  pauseGroup.setActive(false);

  // Game over: the title, a card with the tally, and two buttons.
  SceneObject& overGroup = node(root, "GameOver");
  ui.gameOverGroup = &overGroup;
  SceneObject& overDim = box(overGroup, "Dim", kit.unitBox, kit.dim, Vec3(0), Vec3(1));
  SceneObject& panel = node(overGroup, "Panel");
  label(panel, "Title", "GAME OVER", {0, 3.7f, 0}, 1.1f, TextLabel::Anchor::MiddleCenter);
  box(panel, "Card", kit.unitBox, kit.plate, {0, 0.55f, 0.3f}, {7.4f, 4.7f, 0.02f});
  // value points at the reference in ui that receives the row's number label, so one loop builds
  // and connects all three rows.
  struct Row {
    const char* caption;
    float y, size;
    Ref<TextLabel>* value;
  };
  for (Row r : {Row{"DISTANCE", 2.2f, 0.6f, &ui.go_distanceText}, Row{"KILLS", 1.3f, 0.6f, &ui.go_killsText},
                Row{"SCORE", 0.2f, 0.9f, &ui.go_scoreText}}) {
    label(panel, std::string(r.caption) + "Caption", r.caption, {-3.3f, r.y, 0}, r.size * 0.75f,
          TextLabel::Anchor::MiddleLeft, kCaption);
    *r.value = &label(panel, r.caption, "0", {3.3f, r.y, 0}, r.size, TextLabel::Anchor::MiddleRight);
  }
  ui.go_ScoreSrcText = &label(panel, "ScoreSource", "", {0, -0.8f, 0}, 0.45f, TextLabel::Anchor::MiddleCenter, kCaption);
  ui.go_bestText = &label(panel, "Best", "", {3.3f, -1.4f, 0}, 0.45f, TextLabel::Anchor::MiddleRight, kCaption);
  TextLabel& newBest =
      label(panel, "NewBest", "NEW BEST", {-3.3f, -1.4f, 0}, 0.55f, TextLabel::Anchor::MiddleLeft, {1.0f, 0.82f, 0.3f, 1});
  ui.go_newBestMark = &newBest.sceneObject();
  // In the score source's place once the tally is done.
  ui.go_goalsText = &label(panel, "GoalsReached", "", {0, -0.8f, 0}, 0.4f, TextLabel::Anchor::MiddleCenter,
                           {1.0f, 0.82f, 0.3f, 1});
  newBest.sceneObject().setActive(false);
  KesButton& again = button(panel, kit, "NewGameButton", "NEW GAME", Vec3(0), {4.4f, 1.05f});
  KesButton& menu = button(panel, kit, "MainMenuButton", "MAIN MENU", Vec3(0), {4.4f, 1.05f});
  ui.goNewGameBtn = &again;
  ui.goMainMenuBtn = &menu;
  layout.gameOver.dim = &overDim.transform();
  layout.gameOver.panel = &panel.transform();
  layout.gameOver.buttons[0] = &again.transform();
  layout.gameOver.buttons[1] = &menu.transform();
  overGroup.setActive(false);

  // Everything under the root is drawn over the world, so scenery never hides a screen.
  ScreenLayer::add(root);
  // Must come after the references are handed to the layout, since empty ones are silently
  // skipped.
  layout.onLateFrame();  // laid out before the first picture
  return ui;
}

}  // namespace contrail::screens
