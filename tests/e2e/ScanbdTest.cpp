// Debian's scanbd as installed, with the real program: its action, run as saned with nothing
// but scanbd's variables, hands a push of the copy button to the program another user runs
// on the screen, through the button folder and that user's relay, with no password tool.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/UserSession.h"
#include "support/ChildProcess.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

constexpr int kDesktopUser = 65534;

class ScanbdButtons : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run scanbd's action as saned and the program as another user";
    if (wxtest::Run("id -u saned >/dev/null 2>&1") != 0 || wxtest::Run("getent group scanner >/dev/null") != 0)
      GTEST_SKIP() << "no user saned or group scanner (sane-utils makes them)";
    char pattern[] = "/tmp/wx-buttons-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mButtons = fs::path(pattern) / "buttons";
    chmod(pattern, 0755);
    // The folder as the README makes it.
    ASSERT_EQ(wxtest::Run("install -d -o root -g scanner -m 1775 '" + mButtons.string() + "'"), 0);
    // The desktop user's own files.
    fs::create_directories(PrintFolder());
    ASSERT_EQ(wxtest::Run("chown -R " + std::to_string(kDesktopUser) + ":" + std::to_string(kDesktopUser) + " '" + Root().string() + "'"), 0);
    RunAs(kDesktopUser);
  }
  void TearDown() override {
    wxtest::EndChild(mRelay);
    UserSession::TearDown();
    if (!mButtons.empty()) fs::remove_all(mButtons.parent_path());
  }
  // The relay, started with the desktop user's session, until it watches the folder.
  void StartRelay() {
    const std::string relay = fs::path(WX_E2E_BUTTON_TOOL).parent_path() / "wendrix-button-relay";
    std::vector<std::string> env = Environment();
    mRelay = fork();
    if (mRelay == 0) {
      std::vector<char*> envp;
      for (std::string& s : env) envp.push_back(s.data());
      envp.push_back(nullptr);
      if (setgid(kDesktopUser) != 0 || setuid(kDesktopUser) != 0) _exit(126);
      execle(relay.c_str(), relay.c_str(), "--folder", mButtons.c_str(), static_cast<char*>(nullptr), envp.data());
      _exit(127);
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return wxtest::Run("grep -qs '^inotify wd' /proc/" + std::to_string(mRelay) + "/fdinfo/*") == 0; }, 30))
        << "the relay watches the folder";
  }
  fs::path mButtons;
  pid_t mRelay = -1;
};

TEST_F(ScanbdButtons, ScanbdsCopyActionRunAsSanedPrintsACopyInTheDesktopUsersProgram) {
  StartProgram();
  if (HasFatalFailure()) return;
  StartRelay();
  if (HasFatalFailure()) return;
  const std::string action = fs::path(WX_E2E_BUTTON_TOOL).parent_path() / "wendrix-scanbd-action";
  std::string said;
  EXPECT_EQ(0, wxtest::Run("runuser -u saned -- env -i PATH=/usr/bin:/bin SCANBD_ACTION=copy SCANBD_DEVICE=test:0 "
                           "WENDRIX_USER=nobody WENDRIX_SCANBD_CONF=/nonexistent WENDRIX_BUTTON_FOLDER='" +
                               mButtons.string() + "' '" + action + "' 2>&1",
                           &said))
      << said;
  EXPECT_EQ(1u, WaitForFiles(PrintFolder(), ".pdf", 1).size()) << "the push reached the program: Copy printed";
}

}  // namespace
}  // namespace wxe2e
