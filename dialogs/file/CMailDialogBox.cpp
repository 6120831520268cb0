/*
 * Scans pages to JPEG or PDF files (a file a page, one multi-page file grown over several passes,
 * or pages added to a new copy of a chosen PDF) and hands the written files to the chosen mail
 * application, or opens their folder when none is set. The controls show mWorking. mRestore is the
 * copy that closing without a run goes back to; Apply and a start copy mWorking into it and into
 * the shared preferences block. A run goes OnStart, StartScan, then msg_ScanEnded into
 * OnScanEnded, which may prompt for another pass and restart, write through WritePass, or hand
 * over to PreviewRun; both roads end in EndRun. The Set… methods re-derive each control from the
 * record and are called under StStopListening, so the values they set do not come back through
 * ListenToMessage.
 */
#include "dialogs/file/CMailDialogBox.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/CAppButton.h"
#include "app/CAppearanceApp.h"
#include "app/CCicnButton.h"
#include "app/CMainWindow.h"
#include "app/FunctionDialogRun.h"
#include "app/WatchedScan.h"
#include "output/hub/UProcess.h"
#include "prefs/LanguageTables.h"
#include "prefs/MailApplications.h"
#include "prefs/WXDefaultDir.h"
#include "prefs/WXModels.h"
#include "dialogs/file/FunctionDialogParts.h"
#include "dialogs/file/PdfAppendPass.h"
#include "dialogs/file/PdfAppendRoad.h"
#include "dialogs/file/RecordFormatOptions.h"
#include "dialogs/file/ScanSettingRules.h"
#include "framework/LControl.h"
#include "framework/LEditText.h"
#include "framework/LPopupButton.h"
#include "framework/UReanimator.h"
#include "output/export/WXChoosers.h"
#include "output/export/WXExport.h"
#include "output/export/WXMailer.h"
#include "output/glue/CAddPDFFile.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXScan.h"
#include "preview/CPreviewDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"

using namespace FunctionDialogParts;
using FunctionDialogKit::Alert;
using FunctionDialogKit::Ask;
using FunctionDialogKit::FileNameAccepted;

namespace {

// The dialog's layout resource; its controls are linked to this listener in FinishCreateSelf.
constexpr ResIDT kLayout = 2000;
// String list that holds the default file name and the "save to" and "add to" labels, at the item
// indices below.
constexpr ResIDT kStrings = 2000;
constexpr ResIDT kApplicationStrings = 2100;
// Item indices into kStrings, and into kApplicationStrings for the lost-application text.
enum : SInt16 { kDefaultNameItem = 1, kSaveToItem = 2, kAddToItem = 3, kLostApplicationItem = 1 };
enum : ResIDT {
  kModeMenu = 2000,
  kSizeMenu = 2001,
  kLimitMenu = 2002,
  kResolutionMenu = 2003,
  kFileTypeMenu = 2004,
};
// Items of the file-type menu; the same numbers are stored in kSetting16.
enum : UInt32 { kTypeJPEG = 1, kTypePDF = 2, kTypeMultiPDF = 3, kTypeAddToPDF = 4 };
constexpr UInt32 kResolutionItems = ScanSettingRules::kResolutionItems;
// Items of the alert string list, passed to Alert, Ask and Show_Error.
enum : SInt32 {
  kItemOperationFailed = 3,
  kItemNextPage = 7,
  kItemDropPendingPages = 8,
  kItemNoPermission = 13,
  kItemNoApplication = 17,
  kItemPendingOnClose = 27,
  kItemConfirmAddToPDF = 31,
  kItemNoPDFToAddTo = 32,
  kItemNotAttached = 60,
};
constexpr SInt16 kAlertLayout = 400;
constexpr SInt16 kNextPageLayout = 350;
// The folder's path in the not-attached alert, cut in the middle to this many pixels.
constexpr SInt16 kNotAttachedPathWidth = 300;
enum : CommandT { kCommandQuit = 10 };
constexpr long kCallerMail = 3;
constexpr OSType kCreator = 'prvw';
// TWAIN transfer results that OnScanEnded and PreviewRun compare against.
enum : short { kTransferFailed = 1, kTransferCancelled = 3 };
// Image-mode codes as ImageCode returns them.
constexpr long kBlackAndWhite = 1, kGrey = 2;
// A preview page at or above this resolution makes the black-and-white mode unavailable.
constexpr long kFirstHighResolution = 400;

// The custom size is the last item: after the table's rows up to the first stitch row.
long CustomItem() { return IS_J ? 13 : 8; }

// Only item 1 writes JPEG; the single, multi-page and add-to PDF types all write 'PDF '.
OSType FileTypeCode(UInt32 type) { return type == kTypeJPEG ? 'JPEG' : 'PDF '; }

// Bytes a file may have, by the size-limit item.
long SizeLimit(UInt32 item) {
  // Item 1 gives 150 KB, 2 gives 300 KB, 3 gives 600 KB, and any other item gives 900 KB.
  switch (item) {
    case 1: return 153600;
    case 2: return 307200;
    case 3: return 614400;
    default: return 921600;
  }
}

// The estimate behind the resolutions offered: bits a pixel, and how far JPEG compresses.
double EstimatedBits(long code) {
  // Code 1 counts 1 bit a pixel, codes 2 and 7 count 8, and every other code counts 24.
  if (code == 1) return 1;
  if (code == 2 || code == 7) return 8;
  return 24;
}
// The fraction of the raw size that JPEG output is assumed to keep: 0.2 for codes 2 and 7,
// otherwise 0.08.
double EstimatedRatio(long code) { return (code == 2 || code == 7) ? 0.2 : 0.08; }

// The dialog that shows the disk checks' alerts.
LCommander* sAlertOwner = nullptr;
// The disk-check callback only receives an item, so the owner is taken from sAlertOwner. That is
// set only while DiskSpaceSuffices runs.
void ShowDiskAlert(long item) { Alert(sAlertOwner, item); }

using FormatOptions = RecordFormatOptions<PREF_MAIL>;

// The PDF-options sub-record inside a mail record; it is written in place.
RecordBytes PDFOf(RecordBytes r) { return PREF_MAIL::kPDF.in(r); }

}  // namespace

// The panes do not exist yet; they are looked up and wired in FinishCreateSelf.
CMailDialogBox::CMailDialogBox(LStream* stream) : LDialogBox(stream), CPreferences(PREFS_FILE_NAME, 0) {}

// Writes the working record back into the shared preferences. After OnClose this is the committed
// copy. Any pages still pending and their EXIF records are then deleted.
CMailDialogBox::~CMailDialogBox() {
  Save_Setting();
  DeletePendingPages();
  CAppearanceApp::FunctionDialogClosed(this);
}

