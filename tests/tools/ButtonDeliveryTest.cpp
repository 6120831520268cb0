// A push that cannot be delivered ends with a message, and the scanbd action hands a push to
// the desktop user's tool with that user's display and runtime folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "toolbox/FolderLocations.h"
#include "tools/wendrix-button/ButtonEvent.h"
#include "tools/wendrix-button/ButtonRelay.h"

namespace {

namespace fs = std::filesystem;

std::string Bin(const std::string& program) { return std::string(std::getenv("WX_BINARY_DIR")) + "/bin/" + program; }

// A scratch tree any user the programs switch to may read: copies of `programs` in bin/, a
// stand-in wendrix-button there that appends `record` (shell words) to run/record, and run/
// where anyone may write. "" when it cannot be made.
fs::path ProgramsTree(const std::vector<std::string>& programs, const std::string& record) {
  char pattern[] = "/tmp/wx-scanbd-XXXXXX";
  if (!mkdtemp(pattern)) return fs::path();
  const fs::path dir = pattern;
  chmod(dir.c_str(), 0755);
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::all);
  const fs::perms runnable = fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write;
  for (const std::string& program : programs) {
    fs::copy_file(Bin(program), dir / "bin" / program);
    fs::permissions(dir / "bin" / program, runnable);
  }
  std::ofstream(dir / "bin/wendrix-button") << "#!/bin/sh\necho \"" << record << "\" >> '" << (dir / "run/record").string() << "'\n";
  fs::permissions(dir / "bin/wendrix-button", runnable);
  return dir;
}

class ButtonDelivery : public ::testing::Test {
 protected:
  void SetUp() override { setenv("WENDRIX_ROOT", mDir.path().c_str(), 1); }
  void TearDown() override { unsetenv("WENDRIX_ROOT"); }
  // What the tool says and exits with, run with no display but the root.
  int Push(const std::string& args, std::string* out) {
    return wxtest::Run("env -u DISPLAY -u WAYLAND_DISPLAY -u WX_DISPLAY '" + Bin("wendrix-button") + "' " + args + " 2>&1", out);
  }
  wxtest::ScratchDir mDir;
};

TEST_F(ButtonDelivery, WithNoDisplayThePushFailsAndSaysWhy) {
  std::string out;
  // The application beside the tool starts, finds no display and ends; the tool says so.
  EXPECT_EQ(Push("--device 'Dremlo Model A' --button 1", &out), 1);
  EXPECT_NE(out.find("ended without showing a window on display (DISPLAY is not set)"), std::string::npos) << out;
  // The push is withdrawn, so a later start does not take it.
  for (const auto& entry : fs::directory_iterator(FolderEventDir()))
    EXPECT_NE(entry.path().filename().string().rfind("KVQR.", 0), 0u) << entry.path();
}

TEST_F(ButtonDelivery, TheEventFolderIsPrivateAndTakenNamesEndThePushWithAMessage) {
  const std::string folder = FolderEventDir();
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  // Every name of the next minute and a half taken.
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now - 2; t < now + 90; ++t) std::ofstream(fs::path(folder) / ButtonEventName(t)) << "taken";
  std::string out;
  // Given far longer than the tool may wait; a tool waiting for a free name is stopped then.
  const int status = wxtest::Run("timeout 30 '" + Bin("wendrix-button") + "' --device 'Dremlo Model A' --button 1 --app /no/such/app 2>&1", &out);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("seconds in a row are taken in " + folder), std::string::npos) << out;
}

