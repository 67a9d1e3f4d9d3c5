// TouchTracker: the fingers on a touch screen as an input backend sees them between two polls,
// and which of them is the primary pointer. The first finger to touch down while no other
// finger is down (and the mouse is not held) is the pointer until it lifts; the pointer is then
// released where it lifted, for that frame. Nothing short is lost: a finger that goes down and
// up within one poll presses and releases the pointer in that frame, and its touch shows as
// begun in that frame and ended in the next.
//
// Lifecycle, as both device backends (SdlInput, WebInput) drive it: nextPoll() once a poll,
// before the events of that poll; down/moved/up as the events arrive; report() when the poll
// writes the InputState. Pure: it needs no device, and tests drive it directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Math.h"

namespace contrail {

class TouchTracker {
 public:
  /// A finger's id as the device gives it (SDL's finger id, the browser's touch identifier).
  using FingerId = std::int64_t;

  /// A new poll: touches reported as ended are gone, one lifted within the poll it began in
  /// ends now, the others stand still until they move; nothing has lifted in this poll yet.
  void nextPoll();
  /// A finger touched down at `normalized` (0..1 across the window from its top-left). Returns
  /// true when it became the primary pointer, so the pointer is pressed.
  bool down(FingerId id, Vec2 normalized, bool mouseHeld);
  void moved(FingerId id, Vec2 normalized);
  /// A finger lifted (or its touch was cancelled) at `normalized`. Returns true when it was the
  /// primary pointer, so the pointer is released.
  bool up(FingerId id, Vec2 normalized);
  /// Every finger ends at once, where it was last seen (for a page or window that was put
  /// aside: their lifts will not be seen). Returns true when one of them was the pointer.
  bool releaseAll();

  /// A finger is the primary pointer now (so the mouse's presses do not count).
  bool primaryIsFinger() const { return primaryIsFinger_; }
  /// Writes the touches into `state`, in pixels of the drawable from its bottom-left. When a
  /// finger is the pointer, or the pointer's finger lifted in this poll, also writes the
  /// pointer's held flag and position and returns true; returns false when the pointer is the
  /// mouse's, which the backend then writes.
  bool report(InputState& state, Vec2 drawablePixels) const;

 private:
  struct Finger {
    FingerId id;
    Vec2 normalized;
    Touch::Phase phase;
    int touchId;
    bool liftedEarly = false;  // began and lifted within one poll: ends in the next one
  };
  Finger* find(FingerId id);
  const Finger* find(FingerId id) const;

  std::vector<Finger> fingers_;
  FingerId primary_ = -1;
  bool primaryIsFinger_ = false;
  bool primaryLifted_ = false;  // in this poll: the pointer stays where it lifted for the frame
  Vec2 liftedAt_{0};
  int nextTouchId_ = 0;
};

}  // namespace contrail