// The base class builds the panes first, so every FindPaneAs below finds its control.
void CMailDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mImage = CWXUtility::FindPaneAs<LPopupButton>(this, 'IMAG');
  mResolution = CWXUtility::FindPaneAs<LPopupButton>(this, 'RESL');
  mSize = CWXUtility::FindPaneAs<LPopupButton>(this, 'SIZE');
  mLimit = CWXUtility::FindPaneAs<LPopupButton>(this, 'FMAX');
  mFileType = CWXUtility::FindPaneAs<LPopupButton>(this, 'FTYP');
  mDriverWindow = CWXUtility::FindPaneAs<LControl>(this, 'UION');
  mDayFolder = CWXUtility::FindPaneAs<LControl>(this, 'DYIN');
  mOptions = CWXUtility::FindPaneAs<LControl>(this, 'PDFS');
  mSelect = CWXUtility::FindPaneAs<LControl>(this, 'SCT1');
  CWXUtility::FindPaneAs<LControl>(this, 'SCT2');
  mName = CWXUtility::FindPaneAs<LEditText>(this, 'FNAM');
  mFolder = CWXUtility::FindPaneAs<LPane>(this, 'FOLD');
  mSaveTo = CWXUtility::FindPaneAs<LPane>(this, 'TOTX');
  mAppName = CWXUtility::FindPaneAs<LPane>(this, 'SCNA');
  mAppIcon = CWXUtility::FindPaneAs<CCicnButton>(this, 'AICN');
  mPreview = CWXUtility::FindPaneAs<LControl>(this, 'SPRE');
  mAskName = CWXUtility::FindPaneAs<LControl>(this, 'EZFN');
  mHistory = CWXUtility::FindPaneAs<LPopupButton>(this, 'PuFN');
  for (PaneIDT id : {PaneIDT('OKBT'), PaneIDT('CNCL'), PaneIDT('APLY'), PaneIDT('DFLT')})
    CWXUtility::FindPaneAs<LPane>(this, id);
  // Watches the application-name pane and reports a dropped application to this dialog as
  // msg_ApplicationDropped.
  mDrop = std::make_unique<CAppDropArea>(this, mAppName, this);

  UReanimator::LinkListenerToControls(this, this, kLayout);
  // Menu IDs are set before Load_Setting, because the setters it triggers read and disable menu
  // items.
  mImage->SetMenuID(kModeMenu);
  mResolution->SetMenuID(kResolutionMenu);
  mSize->SetMenuID(kSizeMenu);
  mLimit->SetMenuID(kLimitMenu);
  mFileType->SetMenuID(kFileTypeMenu);
  // Cleared before Load_Setting, because SetFileType_Popup reads it to decide whether to give JPEG
  // back.
  mJPEGWithdrawn = 0;
  mPageCount = 0;
  Load_Setting();
  // A stored application that no longer resolves is dropped and committed at once, so the
  // preferences lose it too.
  if (ForgetVanishedApplication()) {
    mRestore = mWorking;
    Save_Setting();
  }
  RecordBytes r = Working();
  // A stored folder that no longer resolves is replaced by the default folder, so the run always
  // has somewhere to write.
  if (!SpecResolves(PREF_MAIL::kFolder.get(r))) {
    FSSpec fallback{};
    CWXUtility::Get_Default_Dir(&fallback);
    PREF_MAIL::kFolder.set(r, fallback);
  }
  // Zeroes the chosen PDF's name length (the name starts six bytes into the FSSpec). The name and
  // folder fields then treat the choice as unset.
  if (!PDFChosen()) PDFOf(r).setU8(StPDFDialog::kAppendTo.off + 6, 0);
  {
    CWXUtility::StStopListening quiet(this);
    SetSaveToStaticText();
    SetFolderNameEditText();
    SetFileNameEditText();
  }
  ShowApplication();
  // Snapshots the record after the fixups above, so closing without a run keeps them.
  mRestore = mWorking;
  mBusy = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mAutoStart = 0;
}

// Keeps the main-window button. When the stored application has vanished, the record is committed
// and the button's icon redrawn at once.
void CMailDialogBox::SetMainWindowButton(CAppButton* button) {
  mButton = button;
  if (!ForgetVanishedApplication()) return;
  StoreName(FileType());
  CommitWorking();
  ShowButtonIcon(mButton, App());
}

// ---- Record -------------------------------------------------------------------------------

void CMailDialogBox::Load_Setting() {
  // Copies kSize bytes of the mail sub-record out of the shared preferences into the working copy,
  // then pushes it into the controls.
  PREF_ALL::kMail.in(PrefAll()).getBytes(0, mWorking.bytes.data(), PREF_MAIL::kSize);
  Prefs_Set(false);
  Prefs_Set(false);
}

void CMailDialogBox::Save_Setting() {
  // The reverse of Load_Setting: the whole working record goes back into the shared preferences
  // block.
  std::memcpy(PREF_ALL::kMail.in(PrefAll()).data(), mWorking.bytes.data(), PREF_MAIL::kSize);
}

// Makes the working record the one a later close returns to, and stores it in the shared
// preferences.
void CMailDialogBox::CommitWorking() {
  mRestore = mWorking;
  Save_Setting();
}

// With factory true, the record is replaced by the defaults, keeping only its tag. Every call then
// pushes the record into the controls. Image mode comes before file type, and file type before
// resolution, because each later setter reads the menu the earlier one set.
void CMailDialogBox::Prefs_Set(bool factory) {
  RecordBytes r = Working();
  if (factory) {
    const UInt32 tag = PREF_MAIL::kTag.get(r);
    RecordBytes defaults = Set_Default_Mail();
    std::memcpy(r.data(), defaults.data(), PREF_MAIL::kSize);
    mPreview->Enable();
    PREF_MAIL::kTag.set(r, tag);
  }
  // Setting control values here must not reach ListenToMessage and write the record back
  // half-updated.
  CWXUtility::StStopListening quiet(this);
  mDriverWindow->SetValue(PREF_MAIL::kCheckUION.get(r) ? 1 : 0);
  mDayFolder->SetValue(PREF_MAIL::kCheckDYIN.get(r) ? 1 : 0);
  mPreview->SetValue(PREF_MAIL::kCheckAIRE.get(r) ? 1 : 0);
  mAskName->SetValue(PREF_MAIL::kCheckEZFN.get(r) ? 1 : 0);
  SetImageMode_Popup();
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
  SetFileMax_Popup();
  SetPdfButton();
  SetUIonBox();
  SetNameAndSelectAndFolder();
  SetPreviewCheckBox();
  SetDayInCheckBox();
  SetEZCheckBox();
}

// Read from the menu, not the record, so code that changes kSetting16 must also set mFileType.
UInt32 CMailDialogBox::FileType() const { return UInt32(mFileType->GetValue()); }

// The mode code of the item the image menu shows, not of the stored value.
long CMailDialogBox::ImageCode() const { return ScanSettingRules::ImageModeOfItem(mImage->GetValue(), 1); }

long CMailDialogBox::GetImageMode(long item) { return ScanSettingRules::ImageModeOfItem(item, 1); }

long CMailDialogBox::GetImageModePopupNum(long code) { return ScanSettingRules::ItemOfImageMode(code, 1); }

long CMailDialogBox::Resolution_Value() { return ScanSettingRules::ResolutionOfItem(mResolution->GetValue(), 1); }

FSSpec CMailDialogBox::App() { return PREF_MAIL::kMailApp.get(Working()); }

// Returns false when no application is set or it still resolves. Otherwise the record forgets it
// and shows that, and true tells callers to commit.
bool CMailDialogBox::ForgetVanishedApplication() {
  if (!AppSet() || SpecResolves(App())) return false;
  ForgetMailApplication(Working());
  ShowApplication();
  return true;
}

// Shows the stored application's name and icon. With none set and none marked lost, the name is
// blanked.
void CMailDialogBox::ShowApplication() {
  RecordBytes r = Working();
  FunctionDialogParts::ShowApplication(mAppName, mAppIcon, App(), kApplicationStrings, kLostApplicationItem);
  if (!AppSet() && !MailApplicationLost(r)) {
    Str255 none{};
    mAppName->SetDescriptor(none);
  }
}

// True only when the stored append-to spec still resolves to a file; a set name alone is not
// enough.
bool CMailDialogBox::PDFChosen() {
  const FSSpec pdf = StPDFDialog::kAppendTo.get(PDFOf(Working()));
  return SpecResolves(pdf);
}

// The custom item maps to Paper_Size_custom and every other item passes through unchanged. For
// example, when IS_J is false, item 8 gives Paper_Size_custom and item 3 gives 3.
long CMailDialogBox::PaperIndex() {
  const long item = mSize->GetValue();
  return item == CustomItem() ? long(Paper_Size_custom) : item;
}