// The scanbd action, with a stand-in tool beside it that records who ran it, how, and where.
class ScanbdAction : public ::testing::Test {
 protected:
  void SetUp() override {
    mDir = ProgramsTree({"wendrix-scanbd-action"}, "$(id -un) $DISPLAY ${XDG_RUNTIME_DIR:-none} $HOME $*");
    ASSERT_FALSE(mDir.empty());
    std::ofstream(mDir / "scanbd.conf") << "WENDRIX_DISPLAY=:37\n";
  }
  void TearDown() override { fs::remove_all(mDir); }
  // What the action exits with as scanbd runs it (only the action and the device set).
  int Act(const std::string& user, const std::string& action, const std::string& extra, std::string* out) {
    return wxtest::Run("env -i PATH=/usr/bin:/bin SCANBD_DEVICE=genesys:libusb:001:004 SCANBD_ACTION='" + action +
                           "' WENDRIX_SCANBD_CONF='" + (mDir / "scanbd.conf").string() + "' WENDRIX_USER='" + user +
                           "' WENDRIX_RUNTIME_DIR='" + (mDir / "run").string() + "' " + extra + " '" +
                           (mDir / "bin/wendrix-scanbd-action").string() + "' 2>&1",
                       out);
  }
  std::string Recorded() {
    std::ifstream in(mDir / "run/record");
    std::string line;
    std::getline(in, line);
    fs::remove(mDir / "run/record");
    return line;
  }
  fs::path mDir;
};

TEST_F(ScanbdAction, EachActionBecomesItsButtonForTheDesktopUser) {
  std::string me;
  ASSERT_EQ(wxtest::Run("id -un", &me), 0);
  me.pop_back();
  std::string myHome;
  ASSERT_EQ(wxtest::Run("getent passwd " + me + " | cut -d: -f6", &myHome), 0);
  myHome.pop_back();
  std::string nobodyHome;
  wxtest::Run("getent passwd nobody | cut -d: -f6", &nobodyHome);
  if (!nobodyHome.empty()) nobodyHome.pop_back();
  const std::string run = (mDir / "run").string();
  struct Case {
    std::string user, action, extra, recorded;
    bool needsRoot;
  };
  const Case cases[] = {
      {me, "copy", "", me + " :37 " + run + " " + myHome + " --button 1", false},
      {me, "scan", "", me + " :37 " + run + " " + myHome + " --button 2", false},
      {me, "email", "", me + " :37 " + run + " " + myHome + " --button 3", false},
      {me, "file", "WENDRIX_DEVICE='Dremlo Model B'", me + " :37 " + run + " " + myHome + " --button 4 --device Dremlo Model B", false},
      // scanbd's own user is root here: the tool runs as the desktop user.
      {"nobody", "scan", "", "nobody :37 " + run + " " + nobodyHome + " --button 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + " " + c.action);
    if (c.needsRoot && getuid() != 0) continue;
    std::string out;
    EXPECT_EQ(Act(c.user, c.action, c.extra, &out), 0) << out;
    EXPECT_EQ(Recorded(), c.recorded);
  }
}

TEST_F(ScanbdAction, WhatItCannotHandOnItSaysAndFails) {
  std::string me;
  ASSERT_EQ(wxtest::Run("id -un", &me), 0);
  me.pop_back();
  struct Case {
    std::string user, action, says;
  };
  const Case cases[] = {
      // Debian's scanbd.conf also runs its actions for a knob's changes.
      {me, "globaltest", "no button for the action 'globaltest'"},
      {me, "", "no button for the action ''"},
      {"no-such-user-here", "copy", "no such user: no-such-user-here"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_NE(Act(c.user, c.action, "", &out), 0) << c.action;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(Recorded(), "");
  }
}

}  // namespace

namespace {

// Debian's scanbd as installed: its action runs as saned, which hands the push through the
// shared button folder to the desktop user's relay, run here as nobody with a stand-in tool
// beside it that records who ran it and how.
class ScanbdRelay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getuid() != 0) GTEST_SKIP() << "needs root to run the action and the relays as other users";
    for (const char* user : {"saned", "nobody", "daemon"})
      if (wxtest::Run(std::string("id -u ") + user + " >/dev/null 2>&1") != 0) GTEST_SKIP() << "no user " << user;
    if (!getgrnam("scanner")) GTEST_SKIP() << "no group scanner (sane-utils makes it)";
    mDir = ProgramsTree({"wendrix-scanbd-action", "wendrix-button-relay"}, "$(id -un) $*");
    ASSERT_FALSE(mDir.empty());
    // The folder as the README makes it.
    ASSERT_EQ(wxtest::Run("install -d -o root -g scanner -m 1775 '" + Folder().string() + "'"), 0);
    // The desktop user's sources.conf names the device scanbd forwards.
    fs::create_directories(mDir / "home/.config/wendrix/sane");
    std::ofstream(mDir / "home/.config/wendrix/sane/sources.conf") << "net:localhost:test:0=Dremlo Model C\n";
  }
  void TearDown() override {
    for (pid_t pid : mRelays) wxtest::EndChild(pid);
    if (!mDir.empty()) fs::remove_all(mDir);
  }
  fs::path Folder() const { return mDir / "buttons"; }
  fs::path Record() const { return mDir / "run/record"; }

  // Starts a relay as `user` and waits until it watches the folder.
  void StartRelay(const std::string& user) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string root = "WENDRIX_ROOT=" + (mDir / "home").string(), relay = (mDir / "bin/wendrix-button-relay").string();
      execl("/usr/sbin/runuser", "runuser", "-u", user.c_str(), "--", "/usr/bin/env", "-i", "PATH=/usr/bin:/bin", root.c_str(),
            relay.c_str(), "--folder", Folder().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    mRelays.push_back(pid);
    ASSERT_TRUE(WaitFor([&] { return RelayWatching(pid); })) << "the relay of " << user << " watches the folder";
  }
  // Whether the relay (runuser's child) has its watch.
  static bool RelayWatching(pid_t runuser) {
    std::string out;
    wxtest::Run("for p in $(pgrep -P " + std::to_string(runuser) + ") " + std::to_string(runuser) +
                    "; do grep -l '^inotify wd' /proc/$p/fdinfo/* 2>/dev/null; done",
                &out);
    return !out.empty();
  }
  template <class Condition>
  static bool WaitFor(Condition done) {
    for (int i = 0; i < 600; ++i) {
      if (done()) return true;
      usleep(50000);
    }
    return false;
  }
  // The action as scanbd runs it: as saned, with its two variables.
  int Act(const std::string& action, std::string* out) {
    return wxtest::Run("runuser -u saned -- env -i PATH=/usr/bin:/bin SCANBD_ACTION='" + action +
                           "' SCANBD_DEVICE=test:0 WENDRIX_USER=nobody WENDRIX_SCANBD_CONF=/nonexistent WENDRIX_BUTTON_FOLDER='" +
                           Folder().string() + "' '" + (mDir / "bin/wendrix-scanbd-action").string() + "' 2>&1",
                       out);
  }
  std::vector<std::string> Recorded() {
    std::ifstream in(Record());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path mDir;
  std::vector<pid_t> mRelays;
};

