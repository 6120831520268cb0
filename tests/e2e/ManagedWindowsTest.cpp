// What a window manager and other programs do to the program's windows, under each window
// manager (xfwm4 with Xfce's panel along the top of the screen): the window manager's close
// button of a dialog answers it as the dialog's own Cancel or Close does, an alert with OK
// alone as its OK, and only the main window's quits; the main window shows what the
// program drew wherever the window manager put it, and after a minimise and a dialog over it,
// as a dialog does; a help tag goes once its button's click opened a dialog; a window another
// program destroys ends the program as a quit does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// Buttons that open a further window, besides those of Layouts.h: Copy's print options, Mail's
// application chooser, Settings' folder chooser, Page Layout's Add Text and Font; Save's
// scanner driver's window check box.
constexpr Point kCopyOptions = {256, 237};
constexpr Point kMailApplication = {413, 351}, kSettingsFolder = {391, 277};
constexpr Point kAddText = {521, 255}, kFont = {521, 283};
constexpr Point kSaveDriverWindow = {26, 172};
// The Settings dialog's Close button.
constexpr Point kSettingsClose = {305, 333};
class ManagedWindows : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows by their English names";
  }
  // What a program that has ended may leave: its record of temporary files, the display's
  // lock and socket.
  std::vector<fs::path> Leftovers(pid_t program) const {
    std::vector<fs::path> left;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(RuntimeFolder(), error)) left.push_back(entry.path());
    const fs::path record = Root() / ".local/share/wendrix/Temporaries" / std::to_string(program);
    if (fs::exists(record)) left.push_back(record);
    return left;
  }
  fs::path RuntimeFolder() const { return Root() / "tmp" / ("wendrix-" + std::to_string(getuid())); }
  // Ends the program by `act` and checks that it ended as a quit ends it: status 0, nothing left.
  void EndsAsAQuit(const std::function<void()>& act) {
    const pid_t program = Program();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(RuntimeFolder()) && !fs::is_empty(RuntimeFolder()); }, 60))
        << "the program holds its display";
    act();
    int status = -1;
    ASSERT_TRUE(WaitForEnd(&status, 60)) << "the program ends";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    for (const fs::path& left : Leftovers(program)) ADD_FAILURE() << left << " is left";
  }
};

// ---- The window manager's close button ----------------------------------------------------

// A click in the newest window; `opens`: it opens the next.
struct Step {
  Point at;
  bool opens = true;
};

// What the close button does to the window: it goes, or it asks first (a new window shows
// over it).
enum class Answer { kCloses, kAsks };

struct CloseRow {
  const char* name;
  const char* function;  // the main window's button opening the first dialog
  std::vector<Step> steps;
  Answer answer;
};

void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.name; }

const CloseRow kCloseRows[] = {
    {"SaveDialog", "Save", {}, Answer::kCloses},
    {"SettingsDialog", "Settings", {}, Answer::kCloses},
    {"FileDialog", "File", {}, Answer::kCloses},
    {"SaveOptions", "Save", {{kSaveOptions}}, Answer::kCloses},
    {"SaveFolderChooser", "Save", {{kSaveChoose}}, Answer::kCloses},
    {"CopyPageSetup", "Copy", {{kCopyPageSetup}}, Answer::kCloses},
    {"CopyPrintOptions", "Copy", {{kCopyOptions}}, Answer::kCloses},
    {"MailApplicationChooser", "Mail", {{kMailApplication}}, Answer::kCloses},
    {"SettingsFolderChooser", "Settings", {{kSettingsFolder}}, Answer::kCloses},
    // Page Layout's Cancel is Back, which asks first; its question's Cancel stays.
    {"PageLayout", "Print", {{kPrintScan}}, Answer::kAsks},
    {"PageLayoutQuestion", "Print", {{kPrintScan}, {kLayoutBack}}, Answer::kCloses},
    {"PageLayoutFont", "Print", {{kPrintScan}, {kAddText, false}, {kFont}}, Answer::kCloses},
    // No OCR application chosen: an alert with OK alone, which answers as its OK.
    {"AlertWithOkAlone", "OCR", {{kOcrScan}}, Answer::kCloses},
    // The preview's Cancel asks before the pages scanned are dropped.
    {"Preview", "Save", {{kSavePreview, false}, {kSaveScan}}, Answer::kAsks},
    {"PreviewExif", "Save", {{kSavePreview, false}, {kSaveScan}, {kPreviewExif}}, Answer::kCloses},
    {"ScannerDriverWindow", "Save", {{kSaveDriverWindow, false}, {kSaveScan}}, Answer::kCloses},
};

