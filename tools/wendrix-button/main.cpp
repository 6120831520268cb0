// wendrix-button: plays a scanner's part when one of its buttons is pushed. Writes the
// button event file, then hands the application running on this display a reopen, or
// starts it there.
//
//   wendrix-button [--device NAME] --button N [--app PROGRAM]
//
// --device defaults to the model the preferences file holds (with none yet, the application
// is started first and its first start stores it); --app to the wendrix beside this
// program. The exit status says what became of the push (kHelp, which --help prints).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "prefs/LanguageTables.h"
#include "prefs/PrefFile.h"
#include "prefs/PrefRecords.h"
#include "appservices/InstanceChannel.h"
#include "appservices/Processes.h"
#include "toolbox/ChildSignals.h"
#include "toolbox/Clock.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"
#include "toolbox/TextConvert.h"
#include "tools/wendrix-button/ButtonEvent.h"

namespace {

constexpr OSType kButtonService = 'syui';
// How long a started application may take to become the display's instance.
constexpr auto kStartWait = std::chrono::seconds(60);

constexpr char kUsage[] = "usage: wendrix-button [--device NAME] --button N [--app PROGRAM]\n";
constexpr char kHelp[] =
    "Hands the Wendrix running on this display the push of scanner button N of the scanner\n"
    "NAME (by default the one its settings name), or starts Wendrix with it.\n"
    "Exit status: 0 when Wendrix acted on the push (or was started with it); 3 when it took\n"
    "the push but could not act on it: what keeps it comes to the front (another function's\n"
    "dialog, or the alert or prompt over it), or else an alert says why (a function is being\n"
    "started or runs for another push, the button does not fit the prompt, button 7 has\n"
    "nothing to finish); 1 when no Wendrix took the push in time or none could be started\n"
    "(the push is then withdrawn); 2 for a bad argument.\n";

int Usage(const std::string& problem) {
  std::cerr << "wendrix-button: " << problem << "\n" << kUsage;
  return 2;
}

// The model of the most recently written preferences file, or "".
std::string ModelFromPreferences() {
  std::string folder;
  if (FindFolderPath(kUserDomain, kPreferencesFolderType, kDontCreateFolder, &folder) != noErr) return std::string();
  std::string model;
  time_t newest = 0;
  for (const OpenAppRow& row : gOpenApp) {
    FSSpec spec;
    std::vector<uint8_t> data;
    if (FSpMakeFromPOSIXPath(folder + "/" + std::string(reinterpret_cast<const char*>(row.prefsFileName + 1), row.prefsFileName[0]), &spec) != noErr ||
        PFRead(spec, &data) != noErr || data.size() != PREF_ALL::kSize)
      continue;
    std::string path;
    FSpGetPOSIXPath(&spec, &path);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || st.st_mtime < newest) continue;
    Str255 name;
    PREF_SETTING::kModelName.get(RecordBytes(data.data() + PREF_ALL::kSetting.off, PREF_SETTING::kSize), name);
    std::string utf8;
    if (name[0] > 0 && PStringToUTF8(name, &utf8, &row == &gOpenApp[0] ? smJapanese : smRoman)) {
      model = utf8;
      newest = st.st_mtime;
    }
  }
  return model;
}

int Fail(const std::string& problem, const std::string& eventFile) {
  unlink(eventFile.c_str());
  std::cerr << "wendrix-button: " << problem << "\n";
  return 1;
}

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? display : "(DISPLAY is not set)";
}

