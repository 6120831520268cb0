#include "e2e/UserSession.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/twain/sane/SaneTestConfig.h"
#include "support/ChildProcess.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"

namespace wxe2e {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Xdotool(const std::string& display, const std::string& args) {
  std::string out;
  wxtest::Run("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null", &out);
  return out;
}

// Whether the part of the screen under `area` shows one colour alone.
bool Blank(const wxtest::XPixels& screen, const Rect& area) {
  const int left = std::max(area.x, 0), top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, screen.width), bottom = std::min(area.y + area.height, screen.height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (screen.at(x, y) != screen.at(left, top)) return false;
  return true;
}

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

}  // namespace

void UserSession::SetUp() {
  WX_REQUIRE_XVFB();
  WX_REQUIRE_SESSION_TOOLS();
  UseDisplay(wxtest::Xvfb::Get());
  fs::create_directories(PrintFolder());
}

void UserSession::TearDown() {
  StopProgram();
  EndWhatTheSessionLeft();
}

std::vector<pid_t> UserSession::SessionProcesses() const {
  const std::string mark = "WENDRIX_ROOT=" + mRoot.path().string();
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0 || pid == getpid()) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(environ, variable, '\0');)
      if (variable == mark) {
        found.push_back(pid);
        break;
      }
  }
  return found;
}

unsigned long long UserSession::SignalMask(pid_t pid, const std::string& line) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string text; std::getline(status, text);)
    if (text.rfind(line + ":", 0) == 0) return std::strtoull(text.c_str() + line.size() + 1, nullptr, 16);
  return 0;
}

void UserSession::EndWhatTheSessionLeft() {
  const std::vector<pid_t> left = SessionProcesses();
  if (left.empty()) return;
  for (pid_t pid : left) kill(pid, SIGTERM);
  if (WaitUntil([&] { return SessionProcesses().empty(); }, 20)) return;
  for (pid_t pid : SessionProcesses()) {
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    ADD_FAILURE() << name << " (" << pid << ") did not end on SIGTERM: SigBlk " << std::hex << SignalMask(pid, "SigBlk")
                  << ", SigIgn " << SignalMask(pid, "SigIgn");
    kill(pid, SIGKILL);
  }
}

void UserSession::UseDisplay(const wxtest::Xvfb& server) {
  mDisplay = server.name();
  mWindowManager = server.windowManager();
}

void UserSession::StopProgram() {
  if (mProgram > 0) {
    Screenshot("last");
    // A program in the middle of a function may not end on request; the row has its result.
    EndProgram(SIGTERM, 20);
  } else {
    CheckLog();  // after a row that saw the program end
  }
}

int UserSession::EndProgram(int signal, double seconds) {
  int status = 0;
  const bool ended = wxtest::EndChild(mProgram, signal, seconds, &status);
  mProgram = -1;
  CheckLog();
  return ended ? status : -1;
}

void UserSession::CheckLog() {
  std::ifstream log(mRoot.path() / "wendrix.log");
  if (!log) return;
  std::stringstream text;
  text << log.rdbuf();
  // Leaks reported at the end are the scanner libraries' own; errors are the program's.
  EXPECT_EQ(text.str().find("ERROR: AddressSanitizer"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("runtime error"), std::string::npos) << text.str();
}

std::vector<std::string> UserSession::Environment() const {
  std::vector<std::string> env = {
      std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
      "DISPLAY=" + mDisplay,
      "WENDRIX_ROOT=" + mRoot.path().string(),
      // The language the tests read the screen in.
      "WX_LANGUAGE=" + mLanguage,
  };
  if (mCupsServer.empty()) {
    // The folder printer, and a print server that never answers in place of the machine's.
    env.push_back("WX_PRINT_FOLDER=" + PrintFolder().string());
    env.push_back("CUPS_SERVER=" + (mRoot.path() / "no-cups.sock").string());
  } else {
    env.push_back("CUPS_SERVER=" + mCupsServer);
  }
  env.insert(env.end(), mMoreEnvironment.begin(), mMoreEnvironment.end());
  return env;
}

pid_t UserSession::Spawn(std::vector<std::string> env, const std::filesystem::path& log, int user) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    if (!freopen(log.c_str(), "w", stdout)) _exit(126);
    dup2(fileno(stdout), 2);
    if (user >= 0 && (setgid(gid_t(user)) != 0 || setuid(uid_t(user)) != 0)) _exit(126);
    execle(WX_E2E_WENDRIX, "wendrix", nullptr, envp.data());
    _exit(127);
  }
  return pid;
}

