/*
 * Runs the scan-to-file function's dialog: it collects scan settings, a file type, a folder or a
 * PDF to add to, and an application that receives the files, then scans, writes the pages and
 * hands them on. The controls edit mWorking, an array of kRecords file records. Working(0) is what
 * the controls show, Working(1) serves the untabbed layout, and Working(2) to Working(4) keep tabs
 * 1 to 3; TabRecord() receives most edits a second time. Commit copies mWorking into mCommitted
 * and into the stored preferences, and OnClose without a run restores mCommitted. A run goes
 * through OnStart, StartScan or StartStitch, then OnScanEnded, WritePass or PreviewRun, and
 * FinishRun, which hands the files on or opens their folder.
 */
#include "dialogs/file/CFileDialogBox.h"

#include <algorithm>
#include <cstring>

#include "app/CAppButton.h"
#include "app/CAppearanceApp.h"
#include "app/CCicnButton.h"
#include "app/CMainWindow.h"
#include "app/FunctionDialogRun.h"
#include "app/WatchedScan.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "prefs/WXModels.h"
#include "dialogs/file/CScanInfoWindow.h"
#include "dialogs/file/FunctionDialogParts.h"
#include "dialogs/file/PdfAppendPass.h"
#include "dialogs/file/PdfCompressionRule.h"
#include "framework/LControl.h"
#include "framework/LEditText.h"
#include "framework/LMultiPanelView.h"
#include "framework/LPopupButton.h"
#include "framework/LTabsControl.h"
#include "framework/UReanimator.h"
#include "output/export/WXChoosers.h"
#include "output/export/WXExport.h"
#include "output/glue/CAddPDFFile.h"
#include "output/glue/pdfGlue.h"
#include "output/hub/UProcess.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXCheckBoxPrompt.h"
#include "output/hubdialogs/WXScan.h"
#include "preview/CPreviewDialog.h"
#include "preview/CStitchDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Files.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"

using namespace FunctionDialogParts;
using FunctionDialogKit::Alert;
using FunctionDialogKit::Ask;
using FunctionDialogKit::FileNameAccepted;

namespace {

using F = PREF_FILE;

// Control-link layouts: kLayout is used when mTabbed is 0, which is the case for four-button
// drivers, and kTabbedLayout for every other product.
constexpr ResIDT kLayout = 5000, kTabbedLayout = 5050;
constexpr ResIDT kStrings = 5000;
// Item numbers in the kStrings string list.
enum : SInt16 { kDefaultNameItem = 1, kNoApplicationItem = 2, kSaveToItem = 3, kAddToItem = 4 };
enum : ResIDT { kColourModes = 5001, kMonochromeModes = 5002, kAllModes = 5003, kResolutions = 5004, kSizes = 5005,
                kFileTypes = 5006 };
// Values of the file-type popup and of a record's kSetting16. kTypeAddToPDF writes into a copy of
// a chosen PDF instead of into the folder.
enum : UInt32 { kTypePerPage = 1, kTypeMultiPage = 2, kTypeAddToPDF = 3 };
// Message items of the kAlertList list, used by Alert, Ask and Show_Error.
enum : SInt32 {
  kItemOperationFailed = 3,
  kItemNextPage = 7,
  kItemDropPendingPages = 8,
  kItemForgetApplication = 10,
  kItemNoPermission = 13,
  kItemPendingOnClose = 27,
  kItemConfirmAddToPDF = 31,
  kItemNoPDFToAddTo = 32,
  kItemNextPageByButton = 41,
};
enum : CommandT { kCommandQuit = 10 };
// Identifies this dialog as the caller to the scan request, the stitch wizard and the preview
// dialog.
constexpr long kCallerFile = 6;
constexpr OSType kCreator = 'prvw';
constexpr OSType kPDF = 'PDF ';
// Next-page prompt layouts: kNextPageLayout is used for four-button drivers, and
// kNextPageByButtonLayout for the others, which also receive the current tab.
constexpr SInt16 kNextPageLayout = 350, kNextPageByButtonLayout = 360;
constexpr SInt16 kAlertLayout = 400, kAlertList = 400;
// Scan-information layouts: untabbed, then tabs 1 to 3.
constexpr ResIDT kInfoLayouts[] = {803, 800, 801, 802};
// CTWAIN::GetResult values that this file tests.
enum : short { kTransferFailed = 1, kTransferCancelledInDriverWindow = 3 };
// ShowScanInfo opens its window only on systems above this version; at or below it, CloseScanInfo
// re-enables the main window instead.
constexpr SInt32 kLastCoveringSystem = 0x102F;
// Dots per inch for resolution items 1 to 6, so item 5 is 300 dpi. Resolution_Value clamps any
// other item into this range: item 0 reads as 75 and item 9 as 400.
constexpr long kDpiOfItem[] = {75, 100, 150, 200, 300, 400};

// Image-mode codes of each tab's menu: tab 1 the colour kinds, tab 2 the monochrome kinds,
// the untabbed layout and tab 3 all of them.
constexpr long kColourCodes[] = {3, 4, 5, 6};
constexpr long kMonochromeCodes[] = {1, 2, 7};
// The full menu lists the monochrome codes first, so item 4 of the untabbed menu is code 3.
constexpr long kAllCodes[] = {1, 2, 7, 3, 4, 5, 6};

// A tab's image-mode menu: its resource, the code of each item in item order, and the code used
// when a stored code or an item number is not on the menu.
struct ModeMenu {
  ResIDT menu;
  const long* codes;
  size_t count;
  long fallbackCode;
};

// Tabs 1 and 2 have their own menus. Tab 0 (untabbed), tab 3 and any other value get the full
// menu.
ModeMenu ModeMenuOf(long tab) {
  switch (tab) {
    case 1: return {kColourModes, kColourCodes, std::size(kColourCodes), 3};
    case 2: return {kMonochromeModes, kMonochromeCodes, std::size(kMonochromeCodes), 1};
    default: return {kAllModes, kAllCodes, std::size(kAllCodes), 3};
  }
}

// Under image-mode codes 5 and 6, only the odd resolution items are available, and the size popup
// is disabled.
bool DrawsOnCodes5And6(long code) { return code == 5 || code == 6; }

// Returns the PDF options embedded in a file record.
RecordBytes PDFOf(RecordBytes record) { return F::kPDF.in(record); }

// Copies one field's bytes between two records of the same layout, at the field's offset. Both
// records must reach at least to the field's end.
template <class Field>
void CopyField(const Field& field, RecordBytes from, RecordBytes to) {
  std::memcpy(to.data() + field.off, from.data() + field.off, Field::size);
}

// The PDF that pages are added to. A name of zero length means no PDF is chosen.
FSSpec AppendPDFOf(RecordBytes record) { return StPDFDialog::kAppendTo.get(PDFOf(record)); }

// A stitched page takes no corrections: the PDF's, JPEG's and both other records' go off.
void ClearCorrectionsOfStitch(RecordBytes shown, RecordBytes tab) {
  for (RecordBytes rec : {shown, tab}) {
    StPDFDialog::kOptionCBXT.set(F::kPDF.in(rec), 0);
    StJPEGDialog::kLanguageOption.set(F::kJPEG.in(rec), 0);
    StOtherDialog::kLanguageOption.set(F::kPICT.in(rec), 0);
    StOtherDialog::kLanguageOption.set(F::kTIFF.in(rec), 0);
  }
}

// The dialog that shows the disk checks' alerts.
LCommander* sAlertOwner = nullptr;
// Alert callback for CheckHDSpace, which receives no dialog. DiskSpaceSuffices sets sAlertOwner
// only for the duration of that call.
void ShowDiskAlert(long item) { Alert(sAlertOwner, item); }

}  // namespace

// Opens the preferences file. Controls and records are set up later, in FinishCreateSelf.
CFileDialogBox::CFileDialogBox(LStream* stream) : LDialogBox(stream), CPreferences(PREFS_FILE_NAME, 0) {}

// Drops the wizard pointer without deleting it and writes the working records to the preferences,
// uncommitted as they are. It then frees any pages still pending and reports the closing to the
// application.
CFileDialogBox::~CFileDialogBox() {
  mStitchDialog = nullptr;
  Save_Setting();
  mScanInfo.reset();
  FunctionDialogKit::DeletePages(mPendingPages, mPendingExif);
  CAppearanceApp::FunctionDialogClosed(this);
}

// ---- Opening -----------------------------------------------------------------------------

void CFileDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  RecordBytes all = PrefAll();
  // Four-button drivers get the untabbed dialog (mTabbed 0); every other product gets the tabs.
  mTabbed = CWXUtility::Is4ButtonDriver(CMainWindow::ProductOf(all)) ? 0 : 1;
  mOptions = CWXUtility::FindPaneAs<LControl>(this, 'PDFS');
  mSelect = CWXUtility::FindPaneAs<LControl>(this, 'SCT1');
  // 'SCT2', 'DFLT' and the OK, Cancel and Apply buttons are looked up but not kept. Their messages
  // arrive through the control links made below.
  CWXUtility::FindPaneAs<LControl>(this, 'SCT2');
  mImage = CWXUtility::FindPaneAs<LPopupButton>(this, 'IMAG');
  mResolution = CWXUtility::FindPaneAs<LPopupButton>(this, 'RESL');
  mSize = CWXUtility::FindPaneAs<LPopupButton>(this, 'SIZE');
  mFileType = CWXUtility::FindPaneAs<LPopupButton>(this, 'FTYP');
  mDayFolder = CWXUtility::FindPaneAs<LControl>(this, 'DYIN');
  mName = CWXUtility::FindPaneAs<LEditText>(this, 'FNAM');
  mFolder = CWXUtility::FindPaneAs<LPane>(this, 'FOLD');
  mAppName = CWXUtility::FindPaneAs<LPane>(this, 'SCNA');
  mAppIcon = CWXUtility::FindPaneAs<CCicnButton>(this, 'FICN');
  mPreview = CWXUtility::FindPaneAs<LControl>(this, 'SPRE');
  mSaveTo = CWXUtility::FindPaneAs<LPane>(this, 'TOTX');
  if (mTabbed) {
    mTabs = CWXUtility::FindPaneAs<LTabsControl>(this, 'TABS');
    mTabs->AddListener(this);
    mPanels = dynamic_cast<LMultiPanelView*>(FindPaneByID('MPVW'));
  }
  CWXUtility::FindPaneAs<LControl>(this, 'DFLT');
  mShowDialog = CWXUtility::FindPaneAs<LControl>(this, 'EZCB');
  mAskName = CWXUtility::FindPaneAs<LControl>(this, 'EZFN');
  mHistory = CWXUtility::FindPaneAs<LPopupButton>(this, 'PuFN');
  for (PaneIDT id : {PaneIDT('OKBT'), PaneIDT('CNCL'), PaneIDT('APLY')}) CWXUtility::FindPaneAs<LPane>(this, id);
  // mDrop works on the application name pane, and AdjustMouseSelf hands cursor handling to it.
  mDrop = std::make_unique<CAppDropArea>(this, mAppName, this);
  UReanimator::LinkListenerToControls(this, this, mTabbed ? kTabbedLayout : kLayout);

  // The tab: the one of the scanner button that opened the dialog, else the one last used;
  // a stored tab out of range is tab 1.
  UInt32 tab = 0;
  // Example: a push of button 5 gives tab 2. Without a button from 4 to 6, the tab stored in
  // File(2) is used, and a stored 0 or 7 becomes tab 1.
  if (mTabbed) {
    const UInt16 button = PREF_ALL::kLastButton.get(all);
    if (button >= 4 && button <= 6)
      tab = button - 3u;
    else
      tab = F::kCurrentTab.get(PREF_ALL::File(2).in(all));
    if (tab < 1 || tab > 3) tab = 1;
  }
  // Stored File(0) takes the chosen tab's stored record: File(1 + tab) when tabbed, so tab 2 reads
  // File(3), and File(1) when untabbed, where the tab stays 0.
  std::memcpy(PREF_ALL::File(0).in(all).data(), PREF_ALL::File(mTabbed ? 1 + tab : 1).in(all).data(), F::kSize);
  F::kCurrentTab.set(PREF_ALL::File(0).in(all), tab);
  // sTabMode is shared through CWXUtility and must follow every tab change, as it does in OnTab.
  CWXUtility::sTabMode = UInt16(tab);
  if (mTabs) {
    // Listening is off while the tab is set, so setting the value does not run OnTab before the
    // working records exist.
    CWXUtility::StStopListening quiet(this);
    mTabs->SetValue(SInt32(tab));
  }
  mRememberedTab = tab;
  mImage->SetMenuID(ModeMenuOf(long(tab)).menu);

  // mWorking takes every stored record, including File(0), which was just overwritten.
  for (UInt32 k = 0; k < kRecords; ++k)
    PREF_ALL::File(k).in(all).getBytes(0, mWorking[k].bytes.data(), F::kSize);
  F::kCurrentTab.set(Working(0), tab);
  // When tabbed, the three tab records all carry the current tab; when untabbed, Working(1) is
  // marked as tab 0.
  if (mTabbed)
    for (UInt32 k : {2u, 3u, 4u}) F::kCurrentTab.set(Working(k), tab);
  else
    F::kCurrentTab.set(Working(1), 0);
  mResolution->SetMenuID(kResolutions);
  mSize->SetMenuID(kSizes);
  mFileType->SetMenuID(kFileTypes);
  mPageCount = 0;
  // Load_Setting re-reads Working(0) and sets every control from it.
  Load_Setting();

  RecordBytes r = Working();
  // A folder that no longer resolves is replaced by the default folder in both the shown record
  // and the tab record.
  if (!SpecResolves(F::kFolder.get(r))) {
    FSSpec fallback{};
    CWXUtility::Get_Default_Dir(&fallback);
    F::kFolder.set(r, fallback);
    F::kFolder.set(TabRecord(), fallback);
  }
  // An add-to-PDF target that does not resolve loses its name, which marks it as not chosen.
  if (!AppendPDFChosen()) {
    FSSpec pdf = AppendPDFOf(r);
    pdf.name[0] = 0;
    StPDFDialog::kAppendTo.set(PDFOf(r), pdf);
    StPDFDialog::kAppendTo.set(PDFOf(TabRecord()), pdf);
  }
  {
    // These texts depend on the file type the popup now shows, and they are set with listening
    // off.
    CWXUtility::StStopListening quiet(this);
    SetSaveToStaticText();
    SetFolderNameEditText();
    SetFileNameEditText();
  }
  // Every other record takes Working(0)'s application, so all records agree on one target.
  for (UInt32 k = 1; k < kRecords; ++k) F::kTargetApp.set(Working(k), App());
  // The opened state becomes the first committed state; closing without Apply or a start returns
  // to it.
  mCommitted = mWorking;
  ShowApplication();
  mBusy = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mButtonRun = 0;
}

// Keeps the main window's button. If the stored application no longer resolves, it is cleared from
// Working(0), the name is stored, everything is committed at once, and the button shows the empty
// application.
void CFileDialogBox::SetMainWindowButton(CAppButton* button) {
  mButton = button;
  const FSSpec app = App();
  if (app.name[0] == 0 || SpecResolves(app)) return;
  F::kTargetApp.clear(Working());
  ShowApplication();
  StoreFileName(Working());
  Commit();
  ShowButtonIcon(mButton, App());
}

// ---- Records -----------------------------------------------------------------------------

UInt32 CFileDialogBox::Tab() const {
  // An untabbed dialog is tab 0. A tab control value outside 1 to 3 reads as the nearer end of
  // that range.
  if (!mTabs) return 0;
  return UInt32(std::clamp<SInt32>(mTabs->GetValue(), 1, 3));
}

UInt32 CFileDialogBox::FileType() const { return UInt32(mFileType->GetValue()); }

// A PDF counts as chosen only when its spec has a name and still resolves.
bool CFileDialogBox::AppendPDFChosen() {
  const FSSpec pdf = AppendPDFOf(Working());
  return pdf.name[0] != 0 && SpecResolves(pdf);
}

// Translates the popup item into an image-mode code through the current tab's menu.
long CFileDialogBox::ImageModeCode() const { return GetImageModeFromPopupID(long(Tab()), mImage->GetValue()); }

// The size item as the paper table numbers it (the two share their rows).
long CFileDialogBox::PaperIndex() const { return mSize->GetValue(); }

// Re-reads Working(0) from stored File(0), keeping the remembered tab rather than the stored one,
// then sets the controls from it through Prefs_Set.
void CFileDialogBox::Load_Setting() {
  PREF_ALL::File(0).in(PrefAll()).getBytes(0, mWorking[0].bytes.data(), F::kSize);
  F::kCurrentTab.set(Working(0), mRememberedTab);
  Prefs_Set(false);
  Prefs_Set(false);
}

// Writes every working record into the stored preferences. mCommitted is left unchanged; Commit
// updates both.
void CFileDialogBox::Save_Setting() {
  for (UInt32 k = 0; k < kRecords; ++k)
    std::memcpy(PREF_ALL::File(k).in(PrefAll()).data(), mWorking[k].bytes.data(), F::kSize);
}

// Both mCommitted and the preferences take the working records; OnClose falls back to this state.
void CFileDialogBox::Commit() {
  mCommitted = mWorking;
  Save_Setting();
}

// With defaults, Working(0) becomes the factory record of its tab but keeps its application, tag
// and tab. With or without defaults, the controls are then set from Working(0), and Working(0) is
// copied into TabRecord().
void CFileDialogBox::Prefs_Set(bool defaults) {
  RecordBytes r = Working();
  if (defaults) {
    const FSSpec app = App();
    const UInt32 tag = F::kTag.get(r);
    const UInt32 tab = F::kCurrentTab.get(r);
    RecordBytes factory = Set_Default_File_Tab(long(tab));
    std::memcpy(r.data(), factory.data(), F::kSize);
    F::kCurrentTab.set(r, tab);
    // When tabbed, tabs 1 to 3 get kButtonPending 1 and the current tab, and every record keeps
    // the application. When untabbed, only Working(1) gets them, and every record loses the
    // application.
    if (mTabbed) {
      for (UInt32 k : {2u, 3u, 4u}) {
        F::kButtonPending.set(Working(k), 1);
        F::kCurrentTab.set(Working(k), tab);
      }
      for (UInt32 k = 0; k < kRecords; ++k) F::kTargetApp.set(Working(k), app);
    } else {
      F::kButtonPending.set(Working(1), 1);
      F::kCurrentTab.set(Working(1), tab);
      for (UInt32 k = 0; k < kRecords; ++k) F::kTargetApp.clear(Working(k));
    }
    mPreview->Enable();
    F::kTag.set(r, tag);
  }
  const UInt32 tab = F::kCurrentTab.get(r);
  // The preview flag comes from the tab's own record, Working(1 + tab), so tab 2 reads Working(3).
  // Untabbed (tab 0), Working(0)'s own flag is kept.
  if (tab >= 1 && tab <= 3) F::kFlag3672.set(r, F::kFlag3672.get(Working(1 + tab)));
  CWXUtility::StStopListening quiet(this);
  mDayFolder->SetValue(F::kFlag21.get(r));
  mPreview->SetValue(F::kFlag3672.get(r));
  // kFlag3673 ('EZCB') and kFlag3674 ('EZFN') exclude each other. A set 3673 clears 3675 and
  // disables 'EZFN'; a set 3674 then clears 3673 and disables 'EZCB'. When both were set, 3674
  // wins.
  if (F::kFlag3673.get(r) == 1) {
    mShowDialog->SetValue(1);
    F::kFlag3675.set(r, 0);
    mAskName->Disable();
    mShowDialog->Enable();
  }
  if (F::kFlag3674.get(r) == 1) {
    F::kFlag3673.set(r, 0);
    mAskName->Enable();
    mShowDialog->Disable();
  }
  // Image mode goes first, because the resolution and size setters read the code it settles,
  // including a fallback code.
  SetImageMode_Popup();
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
  SetPdfButton();
  SetNameAndSelectAndFolder();
  SetPreviewCheckBox();
  SetDayInCheckBox();
  SetEZCheckBox();
  std::memcpy(TabRecord().data(), r.data(), F::kSize);
}