// Starts `app` in a session of its own as launched by the button service, reading and writing
// nothing of the tool's (whoever reads the tool's output to its end waits for the tool alone):
// its process ID, or -1 with `error` set.
pid_t StartApplication(const std::string& app, std::string* error) {
  // The push's file is named for the second it was written: the program looks for it by when
  // it was started, not by when it got round to looking, which on a busy machine is later.
  UInt32 now = 0;
  GetDateTime(&now);
  const std::string launcher = std::string(kLauncherVariable) + "=";
  const std::string sent = std::string(kLauncherSentVariable) + "=";
  std::vector<std::string> environment{launcher + "syui", sent + std::to_string(now)};
  for (char** e = environ; *e; ++e) {
    const std::string_view variable(*e);
    if (!variable.starts_with(launcher) && !variable.starts_with(sent)) environment.emplace_back(variable);
  }
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(app.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  CSFreeSpawned(&attributes);
  pid_t pid = -1;
  const int err = posix_spawn(&pid, app.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (err != 0) {
    *error = app + " cannot be started: " + std::strerror(err);
    return -1;
  }
  return pid;
}

// Waits until the started application runs as this display's instance (it has opened the
// display then) or ends: true for the first, else `error` says why.
bool StartedAndRunning(pid_t pid, const std::string& app, std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  for (;;) {
    if (AEInstanceRunning()) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // It may have handed the push to an instance that started meanwhile.
      if (AEInstanceRunning()) return true;
      *error = app + " ended without showing a window on display " + DisplayName() +
               (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")" : " (killed by a signal)");
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      *error = app + " did not show a window on display " + DisplayName() + " within a minute";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Waits until the preferences name a model, as a first start stores one: the model, or ""
// with `error` set when the application ends or a minute passes first.
std::string StoredModel(pid_t pid, const std::string& app, std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  for (;;) {
    if (std::string model = ModelFromPreferences(); !model.empty()) return model;
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
    if ((pid < 0 && !AEInstanceRunning()) || std::chrono::steady_clock::now() > deadline) {
      *error = app + " stored no scanner model, so the push names none";
      return std::string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // An application that hangs up on the channel fails the write instead of ending the tool.
  std::signal(SIGPIPE, SIG_IGN);
  std::string device, app = FolderProgramPath("wendrix");
  int button = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage << kHelp;
      return 0;
    }
    if (i + 1 >= argc || (arg != "--device" && arg != "--button" && arg != "--app"))
      return Usage(arg == "--device" || arg == "--button" || arg == "--app" ? arg + " needs a value" : "unknown argument " + arg);
    const std::string value = argv[++i];
    if (arg == "--device") {
      device = value;
    } else if (arg == "--app") {
      app = value;
    } else {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end || n < 1 || n > 255) return Usage("--button takes a number from 1 to 255, not " + value);
      button = static_cast<int>(n);
    }
  }
  if (button == 0) return Usage("--button is missing");
  std::string error;
  if (device.empty()) device = ModelFromPreferences();
  if (device.empty()) {
    // Never started on this account: its first start chooses the scanner the push names.
    pid_t pid = -1;
    if (!AEInstanceRunning() && ((pid = StartApplication(app, &error)) < 0 || !StartedAndRunning(pid, app, &error))) {
      std::cerr << "wendrix-button: " << error << "\n";
      return 1;
    }
    device = StoredModel(pid, app, &error);
    if (device.empty()) {
      std::cerr << "wendrix-button: " << error << "\n";
      return 1;
    }
  }
  if (device.size() > 31) return Usage("--device names at most 31 bytes");
  if (!IsButtonDeviceName(device)) return Usage("--device must be UTF-8 text without control characters");

  const std::string folder = FolderRuntimeDir(&error);
  if (folder.empty()) {
    std::cerr << "wendrix-button: " << error << "\n";
    return 1;
  }
  const std::string file = WriteButtonEvent(folder, device, button, &error);
  if (file.empty()) {
    std::cerr << "wendrix-button: " << error << "\n";
    return 1;
  }
  OSErr answer = noErr;
  const OSErr handed = AESendReopenToRunningInstance(kButtonService, &answer);
  if (handed == noErr && answer == noErr) return 0;
  if (handed == noErr && answer == errAEEventNotHandled) {
    std::cerr << "wendrix-button: the application running on display " << DisplayName()
              << " took the push but could not act on it: what keeps it is in front, or an alert says why\n";
    return 3;
  }
  if (handed == noErr || handed == errAETimeout)
    return Fail("the application running on display " + DisplayName() + " did not take the push in time", file);
  const pid_t pid = StartApplication(app, &error);
  if (pid < 0 || !StartedAndRunning(pid, app, &error)) return Fail(error, file);
  return 0;
}
