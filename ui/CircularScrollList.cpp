#include "ui/CircularScrollList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace contrail {

void CircularScrollList::onBegin() {
  // A list whose items are gone has nothing to scroll; it stays quiet rather than fail.
  elements.erase(std::remove_if(elements.begin(), elements.end(), [](const Ref<Transform>& t) { return !t; }),
                 elements.end());
  const int n = count();
  targetLocalPositions.assign(static_cast<size_t>(n), Vec3(0));
  if (n == 0) {
    Log::warning("CircularScrollList : no elements to scroll; give the list at least one item.");
    targetLocalScales.clear();
    return;
  }
  idealScale = element(0).localScale();
  currentElementIndex = n / 2;
  for (int i = 0; i < n; ++i) targetLocalPositions[static_cast<size_t>(i)] = element(i).localPosition();
  targetLocalScales.assign(static_cast<size_t>(n), Vec3(1));
  SetTargetOfScales();
}

int CircularScrollList::GetCircularIndex(int index) const {
  const int n = count();
  if (index < 0) return index + n;
  if (index < n) return index;
  return index - n;
}

int CircularScrollList::GetSmallestDifference(int index1, int index2) const {
  int lo = std::min(index1, index2), hi = std::max(index1, index2);
  return std::min(hi - lo, lo + count() - hi);
}

void CircularScrollList::SetTargetOfScales() {
  for (int i = 0; i < count(); ++i)
    targetLocalScales[static_cast<size_t>(i)] =
        idealScale * std::pow(scaleMultiplier, static_cast<float>(GetSmallestDifference(i, currentElementIndex)));
}

void CircularScrollList::MoveScroll(int steps) {
  const int n = count();
  if (n == 0) return;
  timeScrolled = Time::realtimeSinceStartup();
  currentElementIndex = GetCircularIndex(currentElementIndex + steps);
  std::vector<Vec3>& next = scratch;
  next.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) next[static_cast<size_t>(GetCircularIndex(i + steps))] = placeOf(i);
  targetLocalPositions.swap(next);
  SetTargetOfScales();
}

Vec3 CircularScrollList::placeOf(int i) const {
  // The place an item holds is the one it is heading for. Handing round where items stand
  // mid-glide would let a quick second scroll shift the places for good.
  return targetLocalPositions[static_cast<size_t>(i)];
}

bool CircularScrollList::IsMoveLeft() const { return Input::getKeyDown(Key::Left); }
bool CircularScrollList::IsMoveRight() const { return Input::getKeyDown(Key::Right); }

void CircularScrollList::onFrame() {
  if (IsMoveLeft() && Time::realtimeSinceStartup() - timeScrolled > disableScrollFor) {
    timeScrolled = Time::realtimeSinceStartup();
    MoveScroll(1);
  }
  if (IsMoveRight() && Time::realtimeSinceStartup() - timeScrolled > disableScrollFor) {
    timeScrolled = Time::realtimeSinceStartup();
    MoveScroll(-1);
  }
}

void CircularScrollList::onLateFrame() {
  const float t = std::clamp(Time::deltaTime() * 10, 0.0f, 1.0f);
  for (int i = 0; i < count(); ++i) {
    if (!elements[static_cast<size_t>(i)]) continue;  // an item destroyed while the list runs
    Transform& e = element(i);
    e.setLocalPosition(math::lerp(e.localPosition(), targetLocalPositions[static_cast<size_t>(i)], t));
    e.setLocalScale(math::lerp(e.localScale(), targetLocalScales[static_cast<size_t>(i)], t));
  }
}

void CircularScrollList::ScrollElementsClicked(int index) {
  if (index < 0 || index >= count()) return;
  // The way round is read from the list order: scrolling by k makes item current + k current.
  // (Reading it from the items' x would go the wrong way when the list runs right to left, or
  // while items are still gliding between places.)
  int d = GetSmallestDifference(currentElementIndex, index);
  int direction = GetCircularIndex(currentElementIndex + d) == index ? 1 : -1;
  MoveScroll(d * direction);
}

}  // namespace contrail
