/*
 * The save function's dialog keeps two copies of the save record: the controls edit mWorking,
 * while mCommitted holds the last applied or started state, and Save_Setting copies mWorking into
 * the shared preference record. Cancel copies mCommitted back before closing, so the destructor's
 * Save_Setting stores the committed state. A start checks the name, the PDF to add to, disk space
 * and folder permissions, then begins either a watched scan or the stitch wizard. The scan's end
 * message reaches OnScanEnded. From there the run continues in the driver window, asks for further
 * passes, hands the pages to the preview dialog, or writes or appends the files and opens their
 * folder. Popup logic goes to mPopups; kReshows tells it which controls to show again after each
 * choice.
 */
#include "dialogs/file/CSaveDialogBox.h"

#include <cstring>
#include <vector>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "app/FunctionDialogRun.h"
#include "app/WatchedScan.h"
#include "output/hub/UProcess.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "output/color/AdobeRGBPages.h"
#include "dialogs/file/FunctionDialogKit.h"
#include "dialogs/file/FunctionDialogParts.h"
#include "dialogs/file/PdfAppendPass.h"
#include "dialogs/file/PdfCompressionRule.h"
#include "dialogs/file/RecordFormatOptions.h"
#include "dialogs/file/ScanSettingRules.h"
#include "framework/LControl.h"
#include "framework/LEditText.h"
#include "framework/LPopupButton.h"
#include "framework/UReanimator.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/export/WXChoosers.h"
#include "output/export/WXExport.h"
#include "output/glue/CAddPDFFile.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXScan.h"
#include "preview/CPreviewDialog.h"
#include "preview/CStitchDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"


namespace {

using namespace ScanSettingRules;
using namespace FunctionDialogKit;

// The layout whose controls are linked to this dialog as listener, and the string list that holds
// the default base name and the two labels for the destination line.
constexpr ResIDT kLayout = 4000;
constexpr ResIDT kStrings = 4000;
constexpr SInt16 kAlertLayout = 400;
constexpr SInt16 kAlertList = 400;
constexpr SInt32 kDropPendingPagesQuestion = 8;
constexpr ResIDT kMenus = 4000;
// Indexes into the kStrings list: item 1 is compared with the name field and restores the history,
// and items 2 and 3 label the destination for saving into a folder or adding to a PDF.
enum : SInt16 { kDefaultNameItem = 1, kSaveToItem = 2, kAddToItem = 3 };
// File-type popup items: 5 writes one multi-page PDF, and 6 appends to a copy of an existing PDF
// instead of writing into the folder.
constexpr UInt32 kTypeMultiPDF = 5;
constexpr UInt32 kTypeAddToPDF = 6;
enum : CommandT { kCommandQuit = 10 };

using Step = ScanSettingPopups::Step;
// What each choice shows again.
const std::vector<ScanSettingPopups::Reshow> kReshows = {
    {'MODE',
     {Step::kShowImageMode, Step::kShowFileType, Step::kShowResolution, Step::kShowSize, Step::kShowPdfCompression,
      Step::kShowDriverWindow, Step::kShowImageMode}},
    {'IMAG',
     {Step::kShowFileType, Step::kShowResolution, Step::kShowSize, Step::kShowPdfCompression, Step::kShowAdobeRGB,
      Step::kShowDriverWindow}},
    {'RESL', {Step::kShowSize}},
    {'SIZE', {Step::kShowResolution, Step::kShowDriverWindow, Step::kShowImageMode}},
    {'UION',
     {Step::kShowSource, Step::kShowImageMode, Step::kShowFileType, Step::kShowResolution, Step::kShowSize,
      Step::kShowAdobeRGB}},
    {'SVAD', {Step::kShowDriverWindow}},
};
// Passed to the scan request, the stitch wizard and the preview dialog as the caller code.
constexpr long kCallerSave = 5;
constexpr OSType kCreator = 'prvw';
// Alert layout for the question of whether another pass should follow; kItemNextPage is shown in
// it with the page count.
constexpr SInt16 kNextPageLayout = 350;
enum : SInt32 {
  kItemTransferFailed = 3,
  kItemNextPage = 7,
  kItemNoPermission = 13,
  kItemPendingOnClose = 27,
  kItemConfirmAddToPDF = 31,
  kItemNoPDFToAddTo = 32,
};
// Transfer results of the TWAIN connection.
enum : short { kTransferFailed = 1, kTransferCancelledInDriverWindow = 3 };


// The dialog that shows the disk checks' alerts.
LCommander* sAlertOwner = nullptr;
// The disk check takes a plain function pointer, so the owning dialog comes in through
// sAlertOwner, which DiskSpaceSuffices sets only while its checks run.
void ShowDiskAlert(long item) { Alert(sAlertOwner, item); }


using FormatOptions = RecordFormatOptions<PREF_SAVE>;

}  // namespace

// mPopups receives the popup menus and the record fields it reads: file type, driver-window check,
// AdobeRGB check and custom size.
CSaveDialogBox::CSaveDialogBox(LStream* stream)
    : LDialogBox(stream),
      CPreferences(PREFS_FILE_NAME, 0),
      mPopups({kMenus, PREF_SAVE::kFileType, PREF_SAVE::kCheckUION, PREF_SAVE::kCheckSVAD, PREF_SAVE::kCustomSize}) {}

// Saves mWorking into the preference record. After a cancel this is the committed copy, because
// OnClose reverts mWorking first. Any pending preview pages are deleted.
CSaveDialogBox::~CSaveDialogBox() {
  CloseStitchDialog();
  Save_Setting();
  DeletePages(mPendingPages, mPendingExif);
  CAppearanceApp::FunctionDialogClosed(this);
}

