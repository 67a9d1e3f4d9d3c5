/*
 * Drives the plane and its guns from one attached input source. A routine started at begin finds
 * the sibling components, attaches the source disabled and enables it after a delay; until then
 * onFrame does nothing. After that a frame first brings the source in line with the settings, then
 * reads it, hands its steering to the plane and spends a shot if one was asked for.
 */
#include "flight/ORV_InputController.h"

#include <string>

#include "flight/ORV_AutopilotController.h"
#include "flight/ORV_BaseInput.h"
#include "flight/ORV_ControlSettings.h"
#include "flight/ORV_FighterPlaneController.h"
#include "flight/ORV_FighterShooter.h"
#include "flight/ORV_Player.h"
#include "framework/KesTime.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "ui/ORV_InGameUI.h"

namespace contrail {

ORV_BaseInput* ORV_InputController::source() const { return currentInputController.get(); }

void ORV_InputController::onBegin() { startRoutine(Begin()); }

Routine ORV_InputController::Begin() {
  playerController = sceneObject().getComponent<ORV_FighterPlaneController>();
  playerShooter = sceneObject().getComponent<ORV_FighterShooter>();
  tiltSensitivity = static_cast<float>(ORV_ControlSettings::current().sensitivity);
  ORV_BaseInput* source = attachSource(wantsDesktopControls());
  // onFrame tests this flag, so during the delay Escape is ignored here as well as steering and
  // shots.
  source->setEnabled(false);
  co_await WaitSeconds{enableInputAfter};
  // Fetched again because the source may have gone during the wait.
  if (ORV_BaseInput* s = currentInputController.get()) {
    s->setEnabled(true);
    // The way the player holds the device as the run starts is level.
    if (Input::tiltFromSensor()) ORV_ControlSettings::current().Calibrate(Input::acceleration());
    std::string line = std::to_string(s->sensitivity);
    line.erase(line.find_last_not_of('0') + 1);  // 5.000000 -> 5
    if (!line.empty() && line.back() == '.') line.pop_back();
    Log::info(line);
  }
}

bool ORV_InputController::wantsDesktopControls() {
  return useDesktopControls || ORV_ControlSettings::current().desktopScheme;
}

// Removes the old source before adding the new one. The new one starts with centred steering and
// no latched shot, and takes over the current sensitivity. The autopilot wins over either control
// scheme.
ORV_BaseInput* ORV_InputController::attachSource(bool desktop) {
  if (ORV_BaseInput* old = currentInputController.get()) destroy(*old);
  ORV_BaseInput* source = nullptr;
  if (useAutopilot)
    source = &sceneObject().addComponent<ORV_AutopilotController>();
  else if (desktop)
    source = &sceneObject().addComponent<ORV_DesktopController>();
  else
    source = &sceneObject().addComponent<ORV_TouchController>();
  currentInputController = source;
  source->sensitivity = tiltSensitivity;
  return source;
}

void ORV_InputController::onFrame() {
  ORV_BaseInput* source = currentInputController.get();
  if (!source || !source->enabled()) return;
  KesTimeManager& channels = KesTimeManager::Instance();
  // The count is tested first so that the index is valid. While the channel stands still the
  // source is not read, so a press made then latches no shot.
  if (channels.Count() <= ORV_Time::Player || !(channels[ORV_Time::Player].timeScale > 0)) return;
  // A scheme or sensitivity chosen on the pause screen applies as the run goes on.
  const bool desktop = wantsDesktopControls();
  // The cast tells which kind is attached. The autopilot is left out because, with the desktop
  // scheme chosen, it would look like a mismatch and be replaced by a fresh one frame after frame.
  if (!useAutopilot && desktop != (dynamic_cast<ORV_DesktopController*>(source) != nullptr))
    source = attachSource(desktop);
  tiltSensitivity = static_cast<float>(ORV_ControlSettings::current().sensitivity);
  source->sensitivity = tiltSensitivity;
  if (Input::getKeyDown(Key::Escape)) {
    if (ORV_InGameUI* ui = ORV_InGameUI::Instance.get()) ui->Pause(true);
    return;
  }
  // Must come before the two reads below, since it fills both the steering and the shot latch.
  // CanShoot() stands first in its condition, so a press made with an empty magazine is cleared
  // and does not fire after a refill.
  source->UpdateInput();
  if (ORV_FighterPlaneController* plane = playerController.get()) plane->steerDirection = source->steer();
  ORV_Player* player = ORV_Player::Instance.get();
  // A crashed plane (its player disabled) fires no more, in the 3 s before the game over too.
  if (source->CanShoot() && player && player->enabled() && player->currentShotsAvailable > 0 &&
      !ORV_InGameUI::isGameOver) {
    if (ORV_FighterShooter* guns = playerShooter.get()) guns->Shoot();
    player->ConsumeShot();
  }
}

}  // namespace contrail