// Takes the file type as an argument because OnFileType stores the name under the type being left,
// before it switches.
void CMailDialogBox::StoreName(UInt32 fileType) {
  Str255 name;
  mName->GetDescriptor(name);
  RecordBytes r = Working();
  // For example, with add-to chosen and a PDF picked, the field's text becomes the new copy's
  // name. With add-to but no PDF, it becomes the base name.
  if (fileType == kTypeAddToPDF && StPDFDialog::kAppendTo.get(PDFOf(r)).name[0] != 0)
    PREF_MAIL::kFileName.set(r, name);
  else
    PREF_MAIL::kDefaultFileName.set(r, name);
}

// Carries the application list and its count into the restore copy. List edits made through the
// chooser or a drop then survive a close without Apply.
void CMailDialogBox::KeepApplicationList() {
  RecordBytes from = Working();
  RecordBytes to = Restore();
  PREF_MAIL::kMailAppCount.set(to, PREF_MAIL::kMailAppCount.get(from));
  std::memcpy(to.data() + PREF_MAIL::kMailApps.off, from.data() + PREF_MAIL::kMailApps.off, PREF_MAIL::kMailApps.size);
}

// ---- Setters ------------------------------------------------------------------------------

void CMailDialogBox::SetImageMode_Popup() {
  // Shows the item for the stored mode code, then stores back the code of the item actually shown,
  // keeping record and menu in step.
  RecordBytes r = Working();
  mImage->SetMenuID(kModeMenu);
  const UInt32 item = ShowStoredItem(mImage, UInt32(GetImageModePopupNum(long(PREF_MAIL::kSetting0.get(r)))));
  PREF_MAIL::kSetting0.set(r, UInt32(GetImageMode(long(item))));
  // When the driver's window is on, it picks the mode, so the menu is disabled.
  EnableIf(mImage, PREF_MAIL::kCheckUION.get(r) == 0);
}

// Estimates the largest pixel count that still fits the size limit: limit bytes × 8 / bits per
// pixel / ratio. For example, limit item 1 with a 24-bit code gives 153600 × 8 / 24 / 0.08 =
// 640000 pixels. Any resolution whose page area reaches that is disabled, and the stored item is
// pulled below it.
void CMailDialogBox::SetJpeg_Compression() {
  RecordBytes r = Working();
  const long code = ImageCode();
  const long size = mSize->GetValue();
  const double pixels = double(SizeLimit(UInt32(mLimit->GetValue()))) * (8.0 / EstimatedBits(code)) /
                        EstimatedRatio(code);
  long width = 0, height = 0;
  if (size == CustomItem()) {
    width = PREF_MAIL::kCustomSize.width(r);
    height = PREF_MAIL::kCustomSize.height(r);
  } else {
    const PaperSizeRow row = PaperSizeAt(size);
    width = row.width;
    height = row.height;
  }
  UInt32 item = PREF_MAIL::kSetting4.get(r);
  for (UInt32 i = 1; i <= kResolutionItems; ++i) {
    const double dpi = double(ScanSettingRules::ResolutionOfItem(long(i), 1));
    // Page area in pixels at this resolution: the width and height in tenths of millimetres, each
    // converted at dpi.
    const double area = double(CWXUtility::mm10_to_pixel(width, dpi)) * double(CWXUtility::mm10_to_pixel(height, dpi));
    if (area < pixels) continue;
    // Item 1 stays enabled, so a choice always remains.
    if (i > 1) mResolution->DisableItem(SInt16(i));
    // For example, with item 5 stored and items 3 upward over budget: at i = 3 the item drops to
    // 2, and later i leave it there.
    if (item >= i) item = i > 1 ? i - 1 : 1;
  }
  PREF_MAIL::kSetting4.set(r, item);
}

void CMailDialogBox::SetResolution_Popup() {
  RecordBytes r = Working();
  mResolution->SetMenuID(kResolutionMenu);
  // When the driver's window is on, it chooses; the stored choice shows, disabled.
  if (PREF_MAIL::kCheckUION.get(r) != 0) {
    // The driver's window chooses; the stored choice shows, disabled.
    PREF_MAIL::kSetting4.set(r, ShowStoredItem(mResolution, PREF_MAIL::kSetting4.get(r)));
    mResolution->Disable();
    return;
  }
  // All items are re-enabled first, because the size-limit and rule passes below only ever disable
  // items.
  for (UInt32 i = 1; i <= kResolutionItems; ++i) mResolution->EnableItem(SInt16(i));
  PREF_MAIL::kSetting4.set(r, std::clamp<UInt32>(PREF_MAIL::kSetting4.get(r), 1, kResolutionItems));
  const long code = ImageCode();
  const UInt32 type = FileType();
  // The size limit only applies to JPEG, and never to codes 5 and 6 (the same codes that disable
  // the size menu).
  if (type == kTypeJPEG && code != 5 && code != 6) SetJpeg_Compression();
  ScanSettingRules::ResolutionSetting setting{};
  setting.item = PREF_MAIL::kSetting4.get(r);
  // Every PDF type is passed to the rules as a first PDF.
  setting.fileType = type == kTypeJPEG ? ScanSettingRules::kTypeJPEG : ScanSettingRules::kTypeFirstPDF;
  setting.imageMode = code;
  // The shared rules disable further items and pick the final item, which overrides any stored
  // one.
  const ScanSettingRules::ResolutionChoice choice = ScanSettingRules::ChooseResolution(setting);
  for (UInt32 i = 1; i <= kResolutionItems; ++i)
    if (!choice.Enabled(i)) mResolution->DisableItem(SInt16(i));
  PREF_MAIL::kSetting4.set(r, choice.item);
  mResolution->SetValue(SInt32(choice.item));
  mResolution->Enable();
}

// Shows the stored paper item. The custom item's text shows the stored custom width, height and
// unit.
void CMailDialogBox::SetSize_Popup() {
  RecordBytes r = Working();
  mSize->SetMenuID(kSizeMenu);
  PREF_MAIL::kPaperSize.set(r, ShowStoredItem(mSize, PREF_MAIL::kPaperSize.get(r)));
  const long code = ImageCode();
  EnableIf(mSize, code != 5 && code != 6 && PREF_MAIL::kCheckUION.get(r) == 0);
  // A menu without the custom item keeps its own texts.
  if (CustomItem() > mSize->CountMenuItems()) return;
  StDescriptDialog custom;
  custom.width = PREF_MAIL::kCustomSize.width(r);
  custom.height = PREF_MAIL::kCustomSize.height(r);
  custom.unit = SInt32(PREF_MAIL::kCustomSize.unit(r));
  Str255 text;
  CWXUtility::ManuscriptPrefToString(custom, text);
  mSize->SetMenuItemText(SInt16(CustomItem()), text);
}

void CMailDialogBox::SetFileMax_Popup() {
  RecordBytes r = Working();
  PREF_MAIL::kSetting12.set(r, ShowStoredItem(mLimit, PREF_MAIL::kSetting12.get(r)));
  // The file-size limit only matters for JPEG without the driver's window.
  EnableIf(mLimit, FileType() == kTypeJPEG && PREF_MAIL::kCheckUION.get(r) == 0);
}

