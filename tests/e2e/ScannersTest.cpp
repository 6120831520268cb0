// Scanners where a desktop has them: a system SANE configuration whose net backend a package's
// dll.d entry enables, saned serving two test devices on the loopback, a network host that
// never answers, a folder the user may not write, and a device that sends no image.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Layouts.h"
#include "e2e/UserSession.h"
#include "platform/twain/sane/SaneTestConfig.h"
#include "support/ChildProcess.h"
#include "support/SaneServer.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"

namespace wxe2e {
namespace {

namespace fs = std::filesystem;

// The main window's Settings button.
constexpr Point kMainSettings = {536, 92};
// The Settings dialog's scanner popup and Cancel button.
constexpr Rect kSettingsScanner = {150, 20, 280, 20};
constexpr Point kSettingsCancel = {304, 332};
// The Save dialog: TIFF in its file-type menu (which opens with JPEG, the chosen type, under
// the pointer), and its Close button.
constexpr Point kSaveAsTiff = {220, 155};
constexpr Point kSaveClose = {302, 380};

// A search of the net backend as its log tells it (SANE_DEBUG_NET=3): one per listing of
// every backend, the program's and its search program's alike.
constexpr const char* kNetworkSearch = "sane_get_devices: local_only = 0";
constexpr const char* kSearchEnded = "sane_get_devices: finished";

class Scanners : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    if (IsSkipped()) return;
    if (std::string(WX_E2E_LANGUAGE) != "E") GTEST_SKIP() << "the rows find windows and buttons by their English names";
    WX_REQUIRE_SANED();
    WX_REQUIRE_TOOL("tesseract");
    // The machine's SANE configuration, and SANE's own log of the dll and net backends on the
    // program's standard error.
    AddEnvironment("SANE_CONFIG_DIR=" + SystemSane().string());
    AddEnvironment("SANE_DEBUG_DLL=4");
    AddEnvironment("SANE_DEBUG_NET=3");
  }

  // The machine's SANE configuration as the program is shown it (SANE_CONFIG_DIR).
  fs::path SystemSane() const { return Root() / "sane.d"; }
  fs::path BridgeFolder() const { return Root() / ".config/wendrix/sane"; }