class CloseButton : public ManagedWindows, public ::testing::WithParamInterface<CloseRow> {};

// The row's window reached by clicks, then closed by the window manager as its close button
// closes it: the window answers as its own Cancel or Close button does, the windows it was
// opened from stay, and the program runs on.
TEST_P(CloseButton, AnswersTheWindowAsItsCancel) {
  WX_REQUIRE_WINDOW_MANAGER();
  const CloseRow& row = GetParam();
  StartProgram();
  if (HasFatalFailure()) return;
  std::vector<Rect> opened = {MainWindow()};
  Rect window;
  ASSERT_TRUE(OpenFunction(row.function, row.function, &window)) << "the " << row.function << " dialog opens";
  opened.push_back(window);
  ClickWhenStill(window, kForward);
  for (const Step& step : row.steps) {
    if (!step.opens) {
      ClickWhenStill(opened.back(), step.at);
      continue;
    }
    ASSERT_TRUE(NewWindowAfter([&] { ClickWhenStill(opened.back(), step.at); }, &window)) << "a window opens";
    opened.push_back(window);
  }
  const Rect target = opened.back();
  opened.pop_back();
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("open");
  Rect question;
  switch (row.answer) {
    case Answer::kCloses:
      ASSERT_TRUE(wxtest::XCloseWindow(Display(), target.window));
      EXPECT_TRUE(WaitForWindowGone(target)) << "the window closes";
      break;
    case Answer::kAsks:
      EXPECT_TRUE(NewWindowAfter([&] { wxtest::XCloseWindow(Display(), target.window); }, &question)) << "a question comes";
      opened.push_back(target);
      break;
  }
  Screenshot("closed");
  EXPECT_TRUE(ProgramRuns()) << "the program ends";
  const std::set<unsigned long> shown = Shown();
  for (const Rect& stays : opened) EXPECT_TRUE(shown.count(stays.window)) << "window " << stays.window << " stays";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, CloseButton, ::testing::ValuesIn(kCloseRows), [](const auto& info) { return std::string(info.param.name); });

// ---- An alert with OK alone ---------------------------------------------------------------

// The File dialog's Scan button, the next-page prompt's Finish.
// The layouts' sizes of the next-page prompt, the straightened note and button 7's notice.

class OkAlone;

struct OkAloneRow {
  const char* name;
  void (OkAlone::*reach)(Rect* alert);  // opens the alert as a user does
  void (OkAlone::*goesOn)();            // sees the program go on as after the alert's OK
};

void PrintTo(const OkAloneRow& row, std::ostream* out) { *out << row.name; }