void UserSession::StartProgram() {
  mProgram = Spawn(Environment(), mRoot.path() / "wendrix.log", mUser);
  ASSERT_TRUE(WaitForWindow("Wendrix", &mMainWindow)) << "the main window shows";
  // A window shows before it is drawn, and on a busy machine two looks can both see it
  // empty: a still screen means something only once the window holds more than one colour.
  WaitUntil([&] { return !Blank(wxtest::XGrabScreen(mDisplay), mMainWindow); }, 60);
}

void UserSession::Signal(int signal) {
  if (mProgram > 0) kill(mProgram, signal);
}

bool UserSession::WaitForEnd(int* status, double seconds) {
  if (!wxtest::WaitForChild(mProgram, seconds, status)) return false;
  mProgram = -1;
  return true;
}

namespace {

// The visible windows titled exactly `title` (every one where null), where their client areas
// are (a window manager's frame left out), front first.
std::vector<Rect> VisibleWindows(const std::string& display, const std::string* title) {
  std::vector<Rect> windows;
  const std::vector<wxtest::XTopWindow> shown = wxtest::XMappedWindows(display);
  for (auto w = shown.rbegin(); w != shown.rend(); ++w)
    if (!title || w->name == *title) windows.push_back({w->left, w->top, w->width, w->height, w->id});
  return windows;
}

}  // namespace

std::vector<Rect> UserSession::WindowsTitled(const std::string& title) const { return VisibleWindows(mDisplay, &title); }

namespace {

// Where the English main window shows each function's button, from its top left corner.
struct MainButton {
  const char* label;
  int x, y;
};
constexpr MainButton kMainButtons[] = {
    {"Copy", 47, 92},    {"Print", 107, 92},  {"Mail", 167, 92},  {"OCR", 227, 92},       {"Save", 288, 92},
    {"Scan-1", 347, 92}, {"Scan-2", 407, 92}, {"File", 466, 92},  {"Settings", 536, 92},
};

}  // namespace

bool UserSession::OpenFunction(const std::string& label, const std::string& dialog, Rect* where, double seconds) {
  const auto* button = std::find_if(std::begin(kMainButtons), std::end(kMainButtons),
                                    [&](const MainButton& b) { return b.label == label; });
  // Where the main window is now: a row may have moved it.
  if (button == std::end(kMainButtons) || !WaitForWindow("Wendrix", &mMainWindow) || !WaitForStillScreen()) return false;
  ClickIn(mMainWindow, button->x, button->y);
  return WaitForWindow(dialog, where, seconds);
}

bool UserSession::WaitForWindow(const std::string& title, Rect* where, double seconds) {
  return WaitUntil(
      [&] {
        const std::vector<Rect> windows = WindowsTitled(title);
        if (windows.empty()) return false;
        *where = windows.front();
        return true;
      },
      seconds);
}

bool UserSession::WaitForWindowSized(int width, int height, Rect* where, double seconds) {
  return WaitUntil(
      [&] {
        for (const Rect& window : VisibleWindows(mDisplay, nullptr))
          if (window.width == width + 2 && window.height == height + 2) {
            *where = window;
            return true;
          }
        return false;
      },
      seconds);
}

