/*
 * Starts a function dialog's scan. StartWatchedScan builds a TWAIN connection or a plug-in scanner
 * by the settings' flag and hands it, with a CThreadChecker for the dialog, to the scan entry; it
 * frees them when the scan does not start. LaunchBeforeScan starts the target application first on
 * some systems.
 */
#include "app/WatchedScan.h"

#include <exception>

#include "framework/LDialogBox.h"
#include "output/hub/UProcess.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/WXScan.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Gestalt.h"

bool StartWatchedScan(LDialogBox* dialog, RecordBytes prefsAll, const ScanRequest& request) {
  RecordBytes setting = PREF_ALL::kSetting.in(prefsAll);
  const UInt8 isTWAIN = PREF_SETTING::kTWAIN.get(setting);
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  Scanner* scanner = nullptr;
  CTWAIN* twain = nullptr;
  CThreadChecker* checker = nullptr;
  // Raw pages go to the working temporary folder, where the export and the clean-up look.
  const FSSpec temp = CWXUtility::TempFolderSpec();
  if (isTWAIN) {
    twain = new CTWAIN;
    twain->SetTempFolder(temp);
    // Switched off only when the request says so; otherwise the object's default stands.
    if (!request.sourceMatchesColour) twain->EnableColorMatching(0);
    checker = new CThreadChecker(dialog, twain);
  } else {
    scanner = new Scanner;
    scanner->SetTempFolder(temp);
    checker = new CThreadChecker(dialog, scanner);
  }
  const long started = CWXUtility::ImportFromDevice(
      request.caller, isTWAIN, checker, model, request.customSize, request.fileType, request.source,
      request.imageMode, request.driverWindow, request.paperIndex, request.resolution, dialog, request.brightness,
      request.flag);
  // On success the objects are not deleted here. On failure exactly one of scanner and twain is
  // null, and deleting null does nothing.
  if (started != 0) return true;
  delete checker;
  delete scanner;
  delete twain;
  return false;
}

void LaunchBeforeScan(LWindow* dialog, const FSSpec& app) {
  constexpr SInt32 kFirst = 0x1010, kLast = 0x101F;
  SInt32 system = 0;
  Gestalt(gestaltSystemVersion, &system);
  if (system < kFirst || system > kLast || app.name[0] == 0) return;
  try {
    CWXUtility::LaunchWithFSSpec(app);
  } catch (const std::exception&) {
    // The hand-on after the scan tries again and decides.
  }
  // This program is brought to the front again and the dialog activated, whether or not the launch
  // succeeded.
  ProcessSerialNumber self{0, kCurrentProcess};
  UProcess::SetFront(self);
  dialog->Activate();
}
