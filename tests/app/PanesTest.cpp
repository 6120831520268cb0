/*
 * Exercises single panes: tool-tip timing over the main window's buttons, and the drawing of
 * editable captions and pictures into a plain window. ToolTipTest starts the app with the clock's
 * auto-advance off, so time moves only by the ticks Wait adds, and compares the tag text shown
 * with items of string list 10001. DrawingTest builds its own app and a window 200 wide and 100
 * high, draws black on white into it, and inspects the port's pixels through PixelAt.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestEnv.h"
#include "app/CEditableCaption.h"
#include "app/CPicture.h"
#include "app/CToolTip.h"
#include "framework/HelpTags.h"
#include "framework/LWindow.h"
#include "framework/UTextTraits.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "quickdraw/QDOffscreen.h"
#include "quickdraw/QuickDraw.h"
#include "quickdraw/QuickDrawText.h"
#include "windows/TestDriver.h"

namespace wxapp {
namespace {

using namespace wxframework;

class ToolTipTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Start();
    Window()->Select();
    // With auto-advance at 0 the clock stands still unless Wait moves it, so tag delays are
    // counted exactly.
    ClockSetAutoAdvance(0);
  }
  // Some passes of the loop with the clock `ticks` further on.
  void Wait(UInt32 ticks) {
    wxdriver::AdvanceTicks(ticks);
    // Three event passes run after the clock moves, so the tag timing sees the new time.
    for (int i = 0; i < 3; ++i) mApp->ProcessNextEvent(0);
  }
  std::string Tag() {
    Str255 text;
    HMCurrentTagText(text);
    return PStrToString(text);
  }
  std::string Item(SInt16 index) {
    Str255 text;
    // Tag texts come from 'STR#' 10001 by index; the tests expect item 2 over COPY and item 8 over
    // CPYM.
    GetIndString(text, 10001, index);
    return PStrToString(text);
  }
  void Over(PaneIDT id) {
    wxdriver::MouseMove(Centre(Window()->FindPaneByID(id)));
    // Wait(0) runs the loop without moving the clock, so the move is handled before any delay is
    // counted.
    Wait(0);
  }
};

TEST_F(ToolTipTest, ShownAfterASecondHiddenAfterTenAndNotAgainUntilTheMouseLeaves) {
  Over('COPY');
  // At 30 ticks nothing shows and at 61 (30 + 31) the tag is up, about one second of 60 ticks; 601
  // ticks later it is gone.
  Wait(30);
  EXPECT_EQ("", Tag());
  Wait(31);
  EXPECT_EQ(Item(2), Tag());
  Wait(601);
  EXPECT_EQ("", Tag());
  Wait(700);
  EXPECT_EQ("", Tag()) << "not again while the mouse stays";
  // Moving to 'Cpyc' and back counts as leaving, so the tag shows again after its delay.
  Over('Cpyc');
  Over('COPY');
  Wait(61);
  EXPECT_EQ(Item(2), Tag());
  Over('Cpyc');
  Wait(1);
  EXPECT_EQ("", Tag()) << "leaving hides it";
}

TEST_F(ToolTipTest, AClickBeforeTheDelayShowsNothing) {
  Over('PRNT');
  Wait(30);
  // The click comes 30 ticks in, before the delay ends; its dialog is deleted, the window
  // reselected, and after 70 ticks in all no tag shows.
  wxdriver::Click(Centre(Window()->FindPaneByID('PRNT')));
  PumpEvents();
  // Made is copied first, since each delete takes its dialog out of the list.
  for (CStandInDialog* d : std::vector<CStandInDialog*>(CStandInDialog::Made())) delete d;
  Window()->Select();
  Wait(40);
  EXPECT_EQ("", Tag());
}

// A window gone behind a dialog (opened after a wait, with the mouse still resting on its
// button) keeps no tag over the dialog.
TEST_F(ToolTipTest, AWindowGoneBehindAnotherHidesItsTag) {
  Over('COPY');
  Wait(61);
  ASSERT_EQ(Item(2), Tag());
  // Deactivate puts the window in the state it has once a dialog is in front of it.
  Window()->Deactivate();
  Wait(1);
  EXPECT_EQ("", Tag());
  Wait(61);
  EXPECT_EQ("", Tag()) << "not shown again while the window is behind";
}

TEST_F(ToolTipTest, AMoveButtonWithoutAScannerButtonShowsNoTag) {
  // CPYM has a scanner button and shows item 8; OCRM has none and shows no tag.
  Over('CPYM');
  Wait(61);
  EXPECT_EQ(Item(8), Tag()) << "Copy has scanner button 1";
  Over('Cpyc');
  Over('OCRM');
  Wait(61);
  EXPECT_EQ("", Tag());
}

// Pixels of a port, as 0x00RRGGBB.
UInt32 PixelAt(CGrafPtr port, int x, int y) {
  PixMapHandle pm = GetPortPixMap(port);
  auto* row = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm)) + y * GetPixRowBytes(pm);
  // Each 32-bit pixel is four bytes; the first is skipped and bytes 1 to 3 are red, green and
  // blue, so x = 2 reads bytes 9, 10 and 11 of the row.
  return (UInt32(row[x * 4 + 1]) << 16) | (UInt32(row[x * 4 + 2]) << 8) | row[x * 4 + 3];
}

class DrawingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The app is built here instead of by Start, and the window is shown so its port can be drawn
    // into.
    mApp = new CAppearanceApp(StandInClasses());
    Rect bounds{100, 100, 200, 300};
    mWindow = new LWindow(bounds, reinterpret_cast<ConstStr255Param>("\x04" "Test"), kDocumentWindowClass, 0, mApp);
    mWindow->Show();
  }
  LWindow* mWindow = nullptr;
};

TEST_F(DrawingTest, RightJustifiedLinesEndAtTheFrameAndWrapInsideIt) {
  // The text has three trailing blanks; the Pascal length byte 7 counts them.
  auto* caption = new CEditableCaption(MakePaneInfo(mWindow, 'capt', 10, 10, 120, 40),
                                       reinterpret_cast<ConstStr255Param>("\x07" "Scan   "), 0, 0);
  caption->FinishCreate();
  mWindow->UpdatePort();
  mWindow->FocusDraw();
  RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  // Right: the last visible letter ends at the frame's right edge, the blanks not counted.
  Rect frame{10, 10, 50, 130};
  EraseRect(&frame);
  const char text[] = "Scan   ";
  // The frame runs from column 10 to 130 and the text is right-justified; the trailing blanks are
  // not counted, so the last ink must fall in columns 126 to 129.
  CEditableCaption::DrawWithJustificationMyOnly(text, 7, frame, teFlushRight, false);
  int rightmost = -1;
  for (int x = 10; x < 130; ++x)
    for (int y = 10; y < 50; ++y)
      if (PixelAt(mWindow->GetMacPort(), x, y) != 0xFFFFFF) rightmost = std::max(rightmost, x);
  EXPECT_GE(rightmost, 126);
  EXPECT_LE(rightmost, 129);
  // A long text wraps, and no line is drawn below the frame.
  EraseRect(&frame);
  // The narrow frame is 50 wide and 30 high; the text must wrap to a second line (ink below row
  // 25) and stay inside it, left of column 60 and above row 40.
  Rect narrow{10, 10, 40, 60};
  const char longText[] = "one two three four five six seven";
  CEditableCaption::DrawWithJustificationMyOnly(longText, sizeof longText - 1, narrow, teFlushLeft, false);
  int lowest = -1, widest = -1;
  for (int x = 10; x < 130; ++x)
    for (int y = 10; y < 50; ++y)
      if (PixelAt(mWindow->GetMacPort(), x, y) != 0xFFFFFF) {
        lowest = std::max(lowest, y);
        widest = std::max(widest, x);
      }
  EXPECT_GT(lowest, 25) << "more than one line";
  EXPECT_LT(lowest, 40);
  EXPECT_LT(widest, 60);
  // A frame narrower than any letter still ends.
  Rect sliver{10, 10, 50, 11};
  CEditableCaption::DrawWithJustificationMyOnly(longText, sizeof longText - 1, sliver, teCenter, true);
}

// A thumbnail's name too wide for its caption wraps before its number, as it would at a blank.
TEST_F(DrawingTest, ANameWrapsBeforeItsNumberNeverInsideIt) {
  mWindow->UpdatePort();
  mWindow->FocusDraw();
  RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&black);
  RGBBackColor(&white);
  // Sets the port's font from text traits 137 and returns those traits' justification, used for
  // each drawing below.
  const SInt16 justification = UTextTraits::SetPortTextTraits(137);  // the thumbnails' captions
  struct Case {
    const char* name;  // Mac Roman
    const char* wrapped;
    const char* cutAfter;  // what a character break would leave on the first line
  };
  // Each case gives a name, the same name with a blank before its number, and what a break inside
  // the number would leave on the first line.
  const Case cases[] = {
      {"Num\x8Erisation0001", "Num\x8Erisation 0001", "Num\x8Erisation00"},
      {"Fax_0012", "Fax_ 0012", "Fax_00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wide enough for the cut a character break would make, inside the number.
    const SInt16 width = static_cast<SInt16>(TextWidth(c.cutAfter, 0, static_cast<SInt16>(strlen(c.cutAfter))) + 1);
    ASSERT_LT(width, 180);
    const Rect name{10, 10, 50, static_cast<SInt16>(10 + width)};
    // The copy is drawn 45 rows lower in the same columns, so each pixel of the name's box is
    // compared with the one at y + 45.
    const Rect atBlank{55, 10, 95, static_cast<SInt16>(10 + width)};
    Rect all{0, 0, 100, 200};
    EraseRect(&all);
    CEditableCaption::DrawWithJustificationMyOnly(c.name, long(strlen(c.name)), name, justification, false);
    CEditableCaption::DrawWithJustificationMyOnly(c.wrapped, long(strlen(c.wrapped)), atBlank, justification, false);
    int differing = 0, ink = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < width; ++x) {
        const UInt32 drawn = PixelAt(mWindow->GetMacPort(), 10 + x, 10 + y);
        differing += drawn != PixelAt(mWindow->GetMacPort(), 10 + x, 55 + y);
        ink += drawn != 0xFFFFFF;
      }
    // Some ink must be drawn, or two blank boxes would compare equal without proving anything.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(DrawingTest, PictureMagentaShowsTheBackground) {
  // A picture of a magenta square with a black bar, recorded here.
  Rect bounds{0, 0, 20, 20};
  GWorldPtr world = nullptr;
  ASSERT_EQ(noErr, NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0));
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  SetGWorld(world, nullptr);
  OpenCPicParams params{bounds, IntToFixed(72), IntToFixed(72), -2, 0, 0};
  PicHandle picture = OpenCPicture(&params);
  // The whole square is painted in the colour CPicture lets the background through; the black bar,
  // right 5, covers the left five columns over the full height.
  RGBColor magenta = BackGroundTransColor, black{0, 0, 0};
  RGBForeColor(&magenta);
  PaintRect(&bounds);
  RGBForeColor(&black);
  Rect bar{0, 0, 20, 5};
  PaintRect(&bar);
  ClosePicture();
  SetGWorld(savedPort, savedDevice);
  DisposeGWorld(world);
  Handle stored = reinterpret_cast<Handle>(picture);
  const std::string file = (mRoot.path() / "pictures.rsrc").string();
  ASSERT_EQ(noErr, CreateResFilePath(file));
  const SInt16 pictures = OpenResFilePath(file, fsRdWrPerm);
  ASSERT_NE(-1, pictures);
  // The picture is added as 'PICT' 4242 to a new resource file, where CPicture then loads it by
  // ID.
  AddResource(stored, 'PICT', 4242, reinterpret_cast<ConstStr255Param>(""));
  ASSERT_EQ(noErr, ResError());

  mWindow->FocusDraw();
  RGBColor green{0, 0xFFFF, 0};
  RGBForeColor(&green);
  Rect all{0, 0, 100, 200};
  PaintRect(&all);
  auto* pane = new CPicture(MakePaneInfo(mWindow, 'PicP', 30, 30, 20, 20), 4242);
  pane->FinishCreate();
  pane->Draw(nullptr);
  // Column 32 lies in the bar (pane left 30 plus 0 to 4) and column 45 in the magenta part, where
  // the green painted below shows through.
  EXPECT_EQ(0x000000u, PixelAt(mWindow->GetMacPort(), 32, 40));
  EXPECT_EQ(0x00FF00u, PixelAt(mWindow->GetMacPort(), 45, 40)) << "magenta lets the background show";
  RemoveResource(stored);
  DisposeHandle(stored);
  CloseResFile(pictures);

  // ID 4243 was never added, so the pane has nothing to draw and the green stays.
  auto* missing = new CPicture(MakePaneInfo(mWindow, 'PicM', 60, 30, 20, 20), 4243);
  missing->FinishCreate();
  missing->Draw(nullptr);
  EXPECT_EQ(0x00FF00u, PixelAt(mWindow->GetMacPort(), 65, 40)) << "a missing picture draws nothing";
}

}  // namespace
}  // namespace wxapp
