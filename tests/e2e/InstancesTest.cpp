// One running program per user and display: starts and scanner-button pushes on two private
// X servers, and a start that meets a program on its way out.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/ChildProcess.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The "do not show again" box of the notice File shows when the scanner's fourth button
// starts it.
constexpr Point kNoticeDontShow = {81, 100};

class Instances : public UserSession {
 protected:
  void TearDown() override {
    // Those ended and reaped already are not signalled.
    for (pid_t pid : mStarted) wxtest::EndChild(pid, SIGTERM, 20);
    UserSession::TearDown();
  }
  // The session's environment with the program shown on `display`.
  std::vector<std::string> On(const std::string& display) const {
    std::vector<std::string> env = Environment();
    for (std::string& var : env)
      if (var.rfind("DISPLAY=", 0) == 0) var = "DISPLAY=" + display;
    return env;
  }
  // Starts the program on `display`, its output into `log`.
  pid_t Start(const std::string& display, const fs::path& log) {
    const pid_t pid = Spawn(On(display), log);
    mStarted.push_back(pid);
    return pid;
  }
  // What `wendrix-button ARGS` exits with, pushed on `display`.
  int PushOn(const std::string& display, const std::string& args) {
    std::string command = "env -i";
    for (const std::string& var : On(display)) command += " '" + var + "'";
    return wxtest::Run(command + " '" WX_E2E_BUTTON_TOOL "' " + args + " >/dev/null 2>&1");
  }
  // The sizes of the visible windows on `display` whose title matches `pattern`.
  static std::vector<std::pair<int, int>> Windows(const std::string& display, const std::string& pattern) {
    std::vector<std::pair<int, int>> sizes;
    std::string ids;
    wxtest::Run("DISPLAY=" + display + " xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null", &ids);
    std::istringstream list(ids);
    for (std::string id; list >> id;) {
      std::string shell;
      wxtest::Run("DISPLAY=" + display + " xdotool getwindowgeometry --shell " + id + " 2>/dev/null", &shell);
      std::map<std::string, int> values;
      std::istringstream lines(shell);
      for (std::string line; std::getline(lines, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
      if (values.count("WIDTH")) sizes.emplace_back(values["WIDTH"], values["HEIGHT"]);
    }
    return sizes;
  }
  static bool HasMainWindow(const std::string& display) { return !Windows(display, "^Wendrix$").empty(); }
  // A window of the layout's size, with its one-pixel frame.
  static bool HasSized(const std::string& display, int width, int height) {
    for (const auto& size : Windows(display, ".*"))
      if (size == std::make_pair(width + 2, height + 2)) return true;
    return false;
  }
  static bool HasPrompt(const std::string& display) { return HasSized(display, kPromptWidth, kPromptHeight); }
  static bool HasNote(const std::string& display) { return HasSized(display, kNoteWidth, kNoteHeight); }
  // A window the program titles as its main window, other than the main window, on `display`.
  bool AlertOn(const std::string& display, Rect* where) const {
    for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(display))
      if (w.name == "Wendrix" && (w.width != MainWindow().width || w.height != MainWindow().height)) {
        *where = {w.left, w.top, w.width, w.height, w.id};
        return true;
      }
    return false;
  }
  void FileUpToThePrompt();
  bool AnswerNotesUntil(const std::function<bool()>& done);
  fs::path FinishFile(int pages, const std::vector<fs::path>& others = {});
  static bool HasNotice(const std::string& display) { return HasSized(display, kNoticeWidth, kNoticeHeight); }
  // The files the running program keeps in its runtime folder whose names end with `ending`.
  std::vector<fs::path> RuntimeFiles(const std::string& ending) const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Root() / "tmp" / ("wendrix-" + std::to_string(getuid())), error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        files.push_back(entry.path());
    }
    return files;
  }

  std::vector<pid_t> mStarted;
};

