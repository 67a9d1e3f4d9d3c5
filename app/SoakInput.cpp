#include "app/SoakInput.h"

#include <vector>

#include "content/Scenes.h"
#include "framework/KesButton.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace contrail::app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // the headless frame; rates are per second of it

// The active button objects called `name`, or all active buttons when `name` is empty.
std::vector<SceneObject*> activeButtons(const std::string& name) {
  std::vector<SceneObject*> found;
  Engine::current().forEachObject([&](const SceneObject& o) {
    if (o.activeInHierarchy() && (name.empty() || o.name == name) && o.getComponent<KesButton>())
      found.push_back(const_cast<SceneObject*>(&o));
  });
  return found;
}

}  // namespace

bool SoakInput::chance(double perSecond) {
  return std::uniform_real_distribution<double>(0, 1)(rng_) < perSecond * kFrame;
}

bool SoakInput::clickButton(InputState& state, const std::string& name) {
  std::vector<SceneObject*> buttons = activeButtons(name);
  Camera* cam = Camera::main();
  if (buttons.empty() || !cam) return false;
  SceneObject* b = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng_)];
  Vec2 size(static_cast<float>(state.screenWidth), static_cast<float>(state.screenHeight));
  Vec3 p = cam->worldToScreenPoint(b->transform().position(), size);
  held_ = Vec2(p.x, p.y);
  state.pointerHeld = true;
  state.pointerPosition = held_;
  release_ = 2;
  ++clicks_;
  return true;
}

bool SoakInput::clickAnyButton(InputState& state) { return clickButton(state, ""); }

void SoakInput::poll(InputState& state) {
  if (device_) device_->poll(state);
  if (release_ > 0) {  // a press lasts one frame, then the pointer is let go where it was
    state.pointerHeld = --release_ > 0;
    state.pointerPosition = held_;
    if (state.pointerHeld) return;
  }
  if (escapeRelease_ > 0) {
    state.keys[static_cast<size_t>(Key::Escape)] = --escapeRelease_ > 0;
    if (escapeRelease_ > 0) return;
  }
  if (!Engine::exists()) return;
  Engine& e = Engine::current();

  // Which screen is up: the pause screen, the game-over screen, a run in flight, the main screen.
  std::string screen = e.currentSceneName();
  bool inRun = screen == scenes::kGame;
  if (inRun) {
    if (!activeButtons("ResumeButton").empty())
      screen = "pause";
    else if (!activeButtons("NewGameButton").empty())
      screen = "gameover";
  }
  if (screen != screen_) {
    screen_ = screen;
    waited_ = 0;
    patience_ = std::uniform_real_distribution<float>(0.5f, 4.0f)(rng_);
  }
  waited_ += kFrame;

  auto pick = std::uniform_real_distribution<float>(0, 1);
  if (screen == "pause" && waited_ > patience_) {
    float r = pick(rng_);
    clickButton(state, r < 0.7f ? "ResumeButton" : r < 0.85f ? "NewGameButton" : "MainMenuButton");
    waited_ = 0;
  } else if (screen == "gameover" && waited_ > patience_) {
    clickButton(state, pick(rng_) < 0.7f ? "NewGameButton" : "MainMenuButton");
    waited_ = 0;
  } else if (screen == scenes::kMain && waited_ > patience_ + 2.0f) {
    // Now and then another button (credits, the boards and their BACK), mostly PLAY.
    if (pick(rng_) < 0.2f ? clickAnyButton(state) : clickButton(state, "PlayButton")) waited_ = 0;
  } else if (inRun) {
    if (chance(1.0 / 45.0)) {
      state.keys[static_cast<size_t>(Key::Escape)] = true;
      escapeRelease_ = 2;
      ++pauses_;
    } else if (chance(0.2)) {
      held_ = Vec2(pick(rng_) * static_cast<float>(state.screenWidth), pick(rng_) * static_cast<float>(state.screenHeight));
      state.pointerHeld = true;
      state.pointerPosition = held_;
      release_ = 2;
      ++taps_;
    }
  }
}

}  // namespace contrail::app