  // Starts the program, as the user 65534 when `foreign`, and waits for its main window; how
  // long that took, in seconds.
  double Launch(bool foreign = false) {
    RunAs(foreign ? 65534 : -1);
    const auto start = std::chrono::steady_clock::now();
    StartProgram();
    mMain = MainWindow();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Sends SIGTERM; whether the program ended within `seconds` (it is killed otherwise).
  bool Stop(double seconds) { return EndProgram(SIGTERM, seconds) != -1; }

  std::string Log() const {
    std::ifstream in(Root() / "wendrix.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  size_t LogCount(const std::string& what) const {
    const std::string log = Log();
    size_t count = 0;
    for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++count;
    return count;
  }


  // The model name the bridge's sources.conf gives `device`, "" when none.
  std::string NameOf(const std::string& device) const {
    std::ifstream in(BridgeFolder() / "sources.conf");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(device + "=", 0) == 0) return line.substr(device.size() + 1);
    return "";
  }
  // Whether the search has named the server's first device and it is the scanner stored.
  bool FirstOfServerStored(const wxtest::SaneServer& server) const {
    const std::string name = NameOf(server.Device(0));
    return !name.empty() && StoredModel() == name;
  }
  // The scanner model the preferences file holds.
  std::string StoredModel() const {
    std::string out;
    wxtest::Run("'" WX_E2E_PREFS_DUMP "' '" + PreferencesFile().string() + "' | grep -m1 '^PREF_SETTING.kModelName'", &out);
    const size_t quote = out.find('"');
    return quote == std::string::npos ? "" : out.substr(quote + 1, out.rfind('"') - quote - 1);
  }

  // The text a popup shows, read from the screen.
  std::string PopupText(const Rect& window, const Rect& popup) {
    EXPECT_TRUE(WaitForStillScreen());
    std::string text = TextIn({window.x + popup.x, window.y + popup.y - 2, popup.width, popup.height + 4});
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
  }

  // The text of the alerts over `dialog` as they show, each answered with its default
  // button, until one says `what` (or none shows for a while).
  std::string AlertSaying(const std::string& dialog, const std::string& what) {
    std::string text;
    Rect alert;
    while (text.find(what) == std::string::npos && WaitForAlert(dialog, &alert, 60)) {
      EXPECT_TRUE(WaitForStillScreen());
      Screenshot("alert");
      text = TextIn(alert);
      for (char& c : text)
        if (c == '\n') c = ' ';
      // The window that shows File's settings while it scans is no alert: it goes by itself, and
      // a key sent to it waits for the program's next window, the alert looked for.
      if (text.find("Image mode:") == std::string::npos) Key("Return");
      EXPECT_TRUE(WaitForWindowGone(alert));
    }
    return text;
  }

  // Until the program's stage log (WX_STAGE_LOG, set by WatchStages) has said `stage`.
  void WatchStages() { AddEnvironment("WX_STAGE_LOG=" + (Root() / "stages.log").string()); }
  bool WaitForStage(const std::string& stage) {
    return WaitUntil(
        [&] {
          std::ifstream in(Root() / "stages.log");
          return std::string(std::istreambuf_iterator<char>(in), {}).find(stage) != std::string::npos;
        },
        60);
  }

  // Whether a scanner driver holds a connection to `server`: the program has its scanner open,
  // or opening (a driver started ahead for the next open holds none).
  static bool DriverReaches(const wxtest::SaneServer& server) {
    std::string out;
    wxtest::Run("ss -Htnp state established dst " + server.Host() + ":6566 | grep -c wendrix-sane-dr", &out);
    return std::atoi(out.c_str()) > 0;
  }
  // A first start that stores the server's first scanner, then ended: the next start takes it
  // for the scanner to check and scan.
  void StoreScanner(const wxtest::SaneServer& server) {
    Launch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([&] { return FirstOfServerStored(server); }, 60)) << "the network scanner is stored";
    ASSERT_TRUE(Stop(60));
  }
  // The program's SANE points at `server`, whose first scanner a first start stores.
  void StoreNetworkScanner(const wxtest::SaneServer& server) {
    ASSERT_TRUE(server.Running()) << "saned did not start";
    wxtest::WriteNetClientConfig(SystemSane(), server.Host());
    StoreScanner(server);
  }
  // The program started again over `server`'s scanner, stored before, once its start has
  // checked it.
  void StartOverStoredScanner(const wxtest::SaneServer& server) {
    StoreNetworkScanner(server);
    if (HasFatalFailure()) return;
    WatchStages();
    Launch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForStage("device opened")) << "the start checked the scanner";
  }

  Rect mMain;
};

