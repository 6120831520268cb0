// Windows on a real X screen (a private Xvfb): what the screen shows is the port's pixels,
// and SDL's input becomes Event Manager events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/Display.h"
#include "quickdraw/QuickDraw.h"
#include "quickdraw/QuickDrawText.h"
#include "support/Geometry.h"
#include "support/TestEnv.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"
#include "windows/Events.h"
#include "windows/MacWindows.h"
#include "windows/TestDriver.h"

namespace {

using wxtest::R;

// Each test needs Xvfb and is skipped without it. SetUp switches the display to the real screen
// and flushes queued events, so earlier events do not reach this test's drained lists. TearDown
// disposes every window in mMade and returns to headless, so each test must push the windows it
// makes.
class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    WX_REQUIRE_XVFB();
    ASSERT_TRUE(DpyUseScreen()) << SDL_GetError();
    FlushEvents(everyEvent, 0);
  }
  void TearDown() override {
    for (WindowRef w : mMade) DisposeWindow(w);
    DpyUseHeadless();
  }

  // The X screen's pixels (0x00RRGGBB), kept as a PNG through ImageMagick.
  std::vector<uint32_t> Screenshot(int* width, int* height, const std::string& keepAs) {
    wxtest::ScratchDir dir;
    std::string png = (dir / "screen.png").string();
    // Writes the whole X screen as a PNG; a copy is kept in the quickdraw output folder only when
    // `keepAs` is given.
    EXPECT_TRUE(wxtest::XKeepScreen(wxtest::Xvfb::Get().name(), png));
    if (!keepAs.empty()) wxtest::Run("cp '" + png + "' '" + (wxtest::OutputDir("quickdraw") / keepAs).string() + "'");
    std::string size, raw;
    wxtest::Run("identify -format '%w %h' '" + png + "'", &size);
    // identify prints "width height", for example "800 600".
    std::sscanf(size.c_str(), "%d %d", width, height);
    // Raw output is 3 bytes per pixel, packed as 0x00RRGGBB; for example 22 66 CC becomes
    // 0x002266CC. The loop condition drops any trailing partial pixel.
    wxtest::Run("convert '" + png + "' -depth 8 rgb:-", &raw);
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 2 < raw.size(); i += 3)
      out.push_back((uint32_t(uint8_t(raw[i])) << 16) | (uint32_t(uint8_t(raw[i + 1])) << 8) | uint8_t(raw[i + 2]));
    return out;
  }

  void Pump() {
    // Twenty rounds of SDL pumping and display polling give the window system's events time to be
    // handled before the final round trip.
    for (int i = 0; i < 20; ++i) {
      SDL_PumpEvents();
      DpyCurrent().Poll();
    }
    XSync();
  }
  // Runs xdpyinfo against the same display and discards its output.
  void XSync() { wxtest::Run("xdpyinfo -display " + wxtest::Xvfb::Get().name() + " >/dev/null 2>&1"); }

  std::vector<WindowRef> mMade;
};

// Paints the whole port sky blue, then a yellow oval and the text in black, so the comparisons
// have several colours to match. R takes left, top, right and bottom, as the screen offset used in
// the first test shows.
void DrawScene(WindowRef w) {
  SetPortWindowPort(w);
  Rect all;
  GetWindowPortBounds(w, &all);
  RGBColor sky{0x2222, 0x6666, 0xCCCC};
  RGBForeColor(&sky);
  PaintRect(&all);
  RGBColor sun{0xFFFF, 0xCCCC, 0x0000};
  RGBForeColor(&sun);
  Rect o = R(20, 10, 60, 50);
  PaintOval(&o);
  ForeColor(blackColor);
  MoveTo(10, 70);
  // The length byte 7 matches the seven letters that follow.
  DrawString(reinterpret_cast<ConstStr255Param>("\x07" "Wendrix"));
}

