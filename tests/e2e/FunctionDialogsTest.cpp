// One function dialog at a time, where the user left it: a second click on the main window
// brings the open dialog forward (from behind another program's window too) instead of
// opening a second copy of the settings; the File dialog stands where it stood after a run;
// the next-page prompt takes a scanner-button push from the moment it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The Copy dialog's paper size popup (A4 shown) and the next item of its menu (Letter); its
// Apply button.
constexpr Point kCopyPaper = {301, 111}, kCopyNextPaper = {301, 129}, kCopyApply = {151, 291};
// The straightened note's OK, and the OK of the notice before a run by a button.
constexpr Point kNoteOK = {-56, -25}, kNoticeOK = {-61, -25};

class FunctionDialogs : public UserSession {
 protected:
  // The Copy dialog open with Letter paper applied.
  void OpenCopyWithLetter(Rect* copy) {
    ASSERT_TRUE(OpenFunction("Copy", "Copy", copy));
    ClickWhenStill(*copy, kForward);
    EXPECT_TRUE(WaitForStillScreen());
    Choose(copy->x + kCopyPaper.x, copy->y + kCopyPaper.y, copy->x + kCopyNextPaper.x, copy->y + kCopyNextPaper.y);
    ClickWhenStill(*copy, kCopyApply);
    EXPECT_TRUE(WaitForStillScreen());
  }
  std::string CopyPaper() {
    std::string out;
    wxtest::Run("'" WX_E2E_PREFS_DUMP "' '" + PreferencesFile().string() + "' | grep '^PREF_COPY.kPaperSize = '", &out);
    return out;
  }
  // The title of the window standing exactly at `window`.
  std::string TitleAt(const Rect& window) {
    for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(Display()))
      if (w.left == window.x && w.top == window.y && w.width == window.width && w.height == window.height) return w.name;
    return "(none)";
  }
  // Where each window stands in the stacking order, bottom first.
  size_t StackedAt(const std::string& name) {
    const std::vector<wxtest::XTopWindow> windows = wxtest::XMappedWindows(Display());
    return size_t(std::find_if(windows.begin(), windows.end(), [&](const wxtest::XTopWindow& w) { return w.name == name; }) -
                  windows.begin());
  }
};

// The function whose button is clicked while Copy's dialog is open.
struct SecondClick {
  const char* name;
  const char* function;
};

void PrintTo(const SecondClick& row, std::ostream* out) { *out << row.name; }

class OneDialog : public FunctionDialogs, public ::testing::WithParamInterface<SecondClick> {};

// Copy opened and its paper changed and applied, then a function button clicked: Copy's dialog
// stays the only dialog, and closing it keeps the paper it showed.
TEST_P(OneDialog, ASecondClickLeavesTheOpenDialogAndItsSettings) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds windows by their English names";
  StartProgram();
  if (HasFatalFailure()) return;
  Rect copy, again;
  OpenCopyWithLetter(&copy);
  if (HasFatalFailure()) return;
  // A second dialog would show within moments.
  OpenFunction(GetParam().function, GetParam().function, &again, 5);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("second-click");
  EXPECT_EQ(1u, WindowsTitled("Copy").size()) << "Copy dialogs";
  if (std::string(GetParam().function) != "Copy") {
    EXPECT_TRUE(WindowsTitled(GetParam().function).empty()) << "no second dialog";
  }
  // Every dialog closed, the front one first (Escape: its Close button).
  for (const std::string& title : {std::string(GetParam().function), std::string("Copy")})
    for (int i = 0; i < 3 && !WindowsTitled(title).empty(); ++i) {
      ClickWhenStill(WindowsTitled(title).front(), kForward);
      Key("Escape");
      EXPECT_TRUE(WaitForStillScreen());
    }
  ASSERT_TRUE(WaitForWindowGone("Copy", 30));
  EXPECT_EQ("PREF_COPY.kPaperSize = 2\n", CopyPaper()) << "the paper applied is kept";
}

const SecondClick kSecondClicks[] = {{"Copy", "Copy"}, {"Print", "Print"}};

INSTANTIATE_TEST_SUITE_P(EndToEnd, OneDialog, ::testing::ValuesIn(kSecondClicks), [](const auto& info) { return std::string(info.param.name); });