TEST_F(ScanbdRelay, ThePushReachesTheDesktopUsersProgramAndNoOtherUserCanFakeOrRemoveOne) {
  StartRelay("nobody");
  if (HasFatalFailure()) return;
  // Another user's relay takes nothing addressed to nobody.
  StartRelay("daemon");
  if (HasFatalFailure()) return;
  std::string out;
  ASSERT_EQ(Act("copy", &out), 0) << out;
  ASSERT_TRUE(WaitFor([&] { return !Recorded().empty(); })) << "the push reached the tool";
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"nobody --button 1 --device Dremlo Model C"}));

  // daemon, even in scanbd's group, can neither remove saned's push nor make one of its own.
  std::vector<fs::path> pushes;
  for (const auto& entry : fs::directory_iterator(Folder())) pushes.push_back(entry.path());
  ASSERT_EQ(pushes.size(), 1u);
  const std::string asDaemon = "setpriv --reuid=daemon --regid=daemon --groups=" + std::to_string(getgrnam("scanner")->gr_gid) + " ";
  EXPECT_NE(wxtest::Run(asDaemon + "rm -f '" + pushes[0].string() + "' 2>/dev/null"), 0);
  EXPECT_TRUE(fs::exists(pushes[0]));
  const uid_t nobody = getpwnam("nobody")->pw_uid;
  EXPECT_EQ(wxtest::Run(asDaemon + "sh -c \"printf 'button=7\\n' > '" + (Folder() / ("push." + std::to_string(nobody) + ".fake")).string() +
                        "'\""),
            0)
      << "scanbd's group may write in the folder";
  ASSERT_EQ(Act("preview", &out), 0) << out;
  ASSERT_TRUE(WaitFor([&] { return Recorded().size() >= 2; }));
  usleep(300000);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"nobody --button 1 --device Dremlo Model C", "nobody --button 4 --device Dremlo Model C"}));
}

}  // namespace

