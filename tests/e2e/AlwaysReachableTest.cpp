// The program answers whoever reaches for it under a window manager, as desktop programs do: a
// minimised function dialog comes back by its button, Settings' and its scanner button; the
// user's Quit (Ctrl+Q, the close box) while an alert waits brings the alert back and ends
// nothing; the window that has the keys is the one the window manager shows active; the first
// click after another program had the keys acts. Ctrl+Q quits in the middle of a File run by a
// scanner button as the close box does, and at its next-page prompt writes the pages first;
// a push that a run keeps from acting says so in an alert.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The stitch wizard's Cancel button.
constexpr Point kStitchCancel = {506, 431};
// "A3 (Stitch)" stands eight items below A4 in the size menu.
constexpr int kToStitchSize = 8 * kMenuItemHeight;
constexpr const char* kModel = "Dremlo Model A";

class Reach : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
  }
  // Until the window shows, the window manager naming it active: it has the keys.
  bool ComesToTheFront(const Rect& window, double seconds = 30) {
    return WaitUntil(
        [&] {
          return !wxtest::XWindowMinimised(Display(), window.window) && wxtest::XActiveWindow(Display()) == window.window;
        },
        seconds);
  }
};

// ---- A minimised dialog comes back --------------------------------------------------------

enum class Way { kItsButton, kSettings, kPush };

struct WayBackRow {
  const char* name;
  const char* function;  // its button in the main window, and its dialog's title
  Way way;
  const char* push = "";
};

void PrintTo(const WayBackRow& row, std::ostream* out) { *out << row.name; }

class WayBack : public Reach, public ::testing::WithParamInterface<WayBackRow> {};

// The dialog is listed where a taskbar can bring it back; minimised, it comes back to the
// front with the keys by the way the row takes, and stays the only dialog. A push for it is
// not acted on: the tool says so, the dialog is the answer on the screen.
TEST_P(WayBack, AMinimisedDialogComesBackToTheFront) {
  WX_REQUIRE_WINDOW_MANAGER();
  const WayBackRow& row = GetParam();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect dialog, again;
  ASSERT_TRUE(OpenFunction(row.function, row.function, &dialog));
  EXPECT_TRUE(WaitForStillScreen());
  const std::vector<std::string> states = wxtest::XWindowStates(Display(), dialog.window);
  EXPECT_EQ(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end()) << "kept out of the taskbar";
  ASSERT_TRUE(wxtest::XMinimise(Display(), dialog.window)) << "the window manager minimises the dialog";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("minimised");
  // Some window managers (openbox) minimise the program's windows together: no button shows
  // to be clicked, and the taskbar brings them back together.
  if (row.way != Way::kPush && wxtest::XWindowMinimised(Display(), MainWindow().window))
    GTEST_SKIP() << "the window manager minimised the main window with the dialog";
  switch (row.way) {
    case Way::kItsButton: OpenFunction(row.function, row.function, &again, 0); break;
    case Way::kSettings: OpenFunction("Settings", "Settings", &again, 0); break;
    case Way::kPush: EXPECT_EQ(3, PushButton(row.push)) << "the tool says the push was not acted on"; break;
  }
  EXPECT_TRUE(ComesToTheFront(dialog)) << "the dialog shows again and has the keys";
  Screenshot("back");
  EXPECT_EQ(1u, WindowsTitled(row.function).size());
  if (std::string(row.function) != "Settings") {
    EXPECT_TRUE(WindowsTitled("Settings").empty()) << "no second dialog opens";
  }
}

const WayBackRow kWayBackRows[] = {
    {"FileByItsButton", "File", Way::kItsButton},
    {"FileBySettings", "File", Way::kSettings},
    {"FileByItsScannerButton", "File", Way::kPush, "--button 4"},
    {"CopyByItsScannerButton", "Copy", Way::kPush, "--button 1"},
    {"SettingsByItsButton", "Settings", Way::kItsButton},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, WayBack, ::testing::ValuesIn(kWayBackRows), [](const auto& info) { return std::string(info.param.name); });

// ---- The user's Quit while an alert waits -------------------------------------------------

enum class Alert { kNoOcrApplication, kPageLayoutGoBack, kStitchDiscard };
enum class Gesture { kCtrlQ, kCloseBox };

