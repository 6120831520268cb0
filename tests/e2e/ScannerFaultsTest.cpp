// A scanner that fails while the program scans from it: a network scanner (saned on the
// loopback, its test device slowed) switched off or frozen in the middle of a run of several
// pages, a driver program that sends what cannot be or that stays (a stand-in the tests
// build), and quit requests in the middle of a slow page or of a driver's reply that never ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/ProcessTable.h"
#include "support/SaneServer.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The next-page prompt's Scan Next button, counted from the bottom right.
constexpr int kScanNextX = -66, kScanNextY = -27;
// An alert's OK; the OK of the note that page 1 was straightened on its way into the PDF.
constexpr int kAlertOkX = -61, kAlertOkY = -27;
constexpr int kNoteOkX = -56, kNoteOkY = -25;
// Each read of the test device waits this long: a page takes several seconds.
constexpr long kSlowReadUs = 50000;
constexpr const char* kModel = "Dremlo Model A";
// The first rows of a page came, as the program's stage log tells it.
constexpr const char* kFirstRows = "first line";

class ScannerFaults : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows read the alerts' English texts";
    WX_REQUIRE_TOOL("pdfinfo");
  }

  fs::path SystemSane() const { return Root() / "sane.d"; }
  std::string Log() const {
    std::ifstream in(Root() / "wendrix.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path BridgeFolder() const { return Root() / ".config/wendrix/sane"; }
  fs::path StageLog() const { return Root() / "stages.log"; }
  std::string Stages() const {
    std::ifstream in(StageLog());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t PagesUnderWay() const { return Count(Stages(), kFirstRows); }

  // The program's SANE sees `device` alone, named as the model the pushes name.
  void ScanFrom(const std::string& device, const std::string& host) {
    if (host.empty()) {
      fs::create_directories(SystemSane());
      std::ofstream(SystemSane() / "dll.conf") << "";
    } else {
      wxtest::WriteNetClientConfig(SystemSane(), host);
    }
    AddEnvironment("SANE_CONFIG_DIR=" + SystemSane().string());
    AddEnvironment("SANE_DEBUG_NET=2");
    AddEnvironment("WX_STAGE_LOG=" + StageLog().string());
    // The folder the run wrote to is shown by no file manager here, and none is missed.
    AddEnvironment("WX_OPENER=/bin/true");
    fs::create_directories(BridgeFolder());
    std::ofstream(BridgeFolder() / "sources.conf") << device << "=" << kModel << "\n";
  }

  // File by the scanner's fourth button: true once its notice was read and answered.
  bool PushFile() {
    EXPECT_EQ(0, PushButton(std::string("--device '") + kModel + "' --button 4"));
    Rect notice;
    if (!WaitForWindowSized(kNoticeWidth, kNoticeHeight, &notice, 60)) return false;
    EXPECT_TRUE(WaitForStillScreen());
    Key("Return");
    return WaitForWindowGone(notice);
  }
  // File by the scanner's fourth button: true once page 1 is scanned and the prompt for the next
  // page shows.
  bool FirstPageScanned(Rect* prompt) { return PushFile() && WaitForWindowSized(kPromptWidth, kPromptHeight, prompt, 120); }

  // Scan Next, and the note on page 1 read: page 2 is being scanned, its first rows come (the
  // slow device sends the rest over seconds).
  void ScanNext(const Rect& prompt) {
    const size_t started = PagesUnderWay();
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(prompt, prompt.width + kScanNextX, prompt.height + kScanNextY);
    EXPECT_TRUE(WaitForWindowGone(prompt));
    Rect note;
    ASSERT_TRUE(WaitForWindowSized(kNoteWidth, kNoteHeight, &note, 60));
    // Where it stands once drawn.
    EXPECT_TRUE(WaitForStillScreen());
    ASSERT_TRUE(WaitForWindowSized(kNoteWidth, kNoteHeight, &note, 10));
    ClickIn(note, note.width + kNoteOkX, note.height + kNoteOkY);
    ASSERT_TRUE(WaitForWindowGone(note));
    ASSERT_TRUE(WaitUntil([&] { return PagesUnderWay() > started; }, 60)) << "page 2 starts:\n" << Stages() << Log();
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
  }

  // The prompt for the next page, shown again after a page that did not come, answered with
  // the button at (x, y) from its bottom right.
  void AnswerPromptAgain(int x, int y) {
    Rect prompt;
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &prompt, 60)) << "the prompt shows again";
    EXPECT_TRUE(WaitForStillScreen());
    ASSERT_TRUE(WaitForWindowSized(kPromptWidth, kPromptHeight, &prompt, 10));
    ClickIn(prompt, prompt.width + x, prompt.height + y);
    EXPECT_TRUE(WaitForWindowGone(prompt));
  }
  // The run ended there.
  void Finish() { AnswerPromptAgain(kFinish.x, kFinish.y); }

  // An alert or the prompt: a window with the program's name other than the main window.
  bool WaitForProgramAlert(Rect* where, double seconds) {
    return WaitUntil(
        [&] {
          for (const Rect& w : WindowsTitled("Wendrix"))
            if (w.x != MainWindow().x || w.y != MainWindow().y) {
              *where = w;
              return true;
            }
          return false;
        },
        seconds);
  }

  // The text of the windows that show over the run, each answered with OK, until one says
  // `what` (or none shows for `seconds`, or the prompt for the next page shows).
  std::string AlertSaying(const std::string& what, double seconds = 60) {
    std::string text;
    Rect alert;
    while (text.find(what) == std::string::npos && WaitForProgramAlert(&alert, seconds)) {
      EXPECT_TRUE(WaitForStillScreen());
      Screenshot("alert");
      text = TextIn(alert);
      for (char& c : text)
        if (c == '\n') c = ' ';
      if (text.find("Pages scanned so far") != std::string::npos) break;
      ClickIn(alert, alert.width + kAlertOkX, alert.height + kAlertOkY);
      EXPECT_TRUE(WaitForWindowGone(alert));
    }
    return text;
  }

  // The raw pages in the temporary folder.
  std::vector<fs::path> RawPages() const { return FilesIn(ScanTemporaryFolder(), ".dat"); }
  // Once a window comes over the run after the scanner failed, and before it is answered: the
  // raw page of the page under way, one of `scanning` that was not among `kept`, is gone.
  void ExpectPageUnderWayGone(const std::vector<fs::path>& kept, const std::vector<fs::path>& scanning) {
    std::vector<fs::path> underWay;
    for (const fs::path& page : scanning)
      if (std::find(kept.begin(), kept.end(), page) == kept.end()) underWay.push_back(page);
    ASSERT_FALSE(underWay.empty()) << "the page under way has a raw file";
    Rect alert;
    ASSERT_TRUE(WaitForProgramAlert(&alert, 90)) << "a window tells of the failure";
    for (const fs::path& page : underWay) EXPECT_FALSE(fs::exists(page)) << page << " stays while the alert waits";
  }

  // A run from `server`'s scanner, page 1 scanned and page 2 under way when the scanner gets
  // `signal`: done once a window tells of the failure, page 2's raw page gone.
  void FailInPage2(wxtest::SaneServer& server, int signal, Rect* prompt) {
    ScanFrom(server.Device(0), server.Host());
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FirstPageScanned(prompt)) << "page 1 is scanned";
    const std::vector<fs::path> kept = RawPages();
    ScanNext(*prompt);
    if (HasFatalFailure()) return;
    const std::vector<fs::path> scanning = RawPages();
    server.Signal(signal);
    ExpectPageUnderWayGone(kept, scanning);
  }

  // The program scanning the test device through the stand-in driver, which does `fault`.
  void StartWithFaultyDriver(const std::string& fault) {
    ScanFrom("test:0", "");
    AddEnvironment("WX_SANE_DRIVER=" WX_E2E_FAULTY_DRIVER);
    AddEnvironment("WX_FAULTY_DRIVER=" + fault);
    StartProgram();
  }
  // File by the fourth button from the test device, the stand-in driver sending `fault`, its
  // notice answered.
  void StartRunWithFaultyDriver(const std::string& fault) {
    StartWithFaultyDriver(fault);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PushFile());
  }
  // The stand-in's processes of this session that run: its drivers and what they forked.
  std::vector<wxtest::ProcessEntry> StandIns() const {
    const std::vector<pid_t> session = SessionProcesses();
    std::vector<wxtest::ProcessEntry> running;
    for (const wxtest::ProcessEntry& process : wxtest::ProcessesNamed("wx-faulty-"))
      if (process.state != 'Z' && std::find(session.begin(), session.end(), process.pid) != session.end())
        running.push_back(process);
    return running;
  }
  // Whether `running` is at most the driver started ahead for the next scan (the program's
  // child) and what it forked.
  bool AtMostTheDriverAhead(const std::vector<wxtest::ProcessEntry>& running) const {
    std::vector<pid_t> ahead;
    for (const wxtest::ProcessEntry& process : running)
      if (process.parent == Program()) ahead.push_back(process.pid);
    return ahead.size() <= 1 && std::all_of(running.begin(), running.end(), [&](const wxtest::ProcessEntry& process) {
             return process.parent == Program() || (ahead.size() == 1 && process.parent == ahead[0]);
           });
  }
  static std::string Described(const std::vector<wxtest::ProcessEntry>& running) {
    std::string text;
    for (const wxtest::ProcessEntry& process : running)
      text += std::to_string(process.pid) + " (parent " + std::to_string(process.parent) + ") ";
    return text;
  }
  // A program that ended: with status 0, leaving neither its lock nor its socket, nor the
  // record of its run, nor a raw page, nor a program it started.
  void ExpectEndedCleanly(int status) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n" << Log();
    const fs::path runtime = Root() / "tmp" / ("wendrix-" + std::to_string(getuid()));
    EXPECT_TRUE(FilesIn(runtime, ".lock").empty()) << "the lock stays";
    EXPECT_TRUE(FilesIn(runtime, ".sock").empty()) << "the socket stays";
    EXPECT_TRUE(FilesIn(Root() / ".local/share/wendrix/Temporaries", "").empty()) << "the run's record stays";
    EXPECT_TRUE(RawPages().empty()) << "a raw page stays";
    EXPECT_TRUE(WaitUntil([&] { return SessionProcesses().empty(); }, 30)) << "a program it started stays";
  }

  // The PDF files written, once `count` are there, each a whole file of one page.
  void ExpectOnePagePdfs(size_t count) {
    std::vector<fs::path> files;
    const auto onePage = [](const fs::path& file) {
      std::string out;
      return wxtest::Run("pdfinfo '" + file.string() + "' 2>/dev/null | grep -q '^Pages: *1$'", &out) == 0;
    };
    const bool written = WaitUntil(
        [&] {
          files = FilesIn(PicturesFolder(), ".PDF");
          return files.size() == count && std::all_of(files.begin(), files.end(), onePage);
        },
        120);
    EXPECT_TRUE(written) << files.size() << " PDF files, not " << count << " of one page each";
  }
};