// Black and white without the driver's window takes JPEG away and moves a JPEG choice to PDF.
// mJPEGWithdrawn remembers that. For example: JPEG selected, then black and white moves it to PDF
// with the flag set to 1. Choosing grey afterwards puts JPEG back and clears the flag.
void CMailDialogBox::SetFileType_Popup() {
  RecordBytes r = Working();
  const UInt32 stored = PREF_MAIL::kSetting16.get(r);
  UInt32 type = ShowStoredItem(mFileType, stored);
  // PDF types are always offered; only JPEG is ever taken away.
  for (UInt32 i = kTypePDF; i <= kTypeAddToPDF; ++i) mFileType->EnableItem(SInt16(i));
  const long code = ImageCode();
  if (code == kBlackAndWhite && PREF_MAIL::kCheckUION.get(r) == 0) {
    mFileType->DisableItem(kTypeJPEG);
    if (type == kTypeJPEG) {
      type = kTypePDF;
      mJPEGWithdrawn = 1;
    }
  } else {
    mFileType->EnableItem(kTypeJPEG);
    if (code != kBlackAndWhite && mJPEGWithdrawn == 1) {
      type = kTypeJPEG;
      mJPEGWithdrawn = 0;
    }
  }
  // The record and the limit menu are only touched when the type really changed.
  if (type != stored) {
    PREF_MAIL::kSetting16.set(r, type);
    mFileType->SetValue(SInt32(type));
    SetFileMax_Popup();
  }
  mFileType->Enable();
}

// Black and white saves the current compression and forces compression 1, marking it restricted.
// The first change to any other mode restores the saved compression and clears the mark.
void CMailDialogBox::SetPdfCompress() {
  RecordBytes pdf = PDFOf(Working());
  if (ImageCode() == kBlackAndWhite) {
    StPDFDialog::kSavedCompression.set(pdf, StPDFDialog::kCompression.get(pdf));
    StPDFDialog::kCompression.set(pdf, 1);
    StPDFDialog::kRestricted.set(pdf, 1);
  } else if (StPDFDialog::kRestricted.get(pdf) == 1) {
    StPDFDialog::kCompression.set(pdf, StPDFDialog::kSavedCompression.get(pdf));
    StPDFDialog::kRestricted.set(pdf, 0);
  }
}

// Builds the new copy's name from the chosen PDF, cut to what the name field can hold, and stores
// it as the add-to name. Callers then show it through SetFileNameEditText.
void CMailDialogBox::SetFileNamePdfAdd() {
  RecordBytes r = Working();
  Str255 name;
  NewCopyName(StPDFDialog::kAppendTo.get(PDFOf(r)), SInt16(mName->GetMaxChars()), name);
  PREF_MAIL::kFileName.set(r, name);
}

// Picks the stored name by the same rule as StoreName, so the field round-trips.
void CMailDialogBox::SetFileNameEditText() {
  RecordBytes r = Working();
  Str255 name;
  if (FileType() == kTypeAddToPDF && StPDFDialog::kAppendTo.get(PDFOf(r)).name[0] != 0)
    PREF_MAIL::kFileName.get(r, name);
  else
    PREF_MAIL::kDefaultFileName.get(r, name);
  mName->SetDescriptor(name);
}

// Shows the save folder, first replacing one that no longer resolves with the default folder.
void CMailDialogBox::ShowFolderOfFileTypes() {
  RecordBytes r = Working();
  if (!SpecResolves(PREF_MAIL::kFolder.get(r))) {
    FSSpec fallback{};
    CWXUtility::Get_Default_Dir(&fallback);
    PREF_MAIL::kFolder.set(r, fallback);
  }
  ShowShortPath(mFolder, PREF_MAIL::kFolder.get(r));
}

// For add-to, the field shows where the chosen PDF is, or stays blank when none is chosen; every
// other type shows the save folder.
void CMailDialogBox::SetFolderNameEditText() {
  if (FileType() != kTypeAddToPDF) {
    ShowFolderOfFileTypes();
    return;
  }
  RecordBytes pdf = PDFOf(Working());
  if (!PDFChosen()) pdf.setU8(StPDFDialog::kAppendTo.off + 6, 0);
  const FSSpec chosen = StPDFDialog::kAppendTo.get(pdf);
  if (chosen.name[0] == 0) {
    Str255 none{};
    mFolder->SetDescriptor(none);
    return;
  }
  ShowShortPath(mFolder, chosen);
}

// The label reads "add to" for the add-to type and "save to" otherwise.
void CMailDialogBox::SetSaveToStaticText() {
  Str255 text;
  GetIndString(text, kStrings, FileType() == kTypeAddToPDF ? kAddToItem : kSaveToItem);
  mSaveTo->SetDescriptor(text);
}

// A dated sub-folder only applies when new files go into the save folder, not beside a chosen PDF.
void CMailDialogBox::SetDayInCheckBox() { EnableIf(mDayFolder, FileType() != kTypeAddToPDF); }

// Adding to a chosen PDF never asks for a name, so both ask-name flags are cleared and the box
// disabled.
void CMailDialogBox::SetEZCheckBox() {
  if (FileType() != kTypeAddToPDF) {
    mAskName->Enable();
    return;
  }
  RecordBytes r = Working();
  PREF_MAIL::kCheckEZFN.set(r, 0);
  PREF_MAIL::kFlag21601.set(r, 0);
  mAskName->SetValue(0);
  mAskName->Disable();
}

void CMailDialogBox::SetPdfButton() { mOptions->Enable(); }
void CMailDialogBox::SetUIonBox() { mDriverWindow->Enable(); }
void CMailDialogBox::SetPreviewCheckBox() { mPreview->Enable(); }

void CMailDialogBox::SetNameAndSelectAndFolder() {
  mName->Enable();
  mSelect->Enable();
  mFolder->Enable();
}

// The dialog's own title heads the chooser. Anything but 1 from a chooser means cancelled and
// leaves the record alone.
void CMailDialogBox::SetSelect1Button() {
  RecordBytes r = Working();
  Str255 title;
  GetDescriptor(title);
  if (FileType() != kTypeAddToPDF) {
    FSSpec folder = PREF_MAIL::kFolder.get(r);
    FSSpec chosen{};
    if (CWXUtility::ChooseFolder(chosen, title, folder) != 1) return;
    PREF_MAIL::kFolder.set(r, chosen);
    SetFolderNameEditText();
    return;
  }
  // For add-to, a PDF is chosen instead of a folder, and the copy's name, the name field and the
  // location are re-derived from it.
  FSSpec last = StPDFDialog::kAppendTo.get(PDFOf(r));
  FSSpec chosen{};
  if (CWXUtility::ChoosePDFFile(chosen, title, last) != 1) return;
  StPDFDialog::kAppendTo.set(PDFOf(r), chosen);
  SetFileNamePdfAdd();
  SetFileNameEditText();
  SetFolderNameEditText();
}

// ---- Control messages ----------------------------------------------------------------------

void CMailDialogBox::ListenToMessage(MessageT message, void* param) {
  // These four messages carry no SInt32, so their parameter is never read as a control value.
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel &&
                      message != msg_ApplicationDropped;
  const long value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  RecordBytes r = Working();
  // Messages of the name-history popup are handled first, and end here when consumed.
  if (FunctionDialogKit::HandleHistoryMessage(this, message, value, mHistory, mName, r, PREF_MAIL::kHistory,
                                              mHistoryMatch))
    return;
  switch (message) {
    case msg_OK: OnStart(); break;
    case msg_Cancel: OnClose(); break;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); break;
    case 'APLY': OnApply(); break;
    case 'DFLT': OnDefaults(); break;
    case 'IMAG': OnImageMode(value); break;
    // No other control depends on the resolution, so it is only stored.
    case 'RESL': PREF_MAIL::kSetting4.set(r, UInt32(value)); break;
    case 'SIZE': OnSize(value); break;
    // A new size limit changes the pixel budget, so the resolution items are re-derived.
    case 'FMAX': {
      CWXUtility::StStopListening quiet(this);
      PREF_MAIL::kSetting12.set(r, UInt32(value));
      SetResolution_Popup();
      break;
    }
    case 'FTYP': OnFileType(value); break;
    case 'UION': OnDriverWindow(value); break;
    case 'DYIN': PREF_MAIL::kCheckDYIN.set(r, UInt8(value)); break;
    // The second flag is the one OnStart checks before asking for a name.
    case 'EZFN':
      PREF_MAIL::kCheckEZFN.set(r, UInt8(value));
      PREF_MAIL::kFlag21601.set(r, UInt8(value));
      break;
    case 'SPRE': OnPreview(value); break;
    case 'PDFS': OnFormatOptions(); break;
    // Quiet because the choice rewrites the name and folder fields.
    case 'SCT1': {
      CWXUtility::StStopListening quiet(this);
      SetSelect1Button();
      break;
    }
    case 'SCT2': ChooseMailApplication(); break;
    case msg_ApplicationDropped: OnApplicationDropped(*static_cast<const FSSpec*>(param)); break;
    default: break;
  }
}