namespace {

// A push is taken only from a folder no one else can clear and only as the sender wrote it.
TEST(ButtonFolder, OnlyPushesNoOneElseCouldMakeOrRemoveAreTaken) {
  constexpr uid_t kSender = 102, kOther = 1000;
  auto entry = [](mode_t mode, uid_t owner, nlink_t links = 1, off_t size = 20) {
    struct stat st {};
    st.st_mode = mode;
    st.st_uid = owner;
    st.st_nlink = links;
    st.st_size = size;
    return st;
  };
  struct FolderCase {
    const char* name;
    struct stat folder;
    bool carries;
  };
  const FolderCase folders[] = {
      {"root's, sticky, its group writes", entry(S_IFDIR | 01775, 0), true},
      {"the sender's own", entry(S_IFDIR | 0755, kSender), true},
      {"its group writes, not sticky", entry(S_IFDIR | 0775, 0), false},
      {"anyone writes, not sticky", entry(S_IFDIR | 0777, 0), false},
      {"another user's", entry(S_IFDIR | 01775, kOther), false},
      {"a file", entry(S_IFREG | 0644, 0), false},
  };
  for (const FolderCase& c : folders) EXPECT_EQ(ButtonFolderProblem(c.folder, kSender).empty(), c.carries) << c.name;
  struct PushCase {
    const char* name;
    struct stat file;
    bool taken;
  };
  const PushCase pushes[] = {
      {"the sender's", entry(S_IFREG | 0644, kSender), true},
      {"root's", entry(S_IFREG | 0644, 0), true},
      {"another user's", entry(S_IFREG | 0644, kOther), false},
      {"one others may write", entry(S_IFREG | 0666, kSender), false},
      {"a second link to it", entry(S_IFREG | 0644, kSender, 2), false},
      {"a link", entry(S_IFLNK | 0777, kSender), false},
      {"too long", entry(S_IFREG | 0644, kSender, 1, 1 << 20), false},
  };
  for (const PushCase& c : pushes) EXPECT_EQ(IsTrustedPush(c.file, kSender), c.taken) << c.name;
  EXPECT_TRUE(IsPushFor("push.1000.Ab3dE", 1000));
  EXPECT_FALSE(IsPushFor("push.10000.Ab3dE", 1000));
  EXPECT_FALSE(IsPushFor(".push.Ab3dE", 1000));
}

// What a push says becomes the tool's arguments, the model named for the device scanbd holds.
TEST(ButtonFolder, APushBecomesTheToolsArguments) {
  const std::string sources = "net:localhost:genesys:libusb:001:004=Dremlo Model C\ntest:0=Dremlo Model A\n";
  struct Case {
    std::string push;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"button=2\ndevice=genesys:libusb:001:004\n", {"--button", "2", "--device", "Dremlo Model C"}},
      {"button=1\ndevice=test:0\n", {"--button", "1", "--device", "Dremlo Model A"}},
      {"button=3\ndevice=epson2:net:1.2.3.4\n", {"--button", "3"}},
      {"button=4\ndevice=test:0\nmodel=Dremlo Model B\n", {"--button", "4", "--device", "Dremlo Model B"}},
      {"button=0\n", {}},
      {"button=256\n", {}},
      {"device=test:0\n", {}},
  };
  for (const Case& c : cases) {
    ButtonPush push;
    const bool parsed = ParseButtonPush(c.push, &push);
    EXPECT_EQ(parsed, !c.args.empty()) << c.push;
    if (parsed) {
      EXPECT_EQ(ButtonToolArguments(push, sources), c.args) << c.push;
    }
  }
}

}  // namespace