TEST_F(Screen, AWindowShowsItsPortPixels) {
  WX_REQUIRE_TOOL("convert");
  WindowRef w = nullptr;
  Rect bounds = R(50, 40, 170, 120);
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &w), 0);
  mMade.push_back(w);
  ShowWindow(w);
  DrawScene(w);
  QDFlushPortBuffer(GetWindowPort(w), nullptr);
  Pump();
  QDFlushPortBuffer(GetWindowPort(w), nullptr);
  XSync();
  int sw = 0, sh = 0;
  std::vector<uint32_t> screen = Screenshot(&sw, &sh, "screen-window.png");
  // Xvfb's screen must be 800 by 600, since the indexing below uses its width.
  ASSERT_EQ(sw, 800);
  ASSERT_EQ(sh, 600);
  int pw = 0, ph = 0;
  std::vector<UInt32> port = wxdriver::WindowPixels(w, &pw, &ph);
  int mismatches = 0;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      if (screen[size_t(40 + y) * sw + 50 + x] != port[size_t(y) * pw + x]) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

// A frameless window shaped like an L: the screen shows it only inside the shape.
long LShapeDef(short, WindowRef window, short message, long param) {
  // Every point hits the content. Only the region message builds a shape; all other messages
  // answer 0.
  if (message == kWindowMsgHitTest) return wInContent;
  if (message != kWindowMsgGetRegion) return 0;
  auto* rec = reinterpret_cast<GetWindowRegionRec*>(param);
  Rect b;
  GetWindowBounds(window, kWindowGlobalPortRgn, &b);
  RgnHandle a = NewRgn(), c = NewRgn();
  // A 120 by 30 bar with a 40 by 50 column under its left end form the L in local coordinates. It
  // is then offset by the window's global bounds.
  Rect top = R(0, 0, 120, 30), side = R(0, 30, 40, 80);
  RectRgn(a, &top);
  RectRgn(c, &side);
  UnionRgn(a, c, a);
  OffsetRgn(a, b.left, b.top);
  // The result is copied into the caller's region, and both temporaries are disposed.
  CopyRgn(a, rec->winRgn);
  DisposeRgn(a);
  DisposeRgn(c);
  return 0;
}

// The L-shaped window, drawn and shown with its top left at (left, top).
WindowRef ShowLShapedWindow(SInt16 left, SInt16 top) {
  WindowDefSpec def;
  def.defType = kWindowDefProcPtr;
  def.u.defProc = LShapeDef;
  Rect bounds = R(left, top, left + 120, top + 80);
  WindowRef w = nullptr;
  // A nonzero result means the window was not made, and null is returned.
  if (CreateCustomWindow(&def, kDocumentWindowClass, 9, &bounds, &w) != 0) return nullptr;
  ShowWindow(w);
  DrawScene(w);
  QDFlushPortBuffer(GetWindowPort(w), nullptr);
  return w;
}

// Pixels of the screen (`sw` wide) inside the L at (left, top) unlike the window's port, and
// outside it unlike the desktop.
void CountLShapeMismatches(WindowRef w, const std::vector<uint32_t>& screen, int sw, int left, int top, int* inside,
                           int* outside) {
  int pw = 0, ph = 0;
  std::vector<UInt32> port = wxdriver::WindowPixels(w, &pw, &ph);
  // The desktop colour is taken from screen pixel (0, 0), so that corner must not be covered by
  // any window.
  const uint32_t desktop = screen[0];
  *inside = *outside = 0;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      // The same L as LShapeDef: rows above 30, or columns left of 40.
      const bool inShape = y < 30 || x < 40;
      const uint32_t shown = screen[size_t(top + y) * sw + left + x];
      if (inShape && shown != port[size_t(y) * pw + x]) ++*inside;
      if (!inShape && shown != desktop) ++*outside;
    }
}

TEST_F(Screen, FramelessWindowIsShapedByItsRegion) {
  WX_REQUIRE_TOOL("convert");
  WindowRef w = ShowLShapedWindow(300, 200);
  ASSERT_NE(w, nullptr);
  mMade.push_back(w);
  Pump();
  QDFlushPortBuffer(GetWindowPort(w), nullptr);
  XSync();
  int sw = 0, sh = 0;
  std::vector<uint32_t> screen = Screenshot(&sw, &sh, "screen-shaped.png");
  ASSERT_EQ(sw, 800);
  int inside = 0, outside = 0;
  CountLShapeMismatches(w, screen, sw, 300, 200, &inside, &outside);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(outside, 0);
}