// Two devices served across the network: a package's dll.d entry in the system's folder
// enables the net backend; each device gets a model name of its own, the first one is
// stored at a first start (not the test device, which comes last), Settings offers all
// three, and Save scans from the stored one the pixels scanimage gets from it.
TEST_F(Scanners, NetworkScannersAreNamedOfferedStoredAndScanned) {
  wxtest::SaneServer server(2);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  wxtest::WriteNetClientConfig(SystemSane(), server.Host());
  Launch();
  if (HasFatalFailure()) return;
  EXPECT_GE(LogCount("add_backend: adding backend `net'"), 1u) << Log();

  EXPECT_TRUE(WaitUntil([&] { return FirstOfServerStored(server); }, 60))
      << "stored: " << StoredModel() << "; " << server.Device(0) << " is named " << NameOf(server.Device(0));
  const std::string names[] = {NameOf(server.Device(0)), NameOf(server.Device(1)), NameOf("test:0")};
  for (const std::string& name : names) EXPECT_EQ(name.rfind("Dremlo Model ", 0), 0u) << name;
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[0], names[2]);
  EXPECT_NE(names[1], names[2]);

  ClickWhenStill(mMain, kMainSettings);
  Rect settings;
  ASSERT_TRUE(WaitForWindow("Settings", &settings)) << "the Settings dialog opens";
  // Settings searches again, and fills its popup anew once that search has ended.
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kSearchEnded) >= 2; }, 60)) << Log();
  EXPECT_EQ(PopupText(settings, kSettingsScanner).rfind(names[0], 0), 0u) << PopupText(settings, kSettingsScanner);
  ClickWhenStill(settings, kSettingsCancel);
  ASSERT_TRUE(WaitForWindowGone("Settings"));

  ClickWhenStill(mMain, kMainSave);
  Rect save;
  ASSERT_TRUE(WaitForWindow("Save", &save)) << "the Save dialog opens";
  ClickWhenStill(save, kSaveBlank);
  EXPECT_TRUE(WaitForStillScreen());
  Choose(save.x + kSaveFileType.x, save.y + kSaveFileType.y, save.x + kSaveAsTiff.x, save.y + kSaveAsTiff.y);
  ClickWhenStill(save, kSaveScan);
  const std::vector<fs::path> files = WaitForFiles(PicturesFolder(), ".TIF", 1);
  Screenshot("saved");
  ASSERT_EQ(1u, files.size());
  // A4 at 300 dpi, as much of it as the test device's 200 mm square holds.
  const fs::path reference = Root() / "reference.tif";
  ASSERT_EQ(0, wxsane::RunScanImage("SANE_CONFIG_DIR='" + SystemSane().string() + "'",
                                    "-d " + server.Device(0) +
                                        " --mode Color --resolution 300 -l 0 -t 0 -x 200 -y 200 --format=tiff > '" +
                                        reference.string() + "'"));
  std::string out;
  EXPECT_EQ(0, wxtest::Run("compare -metric AE '" + files[0].string() + "' '" + reference.string() + "' null: 2>&1 | grep -qx 0", &out))
      << out;
}

// A first start whose search is held up (saned stopped: the net backend's listing waits on it)
// and a push of the first button (Copy) meanwhile: the copy waits for the search, then scans
// the scanner it found and stored, not the test device (set to scan black here).
TEST_F(Scanners, APushBeforeTheFirstSearchEndsScansTheScannerFound) {
  wxtest::SaneServer server(1);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  wxtest::WriteNetClientConfig(SystemSane(), server.Host());
  fs::create_directories(BridgeFolder());
  std::ofstream(BridgeFolder() / "test.conf") << "number_of_devices 1\ntest-picture \"Solid black\"\n";
  WatchStages();
  server.Signal(SIGSTOP);
  Launch();
  if (HasFatalFailure()) {
    server.Signal(SIGCONT);
    return;
  }
  EXPECT_EQ(0, PushButton("--button 1"));
  const bool handedOver = WaitForStage("push handed over");
  EXPECT_EQ(0u, LogCount(kSearchEnded)) << "the search was not held up";
  server.Signal(SIGCONT);
  ASSERT_TRUE(handedOver) << "the push reached the program";
  const std::vector<fs::path> printed = WaitForFiles(PrintFolder(), ".pdf", 1);
  ASSERT_EQ(1u, printed.size());
  EXPECT_EQ(NameOf(server.Device(0)), StoredModel());
  std::string colours;
  const fs::path page = Root() / "page";
  ASSERT_EQ(0, wxtest::Run("pdftoppm -r 10 -png -singlefile '" + printed[0].string() + "' '" + page.string() +
                               "' && identify -format %k '" + page.string() + ".png'",
                           &colours));
  // The black page prints in two colours, the colour pattern in more than ten.
  EXPECT_GT(std::atoi(colours.c_str()), 8) << "the colour pattern of the scanner found, not the black test device";
}

