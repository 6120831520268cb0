// The built program started as a user starts it, on preferences that are damaged or that
// another user left, or on what a killed run left: it opens its window, or says what is wrong
// and waits without spinning, and a SIGTERM ends it as the Quit command does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppTestEnv.h"
#include "prefs/FactoryDefaults.h"
#include "support/ChildProcess.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"
#include "toolbox/MacErrors.h"

namespace wxapp {
namespace {

namespace fs = std::filesystem;

// CPU ticks (user and system) the process has used so far.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  long user = 0, system = 0;
  fields >> user >> system;
  return user + system;
}

// The program's windows on the private screen: its main window and any alert (same title).
std::vector<wxtest::XTopWindow> ProgramWindows() {
  std::vector<wxtest::XTopWindow> windows;
  for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(wxtest::Xvfb::Get().name()))
    if (w.name == "Wendrix") windows.push_back(w);
  return windows;
}

bool IsMainWindow(const wxtest::XTopWindow& w) { return w.width == CMainWindow::kWidth; }

std::vector<unsigned char> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StartUpPreferencesTest : public AppTest {
 protected:
  // The copies of damaged preferences set aside beside the file.
  std::vector<fs::path> SetAsideCopies() {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(PrefsFile().parent_path()))
      if (entry.path().filename().string().starts_with(PrefsFile().filename().string() + ".damaged-")) copies.push_back(entry.path());
    return copies;
  }

  // The program, run as uid and gid 65534 when `foreign`.
  // Hands the scratch root to uid 65534 but the preferences folder (and file) to root, the
  // folder readable by all and writable by none but root; the temporary folder's parent in it
  // is gone.
  fs::path MakePreferencesFolderReadOnly() {
    fs::remove_all(PrefsFile().parent_path() / "Dremlo Wendrix 5.0");
    for (const auto& entry : fs::recursive_directory_iterator(mRoot.path()))
      EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(chown(mRoot.path().c_str(), 65534, 65534), 0);
    const fs::path folder = PrefsFile().parent_path();
    for (const auto& entry : fs::directory_iterator(folder)) EXPECT_EQ(lchown(entry.path().c_str(), 0, 0), 0);
    EXPECT_EQ(chown(folder.c_str(), 0, 0), 0);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    return folder;
  }

  // Answers with Return every alert the program shows until its main window stands alone
  // and `ready` holds, within 90 seconds: how many it answered, -1 when that never came.
  int AlertsBeforeTheMainWindow(const std::function<bool()>& ready = [] { return true; }) {
    int alerts = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // An alert may come up after the main window: both are awaited.
    while (std::chrono::steady_clock::now() < bound) {
      bool alert = false, main = false;
      for (const wxtest::XTopWindow& w : ProgramWindows()) (IsMainWindow(w) ? main : alert) = true;
      if (alert) {
        ++alerts;
        wxtest::Run("DISPLAY=" + wxtest::Xvfb::Get().name() + " xdotool key Return");
        // Answered: its window goes before the next look.
        for (int j = 0; j < 100; ++j) {
          bool gone = true;
          for (const wxtest::XTopWindow& w : ProgramWindows()) gone = gone && IsMainWindow(w);
          if (gone) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      } else if (main && ready() && alerts > 0) {
        return alerts;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

  // Moves the program's main window to (120, 90), a place a quit keeps in the preferences, then
  // quits it with SIGTERM; it must end with status 0.
  void MoveTheMainWindowAndQuit(pid_t child) {
    wxtest::Run("DISPLAY=" + wxtest::Xvfb::Get().name() + " xdotool search --onlyvisible --name '^Wendrix$' windowmove 120 90");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    int status = 0;
    const bool ended = wxtest::EndChild(child, SIGTERM, 60, &status);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  pid_t Launch(bool quitAfterDraw, bool foreign) {
    const pid_t child = fork();
    if (child == 0) {
      if (foreign && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
      if (quitAfterDraw) setenv("WENDRIX_QUIT_AFTER_DRAW", "1", 1);
      execl(WX_WENDRIX_PATH, "wendrix", nullptr);
      _exit(127);
    }
    return child;
  }
};

TEST_F(StartUpPreferencesTest, ARecordOfRandomBytesIsRepairedAndTheWindowOpens) {
  WX_REQUIRE_XVFB();
  WX_REQUIRE_TOOL("xdotool");
  unsetenv("WX_DISPLAY");
  fs::copy_file(fs::path(WX_SOURCE_DIR_DEFAULT) / "tests/prefs/fixtures/random-record", PrefsFile(),
                fs::copy_options::overwrite_existing);
  const pid_t child = Launch(false, false);
  EXPECT_EQ(AlertsBeforeTheMainWindow(), 1) << "the start says some settings were reset";
  int status = 0;
  if (!wxtest::EndChild(child, SIGTERM, 60, &status)) FAIL() << "the program did not open its window and end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(SetAsideCopies().empty());
  // The captions as stored: printable, whatever the damage was; every field in its range.
  std::vector<unsigned char> bytes = Bytes(PrefsFile());
  ASSERT_EQ(bytes.size(), PREF_ALL::kSize);
  RecordBytes all(bytes.data(), bytes.size());
  Str255 caption;
  PREF_COPY::kButtonName.get(PREF_ALL::kCopy.in(all), caption);
  for (int i = 1; i <= caption[0]; ++i) EXPECT_GE(caption[i], 0x20) << "at " << i;
  EXPECT_EQ(FDResetOutOfRange(all), 0) << "the repair was written";
  // What the alert said was reset holds an item of its popup now: the file types of each
  // function's menu, among others.
  struct Popup {
    const char* name;
    uint32_t stored, items;
  };
  const Popup popups[] = {
      {"Save's file type", PREF_SAVE::kFileType.get(PREF_ALL::kSave.in(all)), 6},
      {"Scan-1's file type", PREF_SCANX::kFileType.get(PREF_ALL::kScan1.in(all)), 3},
      {"Mail's file type", PREF_MAIL::kSetting16.get(PREF_ALL::kMail.in(all)), 4},
      {"File's file type", PREF_FILE::kSetting16.get(PREF_ALL::File(0).in(all)), 3},
      {"Save's resolution", PREF_SAVE::kResolution.get(PREF_ALL::kSave.in(all)), 9},
      {"Copy's source", PREF_COPY::kSource.get(PREF_ALL::kCopy.in(all)), 3},
  };
  for (const Popup& p : popups) {
    EXPECT_GE(p.stored, 1u) << p.name;
    EXPECT_LE(p.stored, p.items) << p.name;
  }
}

// Damaged preferences (bytes of the wrong length), one after another: each is set aside under
// a name of its date and time; something other than a file at the path (a link to itself, a
// folder) stays where it is. The program says so once as it starts, then opens its window on
// the factory settings; every copy is kept.
TEST_F(StartUpPreferencesTest, DamagedPreferencesAreSetAsideKeptAndTold) {
  WX_REQUIRE_XVFB();
  WX_REQUIRE_TOOL("xdotool");
  unsetenv("WX_DISPLAY");
  struct Damage {
    const char* what;
    void (*make)(const fs::path& file);
    bool setAside;
  } damages[] = {
      {"bytes of the wrong length", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(1000, 'x'); }, true},
      {"a link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); }, false},
      {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, false},
  };
  size_t made = 0;
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    fs::remove_all(PrefsFile());
    damage.make(PrefsFile());
    made += damage.setAside;
    const pid_t child = Launch(false, false);
    EXPECT_EQ(AlertsBeforeTheMainWindow(), 1) << "alerts shown before the program went on";
    int status = 0;
    const bool ended = wxtest::EndChild(child, SIGTERM, 60, &status);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(SetAsideCopies().size(), made);
    if (damage.setAside) {
      EXPECT_EQ(fs::file_size(PrefsFile()), PREF_ALL::kSize);
    } else {
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(PrefsFile()))) << "left where it is";
    }
  }
}

// A preferences file the user may not read (mode 000) holds their settings all the same: the
// program says it cannot read them, runs on its factory settings, and leaves the file as it
// was, byte for byte and mode, through a quit that keeps the moved main window's place.
TEST_F(StartUpPreferencesTest, AnUnreadablePreferencesFileIsNeverWrittenOver) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  WX_REQUIRE_XVFB();
  WX_REQUIRE_TOOL("xdotool");
  unsetenv("WX_DISPLAY");
  WithPrefs([](RecordBytes all) { PREF_ALL::kWindowTop.set(all, 77); });
  for (const auto& entry : fs::recursive_directory_iterator(mRoot.path()))
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(mRoot.path().c_str(), 65534, 65534), 0);
  fs::permissions(PrefsFile(), fs::perms::none);
  const std::vector<unsigned char> before = Bytes(PrefsFile());
  const pid_t child = Launch(false, true);
  EXPECT_EQ(AlertsBeforeTheMainWindow(), 1) << "alerts shown before the program went on";
  MoveTheMainWindowAndQuit(child);
  EXPECT_EQ(Bytes(PrefsFile()), before);
  EXPECT_EQ(fs::status(PrefsFile()).permissions(), fs::perms::none);
  EXPECT_TRUE(SetAsideCopies().empty());
}