class QuitWithAnAlert : public Reach, public ::testing::WithParamInterface<std::tuple<Alert, Gesture>> {
 protected:
  // Opens the row's alert: the one that asks for an OCR application, Page Layout's question
  // before it goes back, or stitch assist's before it drops the half scanned.
  bool OpenAlert(Rect* alert) {
    Rect dialog, window;
    switch (std::get<0>(GetParam())) {
      case Alert::kNoOcrApplication:
        if (!OpenFunction("OCR", "OCR", &dialog)) return false;
        ClickWhenStill(dialog, kForward);
        return NewWindowAfter([&] { ClickWhenStill(dialog, kOcrScan); }, alert);
      case Alert::kPageLayoutGoBack:
        if (!OpenFunction("Print", "Print", &dialog)) return false;
        ClickWhenStill(dialog, kForward);
        ClickWhenStill(dialog, kPrintScan);
        if (!WaitForWindow("Page Layout", &window)) return false;
        return NewWindowAfter([&] { ClickWhenStill(window, kLayoutBack); }, alert);
      case Alert::kStitchDiscard:
        if (!OpenFunction("Save", "Save", &dialog)) return false;
        ClickWhenStill(dialog, kForward);
        EXPECT_TRUE(WaitForStillScreen());
        Choose(dialog.x + kSaveSize.x, dialog.y + kSaveSize.y, dialog.x + kSaveSize.x - 40, dialog.y + kSaveSize.y + kToStitchSize);
        ClickWhenStill(dialog, kSaveScan);
        if (!WaitForWindow("Stitch Assist: Step 1 of 4", &window)) return false;
        ClickWhenStill(window, kStitchNext);
        if (!WaitForWindow("Stitch Assist: Step 2 of 4", &window)) return false;
        return NewWindowAfter([&] { ClickWhenStill(window, kStitchCancel); }, alert);
    }
    return false;
  }
};

// The alert minimised (or covered), the user's Quit brings it back to the front with the keys,
// and it is left to be answered: the program goes on.
TEST_P(QuitWithAnAlert, BringsTheAlertBackAndEndsNothing) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect alert;
  ASSERT_TRUE(OpenAlert(&alert)) << "the alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  bool minimised = wxtest::XMinimise(Display(), alert.window);
  if (minimised && wxtest::XWindowMinimised(Display(), MainWindow().window)) {
    // The window manager minimised the program's windows together (openbox): the taskbar
    // brings them back together.
    wxtest::XActivate(Display(), MainWindow().window, alert.window);
    ASSERT_TRUE(WaitUntil([&] { return !wxtest::XWindowMinimised(Display(), alert.window); }, 30)) << "the windows come back";
    minimised = false;
  }
  // Where the alert is not minimised by itself (xfwm4 minimises no alert), another program's
  // window covers it.
  std::unique_ptr<wxtest::XOtherProgramWindow> cover;
  if (!minimised) {
    cover = std::make_unique<wxtest::XOtherProgramWindow>(Display(), "Other program", alert.x, alert.y, alert.width, alert.height);
    ASSERT_TRUE(cover->ok());
    ASSERT_TRUE(WaitUntil([&] { return wxtest::XActiveWindow(Display()) != alert.window; }, 30)) << "the other window has the keys";
  }
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("hidden");
  if (std::get<1>(GetParam()) == Gesture::kCtrlQ) {
    // The keys go back to the program as a taskbar gives them.
    if (cover) wxtest::XActivate(Display(), MainWindow().window, alert.window);
    Key("ctrl+q");
  } else {
    ClickIn(MainWindow(), kCloseBox);
  }
  EXPECT_TRUE(ComesToTheFront(alert)) << "the alert shows again and has the keys";
  Screenshot("back");
  EXPECT_TRUE(ProgramRuns()) << "the quit skipped the question";
  EXPECT_TRUE(Shown().count(alert.window)) << "the alert waits for its answer";
}

