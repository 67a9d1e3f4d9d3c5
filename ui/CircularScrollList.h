// CircularScrollList: a carousel of 3D items placed in a scene, one of them current. Scrolling
// hands the items' places round the circle; each item eases toward its new place and toward a
// scale that shrinks by scaleMultiplier per place of distance from the current item, counted
// round the circle. The Left and Right arrow keys scroll by one place, at most once every
// disableScrollFor seconds; ScrollElementsClicked brings an item to the front the shorter way.
//
// Lifecycle: the places are the items' local positions when the list begins; it never makes
// places of its own, and a scroll hands round the places the items are heading for, so quick
// scrolls never shift them. Timing is the engine's real time and frame delta, not the time channels.
// Callers: a screen wires clicks on its items to ScrollElementsClicked.
#pragma once

#include <vector>

#include "platform/core/SceneBehaviour.h"
#include "platform/math/Math.h"

namespace contrail {

class CircularScrollList : public SceneBehaviour {
 public:
  /// The items, in list order; at least one.
  std::vector<Ref<Transform>> elements;
  /// Scale factor per place of distance from the current item.
  float scaleMultiplier = 0.8f;

  void onBegin() override;
  void onFrame() override;
  void onLateFrame() override;

  /// Brings item `index` to the front by the shorter way round; not held back by the key delay,
  /// though it counts as a scroll for it. An index outside the list does nothing.
  void ScrollElementsClicked(int index);

  /// The current item's index.
  int currentIndex() const { return currentElementIndex; }
  /// Where item `i` is heading, and the scale it is heading to.
  Vec3 targetPosition(int i) const { return targetLocalPositions[static_cast<size_t>(i)]; }
  Vec3 targetScale(int i) const { return targetLocalScales[static_cast<size_t>(i)]; }

 private:
  void SetTargetOfScales();
  void MoveScroll(int steps);
  int GetCircularIndex(int index) const;
  int GetSmallestDifference(int index1, int index2) const;
  bool IsMoveLeft() const;
  bool IsMoveRight() const;
  Vec3 placeOf(int i) const;
  int count() const { return static_cast<int>(elements.size()); }
  Transform& element(int i) const { return *elements[static_cast<size_t>(i)]; }

  int currentElementIndex = 2;
  std::vector<Vec3> targetLocalPositions;
  std::vector<Vec3> targetLocalScales;
  std::vector<Vec3> scratch;  // kept, so a scroll allocates nothing
  Vec3 idealScale{1};
  float timeScrolled = 0;       // real seconds since start-up of the last scroll
  float disableScrollFor = 0.6f;  // seconds
};

}  // namespace contrail