// A first start launched by a push that names its scanner (the scanbd relay's --device), its
// search held up: the scanner named stays stored once the search ends, though another was
// found first.
TEST_F(Scanners, AFirstStartKeepsTheScannerItsPushNamed) {
  wxtest::SaneServer server(2);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  wxtest::WriteNetClientConfig(SystemSane(), server.Host());
  // A start to learn the names the search gives the devices; then the account is new again.
  Launch();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return !NameOf(server.Device(1)).empty(); }, 60)) << "the search named the devices";
  const std::string first = NameOf(server.Device(0)), named = NameOf(server.Device(1));
  ASSERT_TRUE(Stop(60));
  fs::remove_all(Root() / ".config");

  WatchStages();
  server.Signal(SIGSTOP);
  // The program the push starts, its output in the log as the session's own start keeps it.
  const fs::path launcher = Root() / "launch.sh", pidFile = Root() / "pushed.pid";
  std::ofstream(launcher) << "#!/bin/sh\necho $$ > '" << pidFile.string() << "'\nexec '" WX_E2E_WENDRIX "' >>'"
                          << (Root() / "wendrix.log").string() << "' 2>&1\n";
  fs::permissions(launcher, fs::perms::owner_all);
  EXPECT_EQ(0, PushButton("--device '" + named + "' --button 1 --app '" + launcher.string() + "'"));
  const bool handedOver = WaitForStage("push handed over");
  server.Signal(SIGCONT);
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  if (handedOver) {
    EXPECT_EQ(1u, WaitForFiles(PrintFolder(), ".pdf", 1).size());
    EXPECT_EQ(first, NameOf(server.Device(0))) << "the search named the devices as before";
    EXPECT_EQ(named, StoredModel()) << "found first: " << first;
  }
  EXPECT_TRUE(handedOver) << "the push reached the program";
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return kill(pid, 0) != 0; }, 20)) << "SIGTERM ended the program the push started";
}

// A start whose stored scanner is a network one that no longer answers (saned frozen): the
// start's check of the scanner gives up on it, the main window shows, and a quit ends the
// program.
TEST_F(Scanners, AStoredNetworkScannerThatDoesNotAnswerHoldsUpNeitherTheStartNorTheQuit) {
  wxtest::SaneServer server(1);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  wxtest::WriteNetClientConfig(SystemSane(), server.Host());
  Launch();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return FirstOfServerStored(server); }, 60))
      << "the network scanner is stored";
  ASSERT_TRUE(Stop(60));
  // Preferences made afresh from the devices the bridge already knows: the network scanner,
  // not yet checked.
  fs::remove(PreferencesFile());
  server.Signal(SIGSTOP);
  const double start = Launch();
  server.Signal(SIGCONT);
  if (HasFatalFailure()) return;
  EXPECT_LT(start, 45) << "the main window showed after " << start << " s";
  EXPECT_TRUE(Stop(60)) << "SIGTERM did not end the program";
}

// A start whose stored network scanner is frozen (saned stopped): the main window shows at
// once, drawn, while the start's check of the scanner waits for it; at the limit an alert
// says it does not answer, and a quit then ends the program.
TEST_F(Scanners, AFrozenScannerLeavesTheMainWindowAtOnceAndIsToldAtTheLimit) {
  wxtest::SaneServer server(1);
  StoreNetworkScanner(server);
  if (HasFatalFailure()) return;
  server.Signal(SIGSTOP);
  const double start = Launch();
  if (HasFatalFailure()) {
    server.Signal(SIGCONT);
    return;
  }
  // Far below the limit the check waits for: the window did not wait for the scanner, and is
  // drawn while the check waits.
  EXPECT_LT(start, 25) << "the main window showed after " << start << " s";
  EXPECT_TRUE(WaitUntil([&] { return ColoursIn(mMain) > 2; }, 20)) << "the main window is drawn";
  const std::string said = AlertSaying("", "stopped answering");
  EXPECT_NE(said.find("nothing came from it for 30 seconds"), std::string::npos) << said;
  server.Signal(SIGCONT);
  EXPECT_TRUE(Stop(60)) << "SIGTERM did not end the program";
}