// File type is set before resolution because SetResolution_Popup reads the file type, and both
// depend on the mode just stored.
void CMailDialogBox::OnImageMode(long item) {
  CWXUtility::StStopListening quiet(this);
  PREF_MAIL::kSetting0.set(Working(), UInt32(GetImageMode(item)));
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
  SetPdfButton();
  SetPdfCompress();
  SetUIonBox();
}

void CMailDialogBox::OnSize(long item) {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  PREF_MAIL::kPaperSize.set(r, UInt32(item));
  // The custom item opens the size editor and then refreshes the item's text. Every size change
  // alters the page area, so the resolution items are re-derived.
  if (item == CustomItem()) {
    CWXUtility::EditStoredManuscriptSize(200, this, r, PREF_MAIL::kCustomSize);
    SetSize_Popup();
  }
  SetResolution_Popup();
}

void CMailDialogBox::OnFileType(long item) {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  // The field's name is stored under the type being left, so each type keeps its own name.
  StoreName(PREF_MAIL::kSetting16.get(r));
  PREF_MAIL::kSetting16.set(r, UInt32(item));
  RecordBytes pdf = PDFOf(r);
  // Marks the PDF sub-record as multi-page for the multi-page and add-to types, and as adding for
  // add-to alone.
  FunctionDialogKit::MarkPdfFileType(pdf, item == kTypeMultiPDF || item == kTypeAddToPDF, item == kTypeAddToPDF);
  // An unresolved chosen PDF is cleared so the fields show it as unset.
  if (item == kTypeAddToPDF && !PDFChosen()) pdf.setU8(StPDFDialog::kAppendTo.off + 6, 0);
  SetFileNameEditText();
  SetSaveToStaticText();
  SetFolderNameEditText();
  SetDayInCheckBox();
  SetEZCheckBox();
  SetPdfButton();
  SetUIonBox();
  SetResolution_Popup();
  SetFileMax_Popup();
  SetNameAndSelectAndFolder();
  SetPreviewCheckBox();
}

void CMailDialogBox::OnDriverWindow(long value) {
  CWXUtility::StStopListening quiet(this);
  PREF_MAIL::kCheckUION.set(Working(), UInt8(value));
  // Turning the driver's window on also sets the shared EXIF colour-page field to 2.
  if (value) EXIF_PREF::kColourPage.set(PREF_ALL::kExif.in(PrefAll()), 2);
  SetImageMode_Popup();
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
  SetFileMax_Popup();
}

void CMailDialogBox::OnPreview(long value) {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  // Pending preview pages are kept unless the user agrees to drop them; a refusal ticks the box
  // again.
  if (mPages.GetCount() > 0) {
    if (!Ask(this, kItemDropPendingPages)) {
      mPreview->SetValue(1);
      return;
    }
    DeletePendingPages();
    // Every control shows the restored record, so no later run mixes the two.
    mWorking = mRestore;
    Prefs_Set(false);
    SetFileNameEditText();
    SetFolderNameEditText();
    SetSaveToStaticText();
    ShowApplication();
    mPreview->SetValue(0);
    PREF_MAIL::kCheckAIRE.set(r, 0);
    return;
  }
  PREF_MAIL::kCheckAIRE.set(r, UInt8(value));
  SetDayInCheckBox();
  SetEZCheckBox();
  SetFileType_Popup();
  SetPdfButton();
  SetNameAndSelectAndFolder();
}

// JPEG opens the JPEG options dialog; every other type opens the PDF one. Each time, one option is
// also copied into kSetting21604, whose low byte StartScan passes to the scanner.
void CMailDialogBox::OnFormatOptions() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  const UInt8 driverWindow = PREF_MAIL::kCheckUION.get(r);
  FormatOptions options(r);
  if (FileType() == kTypeJPEG) {
    CWXUtility::JPEGSetting(310, this, options.jpeg, 0, 0, driverWindow, 0);
    options.StoreInto(r);
    PREF_MAIL::kSetting21604.set(r, StJPEGDialog::kOptionPRB.get(options.jpeg.view()));
    return;
  }
  CWXUtility::PDFSetting(300, this, options.pdf, 0, 0, driverWindow, 0);
  options.StoreInto(r);
  PREF_MAIL::kSetting21604.set(r, StPDFDialog::kOptionCBXP.get(options.pdf.view()));
}

// Loads the known-application list. The chooser may edit the list and its count; the count is
// capped at kMaxMailApps and unused slots are zeroed. Only an OK answer changes the application,
// but the edited list is kept and carried into the restore copy either way.
bool CMailDialogBox::ChooseMailApplication() {
  RecordBytes r = Working();
  std::array<FSSpec, PREF_MAIL::kMaxMailApps> known{};
  UInt32 count = PREF_MAIL::kMailAppCount.get(r);
  for (UInt32 i = 0; i < count; ++i) known[i] = PREF_MAIL::kMailApps.get(r, i);
  FSSpec current = App();
  FSSpec chosen{};
  const SInt32 answer = CWXUtility::MailerSetting(CWXUtility::kMailerLayout, this, chosen, &count, known.data(), &current);
  count = std::min<UInt32>(count, PREF_MAIL::kMaxMailApps);
  for (UInt32 i = 0; i < PREF_MAIL::kMaxMailApps; ++i) PREF_MAIL::kMailApps.set(r, i, i < count ? known[i] : FSSpec{});
  PREF_MAIL::kMailAppCount.set(r, count);
  const bool ok = answer == msg_OK;
  if (ok) {
    PREF_MAIL::kMailApp.set(r, chosen);
    ShowApplication();
  }
  KeepApplicationList();
  return ok;
}

// A dropped application becomes the chosen one, is added to the list, and the list is carried into
// the restore copy.
void CMailDialogBox::OnApplicationDropped(const FSSpec& app) {
  RecordBytes r = Working();
  PREF_MAIL::kMailApp.set(r, app);
  ListMailApplication(r, app);
  ShowApplication();
  KeepApplicationList();
}

void CMailDialogBox::OnApply() {
  Str255 name;
  mName->GetDescriptor(name);
  // A rejected name commits nothing.
  if (!FileNameAccepted(this, name)) return;
  ForgetVanishedApplication();
  StoreName(FileType());
  CWXUtility::CheckHistFileName(name, Working(), PREF_MAIL::kHistory);
  CommitWorking();
  ShowButtonIcon(mButton, App());
}

// With pages pending, only agreeing to drop them resets the record to defaults. The name history
// is reset to the single default name either way.
void CMailDialogBox::OnDefaults() {
  CWXUtility::StStopListening quiet(this);
  bool reset = true;
  if (mPages.GetCount() > 0) {
    reset = Ask(this, kItemDropPendingPages);
    if (reset) DeletePendingPages();
  }
  if (reset) {
    // Factory defaults first, then a second pass that pushes them into the controls.
    Prefs_Set(true);
    Prefs_Set(false);
    SetSaveToStaticText();
    SetFileNameEditText();
    ShowApplication();
    ShowFolderOfFileTypes();
  }
  RecordBytes r = Working();
  Str255 name;
  GetIndString(name, kStrings, kDefaultNameItem);
  PREF_MAIL::kHistory.setEntry(r, 0, name);
  PREF_MAIL::kHistory.setCount(r, 1);
  ShowApplication();
}

