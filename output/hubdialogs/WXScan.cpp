/*
 * Starts scans through the plug-in Scanner or the TWAIN source held by a CThreadChecker, and
 * reports their faults as alerts. ImportFromDevice records the caller's dialog, turns the paper
 * choice into a pixel rectangle, opens the driver, sets its parameters and starts the scan; every
 * failure shows an alert and returns 0. The fault reporters turn TWAIN condition codes, stalls and
 * open faults into "page n was not scanned" messages from list 410. Version and button lookups use
 * the scanner table for TWAIN models and plug-in file names otherwise.
 */
#include "output/hubdialogs/WXScan.h"

#include <algorithm>

#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "framework/LDialogBox.h"
#include "output/hubdialogs/WXAlert.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXText.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"

namespace CWXUtility {

namespace {

// Items of the general alert list, whose list ID is kAlertLayout.
enum : SInt32 { kItemCannotStart = 3, kItemNoDriver = 6, kItemNoScannerChosen = 50 };
enum : SInt16 { kFaultList = 410 };
// Items of list 410, numbered from 1.
enum : SInt32 { kJam = 1, kCoverOpen, kFeederEmpty, kOtherFault, kStoppedAnswering, kPageNotScanned };

// Always 0, so callers can return it directly as failure.
long ShowScanError(LCommander* dialog, SInt32 item) {
  Show_Error(kAlertLayout, dialog, kAlertLayout, item, 0, 1, nullptr, 0);
  return 0;
}

// "Page n was not scanned." and why.
void ShowPageNotScanned(LCommander* dialog, UInt32 page, ConstStr255Param reason) {
  Str255 number;
  NumToString(long(page), number);
  // The page number fills the first "%s", the reason the second.
  Show_Error(kAlertLayout, dialog, kFaultList, kPageNotScanned, 0, 1, number, 0, reason);
}

// Why a source stopped answering: nothing came from it for CTWAIN::kStallSeconds.
void NoAnswerReason(Str255 reason) {
  Str255 text, seconds;
  GetIndString(text, kFaultList, kStoppedAnswering);
  NumToString(long(CTWAIN::kStallSeconds), seconds);
  // The stall time in seconds is put in place of the fault text's "%s".
  ComposeAlertMessage(text, seconds, reason);
}

// Why the source did not open: nothing to tell when the user stopped the wait.
void ShowOpenFault(LCommander* dialog, const CTWAIN& twain) {
  switch (twain.GetOpenFault()) {
    case CTWAIN::OpenFault::kStopped: return;
    case CTWAIN::OpenFault::kNoAnswer: ShowNoAnswer(dialog); return;
    // Every other open fault is reported as a missing driver.
    default: ShowScanError(dialog, kItemNoDriver);
  }
}

// Without a model there is nothing to open: the user has a choice to make, not a fault to mend.
bool ModelChosen(const unsigned char* model) { return model[0] != 0; }

bool SameName(ConstStr255Param a, ConstStr255Param b) { return a[0] == b[0] && std::equal(a + 1, a + 1 + a[0], b + 1); }

}  // namespace

long ImportFromDevice(long callerCode, unsigned char isTWAIN, CThreadChecker* checker, unsigned char* driverName,
                      SDimension16 customSize, unsigned long fileType, long source, long imageMode, long showDriverUI,
                      long paperIndex, long resolution, LCommander* dialog, long level, unsigned char flag) {
  // Set on every call, including those that fail below.
  sDialog = dynamic_cast<LDialogBox*>(dialog);
  if (!ModelChosen(driverName)) return ShowScanError(dialog, kItemNoScannerChosen);

  Rect area{0, 0, 0, 0};
  // A custom size goes from tenths of a millimetre to pixels at the scan resolution; other sizes
  // come from the preferences table.
  if (paperIndex == Paper_Size_custom) {
    area.bottom = static_cast<SInt16>(mm10_to_pixel(customSize.height, resolution));
    area.right = static_cast<SInt16>(mm10_to_pixel(customSize.width, resolution));
  } else {
    CPreferences::set_paper_size(&area, paperIndex, resolution);
  }

  const unsigned char showUI = static_cast<unsigned char>(showDriverUI);
  if (!isTWAIN) {
    Scanner* scanner = checker ? checker->GetScanner() : nullptr;
    // Only a return of 1 counts as opened.
    if (scanner && scanner->SetDriverAndOpen(driverName) == 1) {
      scanner->Setup_Parameter(callerCode, showUI, source, imageMode, resolution, area, level);
      return scanner->Scan();
    }
    return ShowScanError(dialog, kItemNoDriver);
  }

  CTWAIN* twain = checker ? checker->GetTWAIN() : nullptr;
  if (!twain) return ShowScanError(dialog, kItemNoDriver);
  if (twain->SetDriverAndOpen(driverName) != 1) {
    // The source is marked inactive before the alert on every TWAIN failure after the lookup.
    twain->SetActive(0);
    ShowOpenFault(dialog, *twain);
    return 0;
  }
  twain->Setup_Parameter(callerCode, fileType, showUI, source, imageMode, resolution, area, level, flag);
  // While the source's own window is up, framework windows show as inactive.
  twain->SetIdleHook(&UpdateProc);
  // A nonzero start value is returned as it is; 0 shows the cannot-start alert.
  if (long started = twain->Scan()) return started;
  twain->SetActive(0);
  return ShowScanError(dialog, kItemCannotStart);
}

bool SourceOpens(LCommander* dialog, const unsigned char* model) {
  // ShowScanError's 0 converts to false.
  if (!ModelChosen(model)) return ShowScanError(dialog, kItemNoScannerChosen);
  // A temporary source that exists only to test the open; it ends with this call.
  CTWAIN probe;
  if (probe.SetDriverAndOpen(model) == 1) return true;
  ShowOpenFault(dialog, probe);
  return false;
}

void ShowNoAnswer(LCommander* dialog) {
  Str255 seconds;
  NumToString(long(CTWAIN::kStallSeconds), seconds);
  Show_Error(kAlertLayout, dialog, kFaultList, kStoppedAnswering, 0, 1, seconds, 0);
}

long GetDriverVersion(unsigned char isTWAIN, const TArray<FSSpec>* plugIns, const TArray<TW_IDENTITY>*,
                      const unsigned char* modelName) {
  try {
    if (isTWAIN) {
      // For TWAIN the version is the table's product ID, and 0 for a model the table lacks.
      const ScannerTableRow* row = ScannerTableFind(modelName);
      return row ? row->productID : 0;
    }
    if (!plugIns) return 0;
    for (SInt32 i = 1; i <= plugIns->GetCount(); ++i) {
      FSSpec file = (*plugIns)[i];
      // Plug-ins match by exact file name and the first match wins; any exception gives 0.
      if (SameName(file.name, modelName)) return Scanner::GetDriverVersion(file);
    }
  } catch (...) {
    return 0;
  }
  return 0;
}

long GetScannerButtonNum(unsigned char isTWAIN, const TArray<FSSpec>*, const TArray<TW_IDENTITY>*,
                         const unsigned char* modelName) {
  if (!isTWAIN) return 0;
  const ScannerTableRow* row = ScannerTableFind(modelName);
  // A model the table lacks is taken to have 4 buttons.
  return row ? row->buttons : 4;
}

void ShowScannerFault(LCommander* dialog, CTWAIN& twain, UInt32 pagesBefore) {
  enum : SInt32 { kItemNoImage = 51 };  // of the alert texts
  SInt32 item = kOtherFault;
  // A stall is checked first and wins over any condition code.
  if (twain.IsStalled()) {
    item = kStoppedAnswering;
  } else {
    switch (twain.GetSourceCondition()) {
      // Success shows nothing and leaves the source enabled; unlisted codes keep kOtherFault.
      case TWCC_SUCCESS: return;
      case TWCC_PAPERJAM: item = kJam; break;
      case TWCC_INTERLOCK: item = kCoverOpen; break;
      case TWCC_BUMMER: item = kFeederEmpty; break;
      case TWCC_NOIMAGE:
        // No image gets the general alert 51 instead of a page message.
        twain.DisableDS();
        Show_Error(kAlertLayout, dialog, kAlertLayout, kItemNoImage, 0, 1, nullptr, 0);
        return;
    }
  }
  twain.DisableDS();
  Str255 reason;
  if (item == kStoppedAnswering) NoAnswerReason(reason);
  else GetIndString(reason, kFaultList, SInt16(item));
  // Pages before this run, plus images done, plus one: 3 before and 2 done name page 6.
  ShowPageNotScanned(dialog, pagesBefore + UInt32(twain.GetImageCount()) + 1, reason);
}

void ShowNextPassFault(LCommander* dialog, const CTWAIN& twain, UInt32 pagesBefore) {
  if (twain.GetOpenFault() == CTWAIN::OpenFault::kStopped) return;
  Str255 reason;
  // An open source means the scan could not start, otherwise the driver is missing; the reason
  // text comes from the general alert list.
  if (twain.GetOpenFault() == CTWAIN::OpenFault::kNoAnswer) NoAnswerReason(reason);
  else GetIndString(reason, kAlertLayout, SInt16(twain.IsSourceOpen() ? kItemCannotStart : kItemNoDriver));
  // The pass failed before any image, so the page is the first one after `pagesBefore`.
  ShowPageNotScanned(dialog, pagesBefore + 1, reason);
}

void DeleteAllTempFile(CThreadChecker* checker) {
  if (!checker) return;
  TArray<FSSpec>* files = nullptr;
  // The Scanner's list is used when present; the TWAIN list only when there is no Scanner.
  if (checker->GetScanner())
    files = checker->GetScanner()->GetTempFileArray();
  else if (checker->GetTWAIN())
    files = checker->GetTWAIN()->GetTempFileArray();
  if (!files) return;
  for (SInt32 i = 1; i <= files->GetCount(); ++i) {
    FSSpec spec = (*files)[i];
    // Each file is deleted in turn; a failed delete does not stop the loop.
    FSpDelete(&spec);
  }
}

}  // namespace CWXUtility