// The order matters: panes are found before listeners are linked, the record is loaded before it
// is checked, and mCommitted is copied last. That way the fallback folder and a cleared PDF choice
// are part of the committed state too.
void CSaveDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mPopups.Find(this, Working(), PrefAll());
  mMode = mPopups.SourcePopup();
  mImage = mPopups.ImagePopup();
  mSize = mPopups.SizePopup();
  mFileType = mPopups.FileTypePopup();
  mDriverWindow = CWXUtility::FindPaneAs<LControl>(this, 'UION');
  mDayFolder = CWXUtility::FindPaneAs<LControl>(this, 'DYIN');
  mAdobeRGB = CWXUtility::FindPaneAs<LControl>(this, 'SVAD');
  mOptions = CWXUtility::FindPaneAs<LControl>(this, 'PDFS');
  mSelect = CWXUtility::FindPaneAs<LControl>(this, 'SCT1');
  mName = CWXUtility::FindPaneAs<LEditText>(this, 'FNAM');
  mFolder = CWXUtility::FindPaneAs<LPane>(this, 'FOLD');
  mSaveTo = CWXUtility::FindPaneAs<LPane>(this, 'TOTX');
  mPreview = CWXUtility::FindPaneAs<LControl>(this, 'SPRE');
  mAskName = CWXUtility::FindPaneAs<LControl>(this, 'EZFN');
  mHistory = CWXUtility::FindPaneAs<LPopupButton>(this, 'PuFN');
  for (PaneIDT id : {PaneIDT('DFLT'), PaneIDT('APLY'), PaneIDT('CNCL'), PaneIDT('OKBT')}) CWXUtility::FindPaneAs<LPane>(this, id);

  UReanimator::LinkListenerToControls(this, this, kLayout);
  mJPEGSwapped = 0;
  mPendingPageCount = 0;
  Load_Setting();
  CheckOutputFolder();
  CheckPDFToAddTo();
  SetSaveToStaticText();
  SetFolderNameEditText();
  SetFileNameEditText();
  mCommitted = mWorking;
  mBusy = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mAutoStart = 0;
}


// ---- Record and controls -----------------------------------------------------------------

void CSaveDialogBox::Load_Setting() {
  // Copies the stored save sub-record, PREF_SAVE::kSize bytes, into the working copy; nothing is
  // committed here.
  PREF_ALL::kSave.in(PrefAll()).getBytes(0, mWorking.bytes.data(), PREF_SAVE::kSize);
  Prefs_Set(0);
  Prefs_Set(0);
}

// Writes the working copy, not the committed one, into the shared preference record. Callers
// commit first when both should match.
void CSaveDialogBox::Save_Setting() {
  RecordBytes stored = PREF_ALL::kSave.in(PrefAll());
  std::memcpy(stored.data(), mWorking.bytes.data(), PREF_SAVE::kSize);
}

// With factory set to 1 the working record is replaced by the defaults, but its tag is kept across
// the reset. Any other value only shows the record.
void CSaveDialogBox::Prefs_Set(unsigned char factory) {
  RecordBytes r = Working();
  if (factory == 1) {
    const UInt32 tag = PREF_SAVE::kTag.get(r);
    RecordBytes defaults = Set_Default_Save();
    std::memcpy(r.data(), defaults.data(), PREF_SAVE::kSize);
    mPreview->Enable();
    PREF_SAVE::kTag.set(r, tag);
  }
  // The control updates below run under the quiet guard, so the values they set are not taken back
  // in as user choices.
  CWXUtility::StStopListening quiet(this);
  mPopups.ShowRecord();
  mDriverWindow->SetValue(PREF_SAVE::kCheckUION.get(r));
  mDayFolder->SetValue(PREF_SAVE::kCheckDYIN.get(r));
  mPreview->SetValue(PREF_SAVE::kCheckFORE.get(r));
  mAdobeRGB->SetValue(PREF_SAVE::kCheckSVAD.get(r));
  mAskName->SetValue(PREF_SAVE::kCheckEZFN.get(r));
  SetMode_Popup();
  SetImageMode_Popup();
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
  SetPdfButton();
  SetUIonBox();
  SetAdobeRGBCheckBox();
  SetNameAndSelectAndFolder();
  SetPreviewCheckBox();
  SetDayInCheckBox();
  SetEZCheckBox();
}

long CSaveDialogBox::Source() const { return mPopups.Source(); }
long CSaveDialogBox::Code() { return mPopups.Code(); }
UInt32 CSaveDialogBox::FileType() const { return mPopups.FileType(); }

// An image-mode popup item means a different mode code for each source, so the mapping needs
// Source().
long CSaveDialogBox::GetImageMode(long item) { return ImageModeOfItem(item, Source()); }
long CSaveDialogBox::GetImageModePopupNum(long code, long source) { return ItemOfImageMode(code, source); }

bool CSaveDialogBox::IsStitch_Disregard_UICheckBox() { return mPopups.IsStitchDisregardingDriverWindow(); }

bool CSaveDialogBox::IsStitch() { return mPopups.IsStitch(); }

// ---- Setters -----------------------------------------------------------------------------

void CSaveDialogBox::SetMode_Popup() { mPopups.ShowSource(); }

void CSaveDialogBox::SetImageMode_Popup() { mPopups.ShowImageMode(); }

void CSaveDialogBox::SetResolution_Popup() { mPopups.ShowResolution(); }

long CSaveDialogBox::Resolution_Value() { return mPopups.ResolutionValue(); }

// When ShowSize reports true, the per-format options that ClearCorrections resets are cleared as
// well.
void CSaveDialogBox::SetSize_Popup() {
  if (mPopups.ShowSize()) ClearCorrections();
}

// Resets the PDF's kOptionCBXT and the language option of the JPEG, PICT and TIFF sub-records. The
// record's other options keep their values.
void CSaveDialogBox::ClearCorrections() {
  RecordBytes r = Working();
  StPDFDialog::kOptionCBXT.set(PREF_SAVE::kPDF.in(r), 0);
  StJPEGDialog::kLanguageOption.set(PREF_SAVE::kJPEG.in(r), 0);
  StOtherDialog::kLanguageOption.set(PREF_SAVE::kPICT.in(r), 0);
  StOtherDialog::kLanguageOption.set(PREF_SAVE::kTIFF.in(r), 0);
}

