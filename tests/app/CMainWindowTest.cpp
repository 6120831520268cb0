/*
 * Drives the main window with the test driver's synthetic clicks, keys and drags, then checks the
 * program state and the preference record it stores. MainWindowTest starts the app, selects its
 * window, and offers helpers that rename a caption through its in-place field and read the stored
 * scan names and window position back through WithPrefs; a test must call StartSelected before it
 * touches Window(). HelpTest adds a shell script, named in WX_OPENER, that appends each argument
 * it gets to opened.txt, so a click on the help button can be checked by polling that file. It
 * also points the install prefix at a scratch tree, which WriteHelp fills with help pages.
 */
#include "app/CMainWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AppTestEnv.h"
#include "app/CEditableCaption.h"
#include "appservices/AppleHelp.h"
#include "toolbox/FolderLocations.h"
#include "output/hub/WXDialogFlags.h"
#include "windows/MacWindows.h"
#include "windows/TestDriver.h"

namespace wxapp {
namespace {

using namespace wxframework;

class MainWindowTest : public AppTest {
 protected:
  // Select brings the window to the front, so the synthetic clicks and keys that follow reach it.
  void StartSelected() {
    Start();
    Window()->Select();
  }
  // Types a new name into a caption through its in-place field.
  void Rename(PaneIDT caption, const std::string& name) {
    // The pump after the click lets the click be handled, so the field is open before the keys are
    // sent to it.
    wxdriver::Click(Centre(Window()->FindPaneByID(caption)));
    PumpEvents();
    // Command-A selects the current text, so the typed name replaces it instead of being added to
    // it.
    wxdriver::Key('a', 0, cmdKey);
    wxdriver::Type(name);
    PumpEvents();
  }
  // Reads the button name from the stored preference bytes, so it shows what was written rather
  // than what the window shows.
  std::string StoredName(const PrefSub<PREF_SCANX>& record) {
    Str255 name;
    WithPrefs([&](RecordBytes all) { PREF_SCANX::kButtonName.get(record.in(all), name); });
    return PStrToString(name);
  }
  // Returns the stored position as (top, left), the order the tests' expected pairs use.
  std::pair<SInt16, SInt16> StoredPosition() {
    std::pair<SInt16, SInt16> p;
    WithPrefs([&](RecordBytes all) { p = {PREF_ALL::kWindowTop.get(all), PREF_ALL::kWindowLeft.get(all)}; });
    return p;
  }
};

TEST_F(MainWindowTest, QuittingThroughTheCloseBoxStoresPositionAndNames) {
  StartSelected();
  // MoveWindow takes the left edge and then the top, so moving to 40, 100 is expected back as the
  // pair (top 100, left 40).
  MoveWindow(Window()->GetMacWindow(), 40, 100, false);
  Rename('Sc1c', "Photos");
  Rename('Sc2c', "Fax");
  // 'Wcls' is the window's close box; the test expects the click to quit the program and to store
  // the position and both names typed above.
  wxdriver::Click(Centre(Window()->FindPaneByID('Wcls')));
  PumpEvents();
  EXPECT_EQ(programState_Quitting, mApp->GetState());
  EXPECT_EQ(std::make_pair(SInt16(100), SInt16(40)), StoredPosition());
  EXPECT_EQ("Photos", StoredName(PREF_ALL::kScan1));
  EXPECT_EQ("Fax", StoredName(PREF_ALL::kScan2));
}

TEST_F(MainWindowTest, ACaptionEditIsStoredBeforeTheNextMessage) {
  StartSelected();
  Rename('Sc2c', "Fax");
  // Right after typing, the name is not yet in the stored record; the message sent by the SAVE
  // click is what writes it.
  EXPECT_NE("Fax", StoredName(PREF_ALL::kScan2)) << "not before a message";
  wxdriver::Click(Centre(Window()->FindPaneByID('SAVE')));
  PumpEvents();
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  EXPECT_EQ("Fax", StoredName(PREF_ALL::kScan2));
  delete CStandInDialog::Made().front();
}

TEST_F(MainWindowTest, QuittingWithADialogOpenLosesNothing) {
  StartSelected();
  // Sending 'SCN1' straight to the window opens a function dialog without any click.
  Window()->ListenToMessage('SCN1', nullptr);
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  MoveWindow(Window()->GetMacWindow(), 60, 120, false);
  // A Pascal string: the leading byte is the length, 4 for the four letters of "Docs".
  Window()->SetScan1ButtonName(reinterpret_cast<ConstStr255Param>("\x04" "Docs"));
  mApp->ProcessCommand(cmd_Quit);
  EXPECT_EQ(programState_Quitting, mApp->GetState());
  // The dialog goes last, writing its older copy of the record.
  delete CStandInDialog::Made().front();
  // The values expected are the ones set after the dialog opened, so the dialog's older copy must
  // not have overwritten them.
  EXPECT_EQ(std::make_pair(SInt16(120), SInt16(60)), StoredPosition());
  EXPECT_EQ("Docs", StoredName(PREF_ALL::kScan1));
}

// Ctrl+Q is the Quit command in every state, as the close box is: also while a name is being
// edited (the name is kept), and while stitch assist is open, where its menu item is disabled.
TEST_F(MainWindowTest, CtrlQQuitsAlsoWhereTheQuitItemIsDisabled) {
  // Runs once with stitch assist flagged open and once with it closed; each pass starts its own
  // app and deletes it at the end.
  for (UInt8 stitching : {1, 0}) {
    SCOPED_TRACE(int(stitching));
    StartSelected();
    // Builds the menu bar, so the key goes through the same menus whose Quit item is disabled
    // while stitch assist is open.
    mApp->MakeMenuBar();
    Rename('Sc1c', "Photos");
    CWXUtility::sIsStitchDialogOpened = stitching;
    wxdriver::Key('q', 0, cmdKey);
    PumpEvents();
    // The static flag is cleared right after the key, so it does not carry into the next pass or
    // test even when an expectation below fails.
    CWXUtility::sIsStitchDialogOpened = 0;
    EXPECT_EQ(programState_Quitting, mApp->GetState());
    EXPECT_EQ("Photos", StoredName(PREF_ALL::kScan1));
    // mApp is set to null after the delete, so nothing later holds the freed app.
    delete mApp;
    mApp = nullptr;
  }
}

TEST_F(MainWindowTest, TheCloseCommandQuits) {
  StartSelected();
  // cmd_Close sent to the main window is expected to quit the whole program, not only to close the
  // window.
  Window()->ProcessCommand(cmd_Close);
  EXPECT_EQ(programState_Quitting, mApp->GetState());
}

TEST_F(MainWindowTest, CaptionsTakeEightPrintingCharactersAndOnlyTheScanNamesEdit) {
  StartSelected();
  // Only the first eight printing characters are kept: "Holidays 2026" becomes "Holidays", and the
  // trailing Return adds nothing to the text.
  Rename('Sc1c', "Holidays 2026\r");
  // A click on the title, outside the field, ends the editing before the kept text is read.
  wxdriver::Click(Centre(Window()->FindPaneByID('Wttl')));
  PumpEvents();
  auto* scan1 = dynamic_cast<CEditableCaption*>(Window()->FindPaneByID('Sc1c'));
  ASSERT_NE(nullptr, scan1);
  Str255 text;
  scan1->GetCurrentText(text);
  EXPECT_EQ("Holidays", PStrToString(text));
  EXPECT_EQ(nullptr, scan1->GetEditField()) << "a click elsewhere ends the editing";
  // 'Cpyc' is a caption of the same class, but clicking it opens no field; only the scan captions
  // edit.
  auto* copy = dynamic_cast<CEditableCaption*>(Window()->FindPaneByID('Cpyc'));
  wxdriver::Click(Centre(copy));
  PumpEvents();
  EXPECT_EQ(nullptr, copy->GetEditField());
}

// The window's pixels under a pane, row by row.
std::vector<UInt32> PanePixels(LWindow* window, PaneIDT id) {
  // The whole-window buffer is row-major with `width` pixels per row, so pixel (x, y) is at y *
  // width + x; in a window 120 wide, (5, 2) is index 245.
  int width = 0, height = 0;
  const std::vector<UInt32> all = wxdriver::WindowPixels(window->GetMacWindow(), &width, &height);
  Rect frame;
  window->FindPaneByID(id)->CalcPortFrameRect(frame);
  std::vector<UInt32> pixels;
  for (int y = frame.top; y < frame.bottom; ++y)
    for (int x = frame.left; x < frame.right; ++x) pixels.push_back(all[size_t(y * width + x)]);
  return pixels;
}

// Scan-1 renamed to "Fax" looks, while it is edited, as a Scan-1 already called "Fax" does
// when renamed again: nothing of the old name shows under the field. Return ends the
// editing, and the two look alike again.
TEST_F(MainWindowTest, ARenamedButtonShowsOnlyItsNewNameAndReturnEndsTheEditing) {
  // Pass one stores Scan-1 as "Scan-1" and renames it to Fax; pass two stores "Fax" and renames it
  // to Fax again. Each pass takes the pane's pixels while editing and after Return, and both
  // snapshots must match across the passes.
  std::vector<std::vector<UInt32>> editing, named;
  for (const char* stored : {"Scan-1", "Fax"}) {
    SCOPED_TRACE(stored);
    // The name is written into the record before Start, so the window reads it when it is built.
    WithPrefs([&](RecordBytes all) {
      Str255 name;
      PStrFromString(stored, name);
      PREF_SCANX::kButtonName.set(PREF_ALL::kScan1.in(all), name);
    });
    StartSelected();
    Rename('Sc1c', "Fax");
    // UpdatePort draws the pending updates, so the pixels read show the open field.
    Window()->UpdatePort();
    editing.push_back(PanePixels(Window(), 'Sc1c'));
    // Return is sent with both its character code and its virtual key code.
    wxdriver::Key(kReturnCharCode, kVKReturn);
    PumpEvents();
    auto* edited = dynamic_cast<CEditableCaption*>(Window()->FindPaneByID('Sc1c'));
    ASSERT_NE(nullptr, edited);
    EXPECT_EQ(nullptr, edited->GetEditField()) << "Return ends the editing";
    Str255 text;
    edited->GetCurrentText(text);
    EXPECT_EQ("Fax", PStrToString(text));
    Window()->UpdatePort();
    named.push_back(PanePixels(Window(), 'Sc1c'));
    // Each pass needs a fresh start to read its newly stored name, so the app is deleted here.
    delete mApp;
    mApp = nullptr;
  }
  EXPECT_EQ(editing[0], editing[1]) << "the old name shows while the new one is typed";
  EXPECT_EQ(named[0], named[1]);
}

TEST_F(MainWindowTest, DoubleClickOnTheTitleCollapsesAndExpands) {
  StartSelected();
  const Point title = Centre(Window()->FindPaneByID('Wttl'));
  const Point onCaption = Centre(Window()->FindPaneByID('Wcap'));
  wxdriver::Click(title);
  PumpEvents();
  EXPECT_FALSE(IsWindowCollapsed(Window()->GetMacWindow())) << "a single click does not collapse";
  // Moving the clock 100 ticks on keeps the next click from pairing with the click before it as a
  // double click.
  wxdriver::AdvanceTicks(100);
  wxdriver::Click(onCaption);
  wxdriver::Click(onCaption);
  PumpEvents();
  EXPECT_TRUE(IsWindowCollapsed(Window()->GetMacWindow()));
  wxdriver::AdvanceTicks(100);
  wxdriver::Click(onCaption);
  wxdriver::Click(onCaption);
  PumpEvents();
  EXPECT_FALSE(IsWindowCollapsed(Window()->GetMacWindow()));
}

TEST_F(MainWindowTest, DisableWindowCoversTheButtons) {
  StartSelected();
  // While the window is disabled a click on COPY opens no dialog; after EnableWindow the same
  // click opens one.
  Window()->DisableWindow();
  wxdriver::Click(Centre(Window()->FindPaneByID('COPY')));
  PumpEvents();
  EXPECT_TRUE(CStandInDialog::Made().empty());
  Window()->EnableWindow();
  wxdriver::Click(Centre(Window()->FindPaneByID('COPY')));
  PumpEvents();
  ASSERT_EQ(1u, CStandInDialog::Made().size());
  delete CStandInDialog::Made().front();
}

}  // namespace
}  // namespace wxapp

