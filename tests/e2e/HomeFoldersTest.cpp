// Homes as real machines have them: a pictures folder the user may not write, a configuration
// folder that is a file, a runtime folder another user took first, something other than a file
// at the preferences path, a longer preferences file. The program says what is wrong, in a
// window, and works; nothing is written where it does not belong, nothing of the user's goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "support/ChildProcess.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

constexpr int kNobody = 65534;

class HomeFolders : public UserSession {
 protected:
  // Every alert that shows, read and answered by Return, until none shows and `done` holds
  // (told how many were answered): what they said. The main window is noted as it shows.
  std::string AnswerAlertsUntil(const std::function<bool(int answered)>& done, double seconds) {
    std::string said;
    int answered = 0;
    WaitUntil(
        [&] {
          bool alert = false;
          for (const Rect& w : WindowsTitled("Wendrix")) {
            if (w.width >= kMainWidth) {
              mMain = w;
            } else {
              // Drawn by now; its default button's glow keeps the screen from ever being still.
              std::this_thread::sleep_for(std::chrono::seconds(1));
              alert = true;
              said += TextIn(w) + "\n";
              ++answered;
              Screenshot("alert");
              Key("Return");
              WaitForWindowGone(w, 10);
            }
          }
          return !alert && done(answered);
        },
        seconds);
    return said;
  }
  // Every alert that shows as the program starts, until the main window stands alone after at
  // least `expected` of them (the main window can show first).
  std::string AnswerStartAlerts(int expected = 0) {
    mMain = {};
    return AnswerAlertsUntil([&](int answered) { return mMain.width > 0 && answered >= expected; }, 180);
  }

  // The words of `text` run together, case and line breaks aside: the recogniser's reading of a
  // wrapped alert.
  static std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }
  static bool Says(const std::string& text, const std::string& words) {
    return Squeezed(text).find(Squeezed(words)) != std::string::npos;
  }

  // Copy by a click, printed by the folder printer.
  void CopyPrints() {
    Rect dialog;
    ASSERT_TRUE(OpenFunction("Copy", "Copy", &dialog)) << "the Copy dialog opens";
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(dialog, kForward);
    EXPECT_TRUE(WaitForStillScreen());
    ClickIn(dialog, kCopyStart);
    EXPECT_EQ(1u, WaitForFiles(PrintFolder(), ".pdf", 1).size()) << "Copy printed";
  }

  void HandEverythingTo(int user) {
    for (const auto& entry : fs::recursive_directory_iterator(Root())) ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0);
    ASSERT_EQ(chown(Root().c_str(), user, user), 0);
  }

  // The program's own tree (where its executable stands), file by file.
  static std::vector<std::string> OwnTree() {
    const fs::path prefix = fs::path(WX_E2E_WENDRIX).parent_path().parent_path();
    std::vector<std::string> files;
    for (const char* part : {"bin", "lib", "share"})
      for (const auto& entry : fs::recursive_directory_iterator(prefix / part)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }

  Rect mMain;
};

// The unprivileged user's pictures folder is read-only: the alert names it and why, the main
// window opens, and Copy prints.
TEST_F(HomeFolders, AReadOnlyPicturesFolderIsNamedAndCopyStillPrints) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "reads English texts";
  fs::create_directories(PicturesFolder());
  fs::create_directories(PrintFolder());
  HandEverythingTo(kNobody);
  fs::permissions(PicturesFolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  RunAs(kNobody);
  StartProgram();
  if (HasFatalFailure()) return;
  const std::string said = AnswerStartAlerts(1);
  EXPECT_TRUE(Says(said, "/Pictures")) << said;
  EXPECT_TRUE(Says(said, "you may not write in it")) << said;
  ASSERT_GT(mMain.width, 0) << "the main window opens";
  CopyPrints();
  EXPECT_FALSE(fs::exists(PicturesFolder() / "My Pictures"));
}

// The configuration folder (or the one above it) is a file: the alert says the settings are
// not kept, and why; nothing is written into the program's own tree.
TEST_F(HomeFolders, AConfigurationFolderThatIsAFileKeepsTheSettingsOutOfTheProgramsTree) {
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "reads English texts";
  for (const char* file : {".config/wendrix", ".config"}) {
    SCOPED_TRACE(file);
    fs::remove_all(Root() / ".config");
    fs::create_directories((Root() / file).parent_path());
    std::ofstream(Root() / file) << "not a folder\n";
    const std::vector<std::string> before = OwnTree();
    StartProgram();
    if (HasFatalFailure()) return;
    const std::string said = AnswerStartAlerts(1);
    EXPECT_TRUE(Says(said, "cannot keep its settings")) << said;
    EXPECT_TRUE(Says(said, file)) << said;
    EXPECT_TRUE(Says(said, "it is not a folder")) << said;
    ASSERT_GT(mMain.width, 0) << "the main window opens";
    StopProgram();
    EXPECT_EQ(OwnTree(), before) << "nothing below the program's own folders changed";
  }
}

