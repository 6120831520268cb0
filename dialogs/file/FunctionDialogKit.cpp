/*
 * Helpers shared by the function dialogs, mostly thin wrappers over CWXUtility and the toolbox.
 * They compare Pascal strings, check that a file spec resolves, map the dialogs' file-type numbers
 * to OS type codes, and show alerts from one alert list. Other helpers put shortened paths and
 * custom paper sizes into controls, and report TWAIN transfer refusals after a scan. The run
 * helpers start the next pass of a multi-page run and delete pending page files. The history
 * helper drives the file-name history popup.
 */
#include "dialogs/file/FunctionDialogKit.h"

#include <cstring>
#include <string_view>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "framework/LEditText.h"
#include "framework/LPopupButton.h"
#include "framework/LWindow.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXText.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXScan.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Files.h"
#include "toolbox/Gestalt.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/TextUtils.h"

namespace FunctionDialogKit {

namespace {
constexpr SInt16 kAlertLayout = 400;
constexpr SInt16 kAlertList = 400;
enum : long { kItemImageTooLarge = 37, kItemDeepImage = 38, kItemTooLargeAtResolution = 49 };
// Paths are cut this much narrower than their pane, to keep clear of its edge.
constexpr SInt16 kPathMargin = 15;
}  // namespace

// Pascal strings: lengths are compared first, so memcmp only reads the a[0] bytes both strings
// hold.
bool SameText(ConstStr255Param a, ConstStr255Param b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

bool SpecResolves(const FSSpec& spec) {
  FSSpec resolved{};
  // An empty name counts as unresolved without asking the file system; the resolved spec is
  // discarded.
  return spec.name[0] != 0 && FSMakeFSSpec(spec.vRefNum, spec.parID, spec.name, &resolved) == noErr;
}

SInt32 SystemVersion() {
  // Stays 0 if Gestalt does not fill it.
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version;
}

// 1 gives PICT, 2 JPEG and 3 TIFF; every other value, 0 included, gives 'PDF '.
OSType FileTypeCode(UInt32 type) {
  switch (type) {
    case 1: return 'PICT';
    case 2: return 'JPEG';
    case 3: return 'TIFF';
    default: return 'PDF ';
  }
}

void Alert(LCommander* owner, long item) {
  CWXUtility::Show_Error(kAlertLayout, owner, kAlertList, item, 0, 1, nullptr, 0);
}

bool Ask(LCommander* owner, long item) {
  // True only when the alert ends with msg_OK.
  return CWXUtility::Show_Error(kAlertLayout, owner, kAlertList, item, 1, 1, nullptr, 0) == msg_OK;
}

bool FileNameAccepted(LCommander* owner, ConstStr255Param name) {
  // A nonzero result is both the refusal and the alert item that explains it.
  const long problem = CWXUtility::CheckFileName(name);
  if (problem != 0) Alert(owner, problem);
  return problem == 0;
}

bool ShortPath(LPane* caption, const FSSpec& spec, Str255 text) {
  SDimension16 frame;
  caption->GetFrameSize(frame);
  SInt16 length = 0;
  // The path is cut to fit the pane less the margin, so a 300-wide pane allows 285.
  Handle path = CWXUtility::GetFullPathTrank(spec, SInt16(frame.width - kPathMargin), &length);
  if (!path) return false;
  // The handle's bytes are not terminated, so the returned length bounds the copy.
  PStrFromString(std::string_view(*path, size_t(length)), text);
  DisposeHandle(path);
  return true;
}

void ShowFolderPath(LPane* caption, const FSSpec& folder) {
  Str255 text{};
  // If no path comes back, the zero-filled text leaves the caption empty.
  ShortPath(caption, folder, text);
  caption->SetDescriptor(text);
}

void ShowCustomSize(LPopupButton* size, RecordBytes record, const PrefDocSize& field) {
  // Nothing changes when the custom-size item number is outside the popup's menu.
  if (Paper_Size_custom < 1 || Paper_Size_custom > size->CountMenuItems()) return;
  StDescriptDialog custom;
  custom.width = field.width(record);
  custom.height = field.height(record);
  custom.unit = SInt32(field.unit(record));
  Str255 text;
  CWXUtility::ManuscriptPrefToString(custom, text);
  size->SetMenuItemText(SInt16(Paper_Size_custom), text);
}

// Size and resolution refusals are only reported when the driver window was used; their flags are
// cleared after the alert, but the deep-image flag is not.
void ShowTransferRefusals(LWindow* dialog, CTWAIN& twain, bool driverWindow) {
  if (driverWindow && twain.IsImageSizeOver()) {
    twain.DisableDS();
    Alert(dialog, kItemImageTooLarge);
    twain.SetImageSizeOver(0);
  }
  if (driverWindow && twain.IsImageResOver()) {
    twain.DisableDS();
    Alert(dialog, kItemTooLargeAtResolution);
    twain.SetImageResOver(0);
  }
  if (twain.IsDeepImage()) {
    twain.DisableDS();
    Alert(dialog, kItemDeepImage);
  }
  CWXUtility::ShowScannerFault(dialog, twain);
  dialog->Refresh();
}

void MarkPdfFileType(RecordBytes pdf, bool onePDF, bool addToPDF) {
  StPDFDialog::kUnused4.set(pdf, onePDF ? 1 : 0);
  StPDFDialog::kUnused8.set(pdf, addToPDF ? 1 : 0);
}

void DeleteRunObjects(CThreadChecker* checker) { CThreadChecker::DeleteWithScan(checker); }

bool StartNextPass(CThreadChecker* checker, RecordBytes prefsAll, LCommander* dialog, UInt32 pagesBefore) {
  checker->StartRepeating();
  // A plug-in scans inside the call; its end message follows.
  if (Scanner* scanner = checker->GetScanner()) return scanner->Scan() != 0;
  Str255 model;
  PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(prefsAll), model);
  CTWAIN& twain = *checker->GetTWAIN();
  // For TWAIN, zero from Scan_Next means the next pass started.
  if (twain.Scan_Next(model) == 0) return true;
  // Stopped before the alert, whose loop would otherwise end the run under it.
  checker->StopRepeating();
  CWXUtility::ShowNextPassFault(dialog, twain, pagesBefore);
  return false;
}

void DeletePages(TArray<ScanDataPlus>& pages, TArray<EXIF_PREF>& exifs) {
  // Array indices start at 1. Both files of each page are deleted before the arrays are emptied.
  for (ArrayIndexT i = 1; i <= pages.GetCount(); ++i) {
    ScanDataPlus page;
    pages.FetchItemAt(i, page);
    CWXUtility::DeleteFileWithRetry(page.imageFile);
    CWXUtility::DeleteFileWithRetry(page.rawFile);
  }
  pages.RemoveAllItems();
  exifs.RemoveAllItems();
}

void ReloadDefaultExif(RecordBytes prefsAll) {
  CPreferences stored(PREFS_FILE_NAME, 0);
  // The stored preferences' EXIF block replaces the in-memory one whole.
  std::memcpy(PREF_ALL::kExif.in(prefsAll).data(), PREF_ALL::kExif.in(stored.PrefAll()).data(), EXIF_PREF::kSize);
}

bool HandleHistoryMessage(LListener* dialog, MessageT message, long value, LPopupButton* popup, LEditText* name,
                          RecordBytes record, const PrefHistory& history, UInt8& matched) {
  // Other messages return false so the caller handles them.
  if (message != 'FACB' && message != 'FACA' && message != 'PuFN') return false;
  // Listening is stopped for this scope so the popup and field edits below send no messages back.
  CWXUtility::StStopListening quiet(dialog);
  if (message == 'FACB') {
    Str255 current;
    name->GetDescriptor(current);
    popup->DeleteAllMenuItems();
    const UInt32 count = history.count(record);
    SInt16 item = 0;
    for (UInt32 i = 0; i < count; ++i) {
      Str255 entry;
      history.entry(record, i, entry);
      // Each entry goes in at the top, which reverses the order: with 3 entries, entry 0 ends at
      // item 3 and entry 2 at item 1, hence count - i.
      popup->InsertMenuItem(entry, 0);
      if (SameText(entry, current)) item = SInt16(count - i);
    }
    matched = item != 0 ? 1 : 0;
    if (matched)
      popup->SetValue(item);
    else
      popup->InsertMenuItem(current, 0);
  } else if (message == 'FACA') {
    if (!matched && popup->CountMenuItems() > 0) popup->DeleteMenuItem(1);
    name->Refresh();
  } else if (value >= 1 && value <= popup->CountMenuItems()) {
    Str255 entry;
    popup->GetMenuItemText(SInt16(value), entry);
    name->SetDescriptor(entry);
  }
  return true;
}

long AskForName(LCommander* owner, RecordBytes record, const PrefHistory& history, Str255 name) {
  const UInt32 count = history.count(record);
  Str255 names[PrefHistory::kEntries];
  // Only the first count slots are filled and passed on.
  for (UInt32 i = 0; i < count; ++i) history.entry(record, i, names[i]);
  return CWXUtility::AddFileName(owner, name, long(count), names);
}

}  // namespace FunctionDialogKit