void CMailDialogBox::OnClose() {
  // With pages pending, the user may reopen the preview, or drop the pages, or keep the dialog
  // open.
  if (mPages.GetCount() > 0) {
    if (Ask(this, kItemPendingOnClose)) {
      ReopenPreview();
      return;
    }
    if (!Ask(this, kItemDropPendingPages)) return;
    DeletePendingPages();
  }
  // Closing without a run discards uncommitted changes; the destructor then saves this copy.
  mWorking = mRestore;
  DoClose();
}

void CMailDialogBox::DeletePendingPages() { FunctionDialogKit::DeletePages(mPages, mExifs); }

void CMailDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                       Str255 outName) {
  // While scanning, the shared rule decides a command's state; otherwise the dialog's default
  // handling does.
  if (!DecideCommandWhileScanning(command, mBusy, outEnabled))
    LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

void CMailDialogBox::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) { mDrop->AdjustCursor(); }

// ---- The run -------------------------------------------------------------------------------

bool CMailDialogBox::DiskSpaceSuffices() {
  RecordBytes r = Working();
  if (!TempFolderReady(PrefAll(), this)) return false;
  const UInt16 product = CMainWindow::ProductOf(PrefAll());
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_MAIL::kCustomSize);
  const FSSpec destination =
      FileType() == kTypeAddToPDF ? StPDFDialog::kAppendTo.get(PDFOf(r)) : PREF_MAIL::kFolder.get(r);
  const FSSpec temporary = CWXUtility::TempFolderSpec();
  sAlertOwner = this;
  const bool enough = CWXUtility::CheckHDSpace(temporary, PaperIndex(), ImageCode(), 1, Resolution_Value(), custom,
                                               product, 0, &ShowDiskAlert) != 0 &&
                      CWXUtility::CheckHDSpace(destination, PaperIndex(), ImageCode(), 1, Resolution_Value(), custom,
                                               product, 0, &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  return enough;
}

// Resets the run state (first pass, no copy made, no pages, no run file) before anything can stop
// the start.
void CMailDialogBox::OnStart() {
  mFirstPass = 1;
  mCopyMade = 0;
  mPageCount = 0;
  mRunFile = FSSpec{};
  RecordBytes r = Working();
  Str255 name;
  mName->GetDescriptor(name);
  // In a scanner-button run with ask-name set, the name prompt's answer replaces the field.
  if (mAutoStart == 1 && PREF_MAIL::kFlag21601.get(r) == 1 &&
      FunctionDialogKit::AskForName(this, r, PREF_MAIL::kHistory, name) == 1) {
    CWXUtility::StStopListening quiet(this);
    mName->SetDescriptor(name);
  }
  // A multi-page PDF of business-card size is marked in the PDF sub-record before the run.
  const bool businessCard = PREF_MAIL::kSetting16.get(r) == kTypeMultiPDF &&
                            long(PREF_MAIL::kPaperSize.get(r)) == long(Paper_Size_BusinessCard);
  PDFOf(r).setU8(StPDFDialog::kUnused108.off, businessCard ? 1 : 0);
  // A rejected name stops the start and puts the cursor in the field.
  if (!FileNameAccepted(this, name)) {
    SwitchTarget(mName);
    return;
  }
  ForgetVanishedApplication();
  StoreName(FileType());
  CWXUtility::CheckHistFileName(name, r, PREF_MAIL::kHistory);
  CommitWorking();
  ShowButtonIcon(mButton, App());
  // Without any application, the user is told and must choose one; cancelling ends the start.
  if (!AppSet() && !MailApplicationLost(r)) {
    Alert(this, kItemNoApplication);
    if (!ChooseMailApplication()) return;
    ShowButtonIcon(mButton, App());
    UpdatePort();
  }
  CommitWorking();
  if (FileType() == kTypeAddToPDF) {
    const bool preview = PREF_MAIL::kCheckAIRE.get(r) != 0;
    // When add-to has no chosen PDF, the user is told and must pick one; cancelling the chooser
    // ends the start.
    if (!PDFChosen()) {
      Alert(this, kItemNoPDFToAddTo);
      {
        CWXUtility::StStopListening quiet(this);
        FSSpec last = StPDFDialog::kAppendTo.get(PDFOf(r));
        FSSpec chosen{};
        Str255 title;
        GetDescriptor(title);
        if (CWXUtility::ChoosePDFFile(chosen, title, last) != 1) return;
        StPDFDialog::kAppendTo.set(PDFOf(r), chosen);
        SetFileNamePdfAdd();
        SetFileNameEditText();
        SetFolderNameEditText();
      }
      UpdatePort();
    }
    FSSpec pdf = StPDFDialog::kAppendTo.get(PDFOf(r));
    // A result of 0 from the PDF check stops the start.
    if (CAddPDFFile::CheckPDFFile(pdf) == 0) return;
    // Without preview, pages go straight into the copy, so the user confirms first, with the PDF's
    // long name shown.
    if (!preview) {
      const LStr255 longName = CWXUtility::GetPDFAddLongName(pdf);
      if (CWXUtility::Show_Error(kAlertLayout, this, 400, kItemConfirmAddToPDF, 1, 1, longName, 0) != msg_OK) return;
    }
  }
  // With the driver's window on, the disk check is skipped.
  if (PREF_MAIL::kCheckUION.get(r) == 0 && !DiskSpaceSuffices()) return;
  CommitWorking();
  const FSSpec folder = PREF_MAIL::kFolder.get(r);
  // The save folder must be writable, taking the dated-folder setting into account.
  if (CWXUtility::check_permission(&folder, PREF_MAIL::kCheckDYIN.get(r)) == 0) {
    Alert(this, kItemNoPermission);
    return;
  }
  if (FileType() == kTypeAddToPDF) {
    // The copy is written beside the chosen PDF.
    const FSSpec pdf = StPDFDialog::kAppendTo.get(PDFOf(r));
    FSSpec pdfFolder{};
    FSMakeFSSpec(pdf.vRefNum, pdf.parID, nullptr, &pdfFolder);
    if (CWXUtility::check_permission(&pdfFolder, 0) == 0) {
      Alert(this, kItemNoPermission);
      return;
    }
  }
  StartScan();
}

// Covers the dialog, marks it busy and launches the mail application before scanning. The request
// carries the mode, the driver-window flag, the paper, the dpi and the low byte of kSetting21604.
void CMailDialogBox::StartScan() {
  RecordBytes r = Working();
  CoverForScan(this);
  UpdatePort();
  const long paper = PaperIndex();
  const long code = ImageCode();
  const long dpi = Resolution_Value();
  SetScanRunning(this, mBusy, 1);
  LaunchBeforeScan(this, App());
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_MAIL::kCustomSize);
  const ScanRequest request{kCallerMail, custom,     FileTypeCode(FileType()),
                            1,           code,       PREF_MAIL::kCheckUION.get(r),
                            paper,       dpi,        UInt8(PREF_MAIL::kSetting21604.get(r) & 0xFF)};
  const bool started = StartWatchedScan(this, PrefAll(), request);
  // A scan that did not start sends no end message, so the busy state and cover are undone here.
  if (!started) {
    // No end message follows a scan that did not start.
    SetScanRunning(this, mBusy, 0);
    if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
    UncoverAfterScan(this);
  }
  PREF_ALL::kLastButton.set(PrefAll(), 0);
}