// JPEG is unavailable for platen scans with image code 1 and no driver window. A stored JPEG then
// becomes PICT and mJPEGSwapped remembers the swap. Once the condition no longer holds, a PICT
// with the flag set goes back to JPEG. Example: JPEG stored, platen, code 1, driver window off:
// PICT shown and flag 1; turning the driver window on shows JPEG again and clears the flag.
void CSaveDialogBox::SetFileType_Popup() {
  RecordBytes r = Working();
  UInt32 type = PREF_SAVE::kFileType.get(r);
  mFileType->SetValue(SInt32(type));
  for (SInt16 item : {4, 5, 6}) mFileType->EnableItem(item);
  const long source = Source();
  const bool blackAndWhite = source == kSourcePlaten && Code() == 1 && PREF_SAVE::kCheckUION.get(r) == 0;
  if (blackAndWhite) {
    mFileType->DisableItem(kTypeJPEG);
    if (type == kTypeJPEG) {
      type = kTypePICT;
      mJPEGSwapped = 1;
    }
  } else {
    mFileType->EnableItem(kTypeJPEG);
    if (mJPEGSwapped == 1) {
      mJPEGSwapped = 0;
      if (type == kTypePICT) type = kTypeJPEG;
    }
  }
  // The record is written only when the type actually changed.
  if (type != PREF_SAVE::kFileType.get(r)) PREF_SAVE::kFileType.set(r, type);
  mFileType->SetValue(SInt32(type));
  mFileType->Enable();
}

// A PDF counts as chosen when its Pascal name has a non-zero length byte; CheckPDFToAddTo sets
// that byte to zero to forget a PDF.
bool CSaveDialogBox::PDFChosen() {
  const FSSpec pdf = StPDFDialog::kAppendTo.get(PREF_SAVE::kPDF.in(Working()));
  return pdf.name[0] != 0;
}

// The name field edits one of two record names: the append name when adding to a chosen PDF,
// otherwise the default base name. StoreFileName picks the same way, so text goes back to the
// field it came from.
void CSaveDialogBox::SetFileNameEditText() {
  Str255 name;
  if (FileType() == kTypeAddToPDF && PDFChosen())
    PREF_SAVE::kFileName.get(Working(), name);
  else
    PREF_SAVE::kDefaultFileName.get(Working(), name);
  mName->SetDescriptor(name);
}

// A folder that no longer resolves is replaced in the working record by the default directory.
void CSaveDialogBox::CheckOutputFolder() {
  RecordBytes r = Working();
  const FSSpec folder = PREF_SAVE::kFolder.get(r);
  if (SpecResolves(folder)) return;
  FSSpec fallback{};
  CWXUtility::Get_Default_Dir(&fallback);
  PREF_SAVE::kFolder.set(r, fallback);
}

// An empty spec stays empty. One that no longer resolves has its name length cleared, so the
// dialog treats it as not chosen.
void CSaveDialogBox::CheckPDFToAddTo() {
  RecordBytes pdf = PREF_SAVE::kPDF.in(Working());
  FSSpec spec = StPDFDialog::kAppendTo.get(pdf);
  if (spec.name[0] == 0 || SpecResolves(spec)) return;
  spec.name[0] = 0;
  StPDFDialog::kAppendTo.set(pdf, spec);
}

// In add-to-PDF mode the line shows the chosen PDF's path, or stays blank when none is chosen;
// otherwise it shows the checked output folder.
void CSaveDialogBox::SetFolderNameEditText() {
  if (FileType() != kTypeAddToPDF) {
    CheckOutputFolder();
    ShowFolderPath(mFolder, PREF_SAVE::kFolder.get(Working()));
    return;
  }
  CheckPDFToAddTo();
  if (!PDFChosen()) {
    Str255 empty{};
    mFolder->SetDescriptor(empty);
    return;
  }
  ShowFolderPath(mFolder, StPDFDialog::kAppendTo.get(PREF_SAVE::kPDF.in(Working())));
}

void CSaveDialogBox::SetSaveToStaticText() {
  Str255 text;
  GetIndString(text, kStrings, FileType() == kTypeAddToPDF ? kAddToItem : kSaveToItem);
  mSaveTo->SetDescriptor(text);
}

// Derives the append name from the chosen PDF through NewCopyName, limited to the name field's
// maximum number of characters.
void CSaveDialogBox::SetFileNamePdfAdd(const FSSpec& pdf) {
  Str255 name;
  NewCopyName(pdf, SInt16(mName->GetMaxChars()), name);
  PREF_SAVE::kFileName.set(Working(), name);
}

// The select button chooses an output folder, or in add-to-PDF mode a PDF. Any chooser result
// other than 1 leaves the record unchanged. The folder prompt is the dialog's own title.
void CSaveDialogBox::SetSelect1Button() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  if (FileType() != kTypeAddToPDF) {
    FSSpec folder = PREF_SAVE::kFolder.get(r);
    FSSpec chosen{};
    Str255 prompt;
    GetDescriptor(prompt);
    if (CWXUtility::ChooseFolder(chosen, prompt, folder) != 1) return;
    PREF_SAVE::kFolder.set(r, chosen);
    SetFolderNameEditText();
    return;
  }
  if (!ChoosePDFToAddTo()) return;
  SetFileNameEditText();
  SetFolderNameEditText();
}

// Opens the chooser at the last PDF. Only a result of 1 stores the new PDF and renames the append
// target after it.
bool CSaveDialogBox::ChoosePDFToAddTo() {
  RecordBytes pdf = PREF_SAVE::kPDF.in(Working());
  FSSpec last = StPDFDialog::kAppendTo.get(pdf);
  FSSpec chosen{};
  if (CWXUtility::ChoosePDFFile(chosen, nullptr, last) != 1) return false;
  StPDFDialog::kAppendTo.set(pdf, chosen);
  SetFileNamePdfAdd(chosen);
  return true;
}

void CSaveDialogBox::SetDayInCheckBox() { EnableIf(mDayFolder, FileType() != kTypeAddToPDF); }

// Adding to a PDF turns off both kCheckEZFN and kFlag3622, which the 'EZFN' message always sets
// together, and disables the box. OnStart reads kFlag3622 to ask for a name on auto-start.
void CSaveDialogBox::SetEZCheckBox() {
  if (FileType() != kTypeAddToPDF) {
    mAskName->Enable();
    return;
  }
  RecordBytes r = Working();
  PREF_SAVE::kCheckEZFN.set(r, 0);
  PREF_SAVE::kFlag3622.set(r, 0);
  CWXUtility::StStopListening quiet(this);
  mAskName->SetValue(0);
  mAskName->Disable();
}

void CSaveDialogBox::SetPdfCompress() {
  // The compression rule is told whether this is a platen scan with image code 1.
  ApplyPdfCompressionRule(PREF_SAVE::kPDF.in(Working()), Source() == kSourcePlaten && Code() == 1);
}

