/*
 * Helpers the function dialogs call around a scan. CoverForScan and UncoverAfterScan hide or
 * disable the dialog by system version. SetScanRunning sets the shared scanning flag that
 * DecideCommandWhileScanning reads to turn menu commands off.
 */
#include "app/FunctionDialogRun.h"

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "framework/LCommander.h"
#include "framework/LWindow.h"
#include "framework/UMenus.h"
#include "output/hub/WXDialogFlags.h"
#include "toolbox/Gestalt.h"

namespace {

constexpr SInt32 kLastCoveringSystem = 0x102F;
constexpr MenuID kApplicationMenu = 128;

}  // namespace

bool ScanCoversWindows() {
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version <= kLastCoveringSystem;
}

void CoverForScan(LWindow* dialog) {
  if (ScanCoversWindows()) {
    dialog->Hide();
    if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->DisableWindow();
  } else {
    dialog->Disable();
  }
  dialog->Refresh();
}

void UncoverAfterScan(LWindow* dialog) {
  if (ScanCoversWindows() && CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->EnableWindow();
  // Only a covering system hid it; elsewhere it was only disabled.
  if (!dialog->IsVisible()) dialog->Show();
  dialog->Enable();
  dialog->Refresh();
}

void SetScanRunning(LCommander* dialog, UInt8& flag, UInt8 running) {
  flag = running;
  CWXUtility::sIsQuellaneOpened = running;
  // Taking the target makes the running dialog the commander that receives commands.
  if (running) LCommander::SwitchTarget(dialog);
  LCommander::SetUpdateCommandStatus(true);
}

bool DecideCommandWhileScanning(CommandT command, UInt8 busy, bool& outEnabled) {
  if (CWXUtility::sIsQuellaneOpened == 1) {
    outEnabled = false;
    return true;
  }
  if (command == cmd_About || command == cmd_Quit || command == UMenus::WholeMenuCommand(kApplicationMenu)) {
    outEnabled = busy == 0;
    return true;
  }
  // False leaves the command to the caller's own status logic.
  return false;
}