// Settings' OK with the stored scanner frozen: while it waits for the scanner the program
// still serves its display, and a second start is handed over to it; at the limit an alert
// says the scanner does not answer.
TEST_F(Scanners, SettingsOKWithAFrozenScannerKeepsTheProgramServing) {
  wxtest::SaneServer server(1);
  StartOverStoredScanner(server);
  if (HasFatalFailure()) return;
  ClickWhenStill(mMain, kMainSettings);
  Rect settings;
  ASSERT_TRUE(WaitForWindow("Settings", &settings)) << "the Settings dialog opens";
  EXPECT_TRUE(WaitForStillScreen());
  server.Signal(SIGSTOP);
  Key("Return");
  const auto asked = std::chrono::steady_clock::now();
  const pid_t second = Spawn(Environment(), Root() / "second.log");
  int status = -1;
  const bool handedOver = wxtest::ChildEnds(second, &status, 20);
  EXPECT_TRUE(handedOver && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the second start was not handed over while Settings waited: wait status " << status;
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(25)) << "the hand-over waited for the limit";
  const std::string said = AlertSaying("Settings", "stopped answering");
  EXPECT_NE(said.find("stopped answering"), std::string::npos) << said;
  server.Signal(SIGCONT);
  EXPECT_TRUE(Stop(60)) << "SIGTERM did not end the program";
}

// A scan whose scanner froze since the start: Escape stops the wait for it with nothing to
// say, and the dialog answers at once (its Close closes it); a quit while the open waits ends
// the program before the scanner's limit would have.
TEST_F(Scanners, TheOpenOfAFrozenScannerCanBeCancelledOrQuit) {
  WX_REQUIRE_TOOL("ss");
  wxtest::SaneServer server(1);
  StartOverStoredScanner(server);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return !DriverReaches(server); }, 30)) << "the start's check let its scanner go";
  server.Signal(SIGSTOP);
  Rect save;
  ASSERT_TRUE(OpenFunction("Save", "Save", &save));
  ClickWhenStill(save, kSaveScan);
  ASSERT_TRUE(WaitUntil([&] { return DriverReaches(server); }, 30)) << "the scan opens its scanner";
  Key("Escape");
  ClickWhenStill(save, kSaveClose);
  EXPECT_TRUE(WaitForWindowGone("Save", 10)) << "the Save dialog did not answer its Close";
  Rect alert;
  EXPECT_FALSE(WaitForAlert("Save", &alert, 5)) << "a stopped wait told something";

  ASSERT_TRUE(OpenFunction("Save", "Save", &save));
  ClickWhenStill(save, kSaveScan);
  ASSERT_TRUE(WaitUntil([&] { return DriverReaches(server); }, 30)) << "the scan opens its scanner";
  const auto quit = std::chrono::steady_clock::now();
  const int status = EndProgram(SIGTERM, 60);
  server.Signal(SIGCONT);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::seconds(25)) << "the quit waited for the scanner's limit";
}

// ---- The waits for a frozen scanner keep every way out ----

// Where the program waits on the open of a frozen scanner: the start's check of the stored
// scanner, Settings' OK, a scan.
enum class FrozenWait { kStartCheck, kSettingsOK, kScan };