// Copy's dialog behind another program's window: a click on Copy brings it in front of that
// window, and it stays the only Copy dialog.
TEST_F(FunctionDialogs, AClickBringsTheDialogFromBehindAnotherProgramsWindow) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds windows by their English names";
  StartProgram();
  if (HasFatalFailure()) return;
  Rect copy;
  ASSERT_TRUE(OpenFunction("Copy", "Copy", &copy));
  EXPECT_TRUE(WaitForStillScreen());
  // Over the dialog below the main window, as a file manager opened after a run stands.
  const Rect& main = MainWindow();
  const int top = std::max(copy.y, main.y + main.height + 20);
  wxtest::XOtherProgramWindow cover(Display(), "Other program", copy.x, top, copy.width, copy.y + copy.height - top);
  ASSERT_TRUE(cover.ok());
  EXPECT_TRUE(WaitForStillScreen());
  ASSERT_LT(StackedAt("Copy"), StackedAt("Other program")) << "the other program's window covers the dialog";
  Rect again;
  OpenFunction("Copy", "Copy", &again);
  EXPECT_TRUE(WaitUntil([&] { return StackedAt("Copy") > StackedAt("Other program"); }, 10)) << "the dialog comes in front";
  Screenshot("raised");
  EXPECT_EQ(1u, WindowsTitled("Copy").size()) << "Copy dialogs";
}

// How a File run starts and how its pages are finished.
struct FileRun {
  const char* name;
  bool byButton;
};

void PrintTo(const FileRun& row, std::ostream* out) { *out << row.name; }

class DialogPlace : public FunctionDialogs, public ::testing::WithParamInterface<FileRun> {};

// The File dialog hides while it scans and shows again: it stands where it stood before the
// run; opened again after a run by a button, it stands where it first stood. The prompt and
// the note on the way bear the program's name.
TEST_P(DialogPlace, TheFileDialogStaysWhereItWasThroughARun) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds windows by their English names";
  StartProgram();
  if (HasFatalFailure()) return;
  Rect file, window;
  ASSERT_TRUE(OpenFunction("File", "File", &file));
  if (GetParam().byButton) {
    // A run by a button starts with no dialog open and shows none.
    ClickWhenStill(file, kForward);
    Key("Escape");
    ASSERT_TRUE(WaitForWindowGone("File", 30));
    EXPECT_EQ(0, PushButton("--button 4"));
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kNoticeHeight, &window)) << "the notice before the run";
    ClickWhenStill(window, kNoticeOK);
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &window)) << "the next-page prompt";
    EXPECT_TRUE(WaitForStillScreen());
    EXPECT_EQ("Wendrix", TitleAt(window)) << "the prompt bears the program's name";
    EXPECT_EQ(0, PushButton("--button 7"));
  } else {
    ClickWhenStill(file, kForward);
    ClickWhenStill(file, kFileScan);
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &window)) << "the next-page prompt";
    ClickWhenStill(window, kFinish);
  }
  ASSERT_TRUE(WaitForWindowSized(kNoteWidth, kNoteHeight, &window)) << "the straightened note";
  EXPECT_EQ("Wendrix", TitleAt(window)) << "the note bears the program's name, as every alert does";
  ClickWhenStill(window, kNoteOK);
  ASSERT_TRUE(WaitForWindowGone(window));
  EXPECT_TRUE(WaitForStillScreen());
  Rect after;
  if (WindowsTitled("File").empty()) {
    ASSERT_TRUE(OpenFunction("File", "File", &after)) << "the File dialog opens again";
  }
  EXPECT_TRUE(WaitForStillScreen());
  ASSERT_TRUE(WaitForWindow("File", &after));
  Screenshot("after");
  EXPECT_EQ(file.x, after.x);
  EXPECT_EQ(file.y, after.y);
}

const FileRun kFileRuns[] = {{"Clicked", false}, {"ByTheFourthButton", true}};

INSTANTIATE_TEST_SUITE_P(EndToEnd, DialogPlace, ::testing::ValuesIn(kFileRuns), [](const auto& info) { return std::string(info.param.name); });

class PromptPush : public FunctionDialogs, public ::testing::WithParamInterface<int> {};

// A File run by the fourth button, finished by the seventh button pushed that many milliseconds
// after the next-page prompt shows: the push ends the run and its PDF is written, and the
// event files of both pushes are gone.
TEST_P(PromptPush, APushFinishesTheRunFromTheMomentThePromptShows) {
  StartProgram();
  if (HasFatalFailure()) return;
  Rect window;
  EXPECT_EQ(0, PushButton("--button 4"));
  ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kNoticeHeight, &window)) << "the notice before the run";
  ClickWhenStill(window, kNoticeOK);
  ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &window)) << "the next-page prompt";
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  EXPECT_EQ(0, PushButton("--button 7"));
  ASSERT_TRUE(WaitForWindowGone(window, 20)) << "the push answers the prompt";
  Rect note;
  if (WaitForWindowSized(kNoteWidth, kNoteHeight, &note, 60)) ClickWhenStill(note, kNoteOK);
  EXPECT_EQ(1u, WaitForFiles(PicturesFolder(), ".PDF", 1).size());
  for (const fs::path& file : FilesIn(Root(), ".plist")) EXPECT_NE(file.filename().string().rfind("KVQR.", 0), 0u) << file;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, PromptPush, ::testing::Values(0, 100, 300),
                         [](const auto& info) { return "After" + std::to_string(info.param) + "ms"; });

}  // namespace
}  // namespace wxe2e
