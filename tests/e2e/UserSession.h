// The built program as a user runs it: started on a private X server with nothing set but
// its root folder, its language and the folder printer (or a print server), driven only from outside (pointer and keys through
// the X test extension, scanner-button pushes through the button tool), its screen read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "support/Xvfb.h"

namespace wxe2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  unsigned long window = 0;  // the X window shown there, where a look found one
};

// A point in a window from its top left corner, its one-pixel frame included; from its bottom
// right where negative.
struct Point {
  int x, y;
};

// How long a program asked to end may take to write and read the pages it holds first: text
// recognition alone took a minute on a machine busy with others.
constexpr double kPagesWrittenSeconds = 300;

// True once `done` holds, looking every 100 ms (a look may grab the screen) until `seconds` have passed.
inline bool WaitUntil(const std::function<bool()>& done, double seconds) {
  return wxtest::WaitUntil(done, seconds, std::chrono::milliseconds(100));
}

class UserSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The server the session's program runs on: the test program's own (under the window
  // manager the run names, if any), unless a row picks another before starting the program.
  void UseDisplay(const wxtest::Xvfb& server);
  const std::string& Display() const { return mDisplay; }
  const std::string& WindowManager() const { return mWindowManager; }
  // Starts the program and waits for its main window.
  void StartProgram();
  // The program started with `env` alone, its output into `log`, as the user and group `user`
  // where not -1; its process.
  static pid_t Spawn(std::vector<std::string> env, const std::filesystem::path& log, int user = -1);
  // Ends the program (a screenshot kept first) and checks its log.
  void StopProgram();
  // The processes that run with the session's environment (its WENDRIX_ROOT), this test's
  // own aside: the program, and what it or a program it started left running.
  std::vector<pid_t> SessionProcesses() const;
  // A line of a process's /proc status ("SigBlk", "SigIgn") as the mask it shows; 0 where there
  // is none.
  static unsigned long long SignalMask(pid_t pid, const std::string& line);
  // Where the main window showed.
  const Rect& MainWindow() const { return mMainWindow; }
  // The running program's process, -1 when none runs.
  pid_t Program() const { return mProgram; }
  // Sends the program a signal (SIGSTOP and SIGCONT make it as busy as a long task would).
  void Signal(int signal);
  // Waits for the program to end: true with its wait status once it has.
  bool WaitForEnd(int* status, double seconds = 30);
  // Whether the program runs on, a look of a couple of seconds.
  bool ProgramRuns() {
    int status = 0;
    return Program() > 0 && !WaitForEnd(&status, 2);
  }
  // The visible windows titled exactly `title`, front first.
  std::vector<Rect> WindowsTitled(const std::string& title) const;
  // A click on the function's button of the main window (its English label), once the screen
  // is still; true once its dialog, titled `dialog`, shows within `seconds`.
  bool OpenFunction(const std::string& label, const std::string& dialog, Rect* where, double seconds = 60);
  // Sends the program `signal` and waits up to `seconds` for it to end: its wait status, or
  // -1 when it did not end (it is then killed). Its log is checked as at the end of a row.
  int EndProgram(int signal, double seconds);
  // The visible top-level window whose title is exactly `title`, once it shows.
  bool WaitForWindow(const std::string& title, Rect* where, double seconds = 60);
  bool WaitForWindowGone(const std::string& title, double seconds = 120);
  // A visible window whose layout has this size (an alert, a prompt, a sub-dialog), once one
  // shows; `where` takes the whole window, the program's one-pixel frame around the layout with it.
  bool WaitForWindowSized(int width, int height, Rect* where, double seconds = 120);
  // An alert or message box (a window other than the main window and `dialog`), once one shows.
  bool WaitForAlert(const std::string& dialog, Rect* where, double seconds = 120);
  // Until no visible window stands exactly at `window`.
  bool WaitForWindowGone(const Rect& window, double seconds = 60);
  // The X windows that show now.
  std::set<unsigned long> Shown() const;
  // A named window that shows once `act` has run and did not show before it.
  bool NewWindowAfter(const std::function<void()>& act, Rect* window, double seconds = 120);
  // A press of the first pointer button at a point of the screen, held as a hand holds it.
  void Click(int x, int y);
  // The same at a point of a window, counted from its top left corner.
  void ClickIn(const Rect& window, int x, int y) { Click(window.x + x, window.y + y); }
  void ClickIn(const Rect& window, Point at) {
    Click(window.x + (at.x < 0 ? window.width + at.x : at.x), window.y + (at.y < 0 ? window.height + at.y : at.y));
  }
  // The same once the screen has settled.
  void ClickWhenStill(const Rect& window, Point at) {
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(window, at);
  }
  void DoubleClick(int x, int y);
  void MovePointer(int x, int y);
  // The first pointer button pressed at a point of the screen and held; let go where the
  // pointer is, or once it has moved to another point.
  void Press(int x, int y);
  void Release();
  void Release(int x, int y);
  void Key(const std::string& keys);
  // Text typed as keys, into whatever has the keyboard focus.
  void Type(const std::string& text);
  // A press at one point of the screen held while the menu it opens shows, released at another.
  void Choose(int x, int y, int toX, int toY);
  // A scan of the SANE test device by scanimage, configured as the program configured it,
  // with `args`, into the TIFF file `to`.
  bool ScanReference(const std::string& args, const std::filesystem::path& to);
  // Waits until two looks at the screen a moment apart see the same: the program has drawn
  // what it was doing and takes input again.
  bool WaitForStillScreen(double seconds = 60);
  // What `wendrix-button ARGS` exits with.
  int PushButton(const std::string& args);
  // How many distinct colours a part of the screen shows: a blank pane shows one or two.
  size_t ColoursIn(const Rect& area);
  // The words a part of the screen shows, read by the text recogniser.
  std::string TextIn(const Rect& area);
  // Where the text recogniser reads `word` in a part of the screen: the middle of the word on
  // the screen; false when it is not there.
  bool FindWord(const Rect& area, const std::string& word, int* x, int* y);
  // The screen kept under the test output as "<test>-<step>.png".
  void Screenshot(const std::string& step);
  // The regular files below `folder` (recursively) whose names end with `ending`.
  std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& ending) const;
  // Where the raw scanned pages are while files are awaited: waiting to be written out, or kept
  // by a window still open (the preview, Page Layout), which tells nothing of the writer.
  enum class RawPages { kToBeWritten, kKeptByAWindow };
  // Waits until `count` such files are there, complete (no file of the writer still open
  // beside them, no scanned page waiting to be written, sizes steady between two looks).
  std::vector<std::filesystem::path> WaitForFiles(const std::filesystem::path& folder, const std::string& ending, size_t count,
                                                  double seconds = 180, RawPages raw = RawPages::kToBeWritten);

  const std::filesystem::path& Root() const { return mRoot.path(); }
  std::filesystem::path PrintFolder() const { return mRoot.path() / "printed"; }
  std::filesystem::path PicturesFolder() const { return mRoot.path() / "Pictures"; }
  std::filesystem::path PreferencesFile() const {
    return mRoot.path() / (".config/wendrix/DRWX5011" + mLanguage + ".pref");
  }
  // Where the program keeps raw scanned pages until they are written out.
  std::filesystem::path ScanTemporaryFolder() const {
    return mRoot.path() / ".config/wendrix/Dremlo Wendrix 5.0/WX50Temp";
  }
  // The environment every program of the session gets.
  std::vector<std::string> Environment() const;
  // Printing goes to the print server at `socket`, with no folder printer named, for the
  // programs started after.
  void UseCupsServer(const std::string& socket) { mCupsServer = socket; }
  // The programs started after run as the user and group `user` (-1: the test's own).
  void RunAs(int user) { mUser = user; }
  // The programs started after run in the language of this letter, not the tests' own.
  void UseLanguage(const std::string& letter) { mLanguage = letter; }
  // A variable ("NAME=value") more for the programs started after.
  void AddEnvironment(const std::string& assignment) { mMoreEnvironment.push_back(assignment); }

 private:
  // Fails the row on a sanitizer report in the program's log.
  void CheckLog();
  // Sends SIGTERM to what the session left running, as a logout does; fails the row for each
  // process that it does not end.
  void EndWhatTheSessionLeft();
  wxtest::ScratchDir mRoot;
  std::string mDisplay, mWindowManager;
  pid_t mProgram = -1;
  Rect mMainWindow;
  int mShots = 0;
  std::string mCupsServer;
  std::string mLanguage = WX_E2E_LANGUAGE;
  std::vector<std::string> mMoreEnvironment;
  int mUser = -1;
};

}  // namespace wxe2e

// Skips when a tool the session drives the screen with is missing.
#define WX_REQUIRE_SESSION_TOOLS() \
  do { \
    WX_REQUIRE_TOOL("xdotool"); \
    WX_REQUIRE_TOOL("import"); \
  } while (0)
