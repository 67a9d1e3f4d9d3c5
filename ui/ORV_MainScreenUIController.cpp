/*
 * Shows one main-screen panel at a time by moving it to kShown and the others to kAway; hidden
 * panels stay active and are only out of view. onBegin places them at once and wires the buttons,
 * and from then on presses and keys go through ShowMain or showPanel as slides. A slide closes
 * InputX::isEnabled first and relies on the end callback of one animation to open it again. The
 * opening blackout of the camera runs beside this as its own routine.
 */
#include "ui/ORV_MainScreenUIController.h"

#include "framework/InputX.h"
#include "framework/KesBaseLoadingScreen.h"
#include "framework/KesButton.h"
#include "framework/KesCBAnimation.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace contrail {

void ORV_MainScreenUIController::onBegin() {
  if (mainGroup) mainGroup->sceneObject().setActive(true);
  for (const Ref<Transform>& g : panels())
    if (g) g->sceneObject().setActive(true);
  // The fast form returns before it touches the input gate, so the first layout needs no animation
  // to reopen it.
  ShowMain(true);
  Screen::setSleepTimeout(Screen::kNeverSleep);  // not restored: the game keeps it while it runs
  Events();
  startRoutine(CameraAndLogin());
}

// The board, leaderboard and settings buttons are wired only when their panel exists too, so
// pressing them cannot send the menu away with nothing to replace it.
void ORV_MainScreenUIController::Events() {
  if (playBtn) playBtn->onClicked = [] { KesBaseLoadingScreen::LoadLevel("Gamescene"); };
  Ref<ORV_MainScreenUIController> self(this);
  if (creditsBtn) creditsBtn->onClicked = [self] {
    if (self) self->ShowCredits(false);
  };
  if (creditsBack) creditsBack->onClicked = [self] {
    if (self) self->ShowMain(false);
  };
  if (achievmentsBtn && boardGroup) achievmentsBtn->onClicked = [self] {
    if (self) self->ShowBoard(false);
  };
  if (boardBack) boardBack->onClicked = [self] {
    if (self) self->ShowMain(false);
  };
  if (leaderBoardBtn && leaderGroup) leaderBoardBtn->onClicked = [self] {
    if (self) self->ShowLeaderboard(false);
  };
  if (settingsBtn && settingsGroup) settingsBtn->onClicked = [self] {
    if (self) self->ShowSettings(false);
  };
  for (const Ref<KesButton>& back : {leaderBack, settingsBack})
    if (back) back->onClicked = [self] {
      if (self) self->ShowMain(false);
    };
}

void ORV_MainScreenUIController::onFrame() {
  if (Input::getKeyDown(Key::Escape)) Engine::current().quit();  // a direct read: the gate does not hold it
  // Return or Space (a pad's A): PLAY from the menu, back to the menu from another panel.
  if (!InputX::GetKeyDown(Key::Return) && !InputX::GetKeyDown(Key::Space)) return;
  // The comparison is exact: a menu between the two positions, or no menu at all, does not count
  // as the front, and the key calls ShowMain instead.
  if (mainGroup && mainGroup->localPosition() == kShown)
    KesBaseLoadingScreen::LoadLevel("Gamescene");
  else
    ShowMain(false);
}

void ORV_MainScreenUIController::ShowMain(bool fast) {
  if (fast) {
    if (mainGroup) mainGroup->setLocalPosition(kShown);
    for (const Ref<Transform>& g : panels())
      if (g) g->setLocalPosition(kAway);
    return;
  }
  InputX::isEnabled = false;
  if (mainGroup)
    KesCBanimationExtension::Animate(*mainGroup, KesCBAnimation::Mode::LocalPosition, kShown, curve, kSlideSeconds,
                                     kSlideSeconds, false, [] {});
  // The credits slide doubles as the timer for the gate, so it runs whichever panel is leaving.
  // Coming back from settings, credits animates from kAway to kAway and its end callback opens the
  // gate, while the loop below moves settings and skips the panels already away.
  if (creditsGroup)
    KesCBanimationExtension::Animate(*creditsGroup, KesCBAnimation::Mode::LocalPosition, kAway, curve, kSlideSeconds,
                                     0, false, [] { InputX::isEnabled = true; });
  else
    InputX::isEnabled = true;  // nothing to wait for: never leave the gate closed
  // The other panels leave beside the credits panel, in the same half second.
  for (const Ref<Transform>& g : panels())
    if (g && g != creditsGroup && g->localPosition() != kAway)
      KesCBanimationExtension::Animate(*g, KesCBAnimation::Mode::LocalPosition, kAway, curve, kSlideSeconds, 0,
                                       false, [] {});
}

void ORV_MainScreenUIController::ShowCredits(bool fast) { showPanel(creditsGroup, fast); }

void ORV_MainScreenUIController::ShowBoard(bool fast) { showPanel(boardGroup, fast); }
void ORV_MainScreenUIController::ShowLeaderboard(bool fast) { showPanel(leaderGroup, fast); }
void ORV_MainScreenUIController::ShowSettings(bool fast) { showPanel(settingsGroup, fast); }

// A slide moves only the menu and the given panel, so it expects to start from the menu; another
// panel at kShown would stay there. The fast form places every panel and has no such precondition.
void ORV_MainScreenUIController::showPanel(const Ref<Transform>& panel, bool fast) {
  if (fast) {
    if (mainGroup) mainGroup->setLocalPosition(kAway);
    for (const Ref<Transform>& g : panels())
      if (g) g->setLocalPosition(g == panel ? kShown : kAway);
    return;
  }
  InputX::isEnabled = false;
  if (mainGroup)
    KesCBanimationExtension::Animate(*mainGroup, KesCBAnimation::Mode::LocalPosition, kAway, curve, kSlideSeconds, 0,
                                     false, [] {});
  if (panel)
    KesCBanimationExtension::Animate(*panel, KesCBAnimation::Mode::LocalPosition, kShown, curve, kSlideSeconds,
                                     kSlideSeconds, false, [] { InputX::isEnabled = true; });
  else
    InputX::isEnabled = true;  // nothing to show: never leave the gate closed
}

Routine ORV_MainScreenUIController::CameraAndLogin() {
  Camera* camera = Camera::main();
  if (!camera) co_return;
  // The camera may be gone after the wait, so the code past the first co_await tests and uses this
  // Ref, not the raw pointer.
  Ref<Camera> cam(camera);
  camera->farClipPlane = 10;
  ColorRGBA background = camera->backgroundColor;
  camera->backgroundColor = {0, 0, 0, 1};
  co_await WaitSeconds{1};
  if (cam) {
    // The far plane becomes a fixed 700 whatever it was before, while the background returns to
    // the colour saved above.
    cam->farClipPlane = 700;
    cam->backgroundColor = background;
  }
  co_await WaitSeconds{0.2f};
}

}  // namespace contrail
