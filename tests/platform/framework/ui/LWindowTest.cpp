/*
 * Builds windows from layouts with LWindow::CreateWindow and checks the result: the pane tree and
 * its coordinates, bound panes that stretch on resize, cleanup after a failed build, clicks and
 * double clicks under a fake clock, disabled windows and dialogs, and a view's place saved to and
 * restored from a handle stream.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkFixture.h"
#include "framework/FrameworkDriver.h"
#include "framework/LException.h"
#include "framework/LHandleStream.h"
#include "framework/LPushButton.h"
#include "framework/LWindow.h"
#include "framework/UReanimator.h"
#include "toolbox/Clock.h"
#include "windows/TestDriver.h"

using namespace wxframework;

namespace {

class LWindowTest : public FrameworkFixture {};

}  // namespace

TEST_F(LWindowTest, CreateWindowBuildsEveryPaneFromTheLayout) {
  LWindow* window = LWindow::CreateWindow(310, mApp);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());  // the layout says visible
  // A created window joins the application as a subcommander, and after DoClose the application
  // has none left.
  EXPECT_EQ(window->GetSuperCommander(), mApp);
  LView* view = FindPaneAs<LView>(window, 'VIEW');
  auto* button = FindPaneAs<LPushButton>(window, 'BTN1');
  EXPECT_EQ(button->GetSuperView(), view);
  Rect frame;
  button->CalcPortFrameRect(frame);
  EXPECT_EQ(frame.left, 20);  // 10 inside the view, which is 10 inside the window
  EXPECT_EQ(frame.top, 20);
  EXPECT_EQ(std::string(PaneText(window, 'BTN1')), "Press");
  EXPECT_EQ(LWindow::FetchWindowObject(window->GetMacWindow()), window);
  EXPECT_THROW(FindPaneAs<LWindow>(window, 'BTN1'), LException);  // wrong class: 'nilP'
  window->DoClose();
  EXPECT_TRUE(mApp->GetSubCommanders().empty());
}

TEST_F(LWindowTest, BoundPanesStretchWithTheWindow) {
  LWindow* window = LWindow::CreateWindow(310, mApp);
  LView* view = FindPaneAs<LView>(window, 'VIEW');
  SDimension16 before, after;
  view->GetFrameSize(before);
  // The view is bound to the window's sides, so resizing the window by 30 by 15 grows the view by
  // exactly that much.
  window->ResizeWindowBy(30, 15);
  view->GetFrameSize(after);
  EXPECT_EQ(after.width, before.width + 30);
  EXPECT_EQ(after.height, before.height + 15);
  Rect bounds;
  window->GetGlobalBounds(bounds);
  window->MoveWindowBy(5, 7);
  Rect moved;
  window->GetGlobalBounds(moved);
  EXPECT_EQ(moved.left, bounds.left + 5);
  EXPECT_EQ(moved.top, bounds.top + 7);
  delete window;
}

TEST_F(LWindowTest, AnUnknownClassNamesItsIDAndLeavesNothingBehind) {
  WindowRef before = GetWindowList();
  try {
    // Layout 320 names a class that nothing builds, and the exception's text must carry that class
    // ID in quotes.
    LWindow::CreateWindow(320, mApp);
    FAIL();
  } catch (const LException& ex) {
    EXPECT_NE(std::string(ex.what()).find("'Zzzz'"), std::string::npos) << ex.what();
  }
  // The failed build must unwind the half-made window, leaving the window list and the
  // subcommanders as they were.
  EXPECT_EQ(GetWindowList(), before);
  EXPECT_TRUE(mApp->GetSubCommanders().empty());
  EXPECT_THROW(LWindow::CreateWindow(9999, mApp), LException);  // no such layout
}

// Two clicks a few ticks apart count as a double click whatever the machine's load: the
// clock is a fake that moves one tick per reading.
TEST_F(LWindowTest, ClicksReachThePaneAndCountDoubleClicks) {
  // With auto-advance, each reading moves the fake clock one tick, so the two clicks fall only a
  // few ticks apart.
  ClockSetFake(0, 1000);
  ClockSetAutoAdvance(1);
  // Puts the real clock back even when a failed assertion ends the test early.
  struct RealClockAfter {
    ~RealClockAfter() { ClockUseReal(); }
  } realClockAfter;
  LWindow* window = LWindow::CreateWindow(310, mApp);
  window->Select();
  MessageLog log;
  FindPaneAs<LPushButton>(window, 'BTN1')->AddListener(&log);
  ClickPane(window, 'BTN1');
  PumpEvents();
  EXPECT_EQ(log.messages, (std::vector<MessageT>{'BTN1'}));
  // sClickCount counts successive clicks on the same pane: 1 after the first click, 2 after the
  // second.
  EXPECT_EQ(LPane::sClickCount, 1);
  ClickPane(window, 'BTN1');
  PumpEvents();
  EXPECT_EQ(LPane::sClickCount, 2);
  EXPECT_EQ(LPane::sLastPaneClicked, FindPane(window, 'BTN1'));
  delete window;
  // Deleting the window clears sLastPaneClicked, so it is not left pointing at a deleted pane.
  EXPECT_EQ(LPane::sLastPaneClicked, nullptr);
}

TEST_F(LWindowTest, ADisabledWindowIgnoresClicks) {
  LWindow* window = LWindow::CreateWindow(310, mApp);
  window->Select();
  MessageLog log;
  FindPaneAs<LPushButton>(window, 'BTN1')->AddListener(&log);
  // A disabled window drops the click, so the button's listener hears nothing.
  window->Disable();
  ClickPane(window, 'BTN1');
  PumpEvents();
  EXPECT_TRUE(log.messages.empty());
  delete window;
}

// A disabled dialog (a scan runs) keeps its Cancel button, the way out of what it waits on,
// enabled; the dialog itself still acts on no press and no Escape: whatever waits takes them.
TEST_F(LWindowTest, ADisabledDialogKeepsItsCancelEnabledAndActsOnNothing) {
  LWindow* dialog = LWindow::CreateWindow(300, mApp);
  dialog->Show();
  dialog->Select();
  MessageLog log;
  for (PaneIDT id : {900, 901}) FindPaneAs<LPushButton>(dialog, id)->AddListener(&log);
  dialog->Disable();
  // Disable leaves Cancel (901) enabled but disables OK (900) and the check box.
  EXPECT_TRUE(FindPane(dialog, 901)->IsEnabled());
  EXPECT_FALSE(FindPane(dialog, 900)->IsEnabled());
  EXPECT_FALSE(FindPane(dialog, 'CBXS')->IsEnabled());
  ClickPane(dialog, 901);
  wxdriver::Key(kEscapeCharCode);
  PumpEvents();
  EXPECT_TRUE(log.messages.empty());
  FindPane(dialog, 901)->Disable();
  EXPECT_FALSE(FindPane(dialog, 901)->IsEnabled()) << "disabled itself, it stays so";
  delete dialog;
}

TEST_F(LWindowTest, RestorePlacePutsBackGeometryAndVisibility) {
  LWindow* window = LWindow::CreateWindow(310, mApp);
  LView* view = FindPaneAs<LView>(window, 'VIEW');
  LPane* button = FindPane(window, 'BTN1');
  LHandleStream place;
  // The marker is rewound to 0 before RestorePlace, so it reads back what SavePlace wrote.
  view->SavePlace(&place);
  view->MoveBy(40, 3, false);
  button->ResizeFrameTo(5, 5, false);
  button->Hide();
  place.SetMarker(0);
  view->RestorePlace(&place);
  Rect frame;
  button->CalcPortFrameRect(frame);
  EXPECT_EQ(frame.left, 20);
  // 80 is the width from before the 5 by 5 resize, restored along with the hidden button's
  // visibility.
  EXPECT_EQ(frame.right - frame.left, 80);
  EXPECT_TRUE(button->IsVisible());
  delete window;
}