bool UserSession::WaitForAlert(const std::string& dialog, Rect* where, double seconds) {
  return WaitUntil(
      [&] {
        // Alerts take the program's name as title, as the main window does: that is told by where it is.
        std::vector<Rect> known = WindowsTitled(dialog);
        known.push_back(mMainWindow);
        for (const Rect& window : VisibleWindows(mDisplay, nullptr)) {
          const auto same = [&](const Rect& r) {
            return r.x == window.x && r.y == window.y && r.width == window.width && r.height == window.height;
          };
          // The screen's own window is at the corner; the main window and the dialog are known.
          if ((window.x > 0 || window.y > 0) && std::none_of(known.begin(), known.end(), same)) {
            *where = window;
            return true;
          }
        }
        return false;
      },
      seconds);
}

bool UserSession::WaitForWindowGone(const Rect& gone, double seconds) {
  int absent = 0;
  return WaitUntil(
      [&] {
        const std::vector<Rect> windows = VisibleWindows(mDisplay, nullptr);
        // A window vanishing under a look can cut the list short: two looks must miss it.
        // Another window at the same place (the next question, as soon as this one goes) is not it.
        const bool missing = !windows.empty() && std::none_of(windows.begin(), windows.end(), [&](const Rect& r) {
          return r.x == gone.x && r.y == gone.y && r.width == gone.width && r.height == gone.height &&
                 (gone.window == 0 || r.window == gone.window);
        });
        absent = missing ? absent + 1 : 0;
        return absent >= 2;
      },
      seconds);
}

std::set<unsigned long> UserSession::Shown() const {
  std::set<unsigned long> ids;
  for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(mDisplay)) ids.insert(w.id);
  return ids;
}

bool UserSession::NewWindowAfter(const std::function<void()>& act, Rect* window, double seconds) {
  const std::set<unsigned long> before = Shown();
  act();
  return WaitUntil(
      [&] {
        for (const wxtest::XTopWindow& w : wxtest::XMappedWindows(mDisplay))
          if (!before.count(w.id) && !w.name.empty()) {
            *window = {w.left, w.top, w.width, w.height, w.id};
            return true;
          }
        return false;
      },
      seconds);
}

bool UserSession::WaitForWindowGone(const std::string& title, double seconds) {
  return WaitUntil([&] { return WindowsTitled(title).empty(); }, seconds);
}

void UserSession::Click(int x, int y) {
  Xdotool(mDisplay, "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 mousedown 1 sleep 0.15 mouseup 1 sleep 0.1");
}

void UserSession::DoubleClick(int x, int y) {
  Xdotool(mDisplay, "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click --repeat 2 --delay 120 1 sleep 0.1");
}

void UserSession::MovePointer(int x, int y) { Xdotool(mDisplay, "mousemove " + std::to_string(x) + " " + std::to_string(y)); }

void UserSession::Press(int x, int y) {
  Xdotool(mDisplay, "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 mousedown 1");
}

void UserSession::Release() { Xdotool(mDisplay, "mouseup 1 sleep 0.1"); }

void UserSession::Release(int toX, int toY) {
  Xdotool(mDisplay, "mousemove " + std::to_string(toX) + " " + std::to_string(toY) + " sleep 0.3 mouseup 1 sleep 0.1");
}

void UserSession::Choose(int x, int y, int toX, int toY) {
  Press(x, y);
  EXPECT_TRUE(WaitForStillScreen());
  Release(toX, toY);
}

bool UserSession::ScanReference(const std::string& args, const fs::path& to) {
  const std::vector<fs::path> configs = FilesIn(mRoot.path(), "test.conf");
  if (configs.size() != 1) return false;
  return wxsane::RunScanImage("SANE_CONFIG_DIR=" + Quoted(configs[0].parent_path().string()),
                              "-d test:0 " + args + " --format=tiff > " + Quoted(to.string())) == 0;
}

void UserSession::Key(const std::string& keys) { Xdotool(mDisplay, "key --delay 100 " + keys); }

void UserSession::Type(const std::string& text) { Xdotool(mDisplay, "type --delay 60 " + Quoted(text)); }