// The same window moved on the screen by another program (as a window manager moves it), then
// covered for a moment: where it now stands it shows its pixels again inside the whole shape.
TEST_F(Screen, AShapedWindowMovedByTheScreenIsDrawnWholeWhereItStands) {
  WX_REQUIRE_TOOL("convert");
  WX_REQUIRE_TOOL("xdotool");
  WindowRef w = ShowLShapedWindow(300, 200);
  ASSERT_NE(w, nullptr);
  mMade.push_back(w);
  Pump();
  const std::string display = wxtest::Xvfb::Get().name();
  unsigned long id = 0;
  for (const wxtest::XTopWindow& shown : wxtest::XMappedWindows(display))
    if (shown.left == 300 && shown.top == 200) id = shown.id;
  ASSERT_NE(id, 0u);
  ASSERT_EQ(0, wxtest::Run("DISPLAY=" + display + " xdotool windowmove " + std::to_string(id) + " 340 260"));
  Rect now = {0, 0, 0, 0};
  // Polls up to 100 pumps until the content bounds report the new top of 260.
  for (int i = 0; i < 100 && now.top != 260; ++i) {
    Pump();
    GetWindowBounds(w, kWindowContentRgn, &now);
  }
  ASSERT_EQ(now.top, 260) << "the window follows the screen";
  ASSERT_TRUE(wxtest::XCoverBriefly(display, 340, 260, 120, 80));
  Pump();
  XSync();
  int sw = 0, sh = 0;
  std::vector<uint32_t> screen = Screenshot(&sw, &sh, "screen-shaped-moved.png");
  ASSERT_EQ(sw, 800);
  int inside = 0, outside = 0;
  CountLShapeMismatches(w, screen, sw, 340, 260, &inside, &outside);
  // Only the inside is checked after the move.
  EXPECT_EQ(inside, 0);
}

TEST_F(Screen, ScreenInputBecomesEvents) {
  WindowRef w = nullptr;
  Rect bounds = R(100, 100, 200, 160);
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &w), 0);
  mMade.push_back(w);
  ShowWindow(w);
  Pump();
  FlushEvents(everyEvent, 0);
  wxdriver::DrainEvents();
  Uint32 id = 0;
  for (Uint32 candidate = 1; candidate < 64 && !id; ++candidate)
    if (SDL_Window* s = SDL_GetWindowFromID(candidate); s && SDL_GetWindowFlags(s) & SDL_WINDOW_SHOWN) id = candidate;
  ASSERT_NE(id, 0u);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  // The screen's window holds a 1-pixel edge around the content.
  e.button.x = 11;
  e.button.y = 21;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // The text "ok" must become two key events, 'o' and 'k'.
  std::snprintf(t.text.text, sizeof t.text.text, "ok");
  SDL_PushEvent(&t);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_LEFT;
  SDL_PushEvent(&k);
  SDL_Event drop{};
  drop.type = SDL_DROPBEGIN;
  SDL_PushEvent(&drop);
  drop.type = SDL_DROPFILE;
  // A heap copy, because an SDL drop event carries an allocated file string for its receiver to
  // free.
  drop.drop.file = SDL_strdup("/tmp/scan.jpg");
  SDL_PushEvent(&drop);
  drop.type = SDL_DROPCOMPLETE;
  drop.drop.file = nullptr;
  SDL_PushEvent(&drop);
  // Static, so the lambda can reach it without a capture.
  static std::vector<std::string> dropped;
  dropped.clear();
  SetFileDropHandler([](Point, const std::vector<std::string>& paths) { dropped = paths; });
  std::vector<EventRecord> events = wxdriver::DrainEvents();
  // The handler is cleared before any assertion could end the test early.
  SetFileDropHandler(nullptr);
  std::vector<EventRecord> kept;
  // Activate events depend on window focus, so they are left out of the count; the drop events go
  // to the handler and never reach the list.
  for (const EventRecord& ev : events)
    if (ev.what != activateEvt) kept.push_back(ev);
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept[0].what, mouseDown);
  EXPECT_EQ(kept[0].where.h, 110);
  EXPECT_EQ(kept[0].where.v, 120);
  EXPECT_EQ(kept[1].what, mouseUp);
  EXPECT_EQ(kept[2].message & charCodeMask, 'o');
  EXPECT_EQ(kept[3].message & charCodeMask, 'k');
  EXPECT_EQ(kept[4].message & charCodeMask, kLeftArrowCharCode);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0], "/tmp/scan.jpg");
}

}  // namespace