TEST_F(Instances, EachDisplayGetsItsOwnProgramAndItsOwnPushes) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds the main window by its English title";
  wxtest::Xvfb second;
  ASSERT_TRUE(second.ok()) << "a second Xvfb starts";
  const std::string one = wxtest::Xvfb::Get().name(), two = second.name();
  Start(one, Root() / "one.log");
  ASSERT_TRUE(WaitUntil([&] { return HasMainWindow(one); }, 60)) << "the main window shows on " << one;
  const pid_t later = Start(two, Root() / "two.log");
  ASSERT_TRUE(WaitUntil([&] { return HasMainWindow(two); }, 60)) << "a start on " << two << " shows a main window there";
  EXPECT_EQ(waitpid(later, nullptr, WNOHANG), 0) << "the start on " << two << " runs on as that display's program";

  // A push on each display reaches the program shown there, and only that one.
  EXPECT_EQ(PushOn(two, "--device 'Dremlo Model A' --button 4"), 0);
  EXPECT_TRUE(WaitUntil([&] { return HasNotice(two); }, 60)) << "File's notice shows on " << two;
  EXPECT_FALSE(HasNotice(one));
  EXPECT_EQ(PushOn(one, "--device 'Dremlo Model A' --button 4"), 0);
  EXPECT_TRUE(WaitUntil([&] { return HasNotice(one); }, 60)) << "File's notice shows on " << one;
}

// The button tool's status tells whether a program took the push. Before the program ever
// ran on the account the push starts it (on a display of its own, which takes it along when
// it goes), and the first start acts on it: Copy prints. A program stopped in its tracks does
// not take the push, and the tool says so.
TEST_F(Instances, ThePushToolsStatusTellsWhetherAProgramTookThePush) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds the main window by its English title";
  wxtest::Xvfb own;
  ASSERT_TRUE(own.ok()) << "an Xvfb starts";
  ASSERT_FALSE(fs::exists(PreferencesFile()));
  EXPECT_EQ(PushOn(own.name(), "--button 1"), 0);
  EXPECT_EQ(1u, WaitForFiles(PrintFolder(), ".pdf", 1).size()) << "the first start took the push: Copy printed";

  const std::string display = wxtest::Xvfb::Get().name();
  const pid_t pid = Start(display, Root() / "stopped.log");
  ASSERT_TRUE(WaitUntil([&] { return HasMainWindow(display); }, 60)) << "the main window shows on " << display;
  kill(pid, SIGSTOP);
  std::string command = "env -i", said;
  for (const std::string& var : On(display)) command += " '" + var + "'";
  const int status = wxtest::Run(command + " '" WX_E2E_BUTTON_TOOL "' --device 'Dremlo Model A' --button 1 2>&1", &said);
  kill(pid, SIGCONT);
  EXPECT_EQ(status, 1) << said;
  EXPECT_NE(said.find("did not take the push in time"), std::string::npos) << said;
}

// `out=$(wendrix-button --button 4)` with no program running: the push starts the program, and
// whoever reads the tool's output to its end hears the end of the tool, not of the program.
TEST_F(Instances, ThePushToolsOutputEndsWithTheToolNotWithTheProgramItStarts) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds the main window by its English title";
  const std::string display = wxtest::Xvfb::Get().name();
  std::string command = "env -i";
  for (const std::string& var : On(display)) command += " '" + var + "'";
  std::future<int> pushed = std::async(std::launch::async, [command] {
    std::string said;
    return wxtest::Run(command + " '" WX_E2E_BUTTON_TOOL "' --button 4", &said);
  });
  const bool returned = pushed.wait_for(std::chrono::seconds(180)) == std::future_status::ready;
  EXPECT_TRUE(returned) << "the tool's output still open while the program it started runs";
  EXPECT_TRUE(HasMainWindow(display)) << "the program it started runs on";
  if (!returned)
    for (pid_t pid : SessionProcesses()) kill(pid, SIGTERM);
  EXPECT_EQ(pushed.get(), 0) << "the program took the push";
}

// Every clean end (Ctrl+Q, the close box, SIGTERM, SIGINT) takes the display's lock and socket
// with it.
TEST_F(Instances, EveryCleanEndRemovesTheLockAndTheSocket) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds the main window by its English title";
  for (const char* end : {"Ctrl+Q", "the close box", "SIGTERM", "SIGINT"}) {
    SCOPED_TRACE(end);
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([&] { return RuntimeFiles(".sock").size() == 1 && RuntimeFiles(".lock").size() == 1; }, 60));
    ASSERT_TRUE(WaitForStillScreen());
    const std::string how = end;
    if (how == "Ctrl+Q") {
      MovePointer(MainWindow().x + 200, MainWindow().y + 60);
      Key("ctrl+q");
    } else if (how == "the close box") {
      ClickIn(MainWindow(), kCloseBox);
    } else {
      Signal(how == "SIGTERM" ? SIGTERM : SIGINT);
    }
    int status = -1;
    ASSERT_TRUE(WaitForEnd(&status)) << "the program ends";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_TRUE(RuntimeFiles(".lock").empty()) << "the lock stays";
    EXPECT_TRUE(RuntimeFiles(".sock").empty()) << "the socket stays";
  }
}