namespace {

// The `import` command that takes a part of the screen.
std::string ImportArea(const std::string& display, const Rect& area) {
  return "import -display " + display + " -window root -crop " + std::to_string(area.width) + "x" +
         std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(area.y) + " +repage";
}

}  // namespace

size_t UserSession::ColoursIn(const Rect& area) {
  const wxtest::XPixels part = wxtest::XScreenArea(mDisplay, area.x, area.y, area.width, area.height);
  return std::unordered_set<uint32_t>(part.pixels.begin(), part.pixels.end()).size();
}

std::string UserSession::TextIn(const Rect& area) {
  std::string out;
  // Screen text is small for the recogniser: twice the size reads reliably.
  wxtest::Run(ImportArea(mDisplay, area) + " -resize 200% png:- | tesseract stdin stdout --dpi 144 2>/dev/null", &out);
  return out;
}

bool UserSession::FindWord(const Rect& area, const std::string& word, int* x, int* y) {
  std::string out;
  // Twice the size, as TextIn reads it; the boxes come back in that scale.
  wxtest::Run(ImportArea(mDisplay, area) + " -resize 200% png:- | tesseract stdin stdout --dpi 144 tsv 2>/dev/null", &out);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream columns(line);
    for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
    // level page block paragraph line word left top width height confidence text
    if (fields.size() < 12 || fields[11] != word) continue;
    *x = area.x + (std::atoi(fields[6].c_str()) + std::atoi(fields[8].c_str()) / 2) / 2;
    *y = area.y + (std::atoi(fields[7].c_str()) + std::atoi(fields[9].c_str()) / 2) / 2;
    return true;
  }
  return false;
}

bool UserSession::WaitForStillScreen(double seconds) {
  std::vector<uint32_t> before;
  return WaitUntil(
      [&] {
        std::vector<uint32_t> now = wxtest::XGrabScreen(mDisplay).pixels;
        const bool still = !now.empty() && now == before;
        before = std::move(now);
        return still;
      },
      seconds);
}

int UserSession::PushButton(const std::string& args) {
  std::string command = "env -i";
  for (const std::string& var : Environment()) command += " " + Quoted(var);
  return wxtest::Run(command + " " + Quoted(WX_E2E_BUTTON_TOOL) + " " + args);
}

void UserSession::Screenshot(const std::string& step) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", ++mShots);
  const std::string desktop = mWindowManager.empty() ? "" : "-" + mWindowManager;
  const fs::path png = wxtest::OutputDir("e2e") / (TestName() + desktop + "-" + number + "-" + step + ".png");
  wxtest::XKeepScreen(mDisplay, png);
}

std::vector<fs::path> UserSession::FilesIn(const fs::path& folder, const std::string& ending) const {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> UserSession::WaitForFiles(const fs::path& folder, const std::string& ending, size_t count, double seconds,
                                               RawPages raw) {
  std::vector<fs::path> files;
  std::vector<uintmax_t> sizes;
  WaitUntil(
      [&] {
        std::vector<fs::path> now = FilesIn(folder, ending);
        std::vector<uintmax_t> nowSizes;
        for (const fs::path& file : now) nowSizes.push_back(fs::file_size(file));
        // Files of a writer still at work: the program's hidden working files, a stand-in's
        // ".part" files, and the scanned pages the program has not yet written out.
        const std::vector<fs::path> all = FilesIn(folder, "");
        const bool working = std::any_of(all.begin(), all.end(), [](const fs::path& file) {
          return file.filename().string().starts_with(".wx-new-");
        });
        const bool busy = working || !FilesIn(folder, ".part").empty() ||
                          (raw == RawPages::kToBeWritten && !FilesIn(ScanTemporaryFolder(), "").empty());
        const bool steady = now.size() == count && now == files && nowSizes == sizes && !busy;
        files = now;
        sizes = nowSizes;
        return steady;
      },
      seconds);
  return files;
}

}  // namespace wxe2e