// Switched off after page 1 of a run, in the middle of page 2: page 2's raw page is gone by the
// time the alert shows, which names page 2 and why; Scan Next is told that the scanner does not open, page 2 named again; page 1 is in the
// PDF; the next push is served (the scanner is told not to open); switched on again, the
// scanner scans at the push after.
TEST_F(ScannerFaults, AScannerSwitchedOffMidRunNamesThePageAndKeepsThePagesBefore) {
  WX_REQUIRE_SANED();
  wxtest::SaneServer server(1, "Default", kSlowReadUs);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  Rect prompt;
  FailInPage2(server, SIGKILL, &prompt);
  if (HasFatalFailure()) return;
  // The backend tells a failed read, or says nothing more: the limit tells it then.
  const std::string text = AlertSaying("Page 2 was not scanned", 90);
  EXPECT_NE(text.find("Page 2 was not scanned. The scanner"), std::string::npos) << text << Log();
  AnswerPromptAgain(kScanNextX, kScanNextY);
  const std::string reopened = AlertSaying("could not be opened");
  EXPECT_NE(reopened.find("Page 2 was not scanned. The scanner could not be opened"), std::string::npos) << reopened;
  ExpectOnePagePdfs(1);

  EXPECT_EQ(0, PushButton(std::string("--device '") + kModel + "' --button 4"));
  const std::string next = AlertSaying("could not be opened");
  EXPECT_NE(next.find("could not be opened"), std::string::npos) << next;

  ASSERT_TRUE(server.SwitchOn()) << "saned did not start again";
  EXPECT_TRUE(FirstPageScanned(&prompt)) << "switched on again, the scanner scans at the next push";
  // The page just scanned is written before the program ends.
  EXPECT_NE(EndProgram(SIGTERM, kPagesWrittenSeconds), -1) << "SIGTERM did not end the program:\n" << Log();
}