// A private preferences file (mode 0600), or the private file a link at its path leads to (one
// kept among dotfiles): the program rewrites it (the start sets Copy's number of copies back to
// one), and it stays private, the link a link.
TEST_F(StartUpPreferencesTest, APrivatePreferencesFileStaysPrivateWhenRewritten) {
  WX_REQUIRE_XVFB();
  WX_REQUIRE_TOOL("xdotool");
  unsetenv("WX_DISPLAY");
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a link to a private file" : "a private file");
    WithPrefs([](RecordBytes all) { PREF_COPY::kCopies.set(PREF_ALL::kCopy.in(all), 7); });
    fs::path file = PrefsFile();
    if (linked) {
      file = mRoot.path() / "dotfiles" / "wendrix.pref";
      fs::create_directories(file.parent_path());
      fs::rename(PrefsFile(), file);
      fs::create_symlink(file, PrefsFile());
    }
    fs::permissions(file, owner);
    const pid_t child = Launch(false, false);
    bool shown = false;
    for (int i = 0; i < 900 && !shown; ++i) {
      for (const wxtest::XTopWindow& w : ProgramWindows()) shown = shown || IsMainWindow(w);
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(shown) << "the main window shows";
    MoveTheMainWindowAndQuit(child);
    std::vector<unsigned char> bytes = Bytes(file);
    ASSERT_EQ(bytes.size(), PREF_ALL::kSize);
    EXPECT_EQ(PREF_COPY::kCopies.get(PREF_ALL::kCopy.in(RecordBytes(bytes.data(), bytes.size()))), 1u)
        << "the file was rewritten";
    EXPECT_EQ(fs::status(file).permissions(), owner);
    EXPECT_EQ(fs::is_symlink(PrefsFile()), linked);
    fs::remove(PrefsFile());
  }
}