std::string QuitWithAnAlertName(const ::testing::TestParamInfo<std::tuple<Alert, Gesture>>& info) {
  constexpr const char* kAlerts[] = {"NoOcrApplication", "PageLayoutGoBack", "StitchDiscard"};
  constexpr const char* kGestures[] = {"CtrlQ", "CloseBox"};
  return std::string(kAlerts[int(std::get<0>(info.param))]) + kGestures[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, QuitWithAnAlert,
                         ::testing::Combine(::testing::Values(Alert::kNoOcrApplication, Alert::kPageLayoutGoBack, Alert::kStitchDiscard),
                                            ::testing::Values(Gesture::kCtrlQ, Gesture::kCloseBox)),
                         QuitWithAnAlertName);

// ---- The window with the keys looks active ------------------------------------------------

class ActiveWindow : public Reach {};

// The alert over its dialog is what the window manager names active while it waits.
TEST_F(ActiveWindow, IsTheAlertOverItsDialog) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect dialog, alert;
  ASSERT_TRUE(OpenFunction("OCR", "OCR", &dialog));
  ClickWhenStill(dialog, kForward);
  ASSERT_TRUE(NewWindowAfter([&] { ClickWhenStill(dialog, kOcrScan); }, &alert)) << "the alert shows";
  EXPECT_TRUE(ComesToTheFront(alert)) << "the alert is active";
  Screenshot("alert");
}

// So is the prompt for the next page, and the note shown once the run's pages are finished.
TEST_F(ActiveWindow, IsTheNoteAfterARunsPages) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect dialog, prompt, note;
  ASSERT_TRUE(OpenFunction("File", "File", &dialog));
  ClickWhenStill(dialog, kForward);
  ClickWhenStill(dialog, kFileScan);
  ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &prompt)) << "the next-page prompt";
  EXPECT_TRUE(ComesToTheFront(prompt)) << "the prompt is active";
  ClickWhenStill(prompt, kFinish);
  ASSERT_TRUE(WaitForWindowSized(kNoteWidth, kNoteHeight, &note)) << "the straightened note";
  EXPECT_TRUE(ComesToTheFront(note)) << "the note is active";
  Screenshot("note");
}

// ---- The first click after another program had the keys -----------------------------------

class FirstClick : public Reach {};

// Another program's window takes the keys, then one click on a function's button opens its
// dialog, each time.
TEST_F(FirstClick, OpensTheFunctionAfterAnotherProgramHadTheKeys) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  const Rect& main = MainWindow();
  wxtest::XOtherProgramWindow other(Display(), "Other program", main.x, main.y + main.height + 40, 300, 150);
  ASSERT_TRUE(other.ok());
  for (const char* function : {"Copy", "Save", "OCR"}) {
    SCOPED_TRACE(function);
    Rect window, dialog;
    ASSERT_TRUE(WaitForWindow("Other program", &window));
    ClickWhenStill(window, {150, 75});
    ASSERT_TRUE(WaitUntil([&] { return wxtest::XActiveWindow(Display()) == window.window; }, 30)) << "the other program has the keys";
    ASSERT_TRUE(OpenFunction(function, function, &dialog, 30)) << "one click opens the dialog";
    ClickWhenStill(dialog, kForward);
    Key("Escape");
    ASSERT_TRUE(WaitForWindowGone(function, 30));
  }
}

// ---- A File run by a scanner button ---------------------------------------------------------

class ButtonRun : public Reach {
 protected:
  // A slow test device: each page takes a while.
  void ScanSlowly() {
    const fs::path sane = Root() / ".config/wendrix/sane";
    fs::create_directories(sane);
    std::ofstream(sane / "test.conf") << "number_of_devices 1\nread-delay true\nread-delay-duration 100000\n";
  }
  // File by the fourth button, its notice read: the scan runs.
  bool RunStarted() {
    EXPECT_EQ(0, PushButton(std::string("--device '") + kModel + "' --button 4"));
    Rect notice;
    if (!WaitForWindowSized(kNoticeWidth, kNoticeHeight, &notice, 60)) return false;
    EXPECT_TRUE(WaitForStillScreen());
    Key("Return");
    return WaitForWindowGone(notice);
  }
};

