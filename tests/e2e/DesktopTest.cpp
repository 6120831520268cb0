// The desktop's conventions as a user meets them: the help's opener running beside the
// program, its failure told; the application chooser reaching the applications folders of
// XDG_DATA_DIRS, entries hidden from this desktop left out.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// From the main window's top left corner: "?" and Scan-1.
constexpr int kHelpX = 557, kHelpY = 15;
constexpr int kScan1X = 347, kScan1Y = 92;
// In the Scan-1 dialog: the Choose... of its application.
constexpr int kChooseAppX = 412, kChooseAppY = 370;
// In the chooser: the folder popup, whose menu opens with its first item under the pointer,
// items 18 pixels apart; and the list of items.
constexpr int kPathX = 221, kPathY = 59;
constexpr Rect kChooserItems = {21, 79, 400, 200};

class DesktopConventions : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows read English texts";
    WX_REQUIRE_TOOL("tesseract");
  }
  void TearDown() override {
    UserSession::TearDown();
    // An opener left waiting.
    std::ifstream pid(Root() / "opener.pid");
    if (int opener = 0; pid >> opener && opener > 0) kill(opener, SIGKILL);
  }
  // The desktop's opener: notes its pid and what it was given, then runs `then`.
  void UseOpener(const std::string& then) {
    const fs::path opener = Root() / "opener";
    std::ofstream(opener) << "#!/bin/sh\necho $$ > '" << (Root() / "opener.pid").string() << "'\necho \"$1\" > '"
                          << Opened().string() << "'\n"
                          << then << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    AddEnvironment("WX_OPENER=" + opener.string());
  }
  fs::path Opened() const { return Root() / "opened.txt"; }
  // "?" clicked on the main window; the pointer then leaves the window, so that no help tag
  // stands beside what follows.
  void ClickHelp() {
    Rect main;
    ASSERT_TRUE(WaitForWindow("Wendrix", &main));
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(main, kHelpX, kHelpY);
    MovePointer(main.x + main.width + 40, main.y + main.height + 40);
    EXPECT_TRUE(WaitForStillScreen());
  }
};

// The opener stands for a browser run in the foreground that the user keeps open.
TEST_F(DesktopConventions, HelpOpenedByAWaitingOpenerLeavesTheProgramAnswering) {
  UseOpener("exec sleep 600");
  StartProgram();
  if (HasFatalFailure()) return;
  ClickHelp();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(Opened()); }, 60)) << "the opener was started";
  EXPECT_TRUE(WaitForStillScreen()) << "the program draws";
  // A scanner-button push: Copy prints its page.
  EXPECT_EQ(0, PushButton("--button 1"));
  EXPECT_EQ(1u, WaitForFiles(PrintFolder(), ".pdf", 1).size()) << "the push was answered while the opener waits";
}

TEST_F(DesktopConventions, HelpWhoseOpenerFailsIsToldWithThePage) {
  UseOpener("exit 3");
  StartProgram();
  if (HasFatalFailure()) return;
  ClickHelp();
  if (HasFatalFailure()) return;
  Rect alert;
  // Over the main window alone: alerts bear the program's name as the main window does, so no
  // dialog's title is given.
  ASSERT_TRUE(WaitForAlert("(no dialog)", &alert)) << "an alert shows";
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("alert");
  std::string text = TextIn(alert);
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(std::string::npos, text.find("could not be opened in a web browser")) << text;
  // The recogniser may break the path anywhere.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  EXPECT_NE(std::string::npos, text.find("help/E/index.html")) << text;
}

// An entry in an applications folder of XDG_DATA_DIRS (below the root, as every system
// folder), reached through the chooser's folder popup, is offered; one marked NoDisplay is not.
TEST_F(DesktopConventions, TheChooserOffersTheEntriesOfEveryDataFolderButTheHiddenOnes) {
  AddEnvironment("XDG_DATA_DIRS=/opt/flat/share:/usr/share");
  const fs::path flat = Root() / "opt/flat/share/applications";
  fs::create_directories(flat);
  std::ofstream(flat / "viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Flat Viewer\nExec=/bin/true %F\n";
  std::ofstream(flat / "helper.desktop") << "[Desktop Entry]\nType=Application\nName=Secret Helper\nExec=/bin/true %F\n"
                                            "NoDisplay=true\n";
  StartProgram();
  if (HasFatalFailure()) return;
  Rect main, dialog, chooser;
  ASSERT_TRUE(WaitForWindow("Wendrix", &main));
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(main, kScan1X, kScan1Y);
  ASSERT_TRUE(WaitForWindow("Scan-1", &dialog)) << "the Scan-1 dialog opens";
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, kForward);
  EXPECT_TRUE(WaitForStillScreen());
  ClickIn(dialog, kChooseAppX, kChooseAppY);
  ASSERT_TRUE(WaitForWindow("Choose", &chooser)) << "the application chooser opens";
  EXPECT_TRUE(WaitForStillScreen());
  // The popup: the user's applications folder and its parents up to "/", a line, then the
  // places: the user's folder, this one, /usr/share's.
  int root = 1;
  for (fs::path p = Root() / ".local/share/applications"; p != p.parent_path(); p = p.parent_path()) ++root;
  const int flatItem = root + 3;
  Choose(chooser.x + kPathX, chooser.y + kPathY, chooser.x + kPathX, chooser.y + kPathY + (flatItem - 1) * kMenuItemHeight);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("chooser");
  std::string text = TextIn({chooser.x + kChooserItems.x, chooser.y + kChooserItems.y, kChooserItems.width,
                             kChooserItems.height});
  EXPECT_NE(std::string::npos, text.find("Flat Viewer")) << text;
  EXPECT_EQ(std::string::npos, text.find("Secret")) << text;
}

}  // namespace
}  // namespace wxe2e