// The box is enabled only with no pending pages, the driver window off, and AdobeRGBAllowed
// agreeing. Disabling it clears only the control; the record keeps its tick, which is why
// StartScan and OnScanEnded also check IsEnabled.
void CSaveDialogBox::SetAdobeRGBCheckBox() {
  CWXUtility::StStopListening quiet(this);
  bool enabled = false;
  if (!PagesPending() && PREF_SAVE::kCheckUION.get(Working()) == 0) {
    enabled = AdobeRGBAllowed(Source(), Code(), FileType());
  }
  if (enabled) {
    mAdobeRGB->Enable();
  } else {
    mAdobeRGB->SetValue(0);
    mAdobeRGB->Disable();
  }
}

void CSaveDialogBox::SetPdfButton() { mOptions->Enable(); }
void CSaveDialogBox::SetUIonBox() { mDriverWindow->Enable(); }
void CSaveDialogBox::SetPreviewCheckBox() { mPreview->Enable(); }

void CSaveDialogBox::SetNameAndSelectAndFolder() {
  mName->Enable();
  mSelect->Enable();
  mFolder->Enable();
}

// ---- Messages ----------------------------------------------------------------------------

void CSaveDialogBox::ShowAgain(ScanSettingPopups::Step step) {
  // Handles the reshow steps that touch controls mPopups does not own; steps without a case do
  // nothing here.
  switch (step) {
    case ScanSettingPopups::kShowFileType: SetFileType_Popup(); break;
    case ScanSettingPopups::kShowAdobeRGB: SetAdobeRGBCheckBox(); break;
    case ScanSettingPopups::kShowDriverWindow: SetUIonBox(); break;
    case ScanSettingPopups::kShowPdfCompression: SetPdfCompress(); break;
    case ScanSettingPopups::kClearStitchCorrections: ClearCorrections(); break;
    default: break;
  }
}

// Only messages whose param points to an SInt32 are read for a value: the scan-end param is a
// thread checker, and OK and Cancel carry none. The history handler goes first, then the popups,
// then this switch; a handler that returns true ends the handling.
void CSaveDialogBox::ListenToMessage(MessageT message, void* param) {
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel;
  const long value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  if (HandleHistoryMessage(this, message, value, mHistory, mName, Working(), PREF_SAVE::kHistory, mHistoryMatch)) return;
  if (mPopups.Choose(message, value, this, kReshows, [this](ScanSettingPopups::Step step) { ShowAgain(step); })) return;
  switch (message) {
    case msg_OK: OnStart(); break;
    case msg_Cancel: OnClose(); break;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); break;
    case 'StCl': OnStitchClosed(); break;
    case 'FTYP': OnFileType(value); break;
    case 'DYIN': PREF_SAVE::kCheckDYIN.set(Working(), UInt8(value)); break;
    case 'EZFN':
      PREF_SAVE::kCheckEZFN.set(Working(), UInt8(value));
      PREF_SAVE::kFlag3622.set(Working(), UInt8(value));
      break;
    case 'SPRE': OnPreview(value); break;
    case 'PDFS': OnFormatOptions(); break;
    case 'SCT1': SetSelect1Button(); break;
    case 'APLY': OnApply(); break;
    case 'DFLT': OnDefaults(); break;
    default: break;
  }
}

// Writes the name field into the append name or the default base name, following the rule
// SetFileNameEditText uses to read it.
void CSaveDialogBox::StoreFileName(UInt32 fileType) {
  Str255 name;
  mName->GetDescriptor(name);
  if (fileType == kTypeAddToPDF && PDFChosen())
    PREF_SAVE::kFileName.set(Working(), name);
  else
    PREF_SAVE::kDefaultFileName.set(Working(), name);
}

// The name is stored under the old file type before the type changes. Without that, text typed for
// a folder save would land in the append name, or the other way round. MarkPdfFileType flags PDF
// output for items 5 and 6 and appending for item 6 only.
void CSaveDialogBox::OnFileType(long item) {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  StoreFileName(PREF_SAVE::kFileType.get(r));
  PREF_SAVE::kFileType.set(r, UInt32(item));
  RecordBytes pdf = PREF_SAVE::kPDF.in(r);
  MarkPdfFileType(pdf, item == kTypeMultiPDF || item == kTypeAddToPDF, item == kTypeAddToPDF);
  if (item == kTypeAddToPDF) CheckPDFToAddTo();
  EnableIf(mAskName, item != kTypeAddToPDF);
  SetResolution_Popup();
  SetFileNameEditText();
  SetSaveToStaticText();
  SetFolderNameEditText();
  SetDayInCheckBox();
  SetEZCheckBox();
  SetPdfButton();
  SetUIonBox();
  SetAdobeRGBCheckBox();
  SetNameAndSelectAndFolder();
  SetPreviewCheckBox();
  SetUIonBox();
}

// With no pending pages the preview tick is simply recorded. With pending pages, turning preview
// off would drop them: a refusal ticks the box again, and an acceptance deletes the pages, reverts
// to the committed record and leaves preview off.
void CSaveDialogBox::OnPreview(long value) {
  CWXUtility::StStopListening quiet(this);
  if (!PagesPending()) {
    PREF_SAVE::kCheckFORE.set(Working(), UInt8(value));
    SetDayInCheckBox();
    SetEZCheckBox();
    SetFileType_Popup();
    SetPdfButton();
    SetNameAndSelectAndFolder();
    return;
  }
  if (!Ask(this, kDropPendingPagesQuestion)) {
    mPreview->SetValue(1);
    return;
  }
  DeletePages(mPendingPages, mPendingExif);
  mWorking = mCommitted;
  PREF_SAVE::kCheckFORE.set(Working(), 0);
  // The committed record may differ from what the controls showed.
  Prefs_Set(0);
  mPreview->SetValue(0);
}