// Ctrl+Q in the middle of the page ends the run and the program, as the close box does.
TEST_F(ButtonRun, CtrlQInTheMiddleOfAPageQuits) {
  ScanSlowly();
  StartProgram();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunStarted());
  ASSERT_TRUE(WaitUntil([&] { return !FilesIn(ScanTemporaryFolder(), ".dat").empty(); }, 120)) << "the page comes in";
  Key("ctrl+q");
  const int status = EndProgram(0, 60);
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// Ctrl+Q at the next-page prompt answers it as Finish: the page is written, then the program ends.
TEST_F(ButtonRun, CtrlQAtTheNextPagePromptWritesThePagesAndQuits) {
  StartProgram();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunStarted());
  Rect prompt;
  ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &prompt)) << "the next-page prompt";
  EXPECT_TRUE(WaitForStillScreen());
  Key("ctrl+q");
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status, kPagesWrittenSeconds)) << "the program ends";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  const std::vector<fs::path> files = FilesIn(PicturesFolder(), ".PDF");
  ASSERT_EQ(1u, files.size()) << "the run's PDF is written";
  std::string out;
  EXPECT_EQ(0, wxtest::Run("qpdf --check '" + files[0].string() + "' && pdfinfo '" + files[0].string() + "' | grep -q '^Pages: *1$'", &out))
      << out;
}

// A push for another function while the run scans, its dialog hidden, is not acted on: an
// alert says why, and the tool says so.
TEST_F(ButtonRun, APushWhileItScansIsToldInAnAlert) {
  ScanSlowly();
  StartProgram();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunStarted());
  ASSERT_TRUE(WaitUntil([&] { return !FilesIn(ScanTemporaryFolder(), ".dat").empty(); }, 120)) << "the page comes in";
  Rect alert;
  ASSERT_TRUE(NewWindowAfter([&] { EXPECT_EQ(3, PushButton(std::string("--device '") + kModel + "' --button 1")); }, &alert, 60))
      << "an alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("alert");
  std::string text = TextIn(alert);
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(std::string::npos, text.find("busy with another function")) << text;
  EXPECT_TRUE(WindowsTitled("Copy").empty()) << "no Copy dialog opens";
}

// Pushes for another function all through a Copy by the first button, from its start (the
// program's first, whose scanner search and print service it waits for) through its slow page
// to its print and close, each a varied moment after the last was answered: each is acted on
// or told once. A push not acted on (the tool's 3) has the alert that says why: the Copy
// dialog, which closes once its copy is printed, is no answer that stays. None is lost; no
// second function starts before the copy is printed and its dialog closed.
TEST_F(ButtonRun, PushesDuringARunAreToldEachTimeAndStartNoSecondFunction) {
  ScanSlowly();
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_EQ(0, PushButton(std::string("--device '") + kModel + "' --button 1"));
  const int kPausesMs[] = {0, 40, 250, 10, 600, 120, 0, 1500, 60, 300};
  int refused = 0;
  bool acted = false;
  for (int push = 0; push < 60 && !acted; ++push) {
    SCOPED_TRACE("push " + std::to_string(push));
    std::this_thread::sleep_for(std::chrono::milliseconds(kPausesMs[push % std::size(kPausesMs)]));
    const int status = PushButton(std::string("--device '") + kModel + "' --button 2");
    ASSERT_TRUE(status == 0 || status == 3) << "the tool's status " << status;
    if (status == 0) {
      acted = true;
      EXPECT_EQ(1u, FilesIn(PrintFolder(), ".pdf").size()) << "Scan-1 started before the copy was printed";
      EXPECT_TRUE(WindowsTitled("Copy").empty()) << "Scan-1 started beside the Copy dialog";
      Rect scan1;
      EXPECT_TRUE(WaitForWindow("Scan-1", &scan1, 60)) << "the push opens Scan-1";
      break;
    }
    ++refused;
    Rect alert;
    const bool told = WaitUntil(
        [&] {
          for (const Rect& w : WindowsTitled("Wendrix"))
            if (w.x != MainWindow().x || w.y != MainWindow().y) {
              alert = w;
              return true;
            }
          return false;
        },
        60);
    EXPECT_TRUE(told) << "a push not acted on, with no alert to say why";
    EXPECT_TRUE(WindowsTitled("Scan-1").empty()) << "a push not acted on opened Scan-1";
    if (!told) continue;
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("told");
    Key("Return");
    EXPECT_TRUE(WaitForWindowGone(alert));
  }
  EXPECT_GT(refused, 0) << "no push came during the copy";
  EXPECT_TRUE(acted) << "no push was acted on once the copy was over";
  EXPECT_EQ(1u, FilesIn(PrintFolder(), ".pdf").size());
}

}  // namespace
}  // namespace wxe2e