// A preferences folder the user may not write (where the temporary folder lives too): the
// program says what is wrong, waits for its user without spinning, and a SIGTERM ends it.
TEST_F(StartUpPreferencesTest, AReadOnlyPreferencesFolderIsReportedAndSigtermEndsTheProgram) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  WX_REQUIRE_XVFB();
  fs::remove(PrefsFile());
  for (const auto& entry : fs::recursive_directory_iterator(mRoot.path()))
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(mRoot.path().c_str(), 65534, 65534), 0);
  const fs::path folder = PrefsFile().parent_path();
  ASSERT_EQ(chown(folder.c_str(), 0, 0), 0);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  unsetenv("WX_DISPLAY");
  const pid_t child = Launch(false, true);
  // Once a window of it is up, idle: under a third of the processor over two seconds running,
  // within a generous bound. (How much processor the start takes depends on the scanners
  // SANE probes, so it says nothing of having started.)
  const long tick = sysconf(_SC_CLK_TCK);
  int idleSeconds = 0;
  for (int i = 0; i < 90 && idleSeconds < 2; ++i) {
    const bool shown = !ProgramWindows().empty();
    const long before = CpuTicks(child);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long after = CpuTicks(child);
    idleSeconds = shown && after - before < tick / 3 ? idleSeconds + 1 : 0;
  }
  const bool idle = idleSeconds >= 2;
  EXPECT_TRUE(idle) << "the program spins while it waits";
  int status = 0;
  const bool ended = wxtest::EndChild(child, SIGTERM, 60, &status);
  EXPECT_TRUE(ended) << "SIGTERM did not end the program";
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_FALSE(fs::exists(PrefsFile()));
  fs::permissions(folder, fs::perms::owner_all);
}