// Each format has its own sub-record, and PICT and TIFF share the StOtherDialog layout. The
// sub-record is copied out, edited in the options dialog and copied back. The default case serves
// every other type. One option of the edited format is mirrored into kSetting3624, whose low byte
// later becomes the scan flag.
void CSaveDialogBox::OnFormatOptions() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  const UInt8 driverWindow = PREF_SAVE::kCheckUION.get(r);
  const UInt8 stitch = IsStitch() ? 1 : 0;
  UInt32 fourth = 0;
  switch (FileType()) {
    case kTypePICT:
    case kTypeTIFF: {
      const PrefSub<StOtherDialog>& field = FileType() == kTypePICT ? PREF_SAVE::kPICT : PREF_SAVE::kTIFF;
      StOtherDialog options;
      field.in(r).getBytes(0, options.bytes.data(), StOtherDialog::kSize);
      CWXUtility::OtherSetting(320, this, options, 1, 0, driverWindow, stitch);
      std::memcpy(field.in(r).data(), options.bytes.data(), StOtherDialog::kSize);
      fourth = StOtherDialog::kOptionPRB.get(options.view());
      break;
    }
    case kTypeJPEG: {
      StJPEGDialog options;
      PREF_SAVE::kJPEG.in(r).getBytes(0, options.bytes.data(), StJPEGDialog::kSize);
      CWXUtility::JPEGSetting(310, this, options, 1, 0, driverWindow, stitch);
      std::memcpy(PREF_SAVE::kJPEG.in(r).data(), options.bytes.data(), StJPEGDialog::kSize);
      fourth = StJPEGDialog::kOptionPRB.get(options.view());
      break;
    }
    default: {
      StPDFDialog options;
      PREF_SAVE::kPDF.in(r).getBytes(0, options.bytes.data(), StPDFDialog::kSize);
      CWXUtility::PDFSetting(300, this, options, 0, 0, driverWindow, stitch);
      std::memcpy(PREF_SAVE::kPDF.in(r).data(), options.bytes.data(), StPDFDialog::kSize);
      fourth = StPDFDialog::kOptionCBXP.get(options.view());
      break;
    }
  }
  PREF_SAVE::kSetting3624.set(r, fourth);
}

// A rejected name commits nothing. Otherwise the name and its history entry are stored, then the
// working copy is committed and saved.
void CSaveDialogBox::OnApply() {
  Str255 name;
  mName->GetDescriptor(name);
  if (!FileNameAccepted(this, name)) return;
  RecordBytes r = Working();
  StoreFileName(PREF_SAVE::kFileType.get(r));
  CWXUtility::CheckHistFileName(name, r, PREF_SAVE::kHistory);
  mCommitted = mWorking;
  Save_Setting();
}

// With pending pages the reset needs consent; accepting drops the pages and reverts to the
// committed record before the defaults load. Either way the name history becomes a single entry
// holding the default name; it is committed only by a later apply or start.
void CSaveDialogBox::OnDefaults() {
  CWXUtility::StStopListening quiet(this);
  bool reset = true;
  if (PagesPending()) {
    reset = Ask(this, kDropPendingPagesQuestion);
    if (reset) {
      DeletePages(mPendingPages, mPendingExif);
      mWorking = mCommitted;
    }
  }
  if (reset) {
    Prefs_Set(1);
    Prefs_Set(0);
    SetSaveToStaticText();
    SetFileNameEditText();
    CheckOutputFolder();
    SetFolderNameEditText();
  }
  Str255 name;
  GetIndString(name, kStrings, kDefaultNameItem);
  RecordBytes r = Working();
  PREF_SAVE::kHistory.setEntry(r, 0, name);
  PREF_SAVE::kHistory.setCount(r, 1);
}

// With pending pages, the first question can open the preview with them instead of closing, and
// PreviewRun gets no checker then. Otherwise the pages go only with a second consent, and refusing
// it keeps the dialog open. Closing reverts to the committed record.
void CSaveDialogBox::OnClose() {
  if (PagesPending()) {
    if (Ask(this, kItemPendingOnClose)) {
      PreviewRun(nullptr, nullptr);
      return;
    }
    if (!Ask(this, kDropPendingPagesQuestion)) return;
    DeletePages(mPendingPages, mPendingExif);
  }
  mWorking = mCommitted;
  DoClose();
}

// ---- The run -----------------------------------------------------------------------------

void CSaveDialogBox::OnStart() {
  // Per-run state: mFirstBatch marks that no batch has been written, mNewPDF that no PDF copy
  // exists yet, and mRunTarget the file the run writes into.
  mFirstBatch = 1;
  mNewPDF = 0;
  mPendingPageCount = 0;
  mRunTarget = FSSpec{};
  Str255 name;
  mName->GetDescriptor(name);
  RecordBytes history = Working();
  // Only an auto-started run with kFlag3622 set asks for a name from the history; an answer other
  // than 1 keeps the typed name.
  if (mAutoStart == 1 && PREF_SAVE::kFlag3622.get(history) == 1) {
    if (AskForName(this, history, PREF_SAVE::kHistory, name) == 1) {
      CWXUtility::StStopListening quiet(this);
      mName->SetDescriptor(name);
    }
  }
  if (!FileNameAccepted(this, name)) {
    SwitchTarget(mName);
    return;
  }
  // The name and history are committed before the PDF and disk checks, so they survive a start
  // that those checks stop.
  RecordBytes r = Working();
  StoreFileName(FileType());
  CWXUtility::CheckHistFileName(name, r, PREF_SAVE::kHistory);
  mCommitted = mWorking;
  Save_Setting();

  // Adding to a PDF needs one that still resolves. A missing PDF is chosen now, and cancelling
  // that chooser ends the start. CheckPDFFile returning 0 also stops it, and without preview the
  // user must confirm the append by name.
  if (FileType() == kTypeAddToPDF) {
    CheckPDFToAddTo();
    if (!PDFChosen()) {
      Alert(this, kItemNoPDFToAddTo);
      if (!ChoosePDFToAddTo()) return;
      CWXUtility::StStopListening quiet(this);
      SetFileNameEditText();
      SetFolderNameEditText();
      Refresh();
    }
    FSSpec pdf = StPDFDialog::kAppendTo.get(PREF_SAVE::kPDF.in(r));
    if (CAddPDFFile::CheckPDFFile(pdf) == 0) return;
    if (PREF_SAVE::kCheckFORE.get(r) == 0) {
      const LStr255 longName = CWXUtility::GetPDFAddLongName(pdf);
      if (CWXUtility::Show_Error(kAlertLayout, this, kAlertList, kItemConfirmAddToPDF, 1, 1, longName, 0) != msg_OK)
        return;
    }
  }
  // Disk space is checked only when the driver window is off. The second commit picks up a PDF
  // chosen just above.
  if (PREF_SAVE::kCheckUION.get(r) == 0 && !DiskSpaceSuffices()) return;
  mCommitted = mWorking;
  Save_Setting();
  const FSSpec folder = PREF_SAVE::kFolder.get(r);
  if (CWXUtility::check_permission(&folder, PREF_SAVE::kCheckDYIN.get(r)) == 0) {
    Alert(this, kItemNoPermission);
    return;
  }
  // The copy of a chosen PDF is made beside it.
  if (FileType() == kTypeAddToPDF) {
    const FSSpec pdf = StPDFDialog::kAppendTo.get(PREF_SAVE::kPDF.in(r));
    FSSpec beside{};
    FSMakeFSSpec(pdf.vRefNum, pdf.parID, nullptr, &beside);
    if (CWXUtility::check_permission(&beside, 0) == 0) {
      Alert(this, kItemNoPermission);
      return;
    }
  }
  // A stitch source runs through the wizard; every other source runs through the watched scan.
  if (IsStitch())
    StartStitch();
  else
    StartScan();
}

