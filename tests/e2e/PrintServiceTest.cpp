// A Copy printed through a print server of the test's own: a cups-pdf queue whose default
// paper is A4 gets the page on A4, and Page Setup ticks each queue's own default paper, named
// as the print service names it; a server stopped before the Copy is said not to run, a job cut
// by the server stopping while the Copy scans, hanging up or falling silent in the middle of the
// job is said to be lost (naming the print service only where it does not answer then), and one
// held so that it takes connections but never answers is said not to answer, the main window
// answering and a quit taken while Copy waits; a push for the Copy left open then brings its
// dialog up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/CuttingProxy.h"
#include "support/PrivateCupsd.h"
#include "support/XScreen.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The Copy dialog's print options button; the middle of Page Setup's Printer and Paper popups;
// the width of the tick before a menu's item.
constexpr int kPrintOptionsX = 255, kPrintOptionsY = 237;
constexpr int kPrinterX = 241, kPrinterY = 27;
constexpr int kPaperX = 241, kPaperY = 59;
constexpr int kMenuTickWidth = 16;
// The main window's title strip, where a double click folds the window.
constexpr int kStripX = 300, kStripY = 15;
// Where the hanging-up server cuts a connection: past every question, inside the page's PDF.
constexpr size_t kCutAfter = 1 << 20;

// Whether the process `pid` ignores or blocks SIGPIPE, as /proc tells.
bool BrokenPipeHeld(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if ((line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) &&
        (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGPIPE - 1))))
      return true;
  return false;
}

class PrintService : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows read English alerts";
    WX_REQUIRE_TOOL("tesseract");
    WX_REQUIRE_TOOL("pdfinfo");
    mCupsd = std::make_unique<wxtest::PrivateCupsd>(Root() / "cupsd");
    if (!mCupsd->Started()) GTEST_SKIP() << mCupsd->Why();
    fs::create_directories(Printed());
    if (!mCupsd->AddPdfQueue("wendrix-test-" + std::to_string(getpid()), Printed(), "iso_a4_210x297mm"))
      GTEST_SKIP() << mCupsd->Why();
    UseCupsServer(mCupsd->Socket());
  }
  void TearDown() override {
    UserSession::TearDown();
    mCupsd.reset();
  }
  fs::path Printed() const { return Root() / "printed-by-cups-pdf"; }

  // Copy opened from the main window and started.
  void StartCopy() {
    Rect main, dialog;
    ASSERT_TRUE(WaitForWindow("Wendrix", &main));
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(main, kMainCopy);
    ASSERT_TRUE(WaitForWindow("Copy", &dialog)) << "the Copy dialog opens";
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(dialog, kForward);
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(dialog, kCopyStart);
  }
  // The text of the alert over the Copy dialog, on one line.
  std::string AlertText() {
    Rect alert;
    if (!WaitForAlert("Copy", &alert)) return "(no alert)";
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot("alert");
    std::string text = TextIn(alert);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  // The job files the program is writing or left (in <tmp>/wendrix-$UID).
  std::vector<fs::path> JobFiles() const {
    std::vector<fs::path> jobs;
    for (const fs::path& file : FilesIn(Root() / "tmp", ""))
      if (file.filename().string().find("-job") != std::string::npos) jobs.push_back(file);
    return jobs;
  }

  std::unique_ptr<wxtest::PrivateCupsd> mCupsd;
};

TEST_F(PrintService, ACopyIsPrintedOnTheQueuesDefaultPaper) {
  StartProgram();
  if (HasFatalFailure()) return;
  StartCopy();
  if (HasFatalFailure()) return;
  const std::vector<fs::path> files = WaitForFiles(Printed(), ".pdf", 1);
  Screenshot("done");
  ASSERT_EQ(files.size(), 1u) << "cups-pdf wrote the page";
  fs::copy_file(files[0], wxtest::OutputDir("e2e") / "PrintService-cups-pdf.pdf", fs::copy_options::overwrite_existing);
  std::string info;
  ASSERT_EQ(0, wxtest::Run("pdfinfo '" + files[0].string() + "'", &info)) << info;
  EXPECT_NE(std::string::npos, info.find("(A4)")) << info;
}

