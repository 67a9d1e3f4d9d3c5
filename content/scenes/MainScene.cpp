// "MainScene": the main screen. The menu fighter flies at random over the endless world, the
// camera keeping its offset from it; in front of the camera hang the trembling title, the menu
// panel (play, leaderboards, achievements, credits, sound, settings, and the best score), the
// credits panel, the goals board with its carousel (each goal with its progress), the
// leaderboard of the ten best runs, the settings panel, and the help text. Every placement that
// depends on the window's shape is made by layoutMainScreen, run again whenever the shape changes.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/FlightScene.h"
#include "content/Scenes.h"
#include "content/credits/Libraries.h"
#include "content/models/Primitives.h"
#include "content/scenes/ScreenKit.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/SmoothFollowVantor.h"
#include "framework/KesButton.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ScreenLayer.h"
#include "platform/render/TextLabel.h"
#include "ui/CircularScrollList.h"
#include "ui/ORV_CameraLerpForStartScreen.h"
#include "ui/ORV_FighterAIForUi.h"
#include "ui/ORV_HelpText.h"
#include "ui/ORV_MainScreenUIController.h"
#include "ui/ORV_PlayerScoreData.h"
#include "ui/ORV_SettingsPanel.h"
#include "ui/ORV_TitleAnimation.h"