// Every event file the program reads goes, whatever became of the push: one refused while
// File's notice waits (the notice comes forward, and stays after its answer, a quit and a new
// start), and one refused while a function dialog is open.
TEST_F(Instances, TheEventFilesOfRefusedPushesGo) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds windows by their English titles";
  StartProgram();
  if (HasFatalFailure()) return;
  const std::string display = Display();
  EXPECT_EQ(0, PushOn(display, "--device 'Dremlo Model A' --button 4"));
  ASSERT_TRUE(WaitUntil([&] { return HasNotice(display); }, 60)) << "File's notice shows";
  EXPECT_EQ(3, PushOn(display, "--device 'Dremlo Model A' --button 1")) << "the notice keeps the push";
  EXPECT_TRUE(HasNotice(display));
  EXPECT_TRUE(RuntimeFiles(".plist").empty()) << "the refused push's event file stays";
  EXPECT_TRUE(WaitForStillScreen());
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !HasNotice(display); }, 30)) << "the notice is answered";
  EXPECT_TRUE(RuntimeFiles(".plist").empty());
  ASSERT_NE(-1, EndProgram(SIGTERM, 60)) << "the program ends";

  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(RuntimeFiles(".plist").empty()) << "an event file outlived its program";
  Rect save;
  ASSERT_TRUE(OpenFunction("Save", "Save", &save));
  EXPECT_EQ(3, PushOn(display, "--device 'Dremlo Model A' --button 1")) << "the open dialog keeps the push";
  EXPECT_TRUE(RuntimeFiles(".plist").empty()) << "the refused push's event file stays";
}

// Button 7 with no scan to finish: its notice says what it does, and the push is refused;
// once the notice is turned off by its check box, the push does nothing and is not refused,
// for nothing would say why.
TEST_F(Instances, ButtonSevenWithNothingToFinishIsRefusedOnlyWithItsNotice) {
  StartProgram();
  if (HasFatalFailure()) return;
  const std::string display = Display();
  EXPECT_EQ(3, PushOn(display, "--device 'Dremlo Model A' --button 7")) << "the notice says why";
  Rect notice;
  ASSERT_TRUE(WaitForWindowSized(kNoticeWidth, kNoticeHeight, &notice, 60)) << "the notice shows";
  ClickWhenStill(notice, kNoticeDontShow);
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !HasNotice(display); }, 30)) << "the notice is answered";
  EXPECT_EQ(0, PushOn(display, "--device 'Dremlo Model A' --button 7")) << "nothing says why it would be refused";
  EXPECT_TRUE(WaitForStillScreen());
  EXPECT_FALSE(HasNotice(display)) << "the notice was turned off";
  EXPECT_TRUE(RuntimeFiles(".plist").empty());
}

// The scanned pages a run keeps in its temporary folder, by name.
std::set<std::string> PagesWaitingIn(const fs::path& folder) {
  std::set<std::string> pages;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".dat") pages.insert(entry.path().filename().string());
  return pages;
}

bool PdfOfPages(const fs::path& file, int pages) {
  std::string out;
  return wxtest::Run("qpdf --check '" + file.string() + "' >/dev/null && pdfinfo '" + file.string() +
                         "' | grep -q '^Pages: *" + std::to_string(pages) + "$'",
                     &out) == 0;
}

// Factory settings as the program's own tool writes them, naming no temporary folder.
void WriteFactorySettings(const fs::path& file) {
  fs::create_directories(file.parent_path());
  ASSERT_EQ(0, wxtest::Run("'" WX_E2E_PREFS_DUMP "' --factory " WX_E2E_LANGUAGE " 'Dremlo Model A' > '" + file.string() + "'"));
}