// Checks the temporary folder first, then the destination, which is the PDF when adding to one.
// Both use the same size, mode, resolution and product. The && skips the destination check once
// the temporary folder fails, so at most one disk alert shows per call.
bool CSaveDialogBox::DiskSpaceSuffices() {
  RecordBytes r = Working();
  const UInt16 product = CMainWindow::ProductOf(PrefAll());
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_SAVE::kCustomSize);
  const FSSpec destination =
      FileType() == kTypeAddToPDF ? StPDFDialog::kAppendTo.get(PREF_SAVE::kPDF.in(r)) : PREF_SAVE::kFolder.get(r);
  // A temporary base folder removed meanwhile is made again at its default place.
  if (!FunctionDialogParts::TempFolderReady(PrefAll(), this)) return false;
  sAlertOwner = this;
  const bool enough =
      CWXUtility::CheckHDSpace(CWXUtility::TempFolderSpec(), mSize->GetValue(), Code(), Source(), Resolution_Value(),
                               custom, product, IsStitch(), &ShowDiskAlert) != 0 &&
      CWXUtility::CheckHDSpace(destination, mSize->GetValue(), Code(), Source(), Resolution_Value(), custom, product,
                               IsStitch(), &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  return enough;
}

void CSaveDialogBox::StartScan() {
  RecordBytes r = Working();
  // Read before the scan disables the dialog, and the box with it.
  const bool adobeRGB = PREF_SAVE::kCheckSVAD.get(r) == 1 && mAdobeRGB->IsEnabled();
  const ScanRequest request{.caller = kCallerSave,
                            .customSize = CWXUtility::StoredScanSize(r, PREF_SAVE::kCustomSize),
                            .fileType = FileTypeCode(FileType()),
                            .source = Source(),
                            .imageMode = mPopups.CodeForScan(),
                            .driverWindow = PREF_SAVE::kCheckUION.get(r),
                            .paperIndex = mSize->GetValue(),
                            .resolution = Resolution_Value(),
                            .flag = UInt8(PREF_SAVE::kSetting3624.get(r) & 0xFF),
                            .sourceMatchesColour = !(adobeRGB && AdobeRGBPages::ProfileInstalled())};
  // The dialog is covered and marked busy before the scan starts, because the scan-end message
  // undoes both.
  CoverForScan(this);
  SetScanRunning(this, mBusy, 1);
  if (StartWatchedScan(this, PrefAll(), request)) return;
  // No end message follows a scan that did not start.
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
}

// The scan source must open before the dialog hides. The wizard gets the destination, the
// temporary folder and pointers into the working record's format options.
void CSaveDialogBox::StartStitch() {
  RecordBytes setting = PREF_ALL::kSetting.in(PrefAll());
  RecordBytes r = Working();
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  if (!CWXUtility::SourceOpens(this, model)) return;
  if (IsVisible()) Hide();
  RecordBytes pdf = PREF_SAVE::kPDF.in(r);
  const FSSpec destination =
      FileType() == kTypeAddToPDF ? StPDFDialog::kAppendTo.get(pdf) : PREF_SAVE::kFolder.get(r);
  FormatOptions options(r);
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_SAVE::kCustomSize);
  // The wizard may report that it closed before it returns.
  mStartingStitch = true;
  CStitchDialog* wizard = CStitchDialog::ShowStitchDialog(
      kCallerSave, PREF_SETTING::kTWAIN.get(setting), model, custom, Source(), Code(), PREF_SAVE::kCheckUION.get(r),
      mSize->GetValue(), Resolution_Value(), this, 0, UInt8(PREF_SAVE::kSetting3624.get(r) & 0xFF), 3, this,
      PREF_SAVE::kCheckSVAD.get(r), UInt8(StPDFDialog::kUnused4.get(pdf) & 0xFF), destination,
      CWXUtility::TempFolderSpec(), &options.pdf, &options.jpeg, &options.pict, &options.tiff,
      PREF_SAVE::kCheckFORE.get(r), 0, FileTypeCode(FileType()), nullptr);
  mStartingStitch = false;
  mStitchDialog = wizard;
  if (mCloseWhenStarted) DoClose();
}