namespace contrail {

namespace {

// The screen plane hangs this far in front of the camera: nearer than the 10 units the opening
// draws, so the menu shows over black from the first frame (world units).
constexpr float kScreenDepth = 7.5f;
// Width of one character of a label, as a share of its line height (DejaVu Sans, capitals).
constexpr float kCharWidth = 0.62f;

const ColorRGBA kPlate{0.14f, 0.42f, 0.72f, 1};
const ColorRGBA kPressed{0.95f, 0.55f, 0.15f, 1};
const ColorRGBA kShadow{0.10f, 0.08f, 0.07f, 0.75f};

// One of the panels behind the menu: its place (which the slide moves), the group the controller
// shows and hides, its heading over the content and its back button under it.
struct Panel {
  Ref<Transform> place, group, heading, back;
  int headingChars = 0;
};

// Everything the layout places.
struct MainScreenParts {
  Ref<Transform> title, menuPlace, help;
  Ref<Transform> play, leaderboards, achievements, credits, sound, settings, best;
  Panel creditsPanel, boardPanel, leaderPanel, settingsPanel;
  Ref<Transform> creditsPlate, creditsNames, creditsLicences;
  Ref<Transform> carousel;
  Ref<Transform> leaderPlate, leaderTable;
  Ref<Transform> settingsRows;
};

// Places every part of the screen for a view `halfWidth` by `halfHeight` world units at the
// screen plane. Landscape puts the menu's smaller buttons in a row under play; a narrow view
// stacks them. Text is scaled down where a line would not fit the width.
void layoutMainScreen(MainScreenParts& p, float halfWidth, float halfHeight) {
  const bool wide = halfWidth >= 5.5f;
  auto place = [](const Ref<Transform>& t, Vec3 at, float scale = 1.0f) {
    if (!t) return;
    t->setLocalPosition(at);
    t->setLocalScale(Vec3(scale));
  };
  // A line of `chars` characters built `height` tall, shrunk to fit `share` of the width.
  auto fit = [&](int chars, float height, float share) {
    return std::min(1.0f, 2 * halfWidth * share / (static_cast<float>(chars) * kCharWidth * height));
  };
  const float top = halfHeight;

  place(p.title, {0, top - 1.05f, 0}, fit(8, 1.2f, 0.86f));
  place(p.help, {0, -top + 0.5f, 0}, fit(29, 0.24f, 0.9f));

  // Menu panel, built with the play plate 3.4 wide and the others 3.0.
  place(p.menuPlace, {0, 0, 0});
  if (wide) {
    place(p.play, {0, 1.2f, 0});
    place(p.leaderboards, {-3.25f, 0.1f, 0});
    place(p.achievements, {0, 0.1f, 0});
    place(p.credits, {3.25f, 0.1f, 0});
    place(p.sound, {5.35f, 0.1f, 0});
    place(p.settings, {0, -0.75f, 0});
    place(p.best, {0, -1.6f, 0});
  } else {
    float s = std::min(1.0f, 2 * halfWidth * 0.82f / 3.4f);
    place(p.play, {0, 1.85f, 0}, s);
    place(p.leaderboards, {0, 0.85f, 0}, s);
    place(p.achievements, {0, 0.1f, 0}, s);
    place(p.credits, {0, -0.65f, 0}, s);
    place(p.sound, {0, -1.5f, 0}, s);
    place(p.settings, {0, -2.35f, 0}, s);
    place(p.best, {0, -3.15f, 0}, s);
  }

  // The other panels stand under the title and reach no higher than kPanelTop, so that their
  // slide of 7 units down takes them wholly out of view.
  const float panelTop = std::min(top - 1.9f, 7.0f - top - 0.1f);
  const float backY = -top + 1.5f;
  const float backScale = std::min(1.0f, 2 * halfWidth * 0.8f / 3.0f);
  auto placePanel = [&](const Panel& panel) {
    place(panel.place, {0, 0, 0});
    place(panel.heading, {0, panelTop - 0.2f, 0}, fit(panel.headingChars, 0.4f, 0.8f));
    place(panel.back, {0, backY, 0}, backScale);
  };

  // Credits panel: names right-aligned against licences left-aligned, as one block.
  placePanel(p.creditsPanel);
  float c = fit(34, 0.26f, 0.92f);
  float linesTop = panelTop - 0.55f;
  const float linesMiddle = linesTop - 0.26f * 11 * 0.5f * c;
  if (p.creditsPlate) {  // a dark plate behind the list, so it reads over bright ground
    p.creditsPlate->setLocalPosition({0, linesMiddle, 0.05f});
    p.creditsPlate->setLocalScale({std::min(2 * halfWidth * 0.96f, 8.4f * c), 0.26f * 12 * c, 1});
  }
  place(p.creditsNames, {-0.15f * c, linesTop - 0.26f * 12 * 0.5f * c, 0}, c);
  place(p.creditsLicences, {0.15f * c, linesTop - 0.26f * 12 * 0.5f * c, 0}, c);

  // Goals board: the carousel shrinks as a whole, so its places keep their shape.
  placePanel(p.boardPanel);
  place(p.carousel, {0, panelTop - 1.9f, 0}, std::min(1.0f, 2 * halfWidth * 0.96f / 10.8f));

  // Leaderboard: one table of 11 lines (the head and ten rows), in fixed columns.
  placePanel(p.leaderPanel);
  float t = std::min({1.0f, 2 * halfWidth * 0.92f / (30 * 0.24f + 0.6f),
                      (panelTop - 0.55f - (backY + 0.6f)) / (0.24f * 12 * 1.15f)});
  const float tableMiddle = panelTop - 0.55f - 0.24f * 11 * 0.5f * 1.15f * t;
  if (p.leaderPlate) {
    p.leaderPlate->setLocalPosition({0, tableMiddle, 0.05f});
    p.leaderPlate->setLocalScale({std::min(2 * halfWidth * 0.96f, (30 * 0.24f + 0.6f) * t),
                                  0.24f * 11.6f * 1.15f * t, 1});
  }
  place(p.leaderTable, {0, tableMiddle, 0}, t);

  // Settings: rows of a caption and its buttons, centred.
  placePanel(p.settingsPanel);
  float r = std::min({1.0f, 2 * halfWidth * 0.94f / 8.2f, (panelTop - 0.6f - (backY + 0.5f)) / 4.2f});
  place(p.settingsRows, {0, panelTop - 0.75f, 0}, r);
}

// Runs the layout at the start and again whenever the window changes shape.
class MainScreenLayout : public SceneBehaviour {
 public:
  MainScreenParts parts;
  Ref<Camera> camera;
  void onLateFrame() override {
    int w = Input::screenWidth(), h = Input::screenHeight();
    if (w <= 0 || h <= 0 || !camera || (w == width && h == height)) return;
    width = w;
    height = h;
    float halfHeight = kScreenDepth * std::tan(camera->fieldOfView * 0.5f * math::kDegToRad);
    layoutMainScreen(parts, halfHeight * static_cast<float>(w) / static_cast<float>(h), halfHeight);
  }

