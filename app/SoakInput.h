// SoakInput: a restless player for soak runs (`--soak`). It sits on the device backend and adds,
// from its own seeded generator, what a player does besides steering: taps anywhere in the
// view, Escape to pause in a run, and clicks on the buttons the screens show (RESUME, NEW GAME
// and MAIN MENU on the pause and game-over screens, PLAY and the other buttons of the main
// screen), so a long run goes round the scenes (main menu and new game) again and again.
// It never presses Escape outside a run, where Escape quits.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/input/Input.h"

namespace contrail::app {

class SoakInput final : public InputBackend {
 public:
  SoakInput(InputBackend* device, std::uint64_t seed) : device_(device), rng_(seed ^ 0x50a4ull) {}
  void poll(InputState& state) override;

  int taps() const { return taps_; }
  int pauses() const { return pauses_; }
  int clicks() const { return clicks_; }

 private:
  bool chance(double perSecond);
  bool clickButton(InputState& state, const std::string& name);
  bool clickAnyButton(InputState& state);

  InputBackend* device_;
  std::mt19937_64 rng_;
  int release_ = 0;        // frames until the pointer held by the last tap or click is let go
  int escapeRelease_ = 0;  // frames until Escape is let go
  float waited_ = 0;       // seconds the current screen has been waited on
  float patience_ = 1;     // seconds to wait on it before clicking
  std::string screen_;     // the screen last seen
  int taps_ = 0, pauses_ = 0, clicks_ = 0;
  Vec2 held_{0};
};

}  // namespace contrail::app