// With no XDG_RUNTIME_DIR, another user made <tmp>/wendrix-<uid> first, or put a link there:
// the program and the button tool both take the user's cache, and a push reaches the program.
// Where that cannot be had either, a window says why and the program ends.
TEST_F(HomeFolders, ARuntimeFolderSomeoneElseTookFallsBackAndAPushReachesTheProgram) {
  const fs::path taken = Root() / "tmp" / ("wendrix-" + std::to_string(getuid()));
  struct Case {
    const char* what;
    bool needsRoot;
  };
  for (const Case& c : {Case{"another user's folder", true}, Case{"a link", false}}) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;
    fs::remove_all(Root() / "tmp");
    fs::remove_all(Root() / ".cache");
    fs::remove_all(PrintFolder());
    fs::create_directories(PrintFolder());
    fs::create_directories(Root() / "tmp");
    fs::create_directories(Root() / "elsewhere");
    if (c.needsRoot) {
      fs::create_directory(taken);
      fs::permissions(taken, fs::perms::owner_all);
      ASSERT_EQ(chown(taken.c_str(), kNobody, kNobody), 0);
    } else {
      fs::create_directory_symlink(Root() / "elsewhere", taken);
    }
    StartProgram();
    if (HasFatalFailure()) return;
    AnswerStartAlerts();
    ASSERT_GT(mMain.width, 0) << "the main window opens";
    EXPECT_EQ(0, PushButton("--button 1")) << "the push reaches the program";
    EXPECT_EQ(1u, WaitForFiles(PrintFolder(), ".pdf", 1).size()) << "the push's Copy printed";
    size_t sockets = 0;
    for (const auto& entry : fs::directory_iterator(Root() / ".cache/wendrix")) sockets += fs::is_socket(entry.status());
    EXPECT_EQ(sockets, 1u) << "the program listens in the fallback";
    EXPECT_TRUE(fs::is_empty(Root() / "elsewhere")) << "nothing in the taken folder";
    StopProgram();
  }

  if (std::string(WX_E2E_LANGUAGE) != "E") return;
  fs::remove_all(Root() / ".cache");
  std::ofstream(Root() / ".cache") << "not a folder\n";
  const pid_t program = Spawn(Environment(), Root() / "wendrix.log");
  Rect alert;
  ASSERT_TRUE(WaitForWindow("Wendrix", &alert)) << "a window says why";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string said = TextIn(alert);
  EXPECT_TRUE(Says(said, "cannot start")) << said;
  EXPECT_TRUE(Says(said, ".cache")) << said;
  Screenshot("cannot-start");
  Key("Return");
  int status = 0;
  EXPECT_TRUE(wxtest::ChildEnds(program, &status, 30));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// Six starts, each with a folder of the user's at the preferences path: every file in it stays.