class FrozenScannerWait : public Scanners, public ::testing::WithParamInterface<FrozenWait> {
 protected:
  // The program waits on the open of `server`'s scanner, frozen (thawed again when the row
  // ends); `dialog` is the dialog that waits, where one does, and `wayOut` its Cancel or Close.
  void WaitOnFrozenOpen(Rect* dialog = nullptr, Point* wayOut = nullptr) {
    Rect shown;
    Point out{};
    if (GetParam() == FrozenWait::kStartCheck) {
      StoreNetworkScanner(mServer);
      if (HasFatalFailure()) return;
      Freeze();
      Launch();
      if (HasFatalFailure()) return;
    } else {
      StartOverStoredScanner(mServer);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(WaitUntil([&] { return !DriverReaches(mServer); }, 30)) << "the start's check let its scanner go";
      if (GetParam() == FrozenWait::kSettingsOK) {
        ClickWhenStill(mMain, kMainSettings);
        ASSERT_TRUE(WaitForWindow("Settings", &shown)) << "the Settings dialog opens";
        out = kSettingsCancel;
      } else {
        ASSERT_TRUE(OpenFunction("Save", "Save", &shown));
        out = kSaveClose;
      }
      EXPECT_TRUE(WaitForStillScreen());
      mWayOutBefore = Pixels(shown, out);
      Freeze();
      if (GetParam() == FrozenWait::kSettingsOK)
        Key("Return");
      else
        ClickIn(shown, kSaveScan);
    }
    ASSERT_TRUE(WaitUntil([&] { return DriverReaches(mServer); }, 30)) << "the open of the scanner waits";
    if (dialog) *dialog = shown;
    if (wayOut) *wayOut = out;
  }
  void TearDown() override {
    if (mFrozen) mServer.Signal(SIGCONT);
    Scanners::TearDown();
  }
  // The screen's pixels in the button at `at` of `window`.
  std::vector<uint32_t> Pixels(const Rect& window, Point at) const {
    const wxtest::XPixels screen = wxtest::XGrabScreen(Display());
    std::vector<uint32_t> pixels;
    for (int y = window.y + at.y - 6; y < window.y + at.y + 6; ++y)
      for (int x = window.x + at.x - 24; x < window.x + at.x + 24; ++x) pixels.push_back(screen.at(x, y));
    return pixels;
  }
  // No alert came (it would take the program's name, as the main window does).
  void ExpectNoAlert() {
    EXPECT_FALSE(WaitUntil([&] { return WindowsTitled("Wendrix").size() > 1; }, 5)) << "an alert came";
  }
  void Freeze() {
    mServer.Signal(SIGSTOP);
    mFrozen = true;
  }

  wxtest::SaneServer mServer{1};
  std::vector<uint32_t> mWayOutBefore;
  bool mFrozen = false;
};