class OkAlone : public ManagedWindows, public ::testing::WithParamInterface<OkAloneRow> {
 public:
  // OCR's Scan with no OCR application chosen; after its OK, OCR has one chosen.
  void NoOcrApplication(Rect* alert) {
    ASSERT_TRUE(OpenFunction("OCR", "OCR", &mDialog)) << "the OCR dialog opens";
    ClickWhenStill(mDialog, kForward);
    ASSERT_TRUE(NewWindowAfter([&] { ClickWhenStill(mDialog, kOcrScan); }, alert)) << "the alert shows";
  }
  void ApplicationChooserOpens() {
    Rect chooser;
    EXPECT_TRUE(WaitForWindow("Choose", &chooser)) << "OCR goes on to choose the application";
  }
  // The note that the page a File run scanned was straightened; the run then writes its PDF.
  void StraightenedNote(Rect* alert) {
    ASSERT_TRUE(OpenFunction("File", "File", &mDialog)) << "the File dialog opens";
    ClickWhenStill(mDialog, kForward);
    ClickWhenStill(mDialog, kFileScan);
    Rect prompt;
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &prompt)) << "the next-page prompt";
    ClickWhenStill(prompt, kFinish);
    ASSERT_TRUE(WaitForWindowSized(kNoteWidth, kNoteHeight, alert)) << "the straightened note";
  }
  void RunWritesItsPdf() {
    EXPECT_EQ(1u, WaitForFiles(PicturesFolder(), ".PDF", 1).size()) << "the run writes its PDF";
  }
  // Button 7 pushed with no page to finish: its notice says what the button does.
  void ButtonSevenNotice(Rect* alert) {
    EXPECT_EQ(3, PushButton("--button 7")) << "the push is refused, the notice saying why";
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kNoticeHeight, alert)) << "the notice shows";
  }
  void MainWindowTakesAClick() {
    Rect settings;
    EXPECT_TRUE(OpenFunction("Settings", "Settings", &settings)) << "the main window takes a click";
  }

 private:
  Rect mDialog;
};

const OkAloneRow kOkAloneRows[] = {
    {"NoOcrApplication", &OkAlone::NoOcrApplication, &OkAlone::ApplicationChooserOpens},
    {"StraightenedNote", &OkAlone::StraightenedNote, &OkAlone::RunWritesItsPdf},
    {"ButtonSevenNotice", &OkAlone::ButtonSevenNotice, &OkAlone::MainWindowTakesAClick},
};