// Ends the TWAIN session and shows the next-page prompt with the pages so far. Each OK is followed
// by a disk check, unless the driver's window is on, and a failed check repeats the prompt. Cancel
// returns false. On true the dialog is covered and busy again for the next pass.
bool CMailDialogBox::AskForNextPage() {
  CTWAIN::TerminateTWAIN();
  Str255 count;
  NumToString(mPageCount, count);
  for (;;) {
    if (CWXUtility::Show_Error(kNextPageLayout, this, 400, kItemNextPage, 1, 0, count, 0) != msg_OK) return false;
    if (PREF_MAIL::kCheckUION.get(Working()) == 1 || DiskSpaceSuffices()) break;
  }
  CoverForScan(this);
  SetScanRunning(this, mBusy, 1);
  return true;
}

bool CMailDialogBox::RestartScan(CThreadChecker* checker) {
  // On success the dialog is redrawn; on failure the busy state and cover from AskForNextPage are
  // undone.
  if (FunctionDialogKit::StartNextPass(checker, PrefAll(), this, UInt32(mPageCount))) {
    Refresh();
    return true;
  }
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
  return false;
}

// Every end clears the busy state and cover first, and each road below sets them again if it scans
// on.
void CMailDialogBox::OnScanEnded(CThreadChecker* checker) {
  if (!checker) return;
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
  RecordBytes r = Working();
  const bool driverWindow = PREF_MAIL::kCheckUION.get(r) == 1;
  CTWAIN* twain = checker->GetTWAIN();
  const short result = twain ? twain->GetResult() : 0;
  // Cancel in the driver's window does not end the run; the window stays up for another scan and
  // the checker keeps polling.
  if (twain && driverWindow && result == kTransferCancelled) {
    // The driver's window stays up for another scan.
    SetScanRunning(this, mBusy, 1);
    twain->Scan_Continue();
    checker->StartRepeating();
    return;
  }
  if (twain && result == kTransferFailed)
    FunctionDialogKit::ShowTransferRefusals(this, *twain, driverWindow);
  // With preview on, the pages go to the preview dialog instead of being written here.
  if (PREF_MAIL::kCheckAIRE.get(r) != 0) {
    PreviewRun(checker);
    return;
  }
  // The count comes from TWAIN when present, else from the plug-in scanner, else 0.
  const long delivered = twain ? twain->GetImageCount() : (checker->GetScanner() ? checker->GetScanner()->GetImageCount() : 0);
  bool morePages = false;
  // When the PDF sub-record's kUnused4 byte is 1, delivered pages are counted across passes. Once
  // any exist, the next-page prompt follows.
  if (StPDFDialog::kUnused4.get(PDFOf(r)) == 1) {
    if (result != kTransferFailed) mPageCount += SInt32(delivered);
    if (mPageCount != 0) morePages = AskForNextPage();
  }
  // The pass is written before any restart, so its pages are in the file when the next pass
  // begins.
  TArray<FSSpec>* written = WritePass(checker);
  if (morePages) {
    // The pass is in its file or has failed and stays where it is; the next one starts.
    delete written;
    written = nullptr;
    // The checker is reset for the next pass. If that pass cannot start, WritePass runs again on
    // the reset checker, and its list ends the run.
    checker->DataInitialize();
    if (RestartScan(checker)) return;
    written = WritePass(checker);
  }
  FunctionDialogKit::DeleteRunObjects(checker);
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  std::unique_ptr<TArray<FSSpec>> files(written);
  // When the last pass wrote nothing but earlier passes counted pages, the run's own file
  // (mRunFile, or the copy made) is handed on instead.
  if ((!files || files->GetCount() == 0) && mPageCount != 0) {
    PdfAppendRoad::RunPDF run{mRunFile, mCopyMade != 0, true};
    files.reset(PdfAppendRoad::ExistingRunPDF(run));
  }
  const bool handedOn = files && files->GetCount() > 0 && HandOnFiles(*files);
  files.reset();
  mPageCount = 0;
  // A cancelled transfer never quits the application.
  EndRun(handedOn, result != kTransferCancelled);
}

// The name counts as default when it equals the default string. The size limit is 0 with the
// driver's window on.
TArray<FSSpec>* CMailDialogBox::WritePass(CThreadChecker* checker) {
  RecordBytes r = Working();
  Str255 name, defaultName;
  mName->GetDescriptor(name);
  GetIndString(defaultName, kStrings, kDefaultNameItem);
  const UInt8 defaultFlag = SameText(name, defaultName) ? 1 : 0;
  const long limit = PREF_MAIL::kCheckUION.get(r) == 1 ? 0 : SizeLimit(PREF_MAIL::kSetting12.get(r));
  const long kind = PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll()));
  const UInt32 type = FileType();
  FormatOptions options(r);
  // Add-to always appends, and a multi-page PDF appends after its first pass. AppendPass updates
  // the run file and whether a copy was made. The first pass is over once the run's file holds
  // pages.
  if (type == kTypeAddToPDF || (type == kTypeMultiPDF && mFirstPass == 0)) {
    PdfAppendRoad::RunPDF run{mRunFile, mCopyMade != 0, mFirstPass == 0};
    TArray<FSSpec>* list = PdfAppendRoad::AppendPass(kind, checker, options.pdf,
                                                     type == kTypeAddToPDF ? name : nullptr, defaultFlag, kCreator,
                                                     run, this);
    mRunFile = run.file;
    mCopyMade = run.copyMade ? 1 : 0;
    if (run.holdsPages) mFirstPass = 0;
    return list;
  }
  TArray<FSSpec>* written =
      CWXUtility::ExportToFile(kind, checker, FileTypeCode(type), name, PREF_MAIL::kFolder.get(r),
                               PREF_MAIL::kCheckDYIN.get(r), options.pdf, options.jpeg, options.pict, options.tiff,
                               0, kCreator, defaultFlag, limit, 0);
  // The first file of the first pass that writes anything becomes the run's file, which later
  // passes append to.
  if (written && written->GetCount() > 0 && mFirstPass == 1) {
    mRunFile = (*written)[1];
    mFirstPass = 0;
  }
  return written;
}

// With an application set, the files are mailed. Otherwise their folder is opened and false keeps
// the dialog open.
bool CMailDialogBox::HandOnFiles(const TArray<FSSpec>& files) {
  if (AppSet()) return MailFiles(files);
  CWXUtility::OpenFolderWithFSSpec(files[1]);
  return false;
}

bool CMailDialogBox::MailFiles(const TArray<FSSpec>& files) {
  const FSSpec app = App();
  const MailHandOnResult result = HandOnAsMail(app, files);
  // Only kTakesNoAttachments goes on; kAttached returns true and any other result returns false.
  if (result != MailHandOnResult::kTakesNoAttachments) return result == MailHandOnResult::kAttached;
  // The program started without them: the user attaches them by hand, from this folder.
  FSSpec folder{};
  Str255 where = {0}, name;
  SInt16 length = 0;
  // The folder's full path, cut to kNotAttachedPathWidth pixels, is copied into a Pascal string
  // capped at 255 characters.
  if (FSMakeFSSpec(files[1].vRefNum, files[1].parID, nullptr, &folder) == noErr)
    if (Handle path = CWXUtility::GetFullPathTrank(folder, kNotAttachedPathWidth, &length)) {
      where[0] = UInt8(std::min<SInt16>(length, 255));
      std::memcpy(where + 1, *path, where[0]);
      DisposeHandle(path);
    }
  CWXUtility::ApplicationName(app, name);
  CWXUtility::Show_Error(kAlertLayout, this, 400, kItemNotAttached, 0, 1, where, 0, name);
  return false;
}

// A scanner-button run ends by quitting, when allowed and the quit setting is 1, or else by
// closing. Any other run closes only when the files were handed on.
void CMailDialogBox::EndRun(bool handedOn, bool mayQuit) {
  if (IsVisible()) Activate();
  if (mAutoStart == 1) {
    mAutoStart = 0;
    if (mayQuit && PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1)
      ProcessCommand(kCommandQuit);
    else
      DoClose();
    return;
  }
  if (handedOn) DoClose();
}