// The close box of the main window's title strip quits during the wait, as Ctrl+Q does.
TEST_P(FrozenScannerWait, TheCloseBoxQuits) {
  WaitOnFrozenOpen();
  if (HasFatalFailure()) return;
  ClickIn(mMain, kCloseBox);
  int status = -1;
  // Well before the wait's limit, which would bring an alert the close box cannot end.
  EXPECT_TRUE(WaitForEnd(&status, 20)) << "the close box did not end the program";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// A second launch on the display is handed over to the program while it waits.
TEST_P(FrozenScannerWait, ASecondLaunchIsHandedOver) {
  WaitOnFrozenOpen();
  if (HasFatalFailure()) return;
  const pid_t second = Spawn(Environment(), Root() / "second.log");
  int status = -1;
  const bool handedOver = wxtest::ChildEnds(second, &status, 20);
  EXPECT_TRUE(handedOver && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the second launch was not handed over during the wait: wait status " << status;
  EXPECT_TRUE(DriverReaches(mServer)) << "the wait ended meanwhile";
}

class FrozenDialogWait : public FrozenScannerWait {};

// The dialog that waits keeps its way out as it was, enabled; a click on it ends the wait
// with nothing to say.
TEST_P(FrozenDialogWait, TheDialogsWayOutStaysEnabledAndEndsTheWait) {
  Rect dialog;
  Point wayOut{};
  WaitOnFrozenOpen(&dialog, &wayOut);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("waiting");
  EXPECT_TRUE(Pixels(dialog, wayOut) == mWayOutBefore) << "the way out changed: greyed";
  ClickIn(dialog, wayOut);
  EXPECT_TRUE(WaitUntil([&] { return !DriverReaches(mServer); }, 10)) << "the click did not end the wait";
  ExpectNoAlert();
}

std::string FrozenWaitName(const ::testing::TestParamInfo<FrozenWait>& info) {
  constexpr const char* kNames[] = {"StartCheck", "SettingsOK", "Scan"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Waits, FrozenScannerWait,
                         ::testing::Values(FrozenWait::kStartCheck, FrozenWait::kSettingsOK, FrozenWait::kScan),
                         FrozenWaitName);
INSTANTIATE_TEST_SUITE_P(Waits, FrozenDialogWait, ::testing::Values(FrozenWait::kSettingsOK, FrozenWait::kScan),
                         FrozenWaitName);

// A push at a first start whose search never ends (a host that never answers): the copy waits
// for it, and a SIGTERM meanwhile ends the program with nothing scanned.
TEST_F(Scanners, AQuitWhileAScanWaitsForTheSearchEndsTheProgram) {
  wxtest::SilentSaneHost silent;
  ASSERT_TRUE(silent.Listening());
  wxtest::WriteNetClientConfig(SystemSane(), silent.Host());
  WatchStages();
  Launch();
  if (HasFatalFailure()) return;
  EXPECT_EQ(0, PushButton("--button 1"));
  ASSERT_TRUE(WaitForStage("push handed over")) << "the push reached the program";
  EXPECT_TRUE(Stop(60)) << "SIGTERM did not end the program";
  EXPECT_TRUE(FilesIn(PrintFolder(), ".pdf").empty());
  std::ifstream in(Root() / "stages.log");
  EXPECT_EQ(std::string::npos, std::string(std::istreambuf_iterator<char>(in), {}).find("first line")) << "a page was scanned";
}

// Settings' scanner popup tells the devices apart: beside each model name the device it
// stands for, the host of a network device, and the test device said to be one.
TEST_F(Scanners, SettingsShowsTheDeviceBesideEachModel) {
  wxtest::SaneServer server(2);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  wxtest::WriteNetClientConfig(SystemSane(), server.Host());
  Launch();
  if (HasFatalFailure()) return;
  ClickWhenStill(mMain, kMainSettings);
  Rect settings;
  ASSERT_TRUE(WaitForWindow("Settings", &settings)) << "the Settings dialog opens";
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kSearchEnded) >= 2; }, 60)) << Log();
  EXPECT_TRUE(WaitForStillScreen());
  Press(settings.x + kSettingsScanner.x + kSettingsScanner.width / 2, settings.y + kSettingsScanner.y + kSettingsScanner.height / 2);
  EXPECT_TRUE(WaitForStillScreen());
  Screenshot("scanners");
  const std::vector<wxtest::XTopWindow> shown = wxtest::XMappedWindows(Display());
  ASSERT_FALSE(shown.empty());
  const wxtest::XTopWindow& menu = shown.back();
  // Away from the items, so that none is highlighted while they are read.
  MovePointer(menu.left - 40, menu.top + menu.height / 2);
  EXPECT_TRUE(WaitForStillScreen());
  const std::string text = TextIn({menu.left, menu.top, menu.width, menu.height});
  Release(menu.left - 40, menu.top + menu.height / 2);
  std::vector<std::string> items;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Dremlo") != std::string::npos) items.push_back(line);
  ASSERT_EQ(items.size(), 3u) << text;
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(items[i].find(NameOf(server.Device(i))), std::string::npos) << items[i];
    EXPECT_NE(items[i].find("test device on " + server.Host()), std::string::npos) << items[i];
  }
  EXPECT_NE(items[2].find(NameOf("test:0") + " (test device)"), std::string::npos) << items[2];
  EXPECT_EQ(items[2].find(" on "), std::string::npos) << items[2];
}

// A network host that takes the connection and never answers: the main window shows as soon
// as where there is no network at all, Settings opens with the scanner known at once, and a
// SIGTERM ends the program while the search still waits.
TEST_F(Scanners, ANetworkThatNeverAnswersHoldsUpNeitherTheStartNorTheQuit) {
  fs::create_directories(SystemSane());
  std::ofstream(SystemSane() / "dll.conf") << "";
  const double alone = Launch();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Stop(60));
  fs::remove_all(Root() / ".config");

  wxtest::SilentSaneHost silent;
  ASSERT_TRUE(silent.Listening());
  wxtest::WriteNetClientConfig(SystemSane(), silent.Host());
  const double searching = Launch();
  if (HasFatalFailure()) return;
  // Far below the time the search waits for the host.
  EXPECT_LT(searching, alone + 15) << "with no network the main window showed after " << alone << " s";
  EXPECT_GE(LogCount(kNetworkSearch), 1u) << "a first start searches the network";

  ClickWhenStill(mMain, kMainSettings);
  Rect settings;
  ASSERT_TRUE(WaitForWindow("Settings", &settings, 20)) << "the Settings dialog opens";
  EXPECT_EQ(PopupText(settings, kSettingsScanner).rfind(NameOf("test:0"), 0), 0u) << PopupText(settings, kSettingsScanner);
  EXPECT_EQ(0u, LogCount(kSearchEnded)) << "the silent host answered:\n" << Log();
  EXPECT_TRUE(Stop(60)) << "SIGTERM did not end the program";
}