// The window manager's close of an alert with OK alone, asked as a pager asks it: the alert
// goes as its OK answers it, and the program goes on as after that OK.
TEST_P(OkAlone, TheCloseButtonAnswersItsOk) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect alert;
  (this->*GetParam().reach)(&alert);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("open");
  ASSERT_TRUE(wxtest::XCloseWindow(Display(), alert.window));
  ASSERT_TRUE(WaitForWindowGone(alert)) << "the alert goes";
  (this->*GetParam().goesOn)();
  Screenshot("after");
  EXPECT_TRUE(ProgramRuns()) << "the program ends";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, OkAlone, ::testing::ValuesIn(kOkAloneRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The main window's close button is the program's Quit.
TEST_F(ManagedWindows, TheMainWindowsCloseButtonQuits) {
  WX_REQUIRE_WINDOW_MANAGER();
  StartProgram();
  if (HasFatalFailure()) return;
  EndsAsAQuit([&] { ASSERT_TRUE(wxtest::XCloseWindow(Display(), MainWindow().window)); });
}

// ---- What the program drew ----------------------------------------------------------------

// A window's pixels inside its shape, from its top left.
struct Drawn {
  std::vector<wxtest::XArea> shape;
  wxtest::XPixels window;
};

class DrawnWhole : public ManagedWindows {
 protected:
  // The window titled `title` as the screen shows it, once still and the pointer away from it.
  Drawn WindowShown(const std::string& title) {
    MovePointer(0, 599);
    EXPECT_TRUE(WaitForStillScreen());
    Rect shown;
    EXPECT_TRUE(WaitForWindow(title, &shown));
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    Drawn drawn{wxtest::XWindowShape(Display(), shown.window), {shown.width, shown.height, {}}};
    for (int y = shown.y; y < shown.y + shown.height; ++y)
      for (int x = shown.x; x < shown.x + shown.width; ++x)
        drawn.window.pixels.push_back(x >= 0 && y >= 0 && x < screen.width && y < screen.height ? screen.at(x, y) : 0);
    return drawn;
  }
  // The pixels inside the shape that differ from what the program drew.
  static int Differing(const Drawn& expected, const Drawn& shown) {
    if (shown.window.width != expected.window.width || shown.window.height != expected.window.height) return -1;
    int differing = 0;
    for (const wxtest::XArea& area : expected.shape)
      for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) differing += shown.window.at(x, y) != expected.window.at(x, y);
    return differing;
  }
  // The window comes to show what the program drew: a window manager that is slow to give it
  // the focus has it drawn as inactive a while, but one left damaged stays so.
  void ExpectDrawn(const std::string& title, const Drawn& expected, const std::string& step) {
    int differing = -1;
    WaitUntil([&] { return (differing = Differing(expected, WindowShown(title))) == 0; }, 60);
    Screenshot(step);
    EXPECT_EQ(0, differing) << "pixels of " << title << " unlike the program's, " << step;
  }
  // What the program draws in the window titled `title` on a bare server, where nothing moves
  // it: `open` opens it; the home is emptied again afterwards, as at a first start.
  Drawn DrawnOnABareServer(const std::string& title, const std::function<void()>& open) {
    wxtest::Xvfb bare;
    EXPECT_TRUE(bare.ok());
    UseDisplay(bare);
    StartProgram();
    open();
    const Drawn drawn = WindowShown(title);
    Screenshot("bare");
    EXPECT_FALSE(drawn.shape.empty());
    StopProgram();
    for (const auto& entry : fs::directory_iterator(Root())) fs::remove_all(entry);
    fs::create_directories(PrintFolder());
    UseDisplay(wxtest::Xvfb::Get());
    return drawn;
  }
  // The window manager moves the window and another program's window passes over it.
  void MoveAndCover(const std::string& title) {
    Rect before, after;
    ASSERT_TRUE(WaitForWindow(title, &before));
    ASSERT_TRUE(wxtest::XMoveByWindowManager(Display(), before.window, before.x + 40, before.y + 60));
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<Rect> shown = WindowsTitled(title);
          return !shown.empty() && shown.front().y != before.y;
        },
        30))
        << "the window moves";
    ASSERT_TRUE(WaitForWindow(title, &after));
    ASSERT_TRUE(wxtest::XCoverBriefly(Display(), after.x, after.y, after.width, after.height));
  }
};

// A first start in a fresh home, where the window manager (xfwm4 with its panel at the top of
// the screen) moves the main window: every pixel of it is what the program drew, also after a
// minimise and a restore, after a dialog opened over it closed, and after the window manager
// moved it and another window passed over it.
TEST_F(DrawnWhole, TheMainWindowShowsWhatTheProgramDrew) {
  WX_REQUIRE_WINDOW_MANAGER();
  const Drawn expected = DrawnOnABareServer("Wendrix", [] {});
  if (HasFatalFailure()) return;
  StartProgram();
  if (HasFatalFailure()) return;
  ExpectDrawn("Wendrix", expected, "first-start");
  const unsigned long main = MainWindow().window;
  ASSERT_TRUE(wxtest::XMinimise(Display(), main));
  ASSERT_TRUE(wxtest::XActivate(Display(), main));
  ExpectDrawn("Wendrix", expected, "restored");
  Rect settings;
  ASSERT_TRUE(OpenFunction("Settings", "Settings", &settings));
  ClickWhenStill(settings, kForward);
  ClickWhenStill(settings, kSettingsClose);
  ASSERT_TRUE(WaitForWindowGone(settings));
  ExpectDrawn("Wendrix", expected, "dialog-closed");
  MoveAndCover("Wendrix");
  if (HasFatalFailure()) return;
  ExpectDrawn("Wendrix", expected, "moved");
}