TEST_F(HomeFolders, AFolderAtThePreferencesPathKeepsEveryFileInIt) {
  for (int start = 1; start <= 6; ++start) {
    SCOPED_TRACE(start);
    if (!fs::is_directory(PreferencesFile())) fs::remove(PreferencesFile());
    fs::create_directories(PreferencesFile());
    std::ofstream(PreferencesFile() / ("keep-" + std::to_string(start) + ".txt")) << "data\n";
    StartProgram();
    if (HasFatalFailure()) return;
    const std::string said = AnswerStartAlerts(1);
    if (std::string(WX_E2E_LANGUAGE) == "E") {
      EXPECT_TRUE(Says(said, "other than a settings file")) << said;
    }
    ASSERT_GT(mMain.width, 0) << "the main window opens";
    StopProgram();
    for (int kept = 1; kept <= start; ++kept)
      EXPECT_TRUE(fs::exists(PreferencesFile() / ("keep-" + std::to_string(kept) + ".txt"))) << kept;
  }
  for (const auto& entry : fs::directory_iterator(PreferencesFile().parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
}

// A preferences file of a megabyte: it is kept whole beside its place, the start says where,
// and its first 58,084 bytes are the settings, which take its place.
TEST_F(HomeFolders, ALongerPreferencesFileIsKeptAsideAndItsSettingsRead) {
  constexpr uintmax_t kRecord = 58084, kLonger = 1 << 20;
  StartProgram();
  if (HasFatalFailure()) return;
  AnswerStartAlerts();
  StopProgram();
  ASSERT_EQ(fs::file_size(PreferencesFile()), kRecord);
  // The Copy button's caption, changed: a file rebuilt from the defaults would not have it.
  {
    std::fstream file(PreferencesFile(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(49);  // the Copy record's caption, a length byte and its characters
    file.write("\x06" "Kopie!", 7);
  }
  fs::resize_file(PreferencesFile(), kLonger);
  StartProgram();
  if (HasFatalFailure()) return;
  const std::string said = AnswerStartAlerts(1);
  ASSERT_GT(mMain.width, 0);
  StopProgram();
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(PreferencesFile().parent_path()))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u) << "the whole file is kept aside";
  EXPECT_EQ(fs::file_size(kept[0]), kLonger);
  if (std::string(WX_E2E_LANGUAGE) == "E") {
    EXPECT_TRUE(Says(said, "settings file was too long")) << said;
    EXPECT_TRUE(Says(said, kept[0].filename().string())) << said;
  }
  EXPECT_EQ(fs::file_size(PreferencesFile()), kRecord);
  std::ifstream file(PreferencesFile(), std::ios::binary);
  std::string caption(7, '\0');
  file.seekg(49);
  file.read(caption.data(), 7);
  EXPECT_EQ(caption, std::string("\x06" "Kopie!", 7)) << "the settings it held are kept";
}

// The preferences file kept among the user's dotfiles, a link at its place: the program's
// writes reach that file, and the link stays.
TEST_F(HomeFolders, APreferencesFileKeptAsALinkIsWrittenThroughIt) {
  StartProgram();
  if (HasFatalFailure()) return;
  AnswerStartAlerts();
  StopProgram();
  const fs::path dotfile = Root() / "dotfiles/wendrix.pref";
  fs::create_directories(dotfile.parent_path());
  fs::rename(PreferencesFile(), dotfile);
  fs::create_symlink(dotfile, PreferencesFile());
  // Copy's number of copies, which every start sets back to one.
  constexpr std::streamoff kCopyCopies = 332;
  auto copies = [&] {
    std::ifstream file(dotfile, std::ios::binary);
    file.seekg(kCopyCopies);
    unsigned char bytes[4] = {};
    file.read(reinterpret_cast<char*>(bytes), 4);
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
  };
  {
    std::fstream file(dotfile, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kCopyCopies);
    file.write("\0\0\0\x07", 4);
  }
  ASSERT_EQ(copies(), 7u);
  StartProgram();
  if (HasFatalFailure()) return;
  AnswerStartAlerts();
  StopProgram();
  ASSERT_TRUE(fs::is_symlink(PreferencesFile())) << "the link stays";
  EXPECT_EQ(fs::read_symlink(PreferencesFile()), dotfile);
  EXPECT_EQ(copies(), 1u) << "the file the link leads to took the program's write";
  EXPECT_EQ(fs::file_size(dotfile), uintmax_t(58084));
  for (const auto& entry : fs::directory_iterator(dotfile.parent_path()))
    EXPECT_EQ(entry.path(), dotfile) << "no working file left beside it";
}

// A preferences file the user may read but not write (root's, mode 0644) whose Copy count the
// start sets back: the settings are read, and the alert says the file cannot be saved, not that
// it cannot be read; the file stays as it was.
TEST_F(HomeFolders, AReadOnlyPreferencesFileIsToldAsOneThatCannotBeSaved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "reads English texts";
  StartProgram();
  if (HasFatalFailure()) return;
  AnswerStartAlerts();
  StopProgram();
  {
    std::fstream file(PreferencesFile(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(332);  // Copy's number of copies, which every start sets back to one
    file.write("\0\0\0\x07", 4);
  }
  HandEverythingTo(kNobody);
  ASSERT_EQ(chown(PreferencesFile().c_str(), 0, 0), 0);
  fs::permissions(PreferencesFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
  std::ifstream in(PreferencesFile(), std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RunAs(kNobody);
  StartProgram();
  if (HasFatalFailure()) return;
  const std::string said = AnswerStartAlerts(1);
  EXPECT_TRUE(Says(said, "cannot save its settings file")) << said;
  EXPECT_FALSE(Says(said, "cannot read")) << said;
  StopProgram();
  std::ifstream after(PreferencesFile(), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
}

// ---- Settings that cannot be kept -----------------------------------------------------------

// The Save dialog's "Preview before saving", its Apply and its Close button.
constexpr int kSavePreviewX = 26, kSavePreviewY = 220, kSaveApplyX = 151, kSaveApplyY = 381, kSaveCloseX = 303,
              kSaveCloseY = 381;

// How the user leaves the program: its Save dialog closed first or left open, then Ctrl+Q or a
// SIGTERM (a logout).
struct LeaveRow {
  const char* name;
  bool closeDialog;
  int signal;  // 0: Ctrl+Q
};

void PrintTo(const LeaveRow& row, std::ostream* out) { *out << row.name; }

class SettingsNotKept : public HomeFolders, public ::testing::WithParamInterface<LeaveRow> {
 protected:
  // The file's owner, mode and bytes.
  static std::string FileState(const fs::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return "missing";
    std::ifstream in(file, std::ios::binary);
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + std::to_string(st.st_mode) + "\n" +
           std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static size_t Count(const std::string& text, const std::string& words) {
    size_t count = 0;
    const std::string squeezed = Squeezed(text), wanted = Squeezed(words);
    for (size_t at = squeezed.find(wanted); at != std::string::npos; at = squeezed.find(wanted, at + 1)) ++count;
    return count;
  }
};

const LeaveRow kLeaveRows[] = {
    {"DialogClosedThenCtrlQ", true, 0},
    {"DialogOpenAtCtrlQ", false, 0},
    {"DialogClosedThenSigterm", true, SIGTERM},
    {"DialogOpenAtSigterm", false, SIGTERM},
};

// A preferences file the user may read but not write (root's, mode 0644): "Preview before
// saving" ticked and applied in Save, then the program left by Ctrl+Q or a SIGTERM. The lost
// setting is told once, in a window before a quit the user asked for, on the standard error
// under SIGTERM; the file stays as it was, its bytes, owner and mode.
TEST_P(SettingsNotKept, ASettingAppliedInADialogIsToldOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "reads English texts";
  constexpr const char* kNotKept = "cannot save its settings file, so changes to the settings will not be kept";
  const LeaveRow& row = GetParam();
  StartProgram();
  if (HasFatalFailure()) return;
  AnswerStartAlerts();
  StopProgram();
  HandEverythingTo(kNobody);
  ASSERT_EQ(chown(PreferencesFile().c_str(), 0, 0), 0);
  fs::permissions(PreferencesFile(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const std::string before = FileState(PreferencesFile());
  RunAs(kNobody);
  StartProgram();
  if (HasFatalFailure()) return;
  std::string said = AnswerStartAlerts();
  Rect save;
  ASSERT_TRUE(OpenFunction("Save", "Save", &save)) << "the Save dialog opens";
  ClickWhenStill(save, kForward);
  ClickWhenStill(save, {kSavePreviewX, kSavePreviewY});
  ClickWhenStill(save, {kSaveApplyX, kSaveApplyY});
  said += AnswerAlertsUntil([&](int) { return WaitForStillScreen(); }, 60);
  Screenshot("applied");
  if (row.closeDialog) {
    ClickWhenStill(save, {kSaveCloseX, kSaveCloseY});
    said += AnswerAlertsUntil([&](int) { return WindowsTitled("Save").empty(); }, 60);
  }
  int status = -1;
  if (row.signal) {
    Signal(row.signal);
  } else {
    EXPECT_TRUE(WaitForStillScreen());
    Key("ctrl+q");
  }
  const std::string atTheQuit = AnswerAlertsUntil([&](int) { return WaitForEnd(&status, 1); }, 60);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  std::ifstream logFile(Root() / "wendrix.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  if (row.signal) {
    EXPECT_EQ(Count(atTheQuit, kNotKept), 0u) << "a window waits at a signal's quit: " << atTheQuit;
    EXPECT_EQ(Count(said, kNotKept) + Count(log, kNotKept), 1u) << said << "\n" << log;
  } else {
    EXPECT_EQ(Count(said + atTheQuit, kNotKept), 1u) << said << atTheQuit;
    EXPECT_EQ(Count(log, kNotKept), 0u) << log;
  }
  EXPECT_EQ(FileState(PreferencesFile()), before) << "the file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(HomeFolders, SettingsNotKept, ::testing::ValuesIn(kLeaveRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Bare X with no session bus: a start and a quit start none (nothing of the session's runs on
// after the program, nothing is written into ~/.dbus).
TEST_F(HomeFolders, AStartAndQuitWithNoSessionBusLeaveNothingRunning) {
  AddEnvironment("HOME=" + Root().string());
  StartProgram();
  if (HasFatalFailure()) return;
  AnswerStartAlerts();
  ASSERT_GT(mMain.width, 0) << "the main window opens";
  EXPECT_EQ(0, EndProgram(SIGTERM, 20)) << "the program quits";
  std::vector<pid_t> left;
  EXPECT_TRUE(WaitUntil([&] { return (left = SessionProcesses()).empty(); }, 20)) << left.size() << " processes left";
  for (pid_t pid : left) {
    std::string command;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/cmdline"), command);
    std::replace(command.begin(), command.end(), '\0', ' ');
    ADD_FAILURE() << "left running: " << pid << " " << command;
  }
  EXPECT_FALSE(fs::exists(Root() / ".dbus")) << "written into ~/.dbus";
}

}  // namespace
}  // namespace wxe2e