// Page Setup offers each queue's own default paper first and ticked, by the name the print
// service gives it: "US Letter" on the server's default queue, whose default lpadmin keeps as
// "Letter", then "A4" once the A4 queue is chosen; a cups-pdf queue has each size without
// margins alone, so no name is marked borderless. The printer menu holds the two queues
// alone (no folder printer is named), and Letter chosen from the A4 queue's papers is kept.
TEST_F(PrintService, PageSetupTicksEachQueuesOwnDefaultPaper) {
  // Sorted before the A4 queue, "wendrix-test-...": the printer menu's first item.
  if (!mCupsd->AddPdfQueue("wendrix-letter-" + std::to_string(getpid()), Printed(), "Letter"))
    GTEST_SKIP() << mCupsd->Why();
  StartProgram();
  if (HasFatalFailure()) return;
  Rect dialog, setup;
  ASSERT_TRUE(OpenFunction("Copy", "Copy", &dialog));
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, kForward);
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, kCopyPageSetup);
  ASSERT_TRUE(WaitForWindow("Page Setup", &setup)) << "Page Setup opens";
  EXPECT_TRUE(WaitForStillScreen());
  const Rect field = {setup.x + kPaperX - 120, setup.y + kPaperY - 10, 240, 20};
  // The Paper field shows `paper`, not marked borderless.
  const auto paperShown = [&](const std::string& paper) {
    const std::string shown = TextIn(field);
    EXPECT_NE(std::string::npos, shown.find(paper)) << shown;
    EXPECT_EQ(std::string::npos, shown.find("Borderless")) << shown;
  };
  // The menu of the popup at (x, y) of Page Setup, held open.
  const auto openMenu = [&](int x, int y, const std::string& shot) {
    Press(setup.x + x, setup.y + y);
    EXPECT_TRUE(WaitForStillScreen());
    Screenshot(shot);
    const std::vector<wxtest::XTopWindow> shown = wxtest::XMappedWindows(Display());
    return shown.empty() ? wxtest::XTopWindow{} : shown.back();
  };
  paperShown("US Letter");

  const wxtest::XTopWindow printers = openMenu(kPrinterX, kPrinterY, "printers");
  EXPECT_EQ(printers.height, 2 * kMenuItemHeight + 2) << "the two queues and nothing else";
  Release(printers.left + printers.width / 2, printers.top + 1 + kMenuItemHeight + kMenuItemHeight / 2);
  EXPECT_TRUE(WaitForStillScreen());
  paperShown("A4");

  const wxtest::XTopWindow menu = openMenu(kPaperX, kPaperY, "papers");
  // The queue's default heads the menu; Letter comes among the first twenty sizes (the
  // recogniser is slow, so it reads no more than that), none highlighted meanwhile.
  MovePointer(menu.left - 40, menu.top + 100);
  EXPECT_TRUE(WaitForStillScreen());
  // Read past the tick, which the recogniser takes for a letter, with the second item beside
  // the first: it reads no single short word.
  const Rect firstTwo = {menu.left + kMenuTickWidth, menu.top, menu.width - kMenuTickWidth, 2 * kMenuItemHeight + 4};
  const std::string heads = TextIn(firstTwo);
  EXPECT_EQ(heads.substr(0, heads.find('\n')), "A4") << heads;
  const Rect items = {menu.left, menu.top, menu.width, std::min(menu.height, 20 * kMenuItemHeight)};
  int x = 0, y = 0;
  const bool letter = FindWord(items, "Letter", &x, &y);
  EXPECT_TRUE(letter) << TextIn(items);
  if (!letter) {
    Release(setup.x + kPaperX, setup.y + kPaperY);
    return;
  }
  Release(x, y);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chosen");
  paperShown("US Letter");
}

TEST_F(PrintService, AStoppedServiceIsSaidNotToRun) {
  StartProgram();
  if (HasFatalFailure()) return;
  mCupsd->Stop();
  StartCopy();
  if (HasFatalFailure()) return;
  const std::string text = AlertText();
  EXPECT_NE(std::string::npos, text.find("print service is not running")) << text;
}