// Handles the end message of a watched scan or pass. A null checker is ignored. A TWAIN result of
// 3 with the driver window on keeps the session open for another scan with the same checker, and
// that scan's end message arrives here again.
void CSaveDialogBox::OnScanEnded(CThreadChecker* checker) {
  if (!checker) return;
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
  CTWAIN* twain = checker->GetTWAIN();
  RecordBytes r = Working();
  const bool stitch = IsStitch();
  UInt8 adobeRGB = 0;
  if (twain && !stitch) {
    if (PREF_SAVE::kCheckUION.get(r) == 1 && twain->GetResult() == kTransferCancelledInDriverWindow) {
      SetScanRunning(this, mBusy, 1);
      twain->Scan_Continue();
      checker->StartRepeating();
      return;
    }
    // With the driver window on, a PICT whose image is too wide ends the run here, and the checker
    // is deleted without writing.
    if (FileType() == kTypePICT && PREF_SAVE::kCheckUION.get(r) == 1) {
      CTWAIN* connection = twain;
      if (CWXUtility::CheckImageWidthOver(connection, this) == 1) {
        delete checker;
        return;
      }
    }
    if (twain->GetResult() == kTransferFailed)
      ShowTransferRefusals(this, *twain, PREF_SAVE::kCheckUION.get(r) == 1);
    // A box the setting disabled keeps its stored tick, which must not convert.
    if (PREF_SAVE::kCheckSVAD.get(r) == 1 && mAdobeRGB->IsEnabled()) adobeRGB = AdobeRGBPages::Convert(*twain);
  }
  // In preview mode with passes enabled, the page count is compared per pass. While the user asks
  // for another pass and it starts, this returns to wait for the next end message. Example: 3
  // pages, OK, pass started: nothing shown yet; Cancel: preview opens with the pages held so far.
  if (PREF_SAVE::kCheckFORE.get(r) == 1) {
    if (!stitch && StPDFDialog::kUnused4.get(PREF_SAVE::kPDF.in(r)) == 1) {
      mPendingPageCount = BatchPages(checker);
      // The pages of every pass go to the preview together.
      if (mPendingPageCount > 0 && AskForNextPage(mPendingPageCount) && NextPass(checker)) return;
    }
    mRunAdobeRGB = adobeRGB;
    PreviewRun(checker, twain);
    return;
  }

  // Without preview, mPendingPageCount adds up the pages of every pass, and the question shows
  // that total.
  bool morePages = false;
  if (!stitch && StPDFDialog::kUnused4.get(PREF_SAVE::kPDF.in(r)) == 1) {
    mPendingPageCount += BatchPages(checker);
    if (mPendingPageCount != 0) morePages = AskForNextPage(mPendingPageCount);
  }
  mRunAdobeRGB = adobeRGB;
  bool failed = false;
  TArray<FSSpec>* written = WriteBatch(checker, failed);
  // A batch that could not be written ends the run with what the target already holds.
  if (morePages && !failed) {
    delete written;
    checker->DataInitialize();
    if (NextPass(checker)) return;
    written = WriteBatch(checker, failed);
  } else if (morePages) {
    SetScanRunning(this, mBusy, 0);
    UncoverAfterScan(this);
  }
  const short result = twain ? twain->GetResult() : 0;
  DeleteRunObjects(checker);
  CloseStitchDialog();
  Refresh();
  // Opens the folder of the first written file. When none came back but pages were counted and the
  // run target still resolves, it opens the target's folder instead.
  if (written && written->GetCount() > 0) {
    CWXUtility::OpenFolderWithFSSpec((*written)[1]);
  } else if (mPendingPageCount != 0 && SpecResolves(mRunTarget)) {
    CWXUtility::OpenFolderWithFSSpec(mRunTarget);
  }
  mPendingPageCount = 0;
  delete written;
  // An auto-started run ends here unless the scan was cancelled in the driver window.
  EndAutoStart(result != kTransferCancelledInDriverWindow);
}

void CSaveDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                       Str255 outName) {
  if (!DecideCommandWhileScanning(command, mBusy, outEnabled))
    LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// When the next pass cannot start, the busy mark and cover set for it are undone, and the caller
// goes on to finish the run.
bool CSaveDialogBox::NextPass(CThreadChecker* checker) {
  if (StartNextPass(checker, PrefAll(), this, UInt32(mPendingPageCount))) return true;
  SetScanRunning(this, mBusy, 0);
  UncoverAfterScan(this);
  return false;
}

// TWAIN is shut down before asking. The question repeats until the user cancels, the driver window
// is on, or the disk check passes. Cancelling leaves the dialog uncovered and returns false.
bool CSaveDialogBox::AskForNextPage(SInt32 pages) {
  CTWAIN::TerminateTWAIN();
  Str255 count;
  NumToString(pages, count);
  for (;;) {
    if (CWXUtility::Show_Error(kNextPageLayout, this, kAlertList, kItemNextPage, 1, 0, count, 0) != msg_OK)
      return false;
    if (PREF_SAVE::kCheckUION.get(Working()) == 1 || DiskSpaceSuffices()) break;
  }
  CoverForScan(this);
  SetScanRunning(this, mBusy, 1);
  return true;
}

// Returns 1 when the name field equals string item 1; the exporters receive this flag.
UInt8 CSaveDialogBox::DefaultNameChosen() {
  Str255 name, defaultName;
  mName->GetDescriptor(name);
  GetIndString(defaultName, kStrings, kDefaultNameItem);
  return SameText(name, defaultName) ? 1 : 0;
}

// Adding to a PDF always appends. A multi-page PDF appends only after its first batch, into the
// file that batch wrote, which the first non-empty batch records as mRunTarget. failed is set only
// when nothing was written although the scan held pages.
TArray<FSSpec>* CSaveDialogBox::WriteBatch(CThreadChecker* checker, bool& failed) {
  RecordBytes r = Working();
  const UInt8 defaultName = DefaultNameChosen();
  const UInt32 type = FileType();
  if (type == kTypeAddToPDF || (type == kTypeMultiPDF && mFirstBatch == 0))
    return AppendBatch(checker, defaultName, failed);
  FormatOptions options(r);
  Str255 name;
  PREF_SAVE::kDefaultFileName.get(r, name);
  const FSSpec folder = PREF_SAVE::kFolder.get(r);
  TArray<FSSpec>* written = CWXUtility::ExportToFile(PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker,
                                                     FileTypeCode(type), name, folder, PREF_SAVE::kCheckDYIN.get(r),
                                                     options.pdf, options.jpeg, options.pict, options.tiff,
                                                     IsStitch() ? 1 : 0, kCreator, defaultName,
                                                     0, mRunAdobeRGB);
  const bool none = !written || written->GetCount() == 0;
  failed = none && BatchPages(checker) > 0;
  if (mFirstBatch == 1 && !none) {
    mRunTarget = (*written)[1];
    mFirstBatch = 0;
  }
  return written;
}

// A failed TWAIN transfer counts as zero pages. Without TWAIN the plug-in scanner's count is used,
// and with neither the count is zero.
SInt32 CSaveDialogBox::BatchPages(CThreadChecker* checker) {
  if (CTWAIN* twain = checker->GetTWAIN()) return twain->GetResult() == kTransferFailed ? 0 : SInt32(twain->GetImageCount());
  return checker->GetScanner() ? SInt32(checker->GetScanner()->GetImageCount()) : 0;
}

// The pass is first exported as temporary PDFs. When adding to a PDF, the first successful export
// of the run makes the copy of the chosen PDF, which becomes the target; mNewPDF keeps this to
// once per run.
TArray<FSSpec>* CSaveDialogBox::AppendBatch(CThreadChecker* checker, UInt8 defaultName, bool& failed) {
  RecordBytes r = Working();
  StPDFDialog pdf;
  PREF_SAVE::kPDF.in(r).getBytes(0, pdf.bytes.data(), StPDFDialog::kSize);
  // A plug-in's pages take the plain exporter into the temporary folder; TWAIN's the append one.
  TArray<FSSpec>* temporary = PassAsTemporaryPDFs(PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())),
                                                  checker, pdf, defaultName, kCreator);
  if (!temporary) {
    failed = BatchPages(checker) > 0;
    return nullptr;
  }
  const bool copy = FileType() == kTypeAddToPDF;
  if (copy && mNewPDF == 0) {
    mRunTarget = CWXUtility::CreatePDFCopy(pdf);
    mNewPDF = 1;
  }
  Str255 name;
  PREF_SAVE::kFileName.get(r, name);
  // A part goes only once its pages are in the target; after a failure the rest stay.
  failed = AppendPieces(mRunTarget, *temporary, kCreator, checker, name) != AppendOutcome::kDone;
  temporary->RemoveAllItems();
  if (failed) {
    // A target holding pages keeps them; only a copy that has received none goes.
    if (copy && mFirstBatch == 1 && mRunTarget.name[0] != 0) {
      CWXUtility::DeleteFileWithRetry(mRunTarget);
      mRunTarget = FSSpec{};
    }
    Alert(this, kItemTransferFailed);
    return temporary;
  }
  mFirstBatch = 0;
  temporary->AddItem(mRunTarget);
  return temporary;
}

