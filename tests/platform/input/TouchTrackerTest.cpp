// The fingers and the primary pointer, driven directly for the cases the backends' own tests do
// not reach: a finger that comes while the mouse is held, a second tap in the poll the first one
// lifted in, the pointer after its finger lifts while another stays down, and letting everything
// go at once.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/TouchTracker.h"

namespace contrail::testing {
namespace {

// Width and height differ so that swapped axes would show. A finger at {0.8, 0.9} is the pixel
// {0.8 * 1000, (1 - 0.9) * 500} = {800, 50}.
const Vec2 kDrawable{1000, 500};

struct Poll {
  bool isFinger;  // report() wrote the pointer
  InputState state;
};

// Starts from an empty state each time, so whatever is in the result was written by this report
// and not left over from an earlier one.
Poll report(const TouchTracker& t) {
  Poll p{};
  p.isFinger = t.report(p.state, kDrawable);
  return p;
}

TEST(TouchTracker, AFingerWhileTheMouseIsHeldIsATouchButNotThePointer) {
  TouchTracker t;
  // Each poll opens with nextPoll, before its down, moved and up calls; it is what moves the
  // touches on to their next phase.
  t.nextPoll();
  EXPECT_FALSE(t.down(1, {0.5f, 0.5f}, /*mouseHeld=*/true));
  EXPECT_FALSE(t.primaryIsFinger());
  Poll p = report(t);
  EXPECT_FALSE(p.isFinger) << "the mouse keeps the pointer";
  ASSERT_EQ(p.state.touches.size(), 1u);
  EXPECT_EQ(p.state.touches[0].phase, Touch::Phase::Began);
  t.nextPoll();
  EXPECT_FALSE(t.up(1, {0.5f, 0.5f})) << "its lift releases nothing";
  EXPECT_FALSE(report(t).isFinger);
}

TEST(TouchTracker, ASecondTapInThePollTheFirstLiftedInIsANewPressWhereItLifts) {
  TouchTracker t;
  t.nextPoll();
  EXPECT_TRUE(t.down(1, {0.1f, 0.1f}, false));
  EXPECT_TRUE(t.up(1, {0.1f, 0.1f}));
  EXPECT_TRUE(t.down(2, {0.9f, 0.9f}, false)) << "the first finger is no longer down";
  EXPECT_TRUE(t.up(2, {0.8f, 0.9f}));
  Poll p = report(t);
  EXPECT_TRUE(p.isFinger);
  EXPECT_FALSE(p.state.pointerHeld);
  EXPECT_NEAR(p.state.pointerPosition.x, 800, 0.01f) << "released where the last finger lifted";
  EXPECT_NEAR(p.state.pointerPosition.y, 50, 0.01f);
  ASSERT_EQ(p.state.touches.size(), 2u);
  EXPECT_NE(p.state.touches[0].id, p.state.touches[1].id);
  // Both taps began and ended within one poll, so their Ended phases are held back until this one,
  // and the lists empty only after another.
  t.nextPoll();
  p = report(t);
  EXPECT_FALSE(p.isFinger);
  ASSERT_EQ(p.state.touches.size(), 2u);
  EXPECT_EQ(p.state.touches[0].phase, Touch::Phase::Ended);
  EXPECT_EQ(p.state.touches[1].phase, Touch::Phase::Ended);
  t.nextPoll();
  EXPECT_TRUE(report(t).state.touches.empty());
}

TEST(TouchTracker, OnceThePointersFingerLiftsNoFingerTakesOverUntilAllAreUp) {
  TouchTracker t;
  t.nextPoll();
  t.down(1, {0.2f, 0.5f}, false);
  t.down(2, {0.7f, 0.5f}, false);
  t.nextPoll();
  EXPECT_TRUE(t.up(1, {0.2f, 0.5f}));
  EXPECT_TRUE(report(t).isFinger) << "released at its finger in this poll";
  t.nextPoll();
  t.moved(2, {0.6f, 0.5f});
  EXPECT_FALSE(report(t).isFinger) << "the finger left down does not become the pointer";
  EXPECT_FALSE(t.down(3, {0.4f, 0.4f}, false)) << "nor does one that joins it";
  EXPECT_FALSE(t.up(2, {0.6f, 0.5f}));
  EXPECT_FALSE(t.up(3, {0.4f, 0.4f}));
  // Finger 3 came and went within one poll, so the first step brings out its Ended phase and the
  // second removes it.
  t.nextPoll();
  t.nextPoll();
  EXPECT_TRUE(t.down(4, {0.5f, 0.5f}, false)) << "with every finger up, the next one presses";
}

// The pointer is left at finger 1's last place, {0.5 * 1000, (1 - 0.25) * 500} = {500, 375}.
TEST(TouchTracker, ReleasingAllEndsEveryTouchAndLetsThePointerGoWhereItWas) {
  TouchTracker t;
  t.nextPoll();
  t.down(1, {0.25f, 0.5f}, false);
  t.nextPoll();
  t.moved(1, {0.5f, 0.25f});
  t.down(2, {0.9f, 0.9f}, false);  // began in this very poll
  EXPECT_TRUE(t.releaseAll());
  EXPECT_FALSE(t.primaryIsFinger());
  Poll p = report(t);
  EXPECT_TRUE(p.isFinger);
  EXPECT_FALSE(p.state.pointerHeld);
  EXPECT_NEAR(p.state.pointerPosition.x, 500, 0.01f);
  EXPECT_NEAR(p.state.pointerPosition.y, 375, 0.01f);
  ASSERT_EQ(p.state.touches.size(), 2u);
  // Finger 2 began in this poll, yet it reads Ended at once. Unlike a tap, releasing everything
  // does not hold the end back for a poll.
  for (const Touch& touch : p.state.touches) EXPECT_EQ(touch.phase, Touch::Phase::Ended);
  EXPECT_FALSE(t.releaseAll()) << "nothing is held any more";
  // The real lift can still arrive after everything was let go, and must not report a second
  // release.
  EXPECT_FALSE(t.up(1, {0, 0})) << "a lift seen late releases nothing again";
  t.nextPoll();
  p = report(t);
  EXPECT_TRUE(p.state.touches.empty());
  EXPECT_FALSE(p.isFinger);
}

}  // namespace
}  // namespace contrail::testing
