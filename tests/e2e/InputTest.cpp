// Input as a hand gives it: clicks while the program is busy, a press held while keys are
// typed, the keyboard's quit, a button renamed in place.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The part of the main window Scan-1's name is drawn in.
constexpr Rect kScan1NameArea = {318, 119, 60, 14};

class Input : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows by their English names";
  }
  // The Save dialog opened within a generous bound.
  bool SaveOpens() {
    Rect save;
    return WaitForWindow("Save", &save, 30);
  }
  // Scan-1's name as the screen shows it, once the program has drawn it, the pointer away.
  std::vector<uint32_t> Scan1Name() {
    MovePointer(MainWindow().x + 200, MainWindow().y + 15);
    EXPECT_TRUE(WaitForStillScreen());
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    std::vector<uint32_t> pixels;
    for (int y = kScan1NameArea.y; y < kScan1NameArea.y + kScan1NameArea.height; ++y)
      for (int x = kScan1NameArea.x; x < kScan1NameArea.x + kScan1NameArea.width; ++x)
        pixels.push_back(screen.at(MainWindow().x + x, MainWindow().y + y));
    return pixels;
  }
  // Scan-1 renamed in place: a click on its name, the new one typed over the old.
  void RenameScan1(const std::string& name) {
    ClickIn(MainWindow(), kScan1Name);
    Type(name);
  }
};

TEST_F(Input, AClickRightAfterTheWindowShowsOpensTheDialog) {
  StartProgram();
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ClickIn(MainWindow(), kMainSave);
  EXPECT_TRUE(SaveOpens());
}

// The program stopped stands for one busy with a long task: the click waits, and acts once
// the program takes input again.
TEST_F(Input, AClickWhileTheProgramIsBusyActsOnceItIsFree) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Signal(SIGSTOP);
  ClickIn(MainWindow(), kMainSave);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Signal(SIGCONT);
  EXPECT_TRUE(SaveOpens());
}

// A key typed while the button is held waits ahead of the release: the press still ends
// with the release, and the button acts.
TEST_F(Input, APressEndsWithItsReleaseWhateverWaitsBeforeIt) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Press(MainWindow().x + kMainSave.x, MainWindow().y + kMainSave.y);
  Key("a");
  Release();
  EXPECT_TRUE(SaveOpens());
}

TEST_F(Input, AQuitRequestEndsTheProgramDuringAPress) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Press(MainWindow().x + kMainSave.x, MainWindow().y + kMainSave.y);
  Key("a");
  EXPECT_TRUE(WaitForStillScreen());
  Signal(SIGTERM);
  int status = 0;
  const bool ended = WaitForEnd(&status);
  Release();
  ASSERT_TRUE(ended) << "the program ends";
  EXPECT_TRUE(WIFEXITED(status)) << "it quits rather than being killed";
}

// The window dragged by its title strip, then Ctrl+Q: the program ends as Quit ends it,
// keeping the window's new place.
TEST_F(Input, CtrlQQuitsAndKeepsTheWindowsPlace) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Press(MainWindow().x + 200, MainWindow().y + 15);
  MovePointer(MainWindow().x + 250, MainWindow().y + 55);
  MovePointer(MainWindow().x + 300, MainWindow().y + 95);
  Release();
  Rect moved;
  ASSERT_TRUE(WaitUntil([&] { return WaitForWindow("Wendrix", &moved, 1) && moved.x != MainWindow().x; }, 30));
  MovePointer(moved.x + 200, moved.y + 60);
  Key("ctrl+q");
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status)) << "the program ends";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string stored;
  wxtest::Run("'" WX_E2E_PREFS_DUMP "' '" + PreferencesFile().string() + "'", &stored);
  EXPECT_NE(std::string::npos, stored.find("PREF_ALL.kWindowTop = " + std::to_string(moved.y) + "\n")) << stored.substr(0, 400);
  EXPECT_NE(std::string::npos, stored.find("PREF_ALL.kWindowLeft = " + std::to_string(moved.x) + "\n"));
}

// Scan-1 renamed to "Fax" shows, while it is edited, what a Scan-1 already called "Fax"
// shows when renamed again: nothing of the old name is left under the field. Return ends
// the editing (a key typed after it changes nothing), the name is the one a start with it
// draws, and the program keeps it.
TEST_F(Input, RenamingAButtonShowsOnlyTheNewNameAndReturnEndsIt) {
  StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  RenameScan1("Fax");
  const std::vector<uint32_t> editedFromScan1 = Scan1Name();
  Screenshot("renaming");
  Key("Return");
  Type("x");
  const std::vector<uint32_t> afterReturn = Scan1Name();
  ClickIn(MainWindow(), kCloseBox);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(&status)) << "the program ends";

  StartProgram();
  if (HasFatalFailure()) return;
  const std::vector<uint32_t> startedAsFax = Scan1Name();
  RenameScan1("Fax");
  const std::vector<uint32_t> editedFromFax = Scan1Name();
  EXPECT_EQ(editedFromScan1, editedFromFax) << "the old name shows under the one typed";
  EXPECT_EQ(startedAsFax, afterReturn) << "Return did not end the editing";
}

}  // namespace
}  // namespace wxe2e