// A stored place of the main window off the screen (a damaged file, a screen since made
// smaller): the window opens wholly on the screen.
TEST_F(StartUpPreferencesTest, AMainWindowStoredOffTheScreenOpensOnIt) {
  WX_REQUIRE_XVFB();
  unsetenv("WX_DISPLAY");
  const wxtest::XPixels screen = wxtest::XGrabScreen(wxtest::Xvfb::Get().name());
  ASSERT_GT(screen.width, 0);
  const SInt16 places[][2] = {{30000, 30000}, {-30000, -30000}, {-1, 32767}, {32767, -1}};
  for (const auto& place : places) {
    SCOPED_TRACE(std::to_string(place[0]) + ", " + std::to_string(place[1]));
    WithPrefs([&](RecordBytes all) {
      PREF_ALL::kWindowTop.set(all, place[0]);
      PREF_ALL::kWindowLeft.set(all, place[1]);
    });
    const pid_t child = Launch(false, false);
    wxtest::XTopWindow main;
    for (int i = 0; i < 600 && main.id == 0; ++i) {
      for (const wxtest::XTopWindow& w : ProgramWindows())
        if (IsMainWindow(w)) main = w;
      if (main.id == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(main.id, 0u) << "the main window shows";
    EXPECT_GE(main.left, 0);
    EXPECT_GE(main.top, 0);
    EXPECT_LE(main.left + main.width, screen.width);
    EXPECT_LE(main.top + main.height, screen.height);
    wxtest::EndChild(child, SIGTERM, 60);
  }
}

// What killed writers left in the program's own folders (its temporary folder and the folder
// of print jobs) goes as the program starts; a running writer's file stays.
TEST_F(StartUpPreferencesTest, TheProgramsOwnFoldersLoseWhatKilledWritersLeft) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_TRUE(wxtest::ChildEnds(dead));
  std::string tmp;
  ASSERT_EQ(FindFolderPath(kUserDomain, kTemporaryFolderType, kCreateFolder, &tmp), noErr);
  const fs::path scans = PrefsFile().parent_path() / "Dremlo Wendrix 5.0" / "WX50Temp";
  fs::create_directories(scans);
  const std::string killed = ".wx-new-" + std::to_string(dead) + "-";
  const fs::path left[] = {fs::path(tmp) / (killed + "0"), fs::path(tmp) / (killed + "job1"), scans / (killed + "2")};
  const fs::path running = fs::path(tmp) / (".wx-new-" + std::to_string(getpid()) + "-0");
  for (const fs::path& file : left) std::ofstream(file) << "half";
  std::ofstream(running) << "half";
  const pid_t child = Launch(true, false);
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(child, &status, 120)) << "the program did not open its window and end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  for (const fs::path& file : left) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(running));
}

// A preferences folder the user may not write: the program says once that its settings will
// not be kept, makes its temporary folder in its own temporary folder instead, and goes on
// with its main window; a SIGTERM quits it as the Quit command does.
TEST_F(StartUpPreferencesTest, AReadOnlyPreferencesFolderLeavesTheProgramWorking) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  WX_REQUIRE_XVFB();
  WX_REQUIRE_TOOL("xdotool");
  unsetenv("WX_DISPLAY");
  const fs::path fallback = mRoot.path() / "tmp" / "wendrix-65534" / "WX50Temp";
  for (const bool withFile : {true, false}) {
    SCOPED_TRACE(withFile ? "a readable preferences file" : "no preferences file");
    if (!withFile) fs::remove(PrefsFile());
    const std::vector<unsigned char> before = Bytes(PrefsFile());
    const fs::path folder = MakePreferencesFolderReadOnly();
    const pid_t child = Launch(false, true);
    EXPECT_EQ(AlertsBeforeTheMainWindow([&] { return fs::is_directory(fallback); }), 1)
        << "one alert before the main window and a temporary folder in " << fallback;
    int status = 0;
    const bool ended = wxtest::EndChild(child, SIGTERM, 60, &status);
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(fs::exists(fallback)) << "the temporary folder goes at the quit";
    EXPECT_EQ(Bytes(PrefsFile()), before);
    fs::permissions(folder, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace wxapp
