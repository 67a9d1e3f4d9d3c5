#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineTest.h"
#include "platform/input/Input.h"
#include "ui/CircularScrollList.h"

namespace contrail::testing {
namespace {

constexpr float kFrame = 0.05f;  // seconds

class CircularScrollListTest : public EngineTest {
 protected:
  ScriptedInput input;
  std::vector<Transform*> items;

  void SetUp() override {
    startEmptyScene();
    Input::system().setBackend(&input);
  }
  void TearDown() override { Input::system().setBackend(nullptr); }

  // `n` items in a row, two units apart, item 0 at the left (or the right, when `mirrored`).
  CircularScrollList& list(int n, float itemScale = 1.5f, float multiplier = 0.8f, bool mirrored = false) {
    SceneObject& root = SceneObject::create("Carousel");
    auto& l = root.addComponent<CircularScrollList>();
    l.scaleMultiplier = multiplier;
    for (int i = 0; i < n; ++i) {
      SceneObject& o = SceneObject::createChild(root, "Item");
      o.transform().setLocalPosition({(mirrored ? -1.0f : 1.0f) * 2.0f * static_cast<float>(i), 0, 0});
      o.transform().setLocalScale(Vec3(itemScale));
      items.push_back(&o.transform());
      l.elements.emplace_back(&o.transform());
    }
    engine.frame(kFrame);  // begins
    // The key delay counts from start-up too; let it pass, as it has long before any menu shows.
    if (engine.realtimeSinceStartup() < 0.7f) wait(0.7f);
    return l;
  }
  void tap(Key k) {
    input.press(k);
    engine.frame(kFrame);
    input.release(k);
    engine.frame(kFrame);
  }
  void wait(float seconds) { engine.runSeconds(seconds, kFrame); }
};

TEST_F(CircularScrollListTest, TheMiddleItemIsCurrentAndScalesShrinkRoundTheCircle) {
  struct Case {
    int n;
    int current;
    std::vector<float> factors;
  } cases[] = {
      {5, 2, {0.64f, 0.8f, 1, 0.8f, 0.64f}},
      {4, 2, {0.64f, 0.8f, 1, 0.8f}},  // item 0 is two places away both ways
      {6, 3, {0.512f, 0.64f, 0.8f, 1, 0.8f, 0.64f}},
      {1, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    items.clear();
    CircularScrollList& l = list(c.n);
    EXPECT_EQ(l.currentIndex(), c.current);
    for (int i = 0; i < c.n; ++i) {
      EXPECT_NEAR(l.targetScale(i).x, 1.5f * c.factors[static_cast<size_t>(i)], 1e-5f) << "item " << i;
      EXPECT_EQ(l.targetPosition(i), items[static_cast<size_t>(i)]->localPosition());
    }
  }
}

TEST_F(CircularScrollListTest, LeftHandsThePlacesOnAndItemsEaseThere) {
  CircularScrollList& l = list(5);
  std::vector<Vec3> places;
  for (Transform* t : items) places.push_back(t->localPosition());
  input.press(Key::Left);
  engine.frame(kFrame);
  EXPECT_EQ(l.currentIndex(), 3);
  for (int i = 0; i < 5; ++i)  // each item heads for the place of the one before it
    EXPECT_EQ(l.targetPosition((i + 1) % 5), places[static_cast<size_t>(i)]);
  // Eased by delta × 10 of the way each frame.
  EXPECT_NEAR(items[3]->localPosition().x, 6 + (4 - 6) * 0.5f, 1e-5f);
  input.release(Key::Left);
  wait(3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(glm::distance(items[static_cast<size_t>((i + 1) % 5)]->localPosition(), places[static_cast<size_t>(i)]),
                0, 1e-3f);
  }
  EXPECT_NEAR(items[3]->localScale().x, 1.5f, 1e-3f);  // the new current item at full size
  EXPECT_NEAR(items[0]->localScale().x, 1.5f * 0.64f, 1e-3f);
}

TEST_F(CircularScrollListTest, ArrowKeysScrollAtMostOnceEvery0_6Seconds) {
  CircularScrollList& l = list(5);
  tap(Key::Left);
  wait(0.3f);
  tap(Key::Left);  // 0.4 s after the first: ignored
  EXPECT_EQ(l.currentIndex(), 3);
  wait(0.6f);
  tap(Key::Left);  // 1.1 s after the first
  EXPECT_EQ(l.currentIndex(), 4);
  wait(0.7f);
  tap(Key::Right);
  EXPECT_EQ(l.currentIndex(), 3);
  wait(0.7f);
  input.press(Key::Left);
  input.press(Key::Right);  // both in one frame: only Left acts
  engine.frame(kFrame);
  EXPECT_EQ(l.currentIndex(), 4);
  input.release(Key::Left);
  input.release(Key::Right);
  wait(0.7f);
  tap(Key::Left);  // past the last item: round to the first
  EXPECT_EQ(l.currentIndex(), 0);
}

TEST_F(CircularScrollListTest, AClickedItemComesToTheFrontTheShorterWay) {
  // Item 0 at the left, and the same list running right to left: the clicked item comes to the
  // front either way, also when clicked before the last scroll has settled.
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "right to left" : "left to right");
    items.clear();
    CircularScrollList& l = list(5, 1.5f, 0.8f, mirrored);
    Vec3 front = items[2]->localPosition();
    l.ScrollElementsClicked(4);  // two places up the list
    EXPECT_EQ(l.currentIndex(), 4);
    EXPECT_EQ(l.targetPosition(4), front);
    l.ScrollElementsClicked(1);  // two places on, round the end, before anything has moved
    EXPECT_EQ(l.currentIndex(), 1);
    EXPECT_EQ(l.targetPosition(1), front);
    tap(Key::Left);  // a click counts as a scroll for the key delay
    EXPECT_EQ(l.currentIndex(), 1);
    wait(1);
    EXPECT_NEAR(glm::distance(items[1]->localPosition(), front), 0, 1e-3f);
    EXPECT_NEAR(items[1]->localScale().x, 1.5f, 1e-3f);
    l.ScrollElementsClicked(7);  // not an item: nothing happens
    l.ScrollElementsClicked(-1);
    EXPECT_EQ(l.currentIndex(), 1);
  }
}

TEST_F(CircularScrollListTest, AMultiplierOfOneNeverChangesAScale) {
  list(4, 2.0f, 1.0f);
  for (Key k : {Key::Left, Key::Right, Key::Left}) {
    tap(k);
    wait(0.7f);
    for (Transform* t : items) EXPECT_EQ(t->localScale(), Vec3(2));
  }
}

TEST_F(CircularScrollListTest, AnItemDestroyedWhileTheListRunsIsSkipped) {
  CircularScrollList& l = list(5);
  destroy(items[1]->sceneObject());
  engine.frame(kFrame);
  tap(Key::Left);
  wait(1);
  l.ScrollElementsClicked(1);
  wait(1);
  EXPECT_EQ(l.currentIndex(), 1);
  EXPECT_NEAR(items[2]->localScale().x, 1.5f * 0.8f, 1e-3f);
}

}  // namespace
}  // namespace contrail::testing