// Example: tab 2, item 3 gives code 7. Tab 1, item 5 is past its four-item menu and gives fallback
// 3. A tab below 0 or above 3 always gives 3.
long CFileDialogBox::GetImageModeFromPopupID(long tab, long item) {
  if (tab < 0 || tab > 3) return 3;
  const ModeMenu menu = ModeMenuOf(tab);
  if (item < 1 || size_t(item) > menu.count) return menu.fallbackCode;
  return menu.codes[item - 1];
}

// A stitch-size constant of 0 or less is skipped, so it never matches an item.
bool CFileDialogBox::IsStitch() const {
  const SInt32 item = mSize->GetValue();
  for (int32_t stitch : {Paper_Size_B4_Stitch, Paper_Size_11X17_Stitch, Paper_Size_A3_Stitch, Paper_Size_432X297_Stitch})
    if (stitch > 0 && item == stitch) return true;
  return false;
}

// ---- Setters -----------------------------------------------------------------------------

void CFileDialogBox::SetImageMode_Popup() {
  RecordBytes r = Working();
  RecordBytes pdf = PDFOf(r);
  const bool stitch = IsStitch();
  // A non-stitch size lifts the PDF restriction here; code 1 sets it again further down.
  if (!stitch) StPDFDialog::kRestricted.set(pdf, 0);
  const long tab = long(Tab());
  const ModeMenu menu = ModeMenuOf(tab);
  mImage->SetMenuID(menu.menu);
  // Under a stitch size, items 3 and 4 of tab 1's menu and items 6 and 7 of the full menu are
  // disabled. Tab 2 keeps all its items.
  if (stitch) {
    if (tab == 1)
      for (SInt16 item : {3, 4}) mImage->DisableItem(item);
    if (tab == 0 || tab == 3)
      for (SInt16 item : {6, 7}) mImage->DisableItem(item);
  }
  // A stored code that is not on this menu is replaced by the menu's fallback. For example, code 7
  // on tab 1 becomes code 3, which is shown as item 1.
  long code = long(F::kSetting4.get(r));
  const long* found = std::find(menu.codes, menu.codes + menu.count, code);
  if (found == menu.codes + menu.count) {
    code = menu.fallbackCode;
    found = std::find(menu.codes, menu.codes + menu.count, code);
  }
  F::kSetting4.set(r, UInt32(code));
  if (code == 1) StPDFDialog::kRestricted.set(pdf, 1);
  mImage->SetValue(SInt32(found - menu.codes + 1));
  mImage->Enable();
}

void CFileDialogBox::SetResolution_Popup() {
  RecordBytes r = Working();
  mResolution->SetMenuID(kResolutions);
  UInt32 item = ShowStoredItem(mResolution, F::kSetting8.get(r));
  // Example: stored item 4 (200 dpi) under code 5 becomes item 3 (150 dpi), while odd items stay.
  // The final item is stored back in both records.
  if (DrawsOnCodes5And6(long(F::kSetting4.get(r)))) {
    for (SInt16 off : {2, 4, 6}) mResolution->DisableItem(off);
    if (item % 2 == 0) item -= 1;
    mResolution->SetValue(SInt32(item));
  }
  F::kSetting8.set(r, item);
  F::kSetting8.set(TabRecord(), item);
  mResolution->Enable();
}

long CFileDialogBox::Resolution_Value() {
  const SInt32 item = std::clamp<SInt32>(mResolution->GetValue(), 1, SInt32(std::size(kDpiOfItem)));
  return kDpiOfItem[item - 1];
}

void CFileDialogBox::SetSize_Popup() {
  RecordBytes r = Working();
  // The size popup is disabled under codes 5 and 6. A stitch size clears the format corrections in
  // both records.
  F::kPaperSize.set(r, ShowStoredItem(mSize, F::kPaperSize.get(r)));
  EnableIf(mSize, !DrawsOnCodes5And6(long(F::kSetting4.get(r))));
  if (IsStitch()) ClearCorrectionsOfStitch(r, TabRecord());
  FunctionDialogKit::ShowCustomSize(mSize, r, F::kCustomSize);
}

void CFileDialogBox::SetFileType_Popup() {
  F::kSetting16.set(Working(), ShowStoredItem(mFileType, F::kSetting16.get(Working())));
  mFileType->Enable();
}

void CFileDialogBox::SetPdfButton() { mOptions->Enable(); }
void CFileDialogBox::SetPreviewCheckBox() { mPreview->Enable(); }

void CFileDialogBox::SetNameAndSelectAndFolder() {
  mName->Enable();
  mSelect->Enable();
  mFolder->Enable();
}

// The day-folder checkbox is disabled only for add-to-PDF.
void CFileDialogBox::SetDayInCheckBox() { EnableIf(mDayFolder, FileType() != kTypeAddToPDF); }

// Add-to-PDF with a chosen PDF shows kFileName, the new copy's name; every other case shows
// kDefaultFileName. StoreFileName writes the name back under the same rule.
void CFileDialogBox::SetFileNameEditText() {
  Str255 name;
  if (FileType() == kTypeAddToPDF && AppendPDFOf(Working()).name[0] != 0)
    F::kFileName.get(Working(), name);
  else
    F::kDefaultFileName.get(Working(), name);
  mName->SetDescriptor(name);
}

// For per-page and multi-page files, a folder that no longer resolves falls back to the default,
// and its path is shown. For add-to-PDF, the chosen PDF's path is shown; a PDF that has vanished
// is unchosen and leaves the field empty.
void CFileDialogBox::SetFolderNameEditText() {
  RecordBytes r = Working();
  if (FileType() != kTypeAddToPDF) {
    if (!SpecResolves(F::kFolder.get(r))) {
      FSSpec fallback{};
      CWXUtility::Get_Default_Dir(&fallback);
      F::kFolder.set(r, fallback);
    }
    FunctionDialogKit::ShowFolderPath(mFolder, F::kFolder.get(r));
    return;
  }
  FSSpec pdf = AppendPDFOf(r);
  if (pdf.name[0] != 0 && !SpecResolves(pdf)) {
    pdf.name[0] = 0;
    StPDFDialog::kAppendTo.set(PDFOf(r), pdf);
  }
  if (pdf.name[0] == 0) {
    Str255 empty{};
    mFolder->SetDescriptor(empty);
    return;
  }
  FunctionDialogKit::ShowFolderPath(mFolder, pdf);
}

void CFileDialogBox::SetSaveToStaticText() {
  Str255 text;
  GetIndString(text, kStrings, FileType() == kTypeAddToPDF ? kAddToItem : kSaveToItem);
  mSaveTo->SetDescriptor(text);
}

// The compression rule is applied to the shown PDF options and receives true only for image code
// 1.
void CFileDialogBox::SetPdfCompress() { ApplyPdfCompressionRule(PDFOf(Working()), ImageModeCode() == 1); }

// Settles 'EZFN' and 'EZCB' from the flags and writes any cleared flag into both records.
// Add-to-PDF or a set kFlag3673 clears 3674 and 3675 and disables 'EZFN'. A set 3674 clears 3673
// and disables 'EZCB'. Add-to-PDF then enables 'EZCB' again.
void CFileDialogBox::SetEZCheckBox() {
  RecordBytes r = Working();
  RecordBytes tab = TabRecord();
  if (F::kFlag3673.get(r) == 0 && F::kFlag3674.get(r) == 0) {
    mAskName->Enable();
    mShowDialog->Enable();
  }
  if (FileType() == kTypeAddToPDF || F::kFlag3673.get(r) == 1) {
    for (RecordBytes rec : {r, tab}) {
      F::kFlag3674.set(rec, 0);
      F::kFlag3675.set(rec, 0);
    }
    mAskName->Disable();
  } else {
    mAskName->Enable();
  }
  if (F::kFlag3674.get(r) == 1) {
    for (RecordBytes rec : {r, tab}) F::kFlag3673.set(rec, 0);
    mShowDialog->Disable();
  }
  if (FileType() == kTypeAddToPDF) mShowDialog->Enable();
  mAskName->SetValue(F::kFlag3674.get(r));
  mShowDialog->SetValue(F::kFlag3673.get(r));
}