TEST_F(PrintService, AServiceStoppedDuringTheCopyIsSaidToBeLost) {
  StartProgram();
  if (HasFatalFailure()) return;
  StartCopy();
  if (HasFatalFailure()) return;
  // The printer was found; the page is being scanned.
  ASSERT_TRUE(WaitUntil([&] { return !FilesIn(ScanTemporaryFolder(), "").empty(); }, 120)) << "the scan starts";
  mCupsd->Stop();
  const std::string text = AlertText();
  EXPECT_NE(std::string::npos, text.find("lost while printing")) << text;
  EXPECT_NE(std::string::npos, text.find("print service is not running")) << text;
  EXPECT_TRUE(FilesIn(Printed(), ".pdf").empty());
}

}  // namespace
}  // namespace wxe2e

namespace wxe2e {
namespace {

using Past = wxtest::CuttingProxy::Past;

// A job broken on its way: the server hangs up in the middle of it, or the connection falls
// silent there, the server itself answering on or frozen from then on (stopped, as with
// SIGSTOP, until the alert has come). The alert says the connection was lost, and names the
// print service only when the service does not answer.
struct BrokenJobRow {
  const char* name;
  Past past;
  bool serverFrozen;
  const char* said;
  const char* notSaid;
};

const BrokenJobRow kBrokenJobs[] = {
    {"HangsUp", Past::kHangUp, false, "Print it again.", "print service"},
    {"FallsSilent", Past::kFallSilent, false, "Print it again.", "print service"},
    {"FallsSilentWithTheServerFrozen", Past::kFallSilent, true, "the print service does not answer", "Print it again."},
};

void PrintTo(const BrokenJobRow& row, std::ostream* out) { *out << row.name; }

class BrokenJob : public PrintService, public ::testing::WithParamInterface<BrokenJobRow> {};

// The page is said to be lost as the row says, the program lives, and nothing is left behind,
// at the server either once it goes on.
TEST_P(BrokenJob, IsSaidToBeLostAndLeavesNothing) {
  const BrokenJobRow& row = GetParam();
  // In the temporary folder itself: a socket's path holds at most 107 bytes.
  wxtest::CuttingProxy proxy(fs::temp_directory_path() / ("wx-cut-" + std::to_string(getpid()) + ".sock"),
                             mCupsd->Socket(), kCutAfter, row.past);
  ASSERT_TRUE(proxy.Started());
  UseCupsServer(proxy.Socket());
  StartProgram();
  if (HasFatalFailure()) return;
  std::atomic<bool> ended{false};
  std::thread stopper([&] {
    while (row.serverFrozen && proxy.Cuts() == 0 && !ended) usleep(10000);
    if (row.serverFrozen) mCupsd->Hold();
  });
  StartCopy();
  const std::string text = HasFatalFailure() ? std::string() : AlertText();
  ended = true;
  stopper.join();
  mCupsd->Release();
  if (HasFatalFailure()) return;
  EXPECT_NE(std::string::npos, text.find("lost while printing")) << text;
  EXPECT_NE(std::string::npos, text.find(row.said)) << text;
  EXPECT_EQ(std::string::npos, text.find(row.notSaid)) << text;
  EXPECT_GT(proxy.Cuts(), 0) << "the job reached the cut";
  ASSERT_TRUE(ProgramRuns());
  // After a scan, which put the default action of a broken pipe back in the scanner library.
  EXPECT_TRUE(BrokenPipeHeld(Program()));
  EXPECT_TRUE(WaitUntil([&] { return mCupsd->PendingJobs() == 0; }, 30)) << "no job waits at the server";
  EXPECT_TRUE(JobFiles().empty()) << JobFiles().front();
  const std::vector<fs::path> printed = FilesIn(Printed(), ".pdf");
  EXPECT_TRUE(printed.empty()) << printed.front() << ": " << fs::file_size(printed.front()) << " bytes; the job "
                               << mCupsd->NewestJobAttribute("job-state") << ", "
                               << mCupsd->NewestJobAttribute("job-state-reasons") << ", with "
                               << mCupsd->NewestJobAttribute("number-of-documents") << " documents";
}

INSTANTIATE_TEST_SUITE_P(Server, BrokenJob, ::testing::ValuesIn(kBrokenJobs),
                         [](const ::testing::TestParamInfo<BrokenJobRow>& info) { return std::string(info.param.name); });

// A function that waits for the held server: its button in the main window (or the scanner
// button pushed, which opens the dialog and starts it), its dialog and the dialog's button
// that asks the service (the start, Page Setup, Print Options), and whether the wait comes as
// the dialog is made (Copy asks the service then) or at that button.
struct HeldRow {
  const char* name;
  int buttonX, buttonY;
  const char* push;
  const char* dialog;
  int startX, startY;
  bool atOpening;
};
const HeldRow kHeldRows[] = {
    {"CopyAtOpening", kMainCopy.x, kMainCopy.y, nullptr, "Copy", kCopyStart.x, kCopyStart.y, true},
    {"CopyByTheFirstScannerButton", 0, 0, "--button 1", "Copy", 0, 0, true},
    {"CopyAtStart", kMainCopy.x, kMainCopy.y, nullptr, "Copy", kCopyStart.x, kCopyStart.y, false},
    {"CopyPageSetup", kMainCopy.x, kMainCopy.y, nullptr, "Copy", kCopyPageSetup.x, kCopyPageSetup.y, false},
    {"CopyPrintOptions", kMainCopy.x, kMainCopy.y, nullptr, "Copy", kPrintOptionsX, kPrintOptionsY, false},
    {"PrintAtStart", kMainPrint.x, kMainPrint.y, nullptr, "Print", kPrintScan.x, kPrintScan.y, false},
};

void PrintTo(const HeldRow& row, std::ostream* out) { *out << row.name; }

class HeldServer : public PrintService, public ::testing::WithParamInterface<HeldRow> {
 protected:
  // A double click on the main window's title strip folds it: true when that was answered
  // while `waiting` held.
  bool MainWindowAnswers(const std::function<bool()>& waiting) {
    DoubleClick(MainWindow().x + kStripX, MainWindow().y + kStripY);
    // Liveness bound: a click is answered long before this.
    const bool folded = WaitUntil([&] { return MainWindowFolded(); }, 30);
    const bool early = waiting();
    Screenshot("folded");
    EXPECT_TRUE(folded) << "the main window folds";
    return folded && early;
  }
  // Whether the main window shows folded to its title strip, at its place.
  bool MainWindowFolded() const {
    const std::vector<Rect> windows = WindowsTitled("Wendrix");
    return std::any_of(windows.begin(), windows.end(), [&](const Rect& w) {
      return w.x == MainWindow().x && w.y == MainWindow().y && w.width == MainWindow().width &&
             w.height < MainWindow().height;
    });
  }
  // An alert: it takes the program's name as title, as the main window does, elsewhere.
  bool FindAlert(Rect* where) const {
    for (const Rect& w : WindowsTitled("Wendrix"))
      if (w.x != MainWindow().x || w.y != MainWindow().y) {
        *where = w;
        return true;
      }
    return false;
  }
};

// While a function waits for a held server the main window answers; then the dialog stays
// usable, its start says the server does not answer, and once it goes on no job is left.
TEST_P(HeldServer, TheMainWindowAnswersWhileTheFunctionWaits) {
  const HeldRow& row = GetParam();
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Rect dialog, alert;
  if (row.atOpening) mCupsd->Hold();
  if (row.push)
    EXPECT_EQ(0, PushButton(row.push));
  else
    ClickIn(MainWindow(), row.buttonX, row.buttonY);
  if (row.atOpening) {
    EXPECT_TRUE(MainWindowAnswers([&] { return WindowsTitled(row.dialog).empty(); })) << "the click waited for the server";
  }
  ASSERT_TRUE(WaitForWindow(row.dialog, &dialog, 30)) << "the dialog opens";
  if (!row.push) {
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(dialog, kForward);
    EXPECT_TRUE(WaitForStillScreen());
    if (!row.atOpening) mCupsd->Hold();
    ClickIn(dialog, row.startX, row.startY);
  }
  if (!row.atOpening) {
    EXPECT_TRUE(MainWindowAnswers([&] { return !FindAlert(&alert); })) << "the click waited for the server";
  }
  const bool shown = WaitUntil([&] { return FindAlert(&alert); }, 30);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("alert");
  mCupsd->Release();
  ASSERT_TRUE(shown) << "the program still waits for the server";
  std::string text = TextIn(alert);
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(std::string::npos, text.find("does not answer")) << text;
  // The alert goes with its OK, and the dialog takes its Cancel.
  Key("Return");
  ASSERT_TRUE(WaitForWindowGone(alert));
  Key("Escape");
  EXPECT_TRUE(WaitForWindowGone(row.dialog, 30)) << "the dialog answers";
  EXPECT_TRUE(ProgramRuns());
  EXPECT_TRUE(WaitUntil([&] { return mCupsd->PendingJobs() == 0; }, 30)) << "no job waits at the server";
  EXPECT_TRUE(JobFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Functions, HeldServer, ::testing::ValuesIn(kHeldRows),
                         [](const ::testing::TestParamInfo<HeldRow>& info) { return std::string(info.param.name); });

// Copy by the first button while the server is held says the service does not answer and
// leaves its dialog open. Once the server answers again, and another program's window stands
// over the dialog, the next push is not acted on: it brings the dialog up, and nothing is
// printed.
TEST_F(PrintService, APushForTheOpenCopyAfterAFailureBringsItsDialogUp) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  mCupsd->Hold();
  EXPECT_EQ(0, PushButton("--button 1"));
  Rect dialog, alert;
  ASSERT_TRUE(WaitForWindow("Copy", &dialog, 30)) << "the dialog opens";
  const bool shown = WaitForAlert("Copy", &alert, 60);
  mCupsd->Release();
  ASSERT_TRUE(shown) << "the service is said not to answer";
  EXPECT_TRUE(WaitForStillScreen());
  Key("Return");
  ASSERT_TRUE(WaitForWindowGone(alert));
  EXPECT_TRUE(WaitForStillScreen());
  wxtest::XOtherProgramWindow cover(Display(), "Other program", dialog.x, dialog.y, dialog.width, dialog.height);
  ASSERT_TRUE(cover.ok());
  const auto stackedAt = [&](const std::string& name) {
    const std::vector<wxtest::XTopWindow> windows = wxtest::XMappedWindows(Display());
    return std::find_if(windows.begin(), windows.end(), [&](const wxtest::XTopWindow& w) { return w.name == name; }) - windows.begin();
  };
  ASSERT_TRUE(WaitUntil([&] { return stackedAt("Copy") < stackedAt("Other program"); }, 30)) << "the other window covers the dialog";
  EXPECT_EQ(3, PushButton("--button 1")) << "the tool says the push was not acted on";
  EXPECT_TRUE(WaitUntil([&] { return stackedAt("Copy") > stackedAt("Other program"); }, 30)) << "the dialog comes up";
  Screenshot("up");
  EXPECT_EQ(1u, WindowsTitled("Copy").size());
  EXPECT_TRUE(FilesIn(Printed(), ".pdf").empty()) << "nothing is printed";
}

enum class QuitRequest { kTerm, kCtrlQ, kCloseBox };

class QuitWhileCopyWaits : public PrintService, public ::testing::WithParamInterface<QuitRequest> {};

// A quit request while Copy waits for a held server is taken before the dialog is made.
TEST_P(QuitWhileCopyWaits, EndsTheProgramWithoutTheDialog) {
  const fs::path stages = Root() / "stages.log";
  AddEnvironment("WX_STAGE_LOG=" + stages.string());
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  mCupsd->Hold();
  ClickIn(MainWindow(), kMainCopy);
  int signal = 0;
  switch (GetParam()) {
    case QuitRequest::kTerm: signal = SIGTERM; break;
    case QuitRequest::kCtrlQ: Key("ctrl+q"); break;
    case QuitRequest::kCloseBox: ClickIn(MainWindow(), kCloseBox); break;
  }
  const int status = EndProgram(signal, 30);
  mCupsd->Release();
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  std::ifstream log(stages);
  const std::string written((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::string::npos, written.find("dialog shown")) << "the quit waited for the server";
}

std::string QuitRequestName(const ::testing::TestParamInfo<QuitRequest>& info) {
  constexpr const char* kNames[] = {"Sigterm", "CtrlQ", "CloseBox"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitWhileCopyWaits,
                         ::testing::Values(QuitRequest::kTerm, QuitRequest::kCtrlQ, QuitRequest::kCloseBox),
                         QuitRequestName);

}  // namespace
}  // namespace wxe2e