 private:
  int width = 0, height = 0;
};

SceneObject& node(Transform& parent, const std::string& name) {
  return SceneObject::createChild(parent.sceneObject(), name);
}

// A label with its shadow, so it reads over bright ground; the shadow is drawn with the text,
// so it follows the label's text, colour and visibility.
TextLabel& shadowedLabel(Transform& parent, const std::string& name, const std::string& text, float height,
                         TextLabel::Anchor anchor = TextLabel::Anchor::MiddleCenter) {
  SceneObject& o = node(parent, name);
  auto& label = o.addComponent<TextLabel>();
  label.text = text;
  label.characterSize = height;
  label.anchor = anchor;
  label.shadowColor = kShadow;
  label.shadowOffset = {0.05f, -0.05f};
  return label;
}

KesButton& button(Transform& parent, const std::string& name, const std::string& caption, Vec3 size) {
  KesButton& b = screen::makeButton(name, caption, Vec3(0), size, kPlate, kPressed);
  b.transform().setParent(&parent, false);
  return b;
}

// Opens the panel `name`: "<name>Place" on the screen, holding "<name>Group", which holds the
// heading. The content goes into the group next, and closePanel adds the back button last.
Panel openPanel(Transform& screen, const std::string& name, const std::string& heading) {
  Panel panel;
  SceneObject& place = node(screen, name + "Place");
  SceneObject& group = node(place.transform(), name + "Group");
  panel.place = &place.transform();
  panel.group = &group.transform();
  panel.heading = &shadowedLabel(group.transform(), name + "Heading", heading, 0.4f).transform();
  panel.headingChars = static_cast<int>(heading.size());
  return panel;
}

KesButton& closePanel(Panel& panel, const std::string& name) {
  KesButton& back = button(*panel.group, name + "BackButton", "BACK", {3.0f, 0.7f, 0.2f});
  panel.back = &back.transform();
  return back;
}

// The look of the dark see-through plates behind blocks of text, so they read over bright
// ground: one mesh and one material for all of them.
struct PlateLook {
  MeshPtr mesh;
  std::shared_ptr<Material> material;
};

PlateLook plateLook() {
  models::MeshBuilder mesh("CreditsPlate");
  mesh.box(Vec3(0), {1, 1, 0.02f}, ColorRGBA::white());
  PlateLook look{mesh.build(), std::make_shared<Material>()};
  look.material->color = {0.08f, 0.07f, 0.09f, 0.55f};
  look.material->unlit = true;
  return look;
}

SceneObject& darkPlate(Transform& parent, const std::string& name, const PlateLook& look) {
  SceneObject& plate = node(parent, name);
  auto& renderer = plate.addComponent<MeshRenderer>();
  renderer.mesh = look.mesh;
  renderer.setSharedMaterial(look.material);
  return plate;
}

// The leaderboard's columns (rank, score, distance, kills, date): a head line and ten rows each,
// "-" in the rows no run has filled yet. Row `only` alone (the rest blank lines) when it is 0 or
// more, for the copy that marks the latest run; row `skip` left blank.
std::array<std::string, 5> leaderboardColumns(const ORV_PlayerScoreData& record, int only, int skip) {
  std::array<std::string, 5> c{"#", "SCORE", "DISTANCE", "KILLS", "DATE"};
  if (only >= 0) c = {};
  for (int i = 0; i < ORV_PlayerScoreData::kBoardSize; ++i) {
    const bool filled = i < static_cast<int>(record.board().size());
    const RunRecord r = filled ? record.board()[static_cast<size_t>(i)] : RunRecord{};
    const bool blank = (only >= 0 && i != only) || i == skip;
    const std::string cells[] = {std::to_string(i + 1), filled ? std::to_string(r.score) : "-",
                                 filled ? std::to_string(r.distance) : "-", filled ? std::to_string(r.kills) : "-",
                                 filled ? ORV_PlayerScoreData::formatDate(r.date) : "-"};
    for (size_t k = 0; k < c.size(); ++k) c[k] += "\n" + (blank ? std::string() : cells[k]);
  }
  return c;
}
// Right edges of the columns, in line heights of the table.
constexpr float kColumnRight[] = {-12.5f, -6.5f, 1.5f, 6.5f, 14.5f};

}  // namespace

void buildMainScene() {
  Camera* camera = nullptr;
  ORV_FighterPlaneController& plane = content::makeFighterOverTheWorld("MenuFighter", 18, camera);
  plane.sceneObject().addComponent<ORV_FighterAIForUi>();
  Transform& cam = camera->transform();
  // The camera rides at a fixed offset from the fighter instead of chasing it, looking a little
  // above it so that the fighter flies below the menu.
  if (auto* chase = cam.sceneObject().getComponent<SmoothFollowVantor>()) destroy(*chase);
  cam.setPosition(plane.transform().position() + Vec3(0, 4.5f, -11));
  cam.lookAt(plane.transform().position() + Vec3(0, 3.5f, 8));
  cam.setParent(&plane.transform(), true);
  cam.sceneObject().addComponent<ORV_CameraLerpForStartScreen>();

  MainScreenParts parts;
  SceneObject& screenRoot = node(cam, "Screen");
  screenRoot.transform().setLocalPosition({0, 0, kScreenDepth});
  Transform& screen = screenRoot.transform();

  SceneObject& titleAnchor = node(screen, "TitleAnchor");
  TextLabel& title = shadowedLabel(titleAnchor.transform(), "Title", "CONTRAIL", 1.2f);
  title.color = {1.0f, 0.97f, 0.92f, 1};
  title.sceneObject().addComponent<ORV_TitleAnimation>();
  parts.title = &titleAnchor.transform();

  TextLabel& help = shadowedLabel(screen, "HelpText", "", 0.24f);
  help.sceneObject().addComponent<ORV_HelpText>();
  parts.help = &help.transform();

  // Menu panel.
  SceneObject& menuPlace = node(screen, "MenuPlace");
  SceneObject& mainGroup = node(menuPlace.transform(), "MainGroup");
  Transform& menu = mainGroup.transform();
  KesButton& play = button(menu, "PlayButton", "PLAY", {3.4f, 0.95f, 0.2f});
  KesButton& leaderboards = button(menu, "LeaderboardsButton", "LEADERBOARDS", {3.0f, 0.7f, 0.2f});
  KesButton& achievements = button(menu, "AchievementsButton", "ACHIEVEMENTS", {3.0f, 0.7f, 0.2f});
  KesButton& creditsBtn = button(menu, "CreditsButton", "CREDITS", {3.0f, 0.7f, 0.2f});
  KesButton& sound = screen::makeSoundSwitch("SoundButton", Vec3(0), 0.7f, kPlate, kPressed);
  sound.transform().setParent(&menu, false);
  parts.menuPlace = &menuPlace.transform();
  parts.play = &play.transform();
  parts.leaderboards = &leaderboards.transform();
  parts.achievements = &achievements.transform();
  parts.credits = &creditsBtn.transform();
  parts.sound = &sound.transform();
  KesButton& settingsBtn = button(menu, "SettingsButton", "SETTINGS", {3.0f, 0.7f, 0.2f});
  parts.settings = &settingsBtn.transform();
  const int best = ORV_PlayerScoreData::getCurrent().bestScore();
  parts.best = &shadowedLabel(menu, "BestScore", best > 0 ? "BEST " + std::to_string(best) : "", 0.36f).transform();

  // Credits panel, from the table the build's packages come from.
  const PlateLook plates = plateLook();
  parts.creditsPanel = openPanel(screen, "Credits", "CREDITS");
  Transform& creditsPanel = *parts.creditsPanel.group;
  std::string names, licences;
  for (const credits::Library& l : credits::libraries()) {
    if (l.use != credits::Library::Use::Game) continue;
    names += std::string(l.name) + "\n";
    licences += std::string(l.licence) + "\n";
  }
  parts.creditsPlate = &darkPlate(creditsPanel, "CreditsPlate", plates).transform();
  parts.creditsNames =
      &shadowedLabel(creditsPanel, "CreditsNames", names, 0.26f, TextLabel::Anchor::MiddleRight).transform();
  parts.creditsLicences =
      &shadowedLabel(creditsPanel, "CreditsLicences", licences, 0.26f, TextLabel::Anchor::MiddleLeft).transform();
  KesButton& creditsBack = closePanel(parts.creditsPanel, "Credits");

  // Goals board: a carousel of cards; the arrow keys or a click on a card bring it to the front.
  parts.boardPanel = openPanel(screen, "Board", "GOALS");
  Transform& board = *parts.boardPanel.group;
  SceneObject& carouselObject = node(board, "GoalsCarousel");
  auto& carousel = carouselObject.addComponent<CircularScrollList>();
  const std::vector<Achievement> goals = ORV_PlayerScoreData::getCurrent().achievements();
  const int kCards = static_cast<int>(goals.size());
  for (int i = 0; i < kCards; ++i) {
    int away = std::abs(i - kCards / 2);
    KesButton& card = button(carouselObject.transform(), std::string("Goal") + std::to_string(i), "", {2.4f, 1.6f, 0.2f});
    // The places: a row, the outer cards a little behind, so the current one stands in front.
    card.transform().setLocalPosition({static_cast<float>(i - kCards / 2) * 2.1f, 0, 0.35f * static_cast<float>(away)});
    const Achievement& goal = goals[static_cast<size_t>(i)];
    TextLabel& name = shadowedLabel(card.transform(), "Title", goal.title, 0.3f);
    name.transform().setLocalPosition({0, 0.5f, -0.13f});
    TextLabel& text = shadowedLabel(card.transform(), "Text", goal.text, 0.2f);
    text.transform().setLocalPosition({0, -0.05f, -0.13f});
    std::string progress = goal.done() ? "DONE" : std::to_string(goal.progress) + " / " + std::to_string(goal.target);
    TextLabel& mark = shadowedLabel(card.transform(), "Progress", progress, 0.22f);
    mark.transform().setLocalPosition({0, -0.55f, -0.13f});
    if (goal.done()) mark.color = {1.0f, 0.82f, 0.3f, 1};
    Ref<CircularScrollList> list(&carousel);
    card.onClicked = [list, i] {
      if (list) list->ScrollElementsClicked(i);
    };
    carousel.elements.emplace_back(&card.transform());
  }
  KesButton& boardBack = closePanel(parts.boardPanel, "Board");
  parts.carousel = &carouselObject.transform();

  // Leaderboard: the ten best runs of this player on this machine.
  parts.leaderPanel = openPanel(screen, "Leader", "LEADERBOARD");
  Transform& leader = *parts.leaderPanel.group;
  parts.leaderPlate = &darkPlate(leader, "LeaderPlate", plates).transform();
  SceneObject& table = node(leader, "LeaderTable");
  // The run just played, when it ranks, stands out in gold.
  const ORV_PlayerScoreData& record = ORV_PlayerScoreData::getCurrent();
  const int latest = record.latestRank();
  const auto columns = leaderboardColumns(record, -1, latest);
  const auto latestColumns = leaderboardColumns(record, latest, -1);
  for (size_t k = 0; k < columns.size(); ++k) {
    TextLabel& column = shadowedLabel(table.transform(), "Column" + std::to_string(k), columns[k], 0.24f,
                                      TextLabel::Anchor::MiddleRight);
    column.transform().setLocalPosition({kColumnRight[k] * 0.24f, 0, 0});
    if (k == 0) column.color = {1.0f, 0.93f, 0.80f, 1};
    if (latest < 0) continue;
    TextLabel& mark = shadowedLabel(table.transform(), "Latest" + std::to_string(k), latestColumns[k], 0.24f,
                                    TextLabel::Anchor::MiddleRight);
    mark.transform().setLocalPosition({kColumnRight[k] * 0.24f, 0, 0});
    mark.color = {1.0f, 0.82f, 0.3f, 1};
  }
  parts.leaderTable = &table.transform();
  KesButton& leaderBack = closePanel(parts.leaderPanel, "Leader");

  // Settings: sound, tilt sensitivity, calibration, control scheme.
  parts.settingsPanel = openPanel(screen, "Settings", "SETTINGS");
  Transform& settingsPanel = *parts.settingsPanel.group;
  SceneObject& rows = node(settingsPanel, "SettingsRows");
  Transform& rowsT = rows.transform();
  auto& panel = rows.addComponent<ORV_SettingsPanel>();
  SceneObject& rowsPlate = darkPlate(rowsT, "SettingsPlate", plates);
  rowsPlate.transform().setLocalPosition({-0.2f, -1.82f, 0.05f});
  rowsPlate.transform().setLocalScale({8.6f, 4.1f, 1});
  auto row = [&](const std::string& caption, float y) {
    TextLabel& l = shadowedLabel(rowsT, caption + "Caption", caption, 0.3f, TextLabel::Anchor::MiddleLeft);
    l.transform().setLocalPosition({-4.0f, y, 0});
  };
  row("SOUND", -0.4f);
  KesButton& settingsSound = screen::makeSoundSwitch("SettingsSoundButton", Vec3(0), 0.7f, kPlate, kPressed);
  settingsSound.transform().setParent(&rowsT, false);
  settingsSound.transform().setLocalPosition({2.5f, -0.4f, 0});
  row("SENSITIVITY", -1.35f);
  KesButton& down = button(rowsT, "SensitivityDownButton", "-", {0.8f, 0.7f, 0.2f});
  down.transform().setLocalPosition({0.4f, -1.35f, 0});
  panel.sensitivityText = &shadowedLabel(rowsT, "SensitivityText", "", 0.36f);
  panel.sensitivityText->transform().setLocalPosition({1.45f, -1.35f, 0});
  KesButton& up = button(rowsT, "SensitivityUpButton", "+", {0.8f, 0.7f, 0.2f});
  up.transform().setLocalPosition({2.5f, -1.35f, 0});
  row("LEVEL", -2.3f);
  KesButton& calibrate = button(rowsT, "CalibrateButton", "CALIBRATE", {2.6f, 0.7f, 0.2f});
  calibrate.transform().setLocalPosition({0.4f, -2.3f, 0});
  panel.calibrationText = &shadowedLabel(rowsT, "CalibrationText", "", 0.3f, TextLabel::Anchor::MiddleRight);
  panel.calibrationText->transform().setLocalPosition({3.6f, -2.3f, 0});
  row("CONTROLS", -3.25f);
  KesButton& scheme = button(rowsT, "SchemeButton", "", {4.0f, 0.7f, 0.2f});
  scheme.transform().setLocalPosition({1.25f, -3.25f, 0});
  panel.schemeText = scheme.sceneObject().transform().find("Caption")->sceneObject().getComponent<TextLabel>();
  panel.sensitivityDownBtn = &down;
  panel.sensitivityUpBtn = &up;
  panel.calibrateBtn = &calibrate;
  panel.schemeBtn = &scheme;
  KesButton& settingsBack = closePanel(parts.settingsPanel, "Settings");
  parts.settingsRows = &rowsT;

  // The whole screen is drawn over the world, so scenery flying past never covers it.
  ScreenLayer::add(screenRoot);

  SceneObject& layoutObject = SceneObject::create("MainScreenLayout");
  auto& layout = layoutObject.addComponent<MainScreenLayout>();
  layout.parts = parts;
  layout.camera = camera;
  layout.onLateFrame();  // placed before anything is drawn

  // Made after the world, so the map and the lighting have read the camera before the opening
  // narrows it.
  SceneObject& ui = SceneObject::create("MainScreenUI");
  auto& controller = ui.addComponent<ORV_MainScreenUIController>();
  controller.mainGroup = &menu;
  controller.creditsGroup = &creditsPanel;
  controller.boardGroup = &board;
  controller.playBtn = &play;
  controller.leaderBoardBtn = &leaderboards;
  controller.achievmentsBtn = &achievements;
  controller.creditsBtn = &creditsBtn;
  controller.creditsBack = &creditsBack;
  controller.boardBack = &boardBack;
  controller.leaderGroup = &leader;
  controller.leaderBack = &leaderBack;
  controller.settingsGroup = &settingsPanel;
  controller.settingsBtn = &settingsBtn;
  controller.settingsBack = &settingsBack;
}

}  // namespace contrail