// Frozen in the middle of page 2: after the limit page 2's raw page is gone and the alert says
// page 2 was not scanned since the scanner stopped answering, and page 1 is in the PDF. Frozen again in a second run,
// Escape cancels it at once. The scanner back, the next push scans.
TEST_F(ScannerFaults, AScannerThatStopsAnsweringIsToldAfterTheLimitOrCancelled) {
  WX_REQUIRE_SANED();
  wxtest::SaneServer server(1, "Default", kSlowReadUs);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  Rect prompt;
  FailInPage2(server, SIGSTOP, &prompt);
  if (HasFatalFailure()) return;
  const std::string text = AlertSaying("stopped answering", 90);
  EXPECT_NE(text.find("Page 2 was not scanned. The scanner stopped answering"), std::string::npos) << text;
  Finish();
  ExpectOnePagePdfs(1);
  if (HasFatalFailure()) return;
  server.Signal(SIGCONT);

  ASSERT_TRUE(FirstPageScanned(&prompt)) << "page 1 of the second run is scanned";
  ScanNext(prompt);
  if (HasFatalFailure()) return;
  server.Signal(SIGSTOP);
  const auto cancelled = std::chrono::steady_clock::now();
  Key("Escape");
  Finish();
  // Well before the limit would have ended the page.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(20)) << "Escape ended the scan";
  ExpectOnePagePdfs(2);
  server.Signal(SIGCONT);

  ASSERT_TRUE(FirstPageScanned(&prompt)) << "the next push scans";
  // The page just scanned is written before the program ends.
  EXPECT_NE(EndProgram(SIGTERM, kPagesWrittenSeconds), -1) << "SIGTERM did not end the program:\n" << Log();
}

