/*
 * Keeps the fingers in a list and derives from it both the touches and the primary pointer. down
 * and up change the list and tell the caller whether the pointer was pressed or released, report
 * writes the outcome into an InputState, and nextPoll ages the phases and drops finished fingers.
 */
#include "platform/input/TouchTracker.h"

#include <algorithm>

#include "platform/input/InputMapping.h"

namespace contrail {

TouchTracker::Finger* TouchTracker::find(FingerId id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

const TouchTracker::Finger* TouchTracker::find(FingerId id) const {
  return const_cast<TouchTracker*>(this)->find(id);
}

void TouchTracker::nextPoll() {
  // Erasing comes first: a finger lifted early only becomes Ended on the next line and must
  // survive to be reported once as such.
  std::erase_if(fingers_, [](const Finger& f) { return f.phase == Touch::Phase::Ended; });
  for (Finger& f : fingers_) f.phase = f.liftedEarly ? Touch::Phase::Ended : Touch::Phase::Stationary;
  primaryLifted_ = false;
}

bool TouchTracker::down(FingerId id, Vec2 normalized, bool mouseHeld) {
  // A finger still down (not one that already lifted in this poll) keeps the pointer.
  bool anyOther = std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) {
    return f.phase != Touch::Phase::Ended && !f.liftedEarly;
  });
  // Added after the check above, or the new finger would count itself as another one.
  fingers_.push_back({id, normalized, Touch::Phase::Began, nextTouchId_++});
  if (anyOther || mouseHeld) return false;
  primary_ = id;
  primaryIsFinger_ = true;
  return true;
}

void TouchTracker::moved(FingerId id, Vec2 normalized) {
  if (Finger* f = find(id)) {
    f->normalized = normalized;
    // A new finger stays Began even if it moves before the report, so its start is not missed.
    if (f->phase != Touch::Phase::Began) f->phase = Touch::Phase::Moved;
  }
}

bool TouchTracker::up(FingerId id, Vec2 normalized) {
  Finger* f = find(id);
  if (!f) return false;
  f->normalized = normalized;
  if (f->phase == Touch::Phase::Began)
    f->liftedEarly = true;  // shown as begun in this frame and ended in the next
  else
    f->phase = Touch::Phase::Ended;
  if (!primaryIsFinger_ || primary_ != id) return false;
  primaryIsFinger_ = false;
  primaryLifted_ = true;
  liftedAt_ = normalized;
  return true;
}

bool TouchTracker::releaseAll() {
  for (Finger& f : fingers_) f.phase = Touch::Phase::Ended;
  if (!primaryIsFinger_) return false;
  if (const Finger* f = find(primary_)) liftedAt_ = f->normalized;
  primaryIsFinger_ = false;
  primaryLifted_ = true;
  return true;
}

bool TouchTracker::report(InputState& state, Vec2 drawable) const {
  state.touches.clear();
  for (const Finger& f : fingers_)
    state.touches.push_back({f.touchId, InputMapping::pointerFromTouch(f.normalized, drawable), f.phase});
  if (primaryIsFinger_) {
    const Finger* f = find(primary_);
    state.pointerHeld = f != nullptr;
    if (f) state.pointerPosition = InputMapping::pointerFromTouch(f->normalized, drawable);
    return true;
  }
  // A lift at (0.5, 0.25) on a 1280x720 drawable leaves the pointer at (640, 540) for this frame;
  // after nextPoll the mouse has it again.
  if (primaryLifted_) {
    // Released where the finger lifted, also when it went down in this same poll.
    state.pointerHeld = false;
    state.pointerPosition = InputMapping::pointerFromTouch(liftedAt_, drawable);
    return true;
  }
  return false;
}

}  // namespace contrail