// Where the preferences folder cannot be written, every preferences object is made from the
// factory defaults: they use the scanners listed once, so opening a dialog searches nothing.
TEST_F(Scanners, AReadOnlyPreferencesFolderSearchesOnceAtMost) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  wxtest::SaneServer server(2);
  ASSERT_TRUE(server.Running()) << "saned did not start";
  wxtest::WriteNetClientConfig(SystemSane(), server.Host());
  fs::create_directories(Root() / ".config/wendrix");
  std::ofstream(Root() / "wendrix.log") << "";
  for (const auto& entry : fs::recursive_directory_iterator(Root())) ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(Root().c_str(), 65534, 65534), 0);
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(Root() / ".config", readOnly);
  fs::permissions(Root() / ".config/wendrix", readOnly);
  // It says once, before or after its main window shows, that the settings will not be kept:
  // an alert with the program's name, narrower than the main window.
  Launch(true);
  if (HasFatalFailure()) return;
  int alerts = 0;
  mMain = {};
  EXPECT_TRUE(WaitUntil(
      [&] {
        bool alert = false;
        for (const Rect& w : WindowsTitled("Wendrix")) {
          if (w.width >= kMainWidth)
            mMain = w;
          else
            alert = true;
        }
        if (alert && WaitForStillScreen()) {
          ++alerts;
          Key("Return");
          // Answered: it goes before the next look.
          WaitUntil(
              [&] {
                for (const Rect& w : WindowsTitled("Wendrix"))
                  if (w.width < kMainWidth) return false;
                return true;
              },
              10);
        }
        return mMain.width >= kMainWidth && !alert && alerts > 0;
      },
      60))
      << "the alert and the main window show";
  EXPECT_EQ(1, alerts);
  ClickWhenStill(mMain, kMainSave);
  Rect save;
  EXPECT_TRUE(WaitForWindow("Save", &save, 20)) << "the Save dialog opens";
  EXPECT_TRUE(WaitUntil([&] { return LogCount(kSearchEnded) >= 1; }, 30)) << Log();
  EXPECT_EQ(1u, LogCount(kNetworkSearch)) << Log();
  EXPECT_TRUE(Stop(60)) << "SIGTERM did not end the program";
  fs::permissions(Root() / ".config/wendrix", fs::perms::owner_all);
  fs::permissions(Root() / ".config", fs::perms::owner_all);
}

// A scan whose device ends every page before its first row (the test device answering each
// read with SANE_STATUS_EOF), started by the scanner's fourth button (File): an alert says
// the scanner sent no image, and no file is written.
TEST_F(Scanners, AScanThatSendsNoImageIsTold) {
  fs::create_directories(SystemSane());
  std::ofstream(SystemSane() / "dll.conf") << "";
  fs::create_directories(BridgeFolder());
  std::ofstream(BridgeFolder() / "test.conf") << "number_of_devices 1\nread-status-code \"SANE_STATUS_EOF\"\n";
  Launch();
  if (HasFatalFailure()) return;
  EXPECT_EQ(0, PushButton("--button 4"));
  // File by a scanner button first says what button 7 does.
  const std::string text = AlertSaying("File", "sent no image");
  EXPECT_NE(text.find("sent no image"), std::string::npos) << text;
  EXPECT_TRUE(FilesIn(PicturesFolder(), "").empty());
}

}  // namespace
}  // namespace wxe2e