// Derives the new copy's name from the chosen PDF, limited to the name field's maximum length, and
// stores it in both records.
void CFileDialogBox::SetFileNamePdfAdd() {
  Str255 name;
  NewCopyName(AppendPDFOf(Working()), SInt16(mName->GetMaxChars()), name);
  F::kFileName.set(Working(), name);
  F::kFileName.set(TabRecord(), name);
}

// The dialog's title heads the chooser, and an answer of 1 means a folder was chosen. Whatever the
// answer, the tab record takes the shown record's folder.
void CFileDialogBox::SetSelect1Button() {
  RecordBytes r = Working();
  Str255 title;
  GetDescriptor(title);
  if (FileType() != kTypeAddToPDF) {
    FSSpec folder = F::kFolder.get(r);
    FSSpec chosen{};
    const long answer = CWXUtility::ChooseFolder(chosen, title, folder);
    if (answer == 1) F::kFolder.set(r, chosen);
    F::kFolder.set(TabRecord(), F::kFolder.get(r));
    if (answer == 1) SetFolderNameEditText();
    return;
  }
  // For add-to-PDF, choosing a PDF also renews the copy's name and both texts. The tab record then
  // takes whichever PDF the shown record now holds.
  FSSpec last = AppendPDFOf(r);
  FSSpec chosen{};
  if (CWXUtility::ChoosePDFFile(chosen, nullptr, last) == 1) {
    StPDFDialog::kAppendTo.set(PDFOf(r), chosen);
    SetFileNamePdfAdd();
    SetFileNameEditText();
    SetFolderNameEditText();
  }
  StPDFDialog::kAppendTo.set(PDFOf(TabRecord()), AppendPDFOf(r));
}

// The test reads the given record's file type rather than the popup, so it also suits the record
// OnTab leaves behind.
void CFileDialogBox::StoreFileName(RecordBytes record) {
  Str255 name;
  mName->GetDescriptor(name);
  if (F::kSetting16.get(record) == kTypeAddToPDF && AppendPDFOf(record).name[0] != 0)
    F::kFileName.set(record, name);
  else
    F::kDefaultFileName.set(record, name);
}

// The name field is saved under the name kind of the type being left, read from TabRecord() before
// it changes; for example, leaving add-to-PDF with a PDF chosen stores the name as kFileName. Both
// records then take the new type, their PDF options are marked for it, and an add-to-PDF target
// that has vanished is unchosen.
void CFileDialogBox::FileTypePopupMessage_Sub(long type) {
  RecordBytes r = Working();
  RecordBytes tab = TabRecord();
  Str255 name;
  mName->GetDescriptor(name);
  const bool intoNewCopy = F::kSetting16.get(tab) == kTypeAddToPDF && AppendPDFOf(tab).name[0] != 0;
  for (RecordBytes rec : {r, tab}) {
    (intoNewCopy ? F::kFileName : F::kDefaultFileName).set(rec, name);
    F::kSetting16.set(rec, UInt32(type));
    RecordBytes pdf = PDFOf(rec);
    FunctionDialogKit::MarkPdfFileType(pdf, type == kTypeMultiPage || type == kTypeAddToPDF,
                                       type == kTypeAddToPDF);
    FSSpec append = StPDFDialog::kAppendTo.get(pdf);
    if (type == kTypeAddToPDF && append.name[0] != 0 && !SpecResolves(append)) {
      append.name[0] = 0;
      StPDFDialog::kAppendTo.set(pdf, append);
    }
  }
  EnableIf(mAskName, type != kTypeAddToPDF);
}

// ---- Application -------------------------------------------------------------------------

void CFileDialogBox::ShowApplication() {
  FunctionDialogParts::ShowApplication(mAppName, mAppIcon, App(), kStrings, kNoApplicationItem);
}

// Every record takes the application, so it stays the same whichever tab is shown. An empty FSSpec
// removes it.
void CFileDialogBox::SetApplication(const FSSpec& app) {
  for (UInt32 k = 0; k < kRecords; ++k) F::kTargetApp.set(Working(k), app);
  ShowApplication();
}

// Returns true when a named application no longer resolves and was cleared from Working(0); the
// other records keep it.
bool CFileDialogBox::ForgetVanishedApplication() {
  const FSSpec app = App();
  if (app.name[0] == 0 || SpecResolves(app)) return false;
  F::kTargetApp.clear(Working());
  ShowApplication();
  return true;
}

void CFileDialogBox::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) { mDrop->AdjustCursor(); }

// ---- Messages ----------------------------------------------------------------------------

void CFileDialogBox::ListenToMessage(MessageT message, void* param) {
  // Only control messages carry an SInt32 value. The run, OK, Cancel, drop, wizard and notice
  // messages carry a pointer or nothing, so their param is never read as a number.
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel &&
                      message != msg_ApplicationDropped && message != CStitchDialog::msg_StitchClosed &&
                      message != CMainWindow::msg_AskFirst;
  const long value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  // The history popup and name field get the first turn; a message the history code takes goes no
  // further.
  if (FunctionDialogKit::HandleHistoryMessage(this, message, value, mHistory, mName, TabRecord(), F::kHistory,
                                              mHistoryMatch))
    return;
  switch (message) {
    case msg_OK: OnStart(); break;
    case msg_Cancel: OnClose(); break;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); break;
    case CMainWindow::msg_AskFirst: OnNotices(); break;
    case 'APLY': OnApply(); break;
    case 'DFLT': OnDefaults(); break;
    case 'IMAG': OnImageMode(value); break;
    case 'RESL': OnResolution(value); break;
    case 'SIZE': OnSize(value); break;
    case 'FTYP': OnFileType(value); break;
    // The day-folder flag goes to both records at once.
    case 'DYIN':
      F::kFlag21.set(Working(), UInt8(value));
      F::kFlag21.set(TabRecord(), UInt8(value));
      break;
    case 'PDFS': OnFormatOptions(); break;
    case 'SCT1': {
      // Listening is off while the folder or PDF chooser runs and the texts are reset.
      CWXUtility::StStopListening quiet(this);
      SetSelect1Button();
      break;
    }
    case 'SCT2': OnChooseApplication(); break;
    case 'LKDL': OnForgetApplication(); break;
    case msg_ApplicationDropped: SetApplication(*static_cast<const FSSpec*>(param)); break;
    case 'EZCB': OnShowDialogBox(value); break;
    case 'EZFN': OnAskName(value); break;
    case 'SPRE': OnPreview(value); break;
    case CStitchDialog::msg_StitchClosed: OnStitchClosed(); break;
    case 'TABS': OnTab(); break;
    default: break;
  }
}

// Answers the notices the main window asks for first: a pending scanner-button notice and, after
// button 6, the kFlag3680 notice. A notice is cleared when the user's answer is 1. When untabbed,
// the button notice is cleared in Working(1) without asking.
void CFileDialogBox::OnNotices() {
  RecordBytes r = Working();
  if (F::kButtonPending.get(r) == 1) {
    if (!mTabbed) {
      F::kButtonPending.set(Working(1), 0);
    } else if (CWXUtility::EZPDFButtonOnCheckMsg(this) == 1) {
      for (UInt32 k = 0; k < kRecords; ++k) F::kButtonPending.set(Working(k), 0);
    }
  }
  if (PREF_ALL::kLastButton.get(PrefAll()) == 6 && F::kFlag3680.get(r) == 1 &&
      CWXUtility::SkipFavoriteScanCheckMsg(this) == 1) {
    for (UInt32 k = 0; k < kRecords; ++k)
      if (k == 0 || (mTabbed ? k >= 2 : k == 1)) F::kFlag3680.set(Working(k), 0);
  }
}

// An unacceptable name changes nothing. Otherwise, a vanished application is dropped, the name is
// stored in both records and added to the history, the tab record's PDF compression and
// restriction are brought in line, and everything is committed.
void CFileDialogBox::OnApply() {
  Str255 name;
  mName->GetDescriptor(name);
  if (!FileNameAccepted(this, name)) return;
  ForgetVanishedApplication();
  RecordBytes r = Working();
  RecordBytes tab = TabRecord();
  StoreFileName(r);
  StoreFileName(tab);
  CWXUtility::CheckHistFileName(name, r, F::kHistory);
  CopyField(F::kHistory, r, tab);
  RecordBytes pdf = PDFOf(r), tabPDF = PDFOf(tab);
  StPDFDialog::kSavedCompression.set(tabPDF, StPDFDialog::kSavedCompression.get(pdf));
  StPDFDialog::kCompression.set(tabPDF, StPDFDialog::kCompression.get(pdf));
  StPDFDialog::kRestricted.set(tabPDF, StPDFDialog::kRestricted.get(pdf));
  Commit();
  ShowButtonIcon(mButton, App());
}

// With pages pending, declining the question keeps every setting, while accepting it deletes them.
// Accepting, or having no pending pages, restores the factory settings and redraws the texts.
// Either way, the name history is reset to the single default name in both records.
void CFileDialogBox::OnDefaults() {
  CWXUtility::StStopListening quiet(this);
  const bool pending = PagesPending();
  bool reset = true;
  if (pending) {
    reset = Ask(this, kItemDropPendingPages);
    if (reset) FunctionDialogKit::DeletePages(mPendingPages, mPendingExif);
  }
  if (reset) {
    if (!pending) SetSaveToStaticText();
    Prefs_Set(true);
    Prefs_Set(false);
    SetFileNameEditText();
    SetSaveToStaticText();
    SetFolderNameEditText();
    ShowApplication();
  }
  Str255 name;
  GetIndString(name, kStrings, kDefaultNameItem);
  for (RecordBytes rec : {Working(), TabRecord()}) {
    F::kHistory.setEntry(rec, 0, name);
    F::kHistory.setCount(rec, 1);
  }
}