// A driver call that never returns (a source that hangs as the scan enables it) holds the
// loop's thread for good: SIGTERM ends the program all the same (the watchdog's four seconds,
// then the last rites), with a failure and one line saying where it was stuck.
TEST_F(ScannerFaults, ADriverCallThatNeverReturnsIsEndedBySigterm) {
  ScanFrom("test:0", "");
  const fs::path script = Root() / "fake.txt", log = Root() / "fake.log";
  std::ofstream(script) << "name=Dremlo Model C\nhang_on_enable=1\nlog=" << log.string() << "\n";
  AddEnvironment("WX_TWAIN_SOURCES=" WX_E2E_FAKE_SOURCES);
  AddEnvironment("WX_FAKE_TWAIN=" + script.string());
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_EQ(0, PushButton("--device 'Dremlo Model C' --button 4"));
  Rect notice;
  ASSERT_TRUE(WaitForWindowSized(kNoticeWidth, kNoticeHeight, &notice, 60));
  EXPECT_TRUE(WaitForStillScreen());
  Key("Return");
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {}).find("hangs") != std::string::npos;
      },
      60))
      << "the source hangs";
  const int status = EndProgram(SIGTERM, 10);
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
  EXPECT_EQ(1u, Count(Log(), "a quit request was not answered within four seconds while away from its event loop"))
      << Log();
}

