// The program: picks the language (the command line's, WX_LANGUAGE's or the locale's),
// becomes the one running instance (or hands a later launch to it), builds the application
// object and runs its event loop.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "output/hubdialogs/WXAlert.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "wendrix/DialogClasses.h"
#include "wendrix/StartUpSearch.h"
#include "appservices/DesktopApps.h"
#include "appservices/InstanceChannel.h"
#include "appservices/LaunchServices.h"
#include "display/Display.h"
#include "framework/LGrowZone.h"
#include "framework/UQDGlobals.h"
#include "paginor/Paginor.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/QuitSignals.h"
#include "toolbox/Resources.h"
#include "toolbox/SessionBus.h"
#include "toolbox/UserLanguage.h"
#include "twain/twManager.h"

namespace {

constexpr Size kGrowZoneReserve = 20000;

// The scanners found are named with the models of the table.
void ProductNamesFromModelTable() {
  std::vector<std::string> names;
  for (const ScannerTableRow& row : ScannerTable) names.emplace_back(row.modelName + 1, row.modelName + 1 + row.modelName[0]);
  TWSetProductNames(names);
}

// The resource file of the language asked for by "--language L", else by WX_LANGUAGE or the
// locale; "" when what was asked names no language ("--language" with nothing after it
// names none).
std::string LanguageResourceFile(int argc, char** argv) {
  const char* requested = nullptr;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--language") == 0) requested = i + 1 < argc ? argv[i + 1] : "";
  const char language = UserLanguageLetter(requested);
  return language ? FindApplicationResourceFile(language) : std::string();
}

void PrepareHeap() {
  InitializeHeap(3);
  static LGrowZone growZone(kGrowZoneReserve);
}

// Where no private runtime folder can be had, the user sees why in a window, not only on the
// standard error.
void ShowRuntimeFolderFault() {
  FolderProblem problem;
  if (!FolderRuntimeDir(nullptr, &problem).empty() || problem.fault == FolderFault::kNone) return;
  try {
    PrepareHeap();
    CAppearanceApp app(DialogClasses());
    CWXUtility::Show_FolderFault(&app, CWXUtility::kItemRuntimeFolderFault, problem.path, problem.fault);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wendrix: %s\n", e.what());
  }
}

// For the start-up benchmark: quit as soon as the main window is drawn.
bool QuitAfterFirstDraw() { return std::getenv("WENDRIX_QUIT_AFTER_DRAW") != nullptr; }

}  // namespace

// The leak check of a sanitizer build, which the end below would skip.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

// Ends the run once its own files are written, without the destructors of static objects: a
// thread the program started ahead (a text engine loading its data) may still run, and would
// find the libraries' tables gone under it.
[[noreturn]] void EndRun(int status) {
  AEStopListening();
  std::cout.flush();
  std::fflush(nullptr);
  QSQuitDone(status);
  if (__lsan_do_leak_check) __lsan_do_leak_check();
  std::_Exit(status);
}

}  // namespace

// Read by the leak checker of a sanitizer build only: the font and desktop-bus libraries keep
// blocks until the process ends; those are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  // Before any thread starts, so that every thread has it blocked: a print server or a device
  // that hangs up makes a write fail, which its caller reports, instead of ending the program.
  // Ignored alone it would not stay so: the scanner library puts its default action back
  // after each scan.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Before any thread starts, so that every thread has them blocked.
  LApplication::InstallQuitSignalHandlers();
  // The variables the libraries read, set before any thread starts (adding one can move the
  // environment under another thread's getenv) and before the display's libraries ask for a
  // session bus.
  SBTellLibrariesThereIsNone();
  PaginorLimitEngineThreads();
  DesktopAppsTakeFolders();
  const std::string resources = LanguageResourceFile(argc, argv);
  if (resources.empty()) {
    std::fprintf(stderr, "wendrix: no such language; choose J, E, F or G (or a locale name such as fr_FR)\n");
    return 2;
  }
  if (!DpyEnvironmentCanRun()) {
    std::fprintf(stderr, "%s\n", DpyNoScreenMessage("wendrix").c_str());
    return 2;
  }
  if (!DpyOpenNamedScreen()) {
    const char* screen = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "wendrix: cannot open the screen %s\n", screen);
    return 1;
  }
  LSInit(kLSInitializeDefaults);
  if (OpenApplicationResFile(resources) == -1) {
    std::fprintf(stderr, "wendrix: cannot open its resource file %s\n", resources.c_str());
    return 1;
  }
  SelectLanguageFromResources();

  std::string message;
  const InstanceRole role = AEClaimSingleInstance(&message);
  if (role != InstanceRole::kFirst) {
    if (role == InstanceRole::kFailed) {
      std::fprintf(stderr, "wendrix: %s\n", message.c_str());
      ShowRuntimeFolderFault();
    }
    CloseResFile(ApplicationResFile());
    LSTerm();
    return role == InstanceRole::kHandedOver ? 0 : 1;
  }

  ProductNamesFromModelTable();
  // The factory defaults name the first data source present that the model table knows, so a
  // first start finds the scanner without a visit to Settings.
  CPreferences::sSources.dataSources = StartUpSearch::DataSourceNames;
  PrepareHeap();
  try {
    CAppearanceApp app(DialogClasses());
    StartUpSearch search;
    QSSetLastRites(&CAppearanceApp::LastRites);
    if (QuitAfterFirstDraw()) {
      while (!CAppearanceApp::sMainWindow) app.ProcessNextEvent(0);
      CAppearanceApp::sMainWindow->UpdatePort();
    } else {
      app.Run();
    }
    // The windows and the run's files go with the application below, one by one.
    QSSetLastRites(nullptr);
    LSTerm();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wendrix: %s\n", e.what());
    EndRun(1);
  }
  CloseResFile(ApplicationResFile());
  // The quit a lost screen asked for has run its course; the session it served has ended.
  EndRun(DpyScreenLost() ? 1 : 0);
}
