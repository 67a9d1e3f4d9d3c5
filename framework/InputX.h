// InputX: the global input gate. While isEnabled is false, gated buttons (KesButton) ignore
// presses and clicks, and the key reads below answer that nothing is pressed. Only the main
// screen closes it, while its panels slide; a scene change does not reopen it.
#pragma once

#include "platform/input/Input.h"

namespace contrail {

class InputX {
 public:
  /// Open from start-up.
  static inline bool isEnabled = true;

  /// Held now (false while the gate is closed).
  static bool GetKey(Key code) { return isEnabled && Input::getKey(code); }
  /// Went down this frame (false while the gate is closed).
  static bool GetKeyDown(Key code) { return isEnabled && Input::getKeyDown(code); }
  /// Went up this frame (false while the gate is closed).
  static bool GetKeyUp(Key code) { return isEnabled && Input::getKeyUp(code); }
  /// Pointer button `index` went down this frame; 0 is the primary pointer, the only one there
  /// is (false while the gate is closed).
  static bool GetMouseButtonDown(int index) { return isEnabled && index == 0 && Input::pointerDown(); }
};

}  // namespace contrail