// A driver program that sends what cannot be, and what the alert says of it.
struct DriverFault {
  const char* fault;  // as the stand-in driver names it
  const char* told;
};

class MisbehavingDriver : public ScannerFaults, public ::testing::WithParamInterface<DriverFault> {};

// The page fails with the scanner's alert, nothing frozen, and a quit leaves nothing behind. A
// reply cut short is told once the limit has passed without data.
TEST_P(MisbehavingDriver, EndsThePageWithTheScannersAlertAndTheProgramQuitsCleanly) {
  StartRunWithFaultyDriver(GetParam().fault);
  if (HasFatalFailure()) return;
  const std::string text = AlertSaying(GetParam().told, 120);
  EXPECT_NE(text.find(GetParam().told), std::string::npos) << text << Log();
  const int status = EndProgram(SIGTERM, 60);
  ASSERT_NE(status, -1) << "SIGTERM did not end the program:\n" << Log();
  ExpectEndedCleanly(status);
}

constexpr const char* kDeviceFault = "Page 1 was not scanned. The scanner reported an error";
const DriverFault kDriverFaults[] = {
    {"zero-row-bytes", kDeviceFault},
    {"short-rows", kDeviceFault},
    {"negative-lines", kDeviceFault},
    {"endless-frame", kDeviceFault},
    {"cut-short", "Page 1 was not scanned. The scanner stopped answering"},
};

// A row's name after the stand-in's fault: "cut-short" is CutShort.
template <class Param>
std::string FaultName(const ::testing::TestParamInfo<Param>& info) {
  std::string name;
  for (const char* c = info.param.fault; *c; ++c)
    if (*c != '-') name += name.empty() || c[-1] == '-' ? char(std::toupper(*c)) : *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, MisbehavingDriver, ::testing::ValuesIn(kDriverFaults), FaultName<DriverFault>);

// A driver that does not end as a sound one does, and how many copies the row makes with it.
struct DriverEnd {
  const char* fault;  // as the stand-in driver names it
  size_t copies;
};

class DriverThatStays : public ScannerFaults, public ::testing::WithParamInterface<DriverEnd> {};

// Copies by the scanner's first button from a driver that hangs in its exit once it closed the
// device, or that forked a child which lives on (a backend's reader process), both deaf to
// SIGTERM: after the last, nothing of theirs runs but the driver started ahead for the next
// scan and what it forked; after the quit, nothing at all.
TEST_P(DriverThatStays, LeavesNothingAfterTheScansAndTheQuit) {
  StartWithFaultyDriver(GetParam().fault);
  if (HasFatalFailure()) return;
  const std::string push = std::string("--device '") + kModel + "' --button 1";
  for (size_t copy = 1; copy <= GetParam().copies; ++copy) {
    EXPECT_TRUE(WaitForStillScreen());
    ASSERT_EQ(0, PushButton(push)) << "copy " << copy;
    ASSERT_EQ(copy, WaitForFiles(PrintFolder(), ".pdf", copy).size()) << "copy " << copy << " is printed\n" << Log();
  }
  std::vector<wxtest::ProcessEntry> running;
  EXPECT_TRUE(WaitUntil([&] { return AtMostTheDriverAhead(running = StandIns()); }, 60))
      << "the program " << Program() << " leaves " << Described(running);
  const int status = EndProgram(SIGTERM, 60);
  ASSERT_NE(status, -1) << "SIGTERM did not end the program:\n" << Log();
  ExpectEndedCleanly(status);
}

const DriverEnd kDriverEnds[] = {{"stuck-in-exit", 10}, {"forks-child", 3}};

INSTANTIATE_TEST_SUITE_P(Faults, DriverThatStays, ::testing::ValuesIn(kDriverEnds), FaultName<DriverEnd>);

enum class Stop { kEscape, kCtrlQ, kCloseBox };