// A dialog the window manager frames shows what the program drew, also after a minimise and a
// restore, and after the window manager moved it and another window passed over it.
TEST_F(DrawnWhole, ADialogShowsWhatTheProgramDrew) {
  WX_REQUIRE_WINDOW_MANAGER();
  Rect settings;
  const auto open = [&] { ASSERT_TRUE(OpenFunction("Settings", "Settings", &settings)); };
  const Drawn expected = DrawnOnABareServer("Settings", open);
  if (HasFatalFailure()) return;
  StartProgram();
  if (HasFatalFailure()) return;
  open();
  if (HasFatalFailure()) return;
  ExpectDrawn("Settings", expected, "opened");
  ASSERT_TRUE(wxtest::XMinimise(Display(), settings.window));
  ASSERT_TRUE(wxtest::XActivate(Display(), settings.window));
  ExpectDrawn("Settings", expected, "restored");
  MoveAndCover("Settings");
  if (HasFatalFailure()) return;
  ExpectDrawn("Settings", expected, "moved");
}

// ---- Help tags -------------------------------------------------------------------------------

// The paper a help tag is drawn on.
constexpr uint32_t kTagPaper = 0xFFFFCC;

// The window manager has moved the main window (as a user drags it, or a window manager frames
// it); the pointer rests on the Copy button until its help tag shows, and the click opens the
// dialog: no tag is left on the screen, neither the window nor its pixels beside the dialog.
TEST_F(ManagedWindows, AHelpTagGoesWhenItsButtonOpensADialog) {
  StartProgram();
  if (HasFatalFailure()) return;
  const auto unnamed = [&] {
    std::set<unsigned long> ids;
    for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(Display()))
      if (w.name.empty()) ids.insert(w.id);
    return ids;
  };
  const std::set<unsigned long> before = unnamed();
  Rect main = MainWindow();
  if (!WindowManager().empty()) {
    ASSERT_TRUE(wxtest::XMoveByWindowManager(Display(), main.window, main.x + 20, main.y + 60));
    ASSERT_TRUE(WaitUntil([&] { return WaitForWindow("Wendrix", &main) && main.y != MainWindow().y; }, 30)) << "the window moves";
  }
  EXPECT_TRUE(WaitForStillScreen());
  MovePointer(main.x + kMainCopy.x + 10, main.y + kMainCopy.y);
  MovePointer(main.x + kMainCopy.x, main.y + kMainCopy.y);
  ASSERT_TRUE(WaitUntil([&] { return unnamed().size() > before.size(); }, 30)) << "the help tag shows";
  Screenshot("tag");
  Rect copy;
  Click(main.x + kMainCopy.x, main.y + kMainCopy.y);
  ASSERT_TRUE(WaitForWindow("Copy", &copy));
  // Longer than a tag waits before it shows.
  EXPECT_TRUE(WaitForStillScreen());
  usleep(2500000);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("dialog");
  EXPECT_EQ(before, unnamed()) << "a help tag stays on the screen";
  const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
  EXPECT_EQ(0, std::count(screen.pixels.begin(), screen.pixels.end(), kTagPaper)) << "pixels of a help tag show";
}

// ---- A window destroyed by another program --------------------------------------------------

// Another program destroys the main window, or the open dialog (as `xdotool windowclose`
// does): the program ends as a quit ends it.
TEST_F(ManagedWindows, AWindowDestroyedByAnotherProgramEndsItAsAQuit) {
  for (const char* destroyed : {"Wendrix", "Settings"}) {
    SCOPED_TRACE(destroyed);
    StartProgram();
    if (HasFatalFailure()) return;
    Rect window = MainWindow();
    if (std::string(destroyed) != "Wendrix") {
      ASSERT_TRUE(OpenFunction(destroyed, destroyed, &window));
    }
    EXPECT_TRUE(WaitForStillScreen());
    EndsAsAQuit([&] {
      ASSERT_EQ(0, wxtest::Run("DISPLAY=" + Display() + " xdotool windowclose " + std::to_string(window.window)));
    });
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace wxe2e