namespace wxapp {
namespace {

class HelpTest : public MainWindowTest {
 protected:
  // Forgets any help book registered by an earlier test before this one starts.
  void SetUp() override {
    MainWindowTest::SetUp();
    AHForgetHelpBooks();
    // The script appends its first argument, one line per call, to opened.txt; WX_OPENER names it,
    // so the URL the app asks to open ends up in that file.
    std::ofstream(mRoot.path() / "opener") << "#!/bin/sh\necho \"$1\" >> '" << (mRoot.path() / "opened.txt").string()
                                            << "'\n";
    // owner_all gives the owner read, write and execute, so the script can be run.
    std::filesystem::permissions(mRoot.path() / "opener", std::filesystem::perms::owner_all);
    setenv("WX_OPENER", (mRoot.path() / "opener").c_str(), 1);
  }
  void TearDown() override {
    // Reverses the global settings that SetUp and WriteHelp made: the variable, the install prefix
    // and the registered help books.
    unsetenv("WX_OPENER");
    FolderSetInstallPrefix("");
    AHForgetHelpBooks();
    MainWindowTest::TearDown();
  }
  // The help pages of the build's language in a runtime tree of the test's own.
  void WriteHelp() {
    FolderSetInstallPrefix(mTree.path().string());
    // The help folder is named by the single letter LanguageLetter returns, under
    // share/wendrix/help in the scratch tree.
    const std::filesystem::path folder = mTree / "share/wendrix/help" / std::string(1, LanguageLetter());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "index.html") << "<html>help</html>";
  }
  // The opener runs as a separate process, so the file is polled up to 300 times 10 ms apart,
  // about three seconds, and its first line returned; an empty string means nothing was opened in
  // that time.
  std::string Opened() {
    for (int i = 0; i < 300; ++i) {
      std::ifstream in(mRoot.path() / "opened.txt");
      std::string line;
      if (std::getline(in, line)) return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  wxtest::ScratchDir mTree;
};

TEST_F(HelpTest, TheHelpPagesEnableTheButtonAndAClickOpensThem) {
  WriteHelp();
  StartSelected();
  LPane* help = Window()->FindPaneByID('Whlp');
  ASSERT_TRUE(help->IsEnabled());
  wxdriver::Click(Centre(help));
  PumpEvents();
  EXPECT_EQ("file://" + (mTree / "share/wendrix/help" / std::string(1, LanguageLetter()) / "index.html").string(), Opened());
}

TEST_F(HelpTest, WithoutTheHelpPagesTheButtonIsDisabled) {
  // The prefix points at the scratch tree with no help pages written into it.
  FolderSetInstallPrefix(mTree.path().string());
  StartSelected();
  EXPECT_FALSE(Window()->FindPaneByID('Whlp')->IsEnabled());
}

TEST_F(HelpTest, AModelWithoutAHelpBookOfItsOwnStillHasTheHelp) {
  WriteHelp();
  // An empty model name leaves the model with no help book of its own; the pages in the tree still
  // enable the button.
  Configure("");
  StartSelected();
  EXPECT_TRUE(Window()->FindPaneByID('Whlp')->IsEnabled());
}

}  // namespace
}  // namespace wxapp
