/*
 * Exercises the window manager on a headless display the way an application's event loop drives
 * it. Windows are created, shown and layered. Events are then read back through GetNextEvent or by
 * draining the test driver. FindWindow reports which part lies under a point, and pixels and
 * bounds are inspected. The fixture owns every window a test makes and disposes of them in
 * TearDown, so windows and pending events do not carry over into the next test. A custom
 * definition function supplies a window's shape, which hit testing, collapsing and dragging then
 * follow.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>

#include "display/Display.h"
#include "quickdraw/QDOffscreen.h"
#include "quickdraw/QuickDraw.h"
#include "support/Geometry.h"
#include "support/TestEnv.h"
#include "windows/Events.h"
#include "windows/MacWindows.h"
#include "windows/TestDriver.h"

namespace {

using wxtest::R;
using wxtest::P;

// mMade collects every window made through Make, or added by hand, so that TearDown can dispose of
// it.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless display is chosen before any window exists, and the queue is flushed so a test
    // sees only the events its own calls post.
    DpyUseHeadless();
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    // Windows are disposed of before the queues are emptied, because disposing can itself post
    // events. The final drain empties the driver's queue as well.
    for (WindowRef w : mMade) DisposeWindow(w);
    FlushEvents(everyEvent, 0);
    std::vector<EventRecord> rest = wxdriver::DrainEvents();
    (void)rest;
  }
  // The window is registered for disposal even when creation fails, since EXPECT_EQ does not end
  // the test.
  WindowRef Make(WindowClass cls, WindowAttributes attrs, Rect bounds) {
    WindowRef w = nullptr;
    EXPECT_EQ(CreateNewWindow(cls, attrs, &bounds, &w), 0);
    mMade.push_back(w);
    return w;
  }
  std::vector<WindowRef> mMade;
};

TEST_F(Windows, ShowingAWindowActivatesAndAsksForAnUpdate) {
  WindowRef w = Make(kDocumentWindowClass, kWindowCloseBoxAttribute, R(100, 100, 140, 120));
  EXPECT_FALSE(IsWindowVisible(w));
  ShowWindow(w);
  std::vector<EventRecord> events = wxdriver::DrainEvents();
  // Showing a window posts one driver event, the activation, with the window in message and
  // activeFlag set. The update request arrives separately through GetNextEvent.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].what, activateEvt);
  EXPECT_EQ(events[0].message, reinterpret_cast<unsigned long>(w));
  EXPECT_TRUE(events[0].modifiers & activeFlag);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, updateEvt);
  EXPECT_EQ(e.message, reinterpret_cast<unsigned long>(w));
  // Draw during the update; afterwards no update is pending.
  SetPortWindowPort(w);
  BeginUpdate(w);
  Rect r = R(0, 0, 10, 5);
  PaintRect(&r);
  EndUpdate(w);
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
  int width = 0, height = 0;
  std::vector<UInt32> pixels = wxdriver::WindowPixels(w, &width, &height);
  // The content is 40 pixels wide, stored row by row. Index 10 is the first pixel past the painted
  // area on row 0, and index 5 * 40 starts row 5, just below it. Both stay white, while the
  // painted pixel reads 0.
  ASSERT_EQ(width, 40);
  ASSERT_EQ(height, 20);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[10], 0xFFFFFFu);
  EXPECT_EQ(pixels[5 * 40], 0xFFFFFFu);
  std::filesystem::path png = wxtest::OutputDir("quickdraw") / "window.png";
  ASSERT_TRUE(wxdriver::SaveWindowPNG(w, png));
  // The PNG's size is checked only where the identify tool is installed.
  if (wxtest::HaveTool("identify")) {
    std::string out;
    EXPECT_EQ(wxtest::Run("identify -format '%w %h' '" + png.string() + "'", &out), 0);
    EXPECT_EQ(out, "40 20");
  }
}

// Returns the process's peak resident size, which getrusage reports in kilobytes on Linux. Because
// a peak never falls, the difference between two readings bounds what was taken in between.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A window built from a damaged layout can be huge: until it is drawn it holds no pixels, and
// the first drawing finds them white.
TEST_F(Windows, AWindowHoldsNoPixelsUntilItIsDrawn) {
  const long before = PeakKiB();
  Make(kDocumentWindowClass, 0, R(0, 0, 8000, 8000));
  WindowRef drawn = Make(kDocumentWindowClass, 0, R(0, 0, 8000, 8000));
  // An 8000 by 8000 window of 4-byte pixels would need 256,000,000 bytes, or 250,000 KiB. A limit
  // of 65,536 KiB for two such windows shows that neither holds pixels yet.
  EXPECT_LT(PeakKiB() - before, 64 * 1024) << "KiB taken by two windows never drawn";
  SetPortWindowPort(drawn);
  Rect r = R(0, 0, 10, 5);
  PaintRect(&r);
  int width = 0, height = 0;
  std::vector<UInt32> pixels = wxdriver::WindowPixels(drawn, &width, &height);
  ASSERT_EQ(width, 8000);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[10], 0xFFFFFFu);
  // The last pixel lies far from the painted corner. Its reading of white shows that storage made
  // on the first drawing starts white rather than zeroed.
  EXPECT_EQ(pixels.back(), 0xFFFFFFu);
}

TEST_F(Windows, InvalidationLimitsDrawingDuringUpdate) {
  WindowRef w = Make(kDocumentWindowClass, 0, R(10, 30, 20, 40));
  ShowWindow(w);
  SetPortWindowPort(w);
  // An empty update pass consumes the update that ShowWindow asked for, so the next update region
  // holds only the invalidated part.
  BeginUpdate(w);
  EndUpdate(w);
  Rect part = R(2, 2, 4, 4);
  InvalWindowRect(w, &part);
  EventRecord e;
  // Skips other events, such as the activation, until the update for the invalidated part arrives.
  while (GetNextEvent(everyEvent, &e) && e.what != updateEvt) {
  }
  ASSERT_EQ(e.what, updateEvt);
  BeginUpdate(w);
  Rect all = R(0, 0, 10, 10);
  PaintRect(&all);
  EndUpdate(w);
  int width, height;
  std::vector<UInt32> px = wxdriver::WindowPixels(w, &width, &height);
  // With 10 pixels per row, index 22 is pixel (2, 2), inside the invalidated part, and is painted.
  // Pixels (1, 1) and (4, 4) lie outside it and stay white, although PaintRect covered the whole
  // window.
  EXPECT_EQ(px[2 * 10 + 2], 0u);
  EXPECT_EQ(px[1 * 10 + 1], 0xFFFFFFu);
  EXPECT_EQ(px[4 * 10 + 4], 0xFFFFFFu);
}

// A help tag stays above every window, even one opened or selected after it, and takes
// neither the activation nor the clicks of the window under it; a dialog stays above a
// document window selected after it.
TEST_F(Windows, HelpTagsFloatAboveEveryWindow) {
  WindowRef main = Make(kDocumentWindowClass, 0, R(100, 100, 300, 200));
  ShowWindow(main);
  WindowRef tag = Make(kHelpWindowClass, 0, R(120, 150, 220, 170));
  ShowWindow(tag);
  // The tag, although shown after main, neither becomes the front window nor takes main's
  // highlight.
  EXPECT_EQ(FrontWindow(), main);
  EXPECT_TRUE(IsWindowHilited(main));
  WindowRef dialog = Make(kMovableModalWindowClass, 0, R(110, 140, 250, 190));
  ShowWindow(dialog);
  SelectWindow(main);
  EXPECT_EQ(GetWindowList(), tag);
  EXPECT_EQ(GetNextWindow(tag), dialog);
  EXPECT_EQ(GetNextWindow(dialog), main);
  WindowRef hit = nullptr;
  // This point also lies within the tag's bounds, yet the hit goes to the dialog beneath it.
  EXPECT_EQ(FindWindow(P(160, 160), &hit), inContent);
  EXPECT_EQ(hit, dialog);
  EXPECT_EQ(FindWindow(P(280, 180), &hit), inContent);
  EXPECT_EQ(hit, main);
}

TEST_F(Windows, FindWindowPartsAndLayering) {
  // back has close, collapse and size boxes. front overlaps back's lower right corner and has none
  // of them.
  WindowRef back = Make(kDocumentWindowClass, kWindowCloseBoxAttribute | kWindowCollapseBoxAttribute | kWindowResizableAttribute,
                        R(100, 100, 300, 200));
  WindowRef front = Make(kDocumentWindowClass, 0, R(250, 150, 350, 250));
  ShowWindow(back);
  ShowWindow(front);
  EXPECT_EQ(FrontWindow(), front) << "the newer window opens in front";
  EXPECT_TRUE(IsWindowHilited(front));
  EXPECT_FALSE(IsWindowHilited(back));
  SelectWindow(back);
  EXPECT_EQ(FrontWindow(), back);
  SelectWindow(front);
  EXPECT_EQ(FrontWindow(), front);
  WindowRef hit = nullptr;
  EXPECT_EQ(FindWindow(P(260, 160), &hit), inContent);
  EXPECT_EQ(hit, front);
  EXPECT_EQ(FindWindow(P(120, 120), &hit), inContent);
  EXPECT_EQ(hit, back);
  // Points above the content top of 100 fall in back's title bar: the close box at its left end,
  // the collapse box at its right end, and the drag area between them.
  EXPECT_EQ(FindWindow(P(150, 90), &hit), inDrag);
  EXPECT_EQ(FindWindow(P(110, 90), &hit), inGoAway);
  EXPECT_EQ(FindWindow(P(285, 90), &hit), inCollapseBox);
  EXPECT_EQ(FindWindow(P(295, 195), &hit), inContent) << "the front window covers the size box";
  EXPECT_EQ(hit, front);
  EXPECT_EQ(FindWindow(P(5, 5), &hit), inDesk);
  EXPECT_EQ(hit, nullptr);
  HideWindow(front);
  EXPECT_EQ(FindWindow(P(260, 160), &hit), inContent);
  EXPECT_EQ(hit, back);
  // With front hidden, the corner point it used to cover finds back's size box.
  EXPECT_EQ(FindWindow(P(295, 195), &hit), inGrow);
  EXPECT_EQ(FrontWindow(), back);
  Rect bounds;
  GetWindowBounds(back, kWindowStructureRgn, &bounds);
  // The structure region reaches 23 pixels above the content, while the content keeps its creation
  // bounds.
  EXPECT_EQ(bounds.top, 100 - 22 - 1);
  GetWindowBounds(back, kWindowContentRgn, &bounds);
  EXPECT_EQ(bounds.left, 100);
}

TEST_F(Windows, DraggingTheTitleBarMovesTheWindow) {
  WindowRef w = Make(kDocumentWindowClass, 0, R(100, 100, 200, 150));
  ShowWindow(w);
  wxdriver::DrainEvents();
  wxdriver::Drag(P(150, 90), P(180, 120), 3);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  ASSERT_EQ(e.what, mouseDown);
  WindowRef hit;
  ASSERT_EQ(FindWindow(e.where, &hit), inDrag);
  // DragWindow follows the pointer until release and leaves the mouse-up queued. The pointer moved
  // by 30 each way, so the content goes from (100, 100) to (130, 130).
  DragWindow(hit, e.where, nullptr);
  Rect bounds;
  GetWindowBounds(w, kWindowContentRgn, &bounds);
  EXPECT_EQ(bounds.left, 130);
  EXPECT_EQ(bounds.top, 130);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, mouseUp);
  // Local and global coordinates follow the window.
  SetPortWindowPort(w);
  Point p{0, 0};
  LocalToGlobal(&p);
  EXPECT_EQ(p.h, 130);
  EXPECT_EQ(p.v, 130);
}

// A frameless window shaped like an L when tall, a strip when short.
long LWindowDef(short, WindowRef window, short message, long param) {
  // Every hit inside the shape is content, the features message writes a fixed mask and returns 1,
  // and the region message builds the shape. Any other message returns 0.
  switch (message) {
    case kWindowMsgHitTest: return wInContent;
    case kWindowMsgGetFeatures: *reinterpret_cast<UInt32*>(param) = 0x40000012; return 1;
    case kWindowMsgGetRegion: {
      auto* rec = reinterpret_cast<GetWindowRegionRec*>(param);
      Rect b;
      GetWindowBounds(window, kWindowGlobalPortRgn, &b);
      RgnHandle a = NewRgn(), c = NewRgn();
      Rect top = R(0, 0, 60, 30), side = R(0, 30, 20, 120);
      RectRgn(a, &top);
      // Only a port taller than 100 pixels gets the side arm. The test's window is 120 tall.
      if (b.bottom - b.top > 100) {
        RectRgn(c, &side);
        UnionRgn(a, c, a);
      }
      // The shape is built at the origin from two rectangles, then moved to the window's global
      // port corner. Both scratch regions are freed after the copy.
      OffsetRgn(a, b.left, b.top);
      CopyRgn(a, rec->winRgn);
      DisposeRgn(a);
      DisposeRgn(c);
      return 0;
    }
    default: return 0;
  }
}

TEST_F(Windows, CustomWindowTakesItsShapeFromItsDefinition) {
  WindowDefSpec def;
  def.defType = kWindowDefProcPtr;
  def.u.defProc = NewWindowDefUPP(LWindowDef);
  Rect bounds = R(200, 200, 260, 320);
  WindowRef w = nullptr;
  // The window is added to mMade by hand so that TearDown disposes of it like the others.
  ASSERT_EQ(CreateCustomWindow(&def, kDocumentWindowClass, 9, &bounds, &w), 0);
  mMade.push_back(w);
  ShowWindow(w);
  WindowRef hit;
  // With the port at (200, 200), the top strip spans x 200 to 260 and y 200 to 230, and the arm
  // spans x 200 to 220 and y 230 to 320. So (250, 210) lies in the strip, (210, 300) in the arm,
  // and (250, 300) in neither.
  EXPECT_EQ(FindWindow(P(250, 210), &hit), inContent);
  EXPECT_EQ(FindWindow(P(210, 300), &hit), inContent);
  EXPECT_EQ(FindWindow(P(250, 300), &hit), inDesk) << "outside the L";
  RgnHandle shape = NewRgn();
  GetWindowRegion(w, kWindowStructureRgn, shape);
  EXPECT_FALSE(IsRegionRectangular(shape));
  ASSERT_EQ(CollapseWindow(w, true), 0);
  EXPECT_TRUE(IsWindowCollapsed(w));
  // Collapsed, only the top strip still hits, as the definition gives for a port 100 pixels tall
  // or less.
  EXPECT_EQ(FindWindow(P(210, 300), &hit), inDesk) << "collapsed to the title strip";
  EXPECT_EQ(FindWindow(P(250, 210), &hit), inContent);
  CollapseWindow(w, false);
  EXPECT_EQ(FindWindow(P(210, 300), &hit), inContent);
  // The custom window drags from anywhere its definition says.
  wxdriver::Drag(P(230, 210), P(240, 230), 2);
  EventRecord e;
  while (GetNextEvent(everyEvent, &e) && e.what != mouseDown) {
  }
  DragWindow(w, e.where, nullptr);
  GetWindowBounds(w, kWindowGlobalPortRgn, &bounds);
  // The pointer moved by (10, 20), so the port corner goes from (200, 200) to (210, 220).
  EXPECT_EQ(bounds.left, 210);
  EXPECT_EQ(bounds.top, 220);
  GetWindowRegion(w, kWindowStructureRgn, shape);
  // The arm moved with it and now spans x 210 to 230 and y 250 to 340, which holds (215, 335).
  EXPECT_TRUE(PtInRgn(P(215, 335), shape));
  DisposeRgn(shape);
}

TEST_F(Windows, ScreenGeometry) {
  Rect screen;
  GetDeviceBounds(GetMainDevice(), &screen);
  EXPECT_GT(screen.right - screen.left, 600);
  // The headless screen has no menu bar, so the gray region covers the whole main device.
  EXPECT_EQ(GetMBarHeight(), 0);
  Rect gray;
  GetRegionBounds(GetGrayRgn(), &gray);
  EXPECT_TRUE(EqualRect(&gray, &screen));
}

}  // namespace

namespace {

TEST_F(Windows, CloseBoxCountsOnlyWhenReleasedOverIt) {
  WindowRef w = Make(kDocumentWindowClass, kWindowCloseBoxAttribute, R(100, 100, 300, 200));
  ShowWindow(w);
  wxdriver::DrainEvents();
  struct Case {
    Point release;
    bool chosen;
  } cases[] = {{P(112, 90), true}, {P(200, 150), false}};
  for (const auto& c : cases) {
    wxdriver::Drag(P(110, 90), c.release, 1);
    EventRecord e;
    ASSERT_TRUE(GetNextEvent(everyEvent, &e));
    WindowRef hit;
    ASSERT_EQ(FindWindow(e.where, &hit), inGoAway);
    EXPECT_EQ(static_cast<bool>(TrackGoAway(hit, e.where)), c.chosen);
    wxdriver::DrainEvents();
  }
}

}  // namespace