// Tab 1's PDF is never restricted; on other tabs, code 1 restricts it. The shown record copies the
// tab record's restriction. Resolution and size follow, because codes 5 and 6 limit both.
void CFileDialogBox::OnImageMode(long item) {
  CWXUtility::StStopListening quiet(this);
  const long tab = long(Tab());
  RecordBytes rec = TabRecord();
  const long code = GetImageModeFromPopupID(tab, item);
  F::kSetting4.set(rec, UInt32(code));
  F::kSetting4.set(Working(), UInt32(code));
  if (code == 1 && tab != 1) StPDFDialog::kRestricted.set(PDFOf(rec), 1);
  if (tab == 1) StPDFDialog::kRestricted.set(PDFOf(rec), 0);
  StPDFDialog::kRestricted.set(PDFOf(Working()), StPDFDialog::kRestricted.get(PDFOf(rec)));
  SetResolution_Popup();
  SetSize_Popup();
  SetPdfCompress();
}

void CFileDialogBox::OnResolution(long item) {
  CWXUtility::StStopListening quiet(this);
  F::kSetting8.set(Working(), UInt32(item));
  F::kSetting8.set(TabRecord(), UInt32(item));
  SetSize_Popup();
}

// A custom size opens the size editor at once, and the result goes to both records and the popup's
// label. Image mode and resolution follow, because stitch sizes disable image-mode items.
void CFileDialogBox::OnSize(long item) {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  RecordBytes tab = TabRecord();
  F::kPaperSize.set(r, UInt32(item));
  F::kPaperSize.set(tab, UInt32(item));
  if (IsStitch()) ClearCorrectionsOfStitch(r, tab);
  if (item == Paper_Size_custom) {
    CWXUtility::EditStoredManuscriptSize(200, this, r, F::kCustomSize);
    CopyField(F::kCustomSize, r, tab);
    FunctionDialogKit::ShowCustomSize(mSize, r, F::kCustomSize);
  }
  SetImageMode_Popup();
  SetResolution_Popup();
}

void CFileDialogBox::OnFileType(long item) {
  CWXUtility::StStopListening quiet(this);
  FileTypePopupMessage_Sub(item);
  SetFileNameEditText();
  SetSaveToStaticText();
  SetFolderNameEditText();
  SetDayInCheckBox();
  SetEZCheckBox();
  SetNameAndSelectAndFolder();
  SetPreviewCheckBox();
}

// Edits a copy of the shown record's PDF options in the options dialog, then writes the result to
// both records. kSetting3676 takes the copy's kOptionCBXP, and the scan request and the wizard
// read it later.
void CFileDialogBox::OnFormatOptions() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  StPDFDialog options;
  PDFOf(r).getBytes(0, options.bytes.data(), StPDFDialog::kSize);
  CWXUtility::PDFSetting(300, this, options, 1, 0, F::kFlag20.get(r), IsStitch() ? 1 : 0);
  std::memcpy(PDFOf(r).data(), options.bytes.data(), StPDFDialog::kSize);
  std::memcpy(PDFOf(TabRecord()).data(), options.bytes.data(), StPDFDialog::kSize);
  F::kSetting3676.set(r, StPDFDialog::kOptionCBXP.get(options.view()));
}

// An answer of 1 sets the chosen application in every record; any other answer only redraws the
// current one.
void CFileDialogBox::OnChooseApplication() {
  FSSpec chosen{};
  Str255 title;
  GetDescriptor(title);
  if (CWXUtility::ChooseApplication(chosen, title) == 1)
    SetApplication(chosen);
  else
    ShowApplication();
}

// Nothing happens without an application. Otherwise the alert must be answered with OK before
// every record drops the application.
void CFileDialogBox::OnForgetApplication() {
  CWXUtility::StStopListening quiet(this);
  if (App().name[0] == 0) return;
  if (CWXUtility::Show_Error(kAlertLayout, this, kAlertList, kItemForgetApplication, 1, 1, nullptr, 0) != msg_OK)
    return;
  SetApplication(FSSpec{});
}

// Unchecking 'EZCB' enables 'EZFN', except for add-to-PDF.
void CFileDialogBox::OnShowDialogBox(long value) {
  CWXUtility::StStopListening quiet(this);
  F::kFlag3673.set(Working(), UInt8(value));
  F::kFlag3673.set(TabRecord(), UInt8(value));
  EnableIf(mAskName, value == 0 && FileType() != kTypeAddToPDF);
}

// Both ask-name flags follow 'EZFN', and 'EZCB' is enabled only while it is off.
void CFileDialogBox::OnAskName(long value) {
  CWXUtility::StStopListening quiet(this);
  for (RecordBytes rec : {Working(), TabRecord()}) {
    F::kFlag3674.set(rec, UInt8(value));
    F::kFlag3675.set(rec, UInt8(value));
  }
  EnableIf(mShowDialog, value == 0);
}

// Changing preview while pages are pending asks whether to drop them. Declining ticks the box
// again and keeps the pages. Accepting deletes them, restores the committed records and turns
// preview off, whatever was clicked.
void CFileDialogBox::OnPreview(long value) {
  CWXUtility::StStopListening quiet(this);
  if (PagesPending()) {
    if (!Ask(this, kItemDropPendingPages)) {
      mPreview->SetValue(1);
      return;
    }
    FunctionDialogKit::DeletePages(mPendingPages, mPendingExif);
    mWorking = mCommitted;
    value = 0;
    mPreview->SetValue(0);
  }
  // Every record takes the preview flag, not only the current tab's.
  for (UInt32 k = 0; k < kRecords; ++k) F::kFlag3672.set(Working(k), UInt8(value));
  // The restored records may differ from what the controls showed.
  Prefs_Set(false);
  SetFileNameEditText();
  SetFolderNameEditText();
  SetSaveToStaticText();
}

// An unacceptable name puts the tab control back on the remembered tab and leaves the records
// untouched.
void CFileDialogBox::OnTab() {
  Str255 name;
  mName->GetDescriptor(name);
  if (!FileNameAccepted(this, name)) {
    CWXUtility::StStopListening quiet(this);
    mTabs->SetValue(SInt32(mRememberedTab));
    return;
  }
  {
    CWXUtility::StStopListening quiet(this);
    // Example: going from tab 1 to tab 3, Working(0) is saved into Working(2) along with the name
    // field's text, and then Working(4) becomes Working(0).
    RecordBytes left = Working(1 + mRememberedTab);
    std::memcpy(left.data(), Working().data(), F::kSize);
    StoreFileName(left);
    if (mPanels) mPanels->SwitchToPanel(1, true);
    const UInt32 tab = Tab();
    for (UInt32 k : {0u, 2u, 3u, 4u}) F::kCurrentTab.set(Working(k), tab);
    F::kCurrentTab.set(PREF_ALL::File(0).in(PrefAll()), tab);
    CWXUtility::sTabMode = UInt16(tab);
    std::memcpy(Working().data(), Working(1 + tab).data(), F::kSize);
    mFileType->SetValue(SInt32(F::kSetting16.get(Working())));
    SetFileNameEditText();
  }
  // Runs with listening on. It settles the name fields and PDF marks for the type of the record
  // just brought in.
  FileTypePopupMessage_Sub(long(F::kSetting16.get(Working())));
  {
    CWXUtility::StStopListening quiet(this);
    SetFolderNameEditText();
  }
  // mRememberedTab changes only after the switch, because the records above are indexed by the tab
  // being left.
  mRememberedTab = Tab();
  Prefs_Set(false);
  Prefs_Set(false);
  Refresh();
}

// When the wizard has closed, the dialog shows again. A scanner-button run then closes the dialog;
// if StartStitch is still inside the wizard's entry, closing waits until that returns.
void CFileDialogBox::OnStitchClosed() {
  mStitchDialog = nullptr;
  if (!IsVisible()) Show();
  if (mButtonRun == 0) return;
  mButtonRun = 0;
  if (mStartingStitch)
    mCloseWhenStarted = true;
  else
    DoClose();
}

// With pages pending, the user may first preview them, which keeps the dialog open. Declining both
// the preview and dropping the pages cancels the close. Otherwise the records return to the
// committed state, keeping each record's current tab, and the dialog closes.
void CFileDialogBox::OnClose() {
  if (PagesPending()) {
    if (Ask(this, kItemPendingOnClose)) {
      PreviewRun(nullptr);
      return;
    }
    if (!Ask(this, kItemDropPendingPages)) return;
    FunctionDialogKit::DeletePages(mPendingPages, mPendingExif);
  }
  for (UInt32 k = 0; k < kRecords; ++k) F::kCurrentTab.set(Committed(k), F::kCurrentTab.get(Working(k)));
  mWorking = mCommitted;
  DoClose();
}