// A null checker means the preview was opened from OnClose with pending pages. The name then comes
// from the field and no append name is passed. The preview may change the folder, day folder, file
// type and format options, and these are written back to the working record.
void CSaveDialogBox::PreviewRun(CThreadChecker* checker, CTWAIN* twain) {
  RecordBytes r = Working();
  if (twain) twain->DisableDS();
  FormatOptions options(r);
  RecordBytes pdfField = PREF_SAVE::kPDF.in(r);
  const FSSpec pdfBefore = StPDFDialog::kAppendTo.get(pdfField);
  FSSpec folder = PREF_SAVE::kFolder.get(r);
  unsigned char dayFolder = PREF_SAVE::kCheckDYIN.get(r);
  long fileType = long(PREF_SAVE::kFileType.get(r));
  Str255 name, addName;
  if (checker)
    PREF_SAVE::kDefaultFileName.get(r, name);
  else
    mName->GetDescriptor(name);
  PREF_SAVE::kFileName.get(r, addName);
  TArray<FSSpec>* written = nullptr;
  const MessageT answer = CPreviewDialog::ShowPreviewDialog(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, &mPendingPages, &mPendingExif, this, folder,
      dayFolder, name, &options.pdf, &options.jpeg, &options.pict, &options.tiff, fileType, kCallerSave, kCreator, &written, 0, mRunAdobeRGB, nullptr,
      nullptr, checker ? addName : nullptr, IsStitch() ? 1 : 0, 0, 0);
  PREF_SAVE::kFolder.set(r, folder);
  PREF_SAVE::kCheckDYIN.set(r, dayFolder);
  PREF_SAVE::kFileType.set(r, UInt32(fileType));
  options.StoreInto(r);
  mPendingPageCount = 0;
  ReloadDefaultExif(PrefAll());
  // When the preview changed the PDF to add to, the append name is derived again from the new one.
  const FSSpec pdfAfter = StPDFDialog::kAppendTo.get(pdfField);
  if (pdfAfter.vRefNum != pdfBefore.vRefNum || pdfAfter.parID != pdfBefore.parID ||
      !SameText(pdfAfter.name, pdfBefore.name))
    SetFileNamePdfAdd(pdfAfter);
  {
    CWXUtility::StStopListening quiet(this);
    mDayFolder->SetValue(dayFolder);
    mFileType->SetValue(SInt32(fileType));
    SetResolution_Popup();
    SetFolderNameEditText();
    SetFileNameEditText();
    SetSaveToStaticText();
    SetDayInCheckBox();
    SetEZCheckBox();
    SetPdfButton();
    SetUIonBox();
    SetAdobeRGBCheckBox();
    // A PDF whose language option is 0 has its kOptionCBXT cleared.
    if (StPDFDialog::kLanguageOption.get(pdfField) == 0) StPDFDialog::kOptionCBXT.set(pdfField, 0);
  }
  delete written;
  if (!checker) return;
  const short result = twain ? twain->GetResult() : 0;
  DeleteRunObjects(checker);
  Refresh();
  CloseStitchDialog();
  if (IsVisible()) Activate();
  // An auto-started run whose preview returned 'RTUN' only drops the auto-start. Any other answer
  // ends the run, unless it was cancelled in the driver window or the preview.
  if (answer == 'RTUN' && mAutoStart) {
    // Scanned, unsaved pages stay pending with the dialog open.
    mAutoStart = 0;
    return;
  }
  EndAutoStart(result != kTransferCancelledInDriverWindow && answer != msg_Cancel);
}

// The wizard closes itself once it has handed over or given up; the dialog only forgets it.
void CSaveDialogBox::CloseStitchDialog() { mStitchDialog = nullptr; }

// Affects only auto-started runs. The application quits when the run was not cancelled and the
// stored quit option is 1; otherwise only the dialog closes.
void CSaveDialogBox::EndAutoStart(bool mayQuit) {
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  if (mayQuit && PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1) {
    ProcessCommand(kCommandQuit);
    return;
  }
  DoClose();
}

// The dialog shows again when the wizard closes. An auto-started dialog then closes, later if the
// wizard is still being created in StartStitch.
void CSaveDialogBox::OnStitchClosed() {
  CloseStitchDialog();
  if (!IsVisible()) Show();
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  if (mStartingStitch)
    mCloseWhenStarted = true;
  else
    DoClose();
}

// Activates the dialog only when BringSelfToFront reports true, then handles the click as usual.
void CSaveDialogBox::Click(SMouseDownEvent& event) {
  if (UProcess::BringSelfToFront()) Activate();
  LDialogBox::Click(event);
}

void CSaveDialogBox::ClickInTitleBar(const EventRecord& event) {
  UProcess::BringSelfToFront();
  LDialogBox::ClickInTitleBar(event);
}