// The File run a push of the fourth button starts, up to its next-page prompt.
void Instances::FileUpToThePrompt() {
  ASSERT_EQ(0, PushButton("--button 4"));
  ASSERT_TRUE(WaitUntil([&] { return HasNotice(Display()); }, 120)) << "File's notice shows on " << Display();
  EXPECT_TRUE(WaitForStillScreen());
  Key("Return");
  ASSERT_TRUE(AnswerNotesUntil([&] { return HasPrompt(Display()); })) << "the next-page prompt shows on " << Display();
}

// Answers the notes on straightened pages as they show, until `done` holds.
bool Instances::AnswerNotesUntil(const std::function<bool()>& done) {
  return WaitUntil(
      [&] {
        if (HasNote(Display()) && WaitForStillScreen()) {
          Key("Return");
          WaitUntil([&] { return !HasNote(Display()); }, 60);
        }
        return done();
      },
      300);
}

// The run finished by the seventh button: its PDF, the one but `others` in the pictures folder
// that holds `pages` pages.
fs::path Instances::FinishFile(int pages, const std::vector<fs::path>& others) {
  EXPECT_EQ(0, PushButton("--button 7"));
  fs::path done;
  EXPECT_TRUE(AnswerNotesUntil([&] {
    for (const fs::path& pdf : FilesIn(PicturesFolder(), ".PDF"))
      if (std::find(others.begin(), others.end(), pdf) == others.end() && PdfOfPages(pdf, pages)) done = pdf;
    return !done.empty();
  })) << "a PDF of " << pages << " pages";
  return done;
}

// Two homes run the program side by side from factory settings, which name no temporary
// folder: the start of the second leaves the first one's scanned page where it waits, and
// the first run's PDF has it. Nothing goes into the program's own folders.
TEST_F(Instances, RunsOfTwoHomesFromFactorySettingsKeepEachOthersPages) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  const fs::path program = fs::path(WX_E2E_WENDRIX).parent_path().parent_path() / "lib" / "wendrix";
  WriteFactorySettings(PreferencesFile());
  wxtest::ScratchDir otherHome;
  WriteFactorySettings(otherHome.path() / ".config/wendrix" / PreferencesFile().filename());
  wxtest::Xvfb second;
  ASSERT_TRUE(second.ok()) << "a second Xvfb starts";
  StartProgram();
  if (HasFatalFailure()) return;
  FileUpToThePrompt();
  if (HasFatalFailure()) return;
  const std::set<std::string> waiting = PagesWaitingIn(ScanTemporaryFolder());
  ASSERT_EQ(waiting.size(), 1u) << "the first run's page waits in " << ScanTemporaryFolder();

  std::vector<std::string> env = On(second.name());
  for (std::string& var : env)
    if (const size_t at = var.find(Root().string()); at != std::string::npos)
      var.replace(at, Root().string().size(), otherHome.path().string());
  mStarted.push_back(Spawn(env, otherHome.path() / "two.log"));
  ASSERT_TRUE(WaitUntil([&] { return HasMainWindow(second.name()); }, 120)) << "the second run's main window shows";
  EXPECT_EQ(PagesWaitingIn(ScanTemporaryFolder()), waiting) << "the second run's start left the first run's page";

  FinishFile(1);
  EXPECT_FALSE(fs::exists(program / "WX50Temp")) << "no temporary folder in the program's own tree";
}