// ---- The preview road ------------------------------------------------------------------------

void CMailDialogBox::PreviewRun(CThreadChecker* checker) {
  RecordBytes r = Working();
  CTWAIN* twain = checker->GetTWAIN();
  const short result = twain ? twain->GetResult() : 0;
  if (StPDFDialog::kUnused4.get(PDFOf(r)) == 1) {
    const long delivered =
        twain ? twain->GetImageCount() : (checker->GetScanner() ? checker->GetScanner()->GetImageCount() : 0);
    if (result != kTransferFailed) mPageCount = SInt32(delivered);
    if (mPageCount > 0 && AskForNextPage()) {
      // With a plug-in scanner, preview shows even after a restart, so busy state and cover are
      // undone here. With TWAIN, a successful restart ends this call.
      const bool plugIn = checker->GetScanner() != nullptr;
      if (RestartScan(checker) && !plugIn) return;
      if (plugIn) {
        SetScanRunning(this, mBusy, 0);
        UncoverAfterScan(this);
      }
    }
  }
  if (twain) twain->DisableDS();
  // The limit is only passed for JPEG without the driver's window.
  const long limit = (PREF_MAIL::kCheckUION.get(r) == 0 && FileType() == kTypeJPEG)
                         ? SizeLimit(PREF_MAIL::kSetting12.get(r))
                         : 0;
  FormatOptions options(r);
  // The chosen PDF is remembered so a change made inside the preview can be detected afterwards.
  const FSSpec pdfBefore = StPDFDialog::kAppendTo.get(PDFOf(r));
  FSSpec folder = PREF_MAIL::kFolder.get(r);
  unsigned char dayFolder = PREF_MAIL::kCheckDYIN.get(r);
  long fileType = long(PREF_MAIL::kSetting16.get(r));
  Str255 name, addName;
  PREF_MAIL::kDefaultFileName.get(r, name);
  PREF_MAIL::kFileName.get(r, addName);
  TArray<FSSpec>* written = nullptr;
  const UInt8 appLength = App().name[0];
  const MessageT answer = CPreviewDialog::ShowPreviewDialog(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, &mPages, &mExifs, this, folder, dayFolder,
      name, &options.pdf, &options.jpeg, &options.pict, &options.tiff, fileType, kCallerMail, kCreator, &written, limit,
      0, nullptr, nullptr, addName, 0, appLength == 0 ? 1 : 0, appLength);
  // The preview dialog may change the folder, dated folder, file type and format options, so all
  // are written back.
  PREF_MAIL::kFolder.set(r, folder);
  PREF_MAIL::kCheckDYIN.set(r, dayFolder);
  PREF_MAIL::kSetting16.set(r, UInt32(fileType));
  options.StoreInto(r);
  mPageCount = 0;
  FunctionDialogKit::ReloadDefaultExif(PrefAll());
  const FSSpec pdfAfter = StPDFDialog::kAppendTo.get(PDFOf(r));
  // A different chosen PDF needs a new copy name.
  if (pdfAfter.vRefNum != pdfBefore.vRefNum || pdfAfter.parID != pdfBefore.parID ||
      !SameText(pdfAfter.name, pdfBefore.name))
    SetFileNamePdfAdd();
  {
    CWXUtility::StStopListening quiet(this);
    mDayFolder->SetValue(dayFolder);
    mFileType->SetValue(SInt32(fileType));
    SetFolderNameEditText();
    SetFileNameEditText();
    SetSaveToStaticText();
    SetDayInCheckBox();
    SetEZCheckBox();
    SetPdfButton();
    SetUIonBox();
    SetResolution_Popup();
    SetFileMax_Popup();
    if (StPDFDialog::kLanguageOption.get(PDFOf(r)) == 0) StPDFDialog::kOptionCBXT.set(PDFOf(r), 0);
    mImage->EnableItem(1);
    for (ArrayIndexT i = 1; i <= mPages.GetCount(); ++i) {
      ScanDataPlus page;
      mPages.FetchItemAt(i, page);
      // The resolution is read from its upper 16 bits. A page at 400 or more disables black and
      // white, and moves a black-and-white choice to grey.
      if ((page.resolution >> 16) < kFirstHighResolution) continue;
      // Black and white cannot show pages this fine.
      mImage->DisableItem(SInt16(GetImageModePopupNum(kBlackAndWhite)));
      if (ImageCode() == kBlackAndWhite) {
        mImage->SetValue(SInt32(GetImageModePopupNum(kGrey)));
        PREF_MAIL::kSetting0.set(r, UInt32(kGrey));
      }
      break;
    }
  }
  FunctionDialogKit::DeleteRunObjects(checker);
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  std::unique_ptr<TArray<FSSpec>> files(written);
  // Only the 'SEND' answer hands the written files on.
  const bool handedOn = answer == 'SEND' && files && files->GetCount() > 0 && HandOnFiles(*files);
  files.reset();
  // A 'RTUN' answer during a scanner-button run keeps the dialog open with the scanned, unsaved
  // pages pending.
  if (answer == 'RTUN' && mAutoStart == 1) {
    // Scanned, unsaved pages stay pending with the dialog open.
    mAutoStart = 0;
    if (IsVisible()) Activate();
    return;
  }
  EndRun(handedOn, result != kTransferCancelled && answer != msg_Cancel);
}

// Reopens the preview on the pending pages without a scan and writes back what it changed. After
// 'SEND' with files written, they are mailed when an application is set, and their folder is
// opened in every case.
void CMailDialogBox::ReopenPreview() {
  RecordBytes r = Working();
  FormatOptions options(r);
  FSSpec folder = PREF_MAIL::kFolder.get(r);
  unsigned char dayFolder = PREF_MAIL::kCheckDYIN.get(r);
  long fileType = long(PREF_MAIL::kSetting16.get(r));
  Str255 name;
  mName->GetDescriptor(name);
  TArray<FSSpec>* written = nullptr;
  const MessageT answer = CPreviewDialog::ShowPreviewDialog(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), nullptr, &mPages, &mExifs, this, folder, dayFolder,
      name, &options.pdf, &options.jpeg, &options.pict, &options.tiff, fileType, kCallerMail, kCreator, &written, 0, 0,
      nullptr, nullptr, nullptr, 0, 0, App().name[0]);
  PREF_MAIL::kFolder.set(r, folder);
  PREF_MAIL::kCheckDYIN.set(r, dayFolder);
  PREF_MAIL::kSetting16.set(r, UInt32(fileType));
  options.StoreInto(r);
  FunctionDialogKit::ReloadDefaultExif(PrefAll());
  {
    CWXUtility::StStopListening quiet(this);
    mDayFolder->SetValue(dayFolder);
    mFileType->SetValue(SInt32(fileType));
    ShowFolderOfFileTypes();
    if (StPDFDialog::kLanguageOption.get(PDFOf(r)) == 0) StPDFDialog::kOptionCBXT.set(PDFOf(r), 0);
  }
  std::unique_ptr<TArray<FSSpec>> files(written);
  if (answer != 'SEND' || !files || files->GetCount() == 0) return;
  if (AppSet()) MailFiles(*files);
  CWXUtility::OpenFolderWithFSSpec((*files)[1]);
}

// A click while another application is in front brings this one forward and activates the dialog
// before the click is handled.
void CMailDialogBox::Click(SMouseDownEvent& event) {
  if (UProcess::BringSelfToFront()) Activate();
  LDialogBox::Click(event);
}

void CMailDialogBox::ClickInTitleBar(const EventRecord& event) {
  // A title-bar click also brings this application forward before the default handling.
  UProcess::BringSelfToFront();
  LDialogBox::ClickInTitleBar(event);
}
