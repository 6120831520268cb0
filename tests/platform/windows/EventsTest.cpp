/*
 * Tests the event layer on a headless display with a fake clock. Input injected through the test
 * driver arrives as events in order, and presses and drags play out in loops that read the mouse
 * state. File drops and quit requests act at their place in the input, and masks select and flush
 * queued events. Each test starts with an empty queue, the fake clock and no drop handler, and
 * ends by flushing the queue and restoring the real clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Display.h"
#include "support/Geometry.h"
#include "toolbox/Clock.h"
#include "windows/Events.h"
#include "windows/TestDriver.h"

namespace {

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    DpyUseHeadless();
    FlushEvents(everyEvent, 0);
    ClockSetFake(0, 1000);
    sDrops.clear();
    SetFileDropHandler(nullptr);
  }
  void TearDown() override {
    FlushEvents(everyEvent, 0);
    ClockUseReal();
  }
  // Static so the captureless drop handler lambda can append to it; SetUp clears it because it
  // outlives each test.
  static inline std::vector<std::string> sDrops;
};

using wxtest::P;

TEST_F(Events, ClickKeysAndTextArriveInOrder) {
  wxdriver::Click(P(10, 20), shiftKey);
  wxdriver::Key('a', 0, cmdKey);
  wxdriver::Key(kLeftArrowCharCode, kVKLeftArrow);
  wxdriver::Type("hi");
  std::vector<EventRecord> events = wxdriver::DrainEvents();
  // A click gives a down and an up, and each typed character gives a key-down, so these inputs
  // make 2 + 1 + 1 + 2 = 6 events.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].what, mouseDown);
  EXPECT_EQ(events[0].where.h, 10);
  EXPECT_EQ(events[0].where.v, 20);
  EXPECT_TRUE(events[0].modifiers & shiftKey);
  EXPECT_FALSE(events[0].modifiers & btnState);
  EXPECT_EQ(events[1].what, mouseUp);
  EXPECT_TRUE(events[1].modifiers & btnState);
  EXPECT_EQ(events[2].what, keyDown);
  EXPECT_EQ(events[2].message & charCodeMask, 'a');
  EXPECT_TRUE(events[2].modifiers & cmdKey);
  EXPECT_EQ(events[3].message & charCodeMask, kLeftArrowCharCode);
  EXPECT_EQ((events[3].message & keyCodeMask) >> 8, kVKLeftArrow);
  EXPECT_EQ(events[4].message & charCodeMask, 'h');
  EXPECT_EQ(events[5].message & charCodeMask, 'i');
  // With the queue drained, a wait of zero ticks returns false and fills in a null event.
  EventRecord e;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &e, 0, nullptr));
  EXPECT_EQ(e.what, nullEvent);
}

TEST_F(Events, TicksComeFromTheReplaceableClock) {
  wxdriver::Click(P(1, 1));
  EventRecord first, second;
  ASSERT_TRUE(GetNextEvent(everyEvent, &first));
  wxdriver::AdvanceTicks(20);
  ASSERT_TRUE(GetNextEvent(everyEvent, &second));
  // Ticks advance only through the fake clock, so the gap between the two events is exactly the 20
  // ticks advanced.
  EXPECT_EQ(second.when - first.when, 20u);
  EXPECT_LE(second.when - first.when, GetDblTime());
}

TEST_F(Events, DragPlaysOutInsideATrackingLoop) {
  wxdriver::Drag(P(10, 10), P(30, 10), 4);
  EventRecord down;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &down, 0, nullptr));
  ASSERT_EQ(down.what, mouseDown);
  EXPECT_TRUE(WaitMouseMoved(down.where));
  std::vector<int> seen;
  // StillDown stays true while the drag's queued moves remain, and GetMouse reports each one in
  // turn, so the last position seen is the drag's end.
  while (StillDown()) {
    Point p;
    GetMouse(&p);
    seen.push_back(p.h);
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 30);
  EventRecord up;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &up, 0, nullptr));
  EXPECT_EQ(up.what, mouseUp);
  EXPECT_EQ(up.where.h, 30);
}

TEST_F(Events, ClickWithoutMovementIsNotADrag) {
  wxdriver::MouseDown(P(50, 50));
  wxdriver::MouseMove(P(51, 50));  // inside the slop
  wxdriver::MouseUp(P(51, 50));
  EventRecord down;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &down, 0, nullptr));
  // A move of one pixel is inside the slop, so WaitMouseMoved reports no movement.
  EXPECT_FALSE(WaitMouseMoved(down.where));
  EventRecord up;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &up, 0, nullptr));
  EXPECT_EQ(up.what, mouseUp);
  EXPECT_FALSE(Button());
}

// A key typed while the button is held waits ahead of the release: the press still ends
// there, at the release's place, and the key and the release follow as events in order.
TEST_F(Events, APressEndsAtAReleaseWaitingBehindOtherInput) {
  wxdriver::MouseDown(P(10, 10));
  wxdriver::Key('a');
  wxdriver::MouseMove(P(40, 12));
  wxdriver::MouseUp(P(40, 12));
  EventRecord down;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &down, 0, nullptr));
  ASSERT_EQ(down.what, mouseDown);
  int turns = 0;
  while (StillDown() && turns < 100) ++turns;
  EXPECT_EQ(turns, 0) << "the press ends at once";
  EXPECT_FALSE(Button());
  Point where;
  GetMouse(&where);
  EXPECT_EQ(where.h, 40);
  std::vector<EventRecord> rest = wxdriver::DrainEvents();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].what, keyDown);
  EXPECT_EQ(rest[1].what, mouseUp);
}

TEST_F(Events, AQuitRequestEndsAPress) {
  // Static so the captureless hook lambda can read it.
  static bool quit = false;
  SetQuitRequestHook([] { return quit; });
  wxdriver::MouseDown(P(10, 10));
  wxdriver::Key('a');
  EventRecord down;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &down, 0, nullptr));
  EXPECT_TRUE(StillDown()) << "the button is still held";
  quit = true;
  // Once the hook reports a quit, StillDown and WaitMouseUp both end the press, even though the
  // button is still held.
  EXPECT_FALSE(StillDown());
  EXPECT_FALSE(WaitMouseUp());
  SetQuitRequestHook(nullptr);
  // The hook is cleared before the release so that the release and the queued key drain normally.
  quit = false;
  wxdriver::MouseUp(P(10, 10));
  wxdriver::DrainEvents();
}

TEST_F(Events, FileDropsReachTheHandlerInInputOrder) {
  SetFileDropHandler([](Point where, const std::vector<std::string>& paths) {
    sDrops.push_back(std::to_string(where.h) + ":" + paths.front() + "+" + std::to_string(paths.size()));
  });
  wxdriver::Key('x');
  wxdriver::DropFiles(P(5, 6), {"/tmp/a.jpg", "/tmp/b.jpg"});
  wxdriver::Key('y');
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_TRUE(sDrops.empty()) << "the drop waits behind the key before it";
  // This call hands the drop to the handler and returns the key 'y', so the drop itself yields no
  // event.
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.message & charCodeMask, 'y');
  ASSERT_EQ(sDrops.size(), 1u);
  EXPECT_EQ(sDrops[0], "5:/tmp/a.jpg+2");
}

TEST_F(Events, MasksPostedEventsAndFlush) {
  PostEvent(keyDown, 'q');
  wxdriver::Click(P(3, 3));
  EventRecord e;
  // EventAvail looks at the click's down without removing it, so the flush below still finds it.
  ASSERT_TRUE(EventAvail(mDownMask, &e));
  EXPECT_EQ(e.what, mouseDown);
  ASSERT_TRUE(GetNextEvent(keyDownMask, &e));
  EXPECT_EQ(e.message, static_cast<unsigned long>('q'));
  FlushEvents(mDownMask | mUpMask, 0);
  // Flushing downs and ups removes both of the click's events, and the posted key was already
  // taken, so nothing is left.
  EXPECT_FALSE(GetNextEvent(everyEvent, &e));
  int marker = 7;
  PostHighLevelEvent('aevt', 'odoc', &marker);
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
  EXPECT_EQ(e.what, kHighLevelEvent);
  EXPECT_EQ(e.message, static_cast<unsigned long>('aevt'));
  // The high-level event's second code comes back split over `where`, with v as the high 16 bits
  // and h as the low 16 bits.
  EXPECT_EQ((static_cast<UInt32>(static_cast<UInt16>(e.where.v)) << 16) | static_cast<UInt16>(e.where.h), static_cast<UInt32>('odoc'));
  EXPECT_EQ(CurrentHighLevelEventPayload(), &marker);
}

TEST_F(Events, BeepsAreCounted) {
  int before = DpyBeepCount();
  SysBeep(1);
  EXPECT_EQ(DpyBeepCount(), before + 1);
}

}  // namespace