class ReplyCutShort : public ScannerFaults, public ::testing::WithParamInterface<Stop> {};

// While a driver's reply waits for a rest that never comes, the program hears its user: Escape
// ends the page at once (cancelled: no alert, its raw page gone), Ctrl+Q and the close box end
// the program, and nothing is left behind.
TEST_P(ReplyCutShort, TheUserIsHeardWhileTheRestIsAwaited) {
  StartRunWithFaultyDriver("cut-short");
  if (HasFatalFailure()) return;
  // The page is under way once its raw file is made.
  ASSERT_TRUE(WaitUntil([&] { return !RawPages().empty(); }, 60)) << Log();
  EXPECT_TRUE(WaitForStillScreen());
  int status = -1;
  if (GetParam() == Stop::kEscape) {
    Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return RawPages().empty(); }, 60)) << "the page goes on";
    Rect alert;
    if (WaitForProgramAlert(&alert, 3)) ADD_FAILURE() << "a window tells: " << TextIn(alert);
    status = EndProgram(SIGTERM, 60);
  } else {
    if (GetParam() == Stop::kCtrlQ) Key("ctrl+q");
    else ClickIn(MainWindow(), kCloseBox);
    status = EndProgram(0, 60);
  }
  ASSERT_NE(status, -1) << "the program did not end:\n" << Log();
  ExpectEndedCleanly(status);
}

std::string StopName(const ::testing::TestParamInfo<Stop>& info) {
  constexpr const char* kNames[] = {"Escape", "CtrlQ", "CloseBox"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Stops, ReplyCutShort, ::testing::Values(Stop::kEscape, Stop::kCtrlQ, Stop::kCloseBox), StopName);

enum class Quit { kTerm, kInt, kCloseBox };

class QuitMidPage : public ScannerFaults, public ::testing::WithParamInterface<Quit> {
 protected:
  // File by the fourth button scanning a slow page, its notice answered: its text engines are
  // started as the scan starts.
  void StartSlowFilePage() {
    ScanFrom("test:0", "");
    std::ofstream(BridgeFolder() / "test.conf") << "number_of_devices 1\nread-delay true\nread-delay-duration 200000\n";
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PushFile());
  }
  // The quit the row asks for; the program ends with status 0 and its log clean (no sanitizer
  // report of the engines' threads meeting the exit), the page cut short rather than waited for.
  void QuitAndExpectTheEnd() {
    int signal = 0;
    switch (GetParam()) {
      case Quit::kTerm: signal = SIGTERM; break;
      case Quit::kInt: signal = SIGINT; break;
      case Quit::kCloseBox: ClickIn(MainWindow(), kCloseBox); break;
    }
    const int status = EndProgram(signal, 60);
    ASSERT_NE(status, -1) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(Stages().find("last line"), std::string::npos) << "the quit waited for the page:\n" << Stages();
  }
};

// A quit request three seconds into a slow page ends the program before the page is in.
TEST_P(QuitMidPage, EndsTheProgramBeforeThePageIsIn) {
  StartSlowFilePage();
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(std::chrono::seconds(3));
  QuitAndExpectTheEnd();
}

// A quit as the page starts, while the text engines started with the scan still load their
// data: the program ends as cleanly.
TEST_P(QuitMidPage, EndsCleanlyWhileTheTextEnginesLoad) {
  StartSlowFilePage();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return Stages().find("first line") != std::string::npos; }, 60)) << Stages();
  const bool loading = Stages().find("text engine started ahead") == std::string::npos;
  QuitAndExpectTheEnd();
  if (!loading) GTEST_SKIP() << "the engines had loaded before the quit";
}

std::string QuitName(const ::testing::TestParamInfo<Quit>& info) {
  constexpr const char* kNames[] = {"Sigterm", "Sigint", "CloseBox"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitMidPage, ::testing::Values(Quit::kTerm, Quit::kInt, Quit::kCloseBox), QuitName);

}  // namespace
}  // namespace wxe2e