// Two runs whose settings name one temporary folder (one home, two displays): the second's
// start leaves the first one's waiting page whole, says that it works in a folder of its own,
// and scans there; both PDFs come out whole, the first with a page scanned on either side of
// the second's start.
TEST_F(Instances, TwoRunsInOneTemporaryFolderKeepEachOthersPages) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row reads the alert's English words";
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfinfo");
  wxtest::Xvfb second;
  ASSERT_TRUE(second.ok()) << "a second Xvfb starts";
  const fs::path shared = ScanTemporaryFolder(), own = shared.parent_path() / "WX50Temp 2";
  StartProgram();
  if (HasFatalFailure()) return;
  FileUpToThePrompt();
  if (HasFatalFailure()) return;
  const std::set<std::string> waiting = PagesWaitingIn(shared);
  ASSERT_EQ(waiting.size(), 1u) << "the first run's page waits in " << shared;

  const pid_t other = Start(second.name(), Root() / "two.log");
  UseDisplay(second);
  Rect alert;
  ASSERT_TRUE(WaitUntil([&] { return AlertOn(second.name(), &alert); }, 120)) << "the second run says why it works elsewhere";
  EXPECT_TRUE(WaitUntil([&] { return TextIn(alert).find("Another Wendrix run") != std::string::npos; }, 60))
      << TextIn(alert);
  EXPECT_EQ(PagesWaitingIn(shared), waiting) << "the second run's start left the first run's page";
  Key("Return");
  ASSERT_TRUE(WaitUntil([&] { return !AlertOn(second.name(), &alert); }, 60)) << "the alert is answered";
  FileUpToThePrompt();
  if (HasFatalFailure()) return;
  EXPECT_EQ(PagesWaitingIn(own).size(), 1u) << "the second run's page waits in " << own;
  EXPECT_EQ(PagesWaitingIn(shared), waiting);
  const fs::path theirs = FinishFile(1, FilesIn(PicturesFolder(), ".PDF"));

  UseDisplay(wxtest::Xvfb::Get());
  ASSERT_EQ(0, PushButton("--button 4")) << "the first run scans its next page";
  ASSERT_TRUE(WaitUntil([&] { return !HasPrompt(Display()); }, 60));
  ASSERT_TRUE(AnswerNotesUntil([&] { return HasPrompt(Display()); })) << "the next-page prompt shows again";
  FinishFile(2, {theirs});
  EXPECT_TRUE(wxtest::EndChild(other, SIGTERM, 60));
  EXPECT_FALSE(fs::exists(own)) << "the second run's folder goes with it";
}

// A program on its way out: it still holds the display's socket (and perhaps its lock) but
// turns every push and start away, then ends.
pid_t StartQuittingProgram(const fs::path& socketPath, const fs::path& lock, bool holdsLock) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (holdsLock) {
    const int lockFd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    if (lockFd < 0 || flock(lockFd, LOCK_EX) != 0) _exit(1);
  }
  // Bound by its name in its folder: the whole path may be longer than an address holds.
  if (chdir(socketPath.parent_path().c_str()) != 0) _exit(1);
  unlink(socketPath.filename().c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.filename().c_str(), sizeof address.sun_path - 1);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) _exit(1);
  if (fcntl(fd, F_SETFL, O_NONBLOCK) != 0) _exit(1);
  // Two seconds of refusals, then the end.
  for (int i = 0; i < 200; ++i) {
    const int peer = accept(fd, nullptr, nullptr);
    if (peer >= 0) close(peer);
    usleep(10000);
  }
  _exit(0);
}

TEST_F(Instances, AStartWhileTheProgramQuitsEndsWithAWindow) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the row finds the main window by its English title";
  const std::string display = wxtest::Xvfb::Get().name();
  // A first run shows where the display's program keeps its socket and lock; it is then
  // killed, as a crash leaves them.
  const pid_t first = Start(display, Root() / "first.log");
  ASSERT_TRUE(WaitUntil([&] { return HasMainWindow(display) && !RuntimeFiles(".sock").empty(); }, 60));
  const std::vector<fs::path> sockets = RuntimeFiles(".sock"), locks = RuntimeFiles(".lock");
  ASSERT_EQ(sockets.size(), 1u);
  wxtest::EndChild(first, SIGKILL);
  ASSERT_TRUE(WaitUntil([&] { return !HasMainWindow(display); }, 60));

  for (const bool holdsLock : {false, true}) {
    SCOPED_TRACE(holdsLock ? "the quitting program holds the lock" : "the quitting program has let the lock go");
    if (holdsLock && locks.size() != 1u) continue;
    const pid_t quitting = StartQuittingProgram(sockets[0], holdsLock ? locks[0] : fs::path(), holdsLock);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(sockets[0]); }, 20));
    const pid_t start = Start(display, Root() / "start.log");
    EXPECT_TRUE(WaitUntil([&] { return HasMainWindow(display); }, 60)) << "the start shows its main window";
    EXPECT_EQ(waitpid(start, nullptr, WNOHANG), 0) << "the start runs on";
    EXPECT_TRUE(wxtest::ChildEnds(quitting));
    EXPECT_TRUE(wxtest::EndChild(start, SIGTERM, 20));
    ASSERT_TRUE(WaitUntil([&] { return !HasMainWindow(display); }, 60));
  }
}

}  // namespace
}  // namespace wxe2e