// While a scan runs, mBusy decides the command's state; otherwise the dialog box decides.
void CFileDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                       Str255 outName) {
  if (!DecideCommandWhileScanning(command, mBusy, outEnabled))
    LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// ---- The run -----------------------------------------------------------------------------

bool CFileDialogBox::DiskSpaceSuffices(const FSSpec& destination) {
  RecordBytes r = Working();
  const SDimension16 custom = CWXUtility::StoredScanSize(r, F::kCustomSize);
  sAlertOwner = this;
  const bool enough = CWXUtility::CheckHDSpace(destination, PaperIndex(), ImageModeCode(), 1, Resolution_Value(),
                                               custom, CMainWindow::ProductOf(PrefAll()), IsStitch() ? 1 : 0,
                                               &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  return enough;
}

// Checks the temporary folder first, then the folder or, for add-to-PDF, the chosen PDF. The
// second check is skipped when the first one fails.
bool CFileDialogBox::BothDisksSuffice() {
  const FSSpec destination =
      FileType() == kTypeAddToPDF ? AppendPDFOf(Working()) : F::kFolder.get(Working());
  return DiskSpaceSuffices(CWXUtility::TempFolderSpec()) && DiskSpaceSuffices(destination);
}

// Resets the run's state: first pass, nothing appended, no pages counted, no run PDF, no failure.
void CFileDialogBox::OnStart() {
  mFirstPass = 1;
  mAppendStarted = 0;
  mPageCount = 0;
  mRunPDF = FSSpec{};
  mRunPDFHasPages = false;
  mRunFailed = false;
  RecordBytes all = PrefAll();
  // A scanner-button run first moves to the button's tab, so button 6 selects tab 3. OnTab has
  // swapped the records before they are read below.
  if (mButtonRun == 1 && mTabbed) {
    const UInt16 button = PREF_ALL::kLastButton.get(all);
    if (button >= 4 && button <= 6 && SInt32(button - 3) != mTabs->GetValue()) {
      mTabs->SetValue(SInt32(button - 3));  // switches the records through "TABS"
    }
    RecordBytes r = Working();
    // The button run's notices are then asked here, and each is cleared only in Working(0) and the
    // three tab records. The kFlag3680 notice comes only on tab 3 with 'EZCB' set.
    if (F::kButtonPending.get(r) == 1 && CWXUtility::EZPDFButtonOnCheckMsg(this) == 1)
      for (UInt32 k : {0u, 2u, 3u, 4u}) F::kButtonPending.set(Working(k), 0);
    if (Tab() == 3 && F::kFlag3680.get(r) == 1 && F::kFlag3673.get(r) == 1 &&
        CWXUtility::SkipFavoriteScanCheckMsg(this) == 1)
      for (UInt32 k : {0u, 2u, 3u, 4u}) F::kFlag3680.set(Working(k), 0);
  }
  Str255 name;
  mName->GetDescriptor(name);
  // A button run with the ask-name flag set asks for a name, which replaces the field's text when
  // the answer is 1.
  if (mButtonRun == 1 && F::kFlag3675.get(TabRecord()) == 1 &&
      FunctionDialogKit::AskForName(this, Working(), F::kHistory, name) == 1) {
    CWXUtility::StStopListening quiet(this);
    mName->SetDescriptor(name);
  }
  // An unacceptable name stops the run and puts the focus in the name field.
  if (!FileNameAccepted(this, name)) {
    SwitchTarget(mName);
    return;
  }
  const UInt32 type = FileType();
  ForgetVanishedApplication();
  RecordBytes r = Working();
  RecordBytes tab = TabRecord();
  // The name is stored as kFileName for add-to-PDF and as kDefaultFileName otherwise, then goes
  // into the history and is committed before any checks run.
  for (RecordBytes rec : {r, tab}) (type == kTypeAddToPDF ? F::kFileName : F::kDefaultFileName).set(rec, name);
  CWXUtility::CheckHistFileName(name, r, F::kHistory);
  CopyField(F::kHistory, r, tab);
  Commit();
  ShowButtonIcon(mButton, App());

  if (type == kTypeAddToPDF) {
    // Without a resolving PDF, an alert tells the user, who must choose one or the run stops. An
    // existing PDF must pass CAddPDFFile's check, or the run stops.
    if (!AppendPDFChosen()) {
      Alert(this, kItemNoPDFToAddTo);
      FSSpec last = AppendPDFOf(r);
      FSSpec chosen{};
      long answer = 0;
      {
        CWXUtility::StStopListening quiet(this);
        answer = CWXUtility::ChoosePDFFile(chosen, nullptr, last);
      }
      if (answer != 1) return;
      StPDFDialog::kAppendTo.set(PDFOf(r), chosen);
      StPDFDialog::kAppendTo.set(PDFOf(tab), chosen);
      CWXUtility::StStopListening quiet(this);
      SetFileNamePdfAdd();
      SetFileNameEditText();
      SetFolderNameEditText();
      Refresh();
    } else {
      FSSpec pdf = AppendPDFOf(r);
      if (CAddPDFFile::CheckPDFFile(pdf) == 0) return;
    }
    // Without preview, the user must confirm adding to the PDF, whose long name the alert shows.
    if (F::kFlag3672.get(r) == 0) {
      const LStr255 longName = CWXUtility::GetPDFAddLongName(AppendPDFOf(r));
      if (CWXUtility::Show_Error(kAlertLayout, this, kAlertList, kItemConfirmAddToPDF, 1, 1, longName, 0) != msg_OK)
        return;
    }
    // The name is read again, because choosing a PDF above renamed the field.
    mName->GetDescriptor(name);
  }
  // Any failure of the temporary folder, disk space or permission checks stops the run before the
  // scanner is opened.
  if (!TempFolderReady(all, this)) return;
  if (!BothDisksSuffice()) return;
  // Commits again, because a PDF chosen above changed the records.
  Commit();
  const FSSpec folder = F::kFolder.get(r);
  // Permission is checked on the folder together with the day-folder flag. For add-to-PDF it is
  // also checked on the PDF's own folder, which FSMakeFSSpec names when given no file name.
  bool writable = CWXUtility::check_permission(&folder, F::kFlag21.get(r)) != 0;
  if (writable && type == kTypeAddToPDF) {
    // The new copy is written beside the chosen PDF.
    const FSSpec pdf = AppendPDFOf(r);
    FSSpec beside{};
    FSMakeFSSpec(pdf.vRefNum, pdf.parID, nullptr, &beside);
    writable = CWXUtility::check_permission(&beside, 0) != 0;
  }
  if (!writable) {
    Alert(this, kItemNoPermission);
    return;
  }
  ShowButtonIcon(mButton, App());
  // A stitch size goes to the stitch wizard; every other size starts a scan directly.
  if (IsStitch())
    StartStitch();
  else
    StartScan();
}

void CFileDialogBox::PrepareEngines() {
  // The engines the pages want start while the page is scanned, the user answers the prompt
  // and the pages are written, not when the page is wanted; a pass after the first starts
  // them as it ends.
  StPDFDialog pdf;
  PDFOf(TabRecord()).getBytes(0, pdf.bytes.data(), StPDFDialog::kSize);
  pdf_prepare(&pdf, IsStitch() ? 1 : 0);
}

// Opens the source named in the settings first, and a failure leaves the dialog as it is.
// Otherwise the dialog hides, and the wizard receives the settings, copies of the four format
// records, the destination (the folder, or the PDF for add-to-PDF) and a pointer to Working(0).
void CFileDialogBox::StartStitch() {
  RecordBytes setting = PREF_ALL::kSetting.in(PrefAll());
  RecordBytes r = Working();
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  const bool opens = CWXUtility::SourceOpens(this, model);
  Refresh();
  if (!opens) return;
  if (IsVisible()) Hide();
  const FSSpec destination = FileType() == kTypeAddToPDF ? AppendPDFOf(r) : F::kFolder.get(r);
  StPDFDialog pdf;
  StJPEGDialog jpeg;
  StOtherDialog pict, tiff;
  PDFOf(r).getBytes(0, pdf.bytes.data(), StPDFDialog::kSize);
  F::kJPEG.in(r).getBytes(0, jpeg.bytes.data(), StJPEGDialog::kSize);
  F::kPICT.in(r).getBytes(0, pict.bytes.data(), StOtherDialog::kSize);
  F::kTIFF.in(r).getBytes(0, tiff.bytes.data(), StOtherDialog::kSize);
  const SDimension16 custom = CWXUtility::StoredScanSize(r, F::kCustomSize);
  // The wizard may report that it closed before it returns.
  mStartingStitch = true;
  // mCloseWhenStarted collects a close request made during the call, and it is acted on only after
  // the wizard's entry has returned.
  mCloseWhenStarted = false;
  CStitchDialog* wizard = CStitchDialog::ShowStitchDialog(
      kCallerFile, PREF_SETTING::kTWAIN.get(setting), model, custom, 1, ImageModeCode(), F::kFlag20.get(r),
      PaperIndex(), Resolution_Value(), this, 0, UInt8(F::kSetting3676.get(r) & 0xFF), App().name[0] != 0 ? 4 : 5,
      this, 0, UInt8(StPDFDialog::kUnused4.get(PDFOf(r)) & 0xFF), destination, CWXUtility::TempFolderSpec(), &pdf,
      &jpeg, &pict, &tiff, F::kFlag3672.get(r), long(F::kCurrentTab.get(r)), kPDF, &mWorking[0]);
  mStartingStitch = false;
  mStitchDialog = wizard;
  if (mCloseWhenStarted) DoClose();
}

// Covers the screen, marks the dialog busy and launches the application before the scan is
// requested.
void CFileDialogBox::StartScan() {
  RecordBytes r = Working();
  CoverForScan(this);
  SetScanRunning(this, mBusy, 1);
  LaunchBeforeScan(this, App());
  const SDimension16 custom = CWXUtility::StoredScanSize(r, F::kCustomSize);
  const ScanRequest request{kCallerFile, custom,          kPDF,          1, ImageModeCode(), F::kFlag20.get(r),
                            PaperIndex(), Resolution_Value(), UInt8(F::kSetting3676.get(r) & 0xFF)};
  // On the screen before the scanner is opened, which can take seconds.
  ShowScanInfo();
  const bool started = StartWatchedScan(this, PrefAll(), request);
  // The last pushed button is cleared whether or not the scan started, so a later opening does not
  // take its tab.
  PREF_ALL::kLastButton.set(PrefAll(), 0);
  if (started) {
    PrepareEngines();
    return;
  }
  // A failed start undoes the information window, the busy state and the cover.
  CloseScanInfo();
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
  // A scanner-button run ends with its alert: its hidden dialog would hold off every later push.
  if (mButtonRun == 1) {
    mButtonRun = 0;
    DoClose();
  }
}

void CFileDialogBox::ShowScanInfo() {
  // Opens only on systems above kLastCoveringSystem, and only when no information window is
  // already open.
  if (SystemVersion() <= kLastCoveringSystem || mScanInfo) return;
  const UInt32 tab = F::kCurrentTab.get(Working());
  // Example: tab 0 opens layout 803 and tab 2 opens 801; a tab above 3 is taken as 3.
  LWindow* window = LWindow::CreateWindow(kInfoLayouts[std::min<UInt32>(tab, 3)], this);
  mScanInfo.reset(dynamic_cast<CScanInfoWindow*>(window));
  // A window of another class is deleted, and nothing is shown.
  if (!mScanInfo) {
    delete window;
    return;
  }
  mScanInfo->SetDisplayData(&mWorking[0], &mWorking[1], &mWorking[2], &mWorking[3], &mWorking[4]);
  mScanInfo->Show();
  mScanInfo->UpdatePort();
  if (IsVisible()) Hide();
}

void CFileDialogBox::CloseScanInfo() {
  const bool had = mScanInfo != nullptr;
  mScanInfo.reset();
  // The dialog shows again when an information window was open or the size is a stitch size; older
  // systems also re-enable the main window.
  if (had || IsStitch()) {
    if (SystemVersion() <= kLastCoveringSystem && CAppearanceApp::sMainWindow)
      CAppearanceApp::sMainWindow->EnableWindow();
    if (!IsVisible()) Show();
  }
}

// Returns 1 when the name field matches the kDefaultNameItem string by SameText, else 0.
UInt8 CFileDialogBox::DefaultNameChosen() {
  Str255 name, defaultName;
  mName->GetDescriptor(name);
  GetIndString(defaultName, kStrings, kDefaultNameItem);
  return SameText(name, defaultName) ? 1 : 0;
}

// Ends the TWAIN session, then asks for another page, showing the count so far. OK with a ready
// temporary folder and enough disk space leaves the loop, a failed check asks again, and any other
// answer returns false. A true result re-covers the screen and marks the dialog busy for the next
// pass.
bool CFileDialogBox::AskForNextPage() {
  CTWAIN::TerminateTWAIN();
  Str255 count;
  NumToString(SInt32(mPageCount), count);
  const bool fourButtons = CWXUtility::Is4ButtonDriver(CMainWindow::ProductOf(PrefAll()));
  for (;;) {
    const SInt32 answer =
        fourButtons ? CWXUtility::Show_Error(kNextPageLayout, this, kAlertList, kItemNextPage, 1, 0, count, 0)
                    : CWXUtility::Show_Error(kNextPageByButtonLayout, this, kAlertList, kItemNextPageByButton, 1, 0,
                                             count, SInt32(Tab()));
    if (answer != msg_OK) return false;
    if (TempFolderReady(PrefAll(), this) && BothDisksSuffice()) break;
  }
  CoverForScan(this);
  SetScanRunning(this, mBusy, 1);
  return true;
}

// Writes one pass and returns its file list, which the caller owns, or nullptr. Once the run has
// failed, no further pass writes anything.
TArray<FSSpec>* CFileDialogBox::WritePass(CThreadChecker* checker) {
  if (mRunFailed) return nullptr;
  // A pass whose first page the scanner did not send (it has said why) leaves the run as it was.
  const CTWAIN* twain = checker->GetTWAIN();
  const Scanner* scanner = checker->GetScanner();
  if (!IsStitch() && (twain ? twain->GetImageCount() : 0) + (scanner ? scanner->GetImageCount() : 0) == 0)
    return nullptr;
  const UInt32 type = FileType();
  // Add-to-PDF passes, and multi-page passes after the first, append to the run PDF; all others
  // export into the folder.
  if (type == kTypeAddToPDF || (type == kTypeMultiPage && mFirstPass == 0)) return AppendPass(checker);
  RecordBytes r = Working();
  Str255 name;
  mName->GetDescriptor(name);
  StPDFDialog pdf;
  PDFOf(TabRecord()).getBytes(0, pdf.bytes.data(), StPDFDialog::kSize);
  StJPEGDialog jpeg;
  StOtherDialog pict, tiff;
  TArray<FSSpec>* written = CWXUtility::ExportToFile(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, kPDF, name, F::kFolder.get(r),
      F::kFlag21.get(r), pdf, jpeg, pict, tiff, IsStitch() ? 1 : 0, kCreator, DefaultNameChosen(), 0, 0);
  // A pass that wrote nothing (the exporter has said why) ends a run of several passes.
  if (!written || written->GetCount() == 0) mRunFailed = true;
  // The first file of the first pass that wrote something becomes the run PDF, which later
  // multi-page passes append to. TArray counts from 1.
  if (written && mFirstPass == 1 && written->GetCount() > 0) {
    mRunPDF = (*written)[1];
    mRunPDFHasPages = true;
    mFirstPass = 0;
  }
  return written;
}

// Writes the pass as temporary PDFs and appends them to the run PDF. Returns a new list holding
// the run PDF if it still resolves, or an empty list.
TArray<FSSpec>* CFileDialogBox::AppendPass(CThreadChecker* checker) {
  RecordBytes tab = TabRecord();
  StPDFDialog pdf;
  PDFOf(tab).getBytes(0, pdf.bytes.data(), StPDFDialog::kSize);
  std::unique_ptr<TArray<FSSpec>> pieces(PassAsTemporaryPDFs(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, pdf, DefaultNameChosen(), kCreator));
  auto* written = new TArray<FSSpec>;
  if (!pieces) {
    // Nothing of the pass was written (the exporter has said why): the run ends with what
    // the run PDF holds.
    mRunFailed = true;
    if (mRunPDF.name[0] != 0 && SpecResolves(mRunPDF)) written->AddItem(mRunPDF);
    return written;
  }
  // The first add-to-PDF pass creates a copy of the chosen PDF; later passes append to that same
  // copy.
  if (FileType() == kTypeAddToPDF && mAppendStarted == 0) {
    mRunPDF = CWXUtility::CreatePDFCopy(pdf);
    mRunPDFHasPages = false;
    mAppendStarted = 1;
  }
  Str255 name;
  mName->GetDescriptor(name);
  const AppendOutcome outcome = AppendPieces(mRunPDF, *pieces, kCreator, checker, name);
  if (outcome == AppendOutcome::kDone) mRunPDFHasPages = true;
  if (outcome != AppendOutcome::kDone) {
    // A copy that holds no page yet goes; pages already in the run PDF stay where they are.
    if (mRunPDF.name[0] != 0 && !mRunPDFHasPages) {
      CWXUtility::DeleteFileWithRetry(mRunPDF);
      mRunPDF = FSSpec{};
    }
    mRunFailed = true;
    Alert(this, kItemOperationFailed);
  }
  if (mRunPDF.name[0] != 0 && SpecResolves(mRunPDF)) written->AddItem(mRunPDF);
  return written;
}

// Handles a finished scan: undoes the busy state and cover, then restarts the scan, hands the
// pages to the preview, or writes them and finishes the run.
void CFileDialogBox::OnScanEnded(CThreadChecker* checker) {
  if (!checker) return;
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
  if (mScanInfo && IsVisible()) Hide();
  CTWAIN* twain = checker->GetTWAIN();
  Scanner* scanner = checker->GetScanner();
  RecordBytes tab = TabRecord();
  // This branch applies only when kFlag20 is set, the size is not a stitch size, and TWAIN reports
  // a cancel in the driver window; the run is then not finished.
  if (twain && !IsStitch() && twain->GetResult() == kTransferCancelledInDriverWindow && F::kFlag20.get(tab) != 0) {
    // The driver's window stays up for another scan.
    SetScanRunning(this, mBusy, 1);
    twain->Scan_Continue();
    checker->StartRepeating();
    return;
  }
  if (twain && !IsStitch()) CWXUtility::ShowScannerFault(this, *twain, mPageCount);
  // Under preview, the pages go to the preview dialog instead of being written here.
  if (F::kFlag3672.get(tab) == 1) {
    PreviewRun(checker);
    return;
  }
  const bool pagesCame = (twain && twain->GetResult() != kTransferFailed && twain->GetImageCount() > 0) ||
                         (scanner && scanner->GetImageCount() > 0);
  if (!mRunFailed && pagesCame) PrepareEngines();
  bool morePages = false;
  // When kUnused4 of the tab's PDF options is 1, each pass adds its images to mPageCount, and a
  // nonzero count asks for another page. A failed TWAIN transfer adds nothing from TWAIN.
  if (!IsStitch() && StPDFDialog::kUnused4.get(PDFOf(tab)) == 1) {
    if (twain && twain->GetResult() != kTransferFailed) mPageCount += UInt32(twain->GetImageCount());
    if (scanner) mPageCount += UInt32(scanner->GetImageCount());
    if (mPageCount != 0) morePages = AskForNextPage();
  }
  TArray<FSSpec>* written = WritePass(checker);
  // With another page wanted, NextPass starts the next pass and this handler returns. If that
  // start fails, WritePass runs once more on the reset checker before the run finishes.
  if (morePages && !mRunFailed) {
    // The pages of this pass are in the run PDF; the next pass's list replaces this one.
    delete written;
    written = nullptr;
    checker->DataInitialize();
    if (NextPass(checker)) return;
    written = WritePass(checker);
  } else if (morePages) {
    SetScanRunning(this, mBusy, 0);
    UncoverAfterScan(this);
  }
  FinishRun(checker, written);
}

// Returns true when the next pass started; otherwise the cover, the information window and the
// busy state are undone.
bool CFileDialogBox::NextPass(CThreadChecker* checker) {
  if (FunctionDialogKit::StartNextPass(checker, PrefAll(), this, mPageCount)) {
    Refresh();
    return true;
  }
  UncoverAfterScan(this);
  CloseScanInfo();
  SetScanRunning(this, mBusy, 0);
  return false;
}

// The application comes from TabRecord(). Without one, the first file's folder opens, and nothing
// counts as handed on.
bool CFileDialogBox::HandOnOrShow(const TArray<FSSpec>& files) {
  const FSSpec app = PREF_FILE::kTargetApp.get(TabRecord());
  if (app.name[0] != 0) return HandOn(app, files);
  CWXUtility::OpenFolderWithFSSpec(files[1]);
  return false;
}

// Takes ownership of the list and reads the TWAIN result before the run objects are deleted, then
// hands the files on. Without a list but with counted pages, the run PDF alone is handed on if it
// still resolves.
void CFileDialogBox::FinishRun(CThreadChecker* checker, TArray<FSSpec>* written) {
  std::unique_ptr<TArray<FSSpec>> list(written);
  CTWAIN* twain = checker->GetTWAIN();
  const short result = twain ? twain->GetResult() : 0;
  FunctionDialogKit::DeleteRunObjects(checker);
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  bool handedOn = false;
  if (list && list->GetCount() > 0) {
    handedOn = HandOnOrShow(*list);
  } else if (mPageCount != 0 && mRunPDF.name[0] != 0 && SpecResolves(mRunPDF)) {
    TArray<FSSpec> runPDF;
    runPDF.AddItem(mRunPDF);
    handedOn = HandOnOrShow(runPDF);
  }
  list.reset();
  mPageCount = 0;
  CloseScanInfo();
  // The wizard closes itself once it has handed over; only its pointer is left here.
  mStitchDialog = nullptr;
  if (IsVisible()) Activate();
  // A scanner-button run always ends with kCommandQuit or with the dialog closing; otherwise the
  // dialog closes only when an application received the files.
  if (mButtonRun == 1) {
    EndButtonRun(result);
    return;
  }
  if (handedOn) DoClose();
}

// Processes kCommandQuit when the settings' quit option is 1 and the scan was not cancelled in the
// driver window; otherwise closes the dialog.
void CFileDialogBox::EndButtonRun(short result) {
  mButtonRun = 0;
  if (result != kTransferCancelledInDriverWindow &&
      PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1) {
    ProcessCommand(kCommandQuit);
    return;
  }
  DoClose();
}

// Shows pages in the preview dialog: with a checker, the pages just scanned; without one (from
// OnClose), the pages already pending. The preview edits the folder, day-folder flag, file type
// and format records in place, and the results are written back into both records.
void CFileDialogBox::PreviewRun(CThreadChecker* checker) {
  CTWAIN* twain = checker ? checker->GetTWAIN() : nullptr;
  RecordBytes r = Working();
  RecordBytes tab = TabRecord();
  // Unlike OnScanEnded, this replaces the count with the pass's images instead of adding them. If
  // another page is wanted and the next pass starts, the method returns at once.
  if (checker && !IsStitch() && StPDFDialog::kUnused4.get(PDFOf(tab)) == 1) {
    if (twain && twain->GetResult() != kTransferFailed) mPageCount = UInt32(twain->GetImageCount());
    if (Scanner* scanner = checker->GetScanner()) mPageCount = UInt32(scanner->GetImageCount());
    // The pages of every pass go to the preview together.
    if (mPageCount > 0 && AskForNextPage() && NextPass(checker)) return;
  }
  if (twain) twain->DisableDS();
  const FSSpec pdfBefore = AppendPDFOf(r);
  CloseScanInfo();
  StPDFDialog pdf;
  StJPEGDialog jpeg;
  StOtherDialog pict, tiff;
  PDFOf(r).getBytes(0, pdf.bytes.data(), StPDFDialog::kSize);
  F::kJPEG.in(r).getBytes(0, jpeg.bytes.data(), StJPEGDialog::kSize);
  F::kPICT.in(r).getBytes(0, pict.bytes.data(), StOtherDialog::kSize);
  F::kTIFF.in(r).getBytes(0, tiff.bytes.data(), StOtherDialog::kSize);
  FSSpec folder = F::kFolder.get(r);
  unsigned char dated = F::kFlag21.get(r);
  long fileType = long(F::kSetting16.get(r));
  Str255 name, field;
  mName->GetDescriptor(field);
  // With a checker, the preview receives the tab record's default name and the field's text
  // separately; without one, it receives only the field's text as the name.
  if (checker)
    F::kDefaultFileName.get(tab, name);
  else
    mName->GetDescriptor(name);
  const bool noApplication = App().name[0] == 0;
  TArray<FSSpec>* written = nullptr;
  const MessageT answer = CPreviewDialog::ShowPreviewDialog(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, &mPendingPages, &mPendingExif, this, folder,
      dated, name, &pdf, &jpeg, &pict, &tiff, fileType, kCallerFile, kCreator, &written, 0, 0, nullptr, nullptr,
      checker ? field : nullptr, IsStitch() ? 1 : 0, checker && noApplication ? 1 : 0,
      checker ? App().name[0] : 0);
  std::unique_ptr<TArray<FSSpec>> list(written);
  mPageCount = 0;
  F::kFolder.set(r, folder);
  F::kFlag21.set(r, dated);
  F::kSetting16.set(r, UInt32(fileType));
  std::memcpy(PDFOf(r).data(), pdf.bytes.data(), StPDFDialog::kSize);
  std::memcpy(F::kJPEG.in(r).data(), jpeg.bytes.data(), StJPEGDialog::kSize);
  std::memcpy(F::kPICT.in(r).data(), pict.bytes.data(), StOtherDialog::kSize);
  std::memcpy(F::kTIFF.in(r).data(), tiff.bytes.data(), StOtherDialog::kSize);
  FunctionDialogKit::ReloadDefaultExif(PrefAll());
  const FSSpec pdfAfter = AppendPDFOf(r);
  // If the PDF chosen in the preview differs in volume, folder or name, the new copy's name is
  // renewed.
  if (pdfAfter.vRefNum != pdfBefore.vRefNum || pdfAfter.parID != pdfBefore.parID ||
      !SameText(pdfAfter.name, pdfBefore.name))
    SetFileNamePdfAdd();
  {
    CWXUtility::StStopListening quiet(this);
    mDayFolder->SetValue(dated);
    mFileType->SetValue(SInt32(fileType));
    SetFolderNameEditText();
    if (checker) {
      SetFileNameEditText();
      SetSaveToStaticText();
      SetDayInCheckBox();
      SetEZCheckBox();
    }
    // With kLanguageOption off, the shown PDF's kOptionCBXT is cleared. The tab record then takes
    // the shown record's PDF options whole.
    if (StPDFDialog::kLanguageOption.get(PDFOf(r)) == 0) StPDFDialog::kOptionCBXT.set(PDFOf(r), 0);
    F::kFolder.set(tab, F::kFolder.get(r));
    F::kFlag21.set(tab, dated);
    F::kSetting16.set(tab, UInt32(fileType));
    std::memcpy(PDFOf(tab).data(), PDFOf(r).data(), StPDFDialog::kSize);
  }
  // Without a checker, files are handed on only when the preview answered 'SEND', files were
  // written and an application is set. The dialog stays open.
  if (!checker) {
    if (answer == 'SEND' && list && list->GetCount() > 0 && !noApplication) HandOn(App(), *list);
    return;
  }
  const short result = twain ? twain->GetResult() : 0;
  FunctionDialogKit::DeleteRunObjects(checker);
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  mStitchDialog = nullptr;
  bool handedOn = false;
  if (list && list->GetCount() > 0) handedOn = HandOnOrShow(*list);
  list.reset();
  if (IsVisible()) Activate();
  if (mButtonRun == 1) {
    // A button run answered with 'RTUN' keeps the pages pending and the dialog open.
    if (answer == 'RTUN') {
      // Scanned, unsaved pages stay pending with the dialog open.
      mButtonRun = 0;
      return;
    }
    mButtonRun = 0;
    // Otherwise it quits when the quit option is 1, unless the run was cancelled in the preview or
    // in the driver window. If it does not quit, it closes the dialog unless preview is on.
    if (answer != msg_Cancel && result != kTransferCancelledInDriverWindow &&
        PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1) {
      ProcessCommand(kCommandQuit);
      return;
    }
    if (F::kFlag3672.get(r) != 1) DoClose();
    return;
  }
  if (handedOn) DoClose();
}

// A click first brings the application to the front and activates the dialog when BringSelfToFront
// returns true.
void CFileDialogBox::Click(SMouseDownEvent& event) {
  if (UProcess::BringSelfToFront()) Activate();
  LDialogBox::Click(event);
}

void CFileDialogBox::ClickInTitleBar(const EventRecord& event) {
  UProcess::BringSelfToFront();
  LDialogBox::ClickInTitleBar(event);
}
