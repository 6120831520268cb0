/*
 * Edits a scan function's settings record and runs the scan from it. Changes go into a working
 * copy (mWorking), which Apply and Start commit to mCommitted and write to the stored record;
 * Close and dropping pending pages revert to the committed copy. The popups object keeps the
 * source, image mode, resolution, size and file type controls consistent, and the dialog's own
 * code handles the rest. Start checks disk space, the file name, the target application and folder
 * permission, then starts a plain scan or the stitch wizard. When the scan-ended message arrives,
 * the pages go either to the preview dialog or straight to files, which are handed to the target
 * application. EndRun then closes the dialog, or quits if the scan was auto-started.
 */
#include "dialogs/file/CCustomScanDialogBox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/CAppButton.h"
#include "app/CAppearanceApp.h"
#include "app/CCicnButton.h"
#include "app/CMainWindow.h"
#include "app/WatchedScan.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "output/color/AdobeRGBPages.h"
#include "dialogs/file/FunctionDialogKit.h"
#include "dialogs/file/RecordFormatOptions.h"
#include "dialogs/file/FunctionDialogParts.h"
#include "dialogs/file/ScanSettingRules.h"
#include "framework/LControl.h"
#include "framework/LEditText.h"
#include "framework/LPopupButton.h"
#include "framework/UReanimator.h"
#include "output/export/WXChoosers.h"
#include "output/export/WXExport.h"
#include "output/hub/UProcess.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXScan.h"
#include "preview/CPreviewDialog.h"
#include "preview/CStitchDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"

namespace {

using namespace ScanSettingRules;
using namespace FunctionDialogKit;
using R = PREF_SCANX;

// Items in the string list at mKind.idBase: the default file name, and the text shown when no
// target application is set.
enum : SInt16 { kDefaultNameItem = 1, kNoAppItem = 2 };
// Passed to both ExportToFile and the preview dialog.
constexpr OSType kCreator = 'prvw';
// The command that EndRun processes to quit after an auto-started run.
enum : CommandT { kCommandQuit = 10 };

using Step = ScanSettingPopups::Step;
// What each choice shows again.
const std::vector<ScanSettingPopups::Reshow> kReshows = {
    {'MODE',
     {Step::kShowImageMode, Step::kShowFileType, Step::kShowResolution, Step::kShowSize, Step::kShowDriverWindow,
      Step::kShowImageMode}},
    {'IMAG',
     {Step::kShowFileType, Step::kShowResolution, Step::kShowSize, Step::kShowAdobeRGB, Step::kShowDriverWindow}},
    {'RESL', {Step::kShowImageMode, Step::kShowSize, Step::kShowFileType}},
    {'SIZE', {Step::kShowImageMode, Step::kShowFileType, Step::kShowResolution, Step::kShowDriverWindow}},
    {'FTYP',
     {Step::kShowImageMode, Step::kShowResolution, Step::kShowSize, Step::kShowAdobeRGB, Step::kShowDriverWindow}},
    {'UION',
     {Step::kShowSource, Step::kShowImageMode, Step::kShowFileType, Step::kShowResolution, Step::kShowSize,
      Step::kShowAdobeRGB}},
    {'SVAD', {Step::kShowDriverWindow}},
};
// Item numbers in the alert and question lists used by Alert and Ask.
enum : SInt32 {
  kItemDropPendingPages = 8,
  kItemForgetApp = 10,
  kItemNoPermission = 13,
  kItemNoApp = 17,
  kItemPendingOnClose = 27,
};
// Values of CTWAIN::GetResult that OnScanEnded and PreviewRun compare against.
enum : short { kTransferFailed = 1, kTransferCancelledInDriverWindow = 3 };
// Systems that launch the target application before the scan.
constexpr SInt32 kFirstLaunchingSystem = 0x1010, kLastLaunchingSystem = 0x101F;

// The dialog that shows the disk checks' alerts.
LCommander* sAlertOwner = nullptr;
// CheckHDSpace takes a plain function pointer, which cannot carry the dialog, so the owner goes
// through sAlertOwner. DiskSpaceSuffices sets it only around each call and clears it afterwards.
void ShowDiskAlert(long item) { Alert(sAlertOwner, item); }

SDimension16 CustomSize(RecordBytes r) {
  return CWXUtility::StoredScanSize(r, R::kCustomSize);
}

// The scan records hold no PDF options: these functions write no PDF.
using FormatOptions = RecordFormatOptions<R>;

}  // namespace

// mPopups gets the string base and the record fields it manages besides its own popups: the file
// type, the driver-window and Adobe RGB ticks, and the custom size.
CCustomScanDialogBox::CCustomScanDialogBox(LStream* stream, const SCustomScanKind& kind)
    : LDialogBox(stream),
      CPreferences(PREFS_FILE_NAME, 0),
      mKind(kind),
      mPopups({kind.idBase, R::kFileType, R::kCheckUION, R::kCheckSVAD, R::kCustomSize}) {}

// Saves whatever mWorking holds. OnClose and DropPendingPages reset it to the committed copy
// first, so uncommitted edits are lost on those paths. Pages still pending are deleted here.
CCustomScanDialogBox::~CCustomScanDialogBox() {
  mStitchDialog = nullptr;
  Save_Setting();
  DeletePages(mPendingPages, mPendingExif);
  CAppearanceApp::FunctionDialogClosed(this);
}

void CCustomScanDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  CWXUtility::FindPaneAs<LControl>(this, 'SCT1');
  CWXUtility::FindPaneAs<LControl>(this, 'SCT2');
  // Must run before the popup getters below, which return what Find located.
  mPopups.Find(this, Working(), PrefAll());
  mMode = mPopups.SourcePopup();
  mImage = mPopups.ImagePopup();
  mSize = mPopups.SizePopup();
  mFileType = mPopups.FileTypePopup();
  mDriverWindow = CWXUtility::FindPaneAs<LControl>(this, 'UION');
  mDayFolder = CWXUtility::FindPaneAs<LControl>(this, 'DYIN');
  mName = CWXUtility::FindPaneAs<LEditText>(this, 'FNAM');
  mFolder = CWXUtility::FindPaneAs<LPane>(this, 'FOLD');
  mAppName = CWXUtility::FindPaneAs<LPane>(this, 'SCNA');
  mAppIcon = CWXUtility::FindPaneAs<CCicnButton>(this, 'FICN');
  mPreview = CWXUtility::FindPaneAs<LControl>(this, 'SPRE');
  mAdobeRGB = CWXUtility::FindPaneAs<LControl>(this, 'SVAD');
  mOptions = CWXUtility::FindPaneAs<LControl>(this, 'PDFS');
  mAskName = CWXUtility::FindPaneAs<LControl>(this, 'EZFN');
  mHistory = CWXUtility::FindPaneAs<LPopupButton>(this, 'PuFN');
  for (PaneIDT id : {PaneIDT('DFLT'), PaneIDT('APLY'), PaneIDT('CNCL'), PaneIDT('OKBT')}) CWXUtility::FindPaneAs<LPane>(this, id);
  // A dropped application is shown around the application's name.
  mDrop = std::make_unique<CAppDropArea>(this, mAppName, this);

  // From here on, control changes arrive in ListenToMessage as messages.
  UReanimator::LinkListenerToControls(this, this, mKind.idBase);
  // Cleared before Load_Setting because SetFileType_Popup reads it while the record is shown.
  mJPEGSwapped = 0;
  Load_Setting();
  Str255 name;
  R::kDefaultFileName.get(Working(), name);
  mName->SetDescriptor(name);
  ShowTargetApp();
  CheckOutputFolder();
  // Taken after CheckOutputFolder, so a fallback folder replacing a missing one is already part of
  // the committed baseline.
  mCommitted = mWorking;
  mBusy = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mAutoStart = 0;
}


// ---- Record and controls -----------------------------------------------------------------

void CCustomScanDialogBox::Load_Setting() {
  // Copies R::kSize bytes of the stored record into the working copy. Save_Setting copies them
  // back.
  StoredRecord().getBytes(0, mWorking.bytes.data(), R::kSize);
  Prefs_Set(0);
  Prefs_Set(0);
}

void CCustomScanDialogBox::Save_Setting() { std::memcpy(StoredRecord().data(), mWorking.bytes.data(), R::kSize); }

// With factory 1, the record is replaced by mKind's defaults while its kTag value is kept. Any
// other value only shows the record. Listening stops while controls are set, so their SetValue
// calls do not come back as messages. The setters run after the check boxes: the file type reads
// the source and code, and the Adobe RGB box reads the file type.
void CCustomScanDialogBox::Prefs_Set(unsigned char factory) {
  RecordBytes r = Working();
  if (factory == 1) {
    const UInt32 tag = R::kTag.get(r);
    RecordBytes defaults = (this->*mKind.defaults)();
    std::memcpy(r.data(), defaults.data(), R::kSize);
    R::kTag.set(r, tag);
  }
  CWXUtility::StStopListening quiet(this);
  mPopups.ShowRecord();
  mDriverWindow->SetValue(R::kCheckUION.get(r));
  mDayFolder->SetValue(R::kCheckDYIN.get(r));
  mPreview->SetValue(R::kCheckFIRE.get(r));
  mAdobeRGB->SetValue(R::kCheckSVAD.get(r));
  mAskName->SetValue(R::kCheckEZFN.get(r));
  SetMode_Popup();
  SetImageMode_Popup();
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
  SetUIonBox();
  SetAdobeRGBCheckBox();
}

long CCustomScanDialogBox::Source() const { return mPopups.Source(); }
long CCustomScanDialogBox::Code() { return mPopups.Code(); }
UInt32 CCustomScanDialogBox::FileType() const { return mPopups.FileType(); }

// Popup item and image-mode code convert through ScanSettingRules and depend on the current
// source.
long CCustomScanDialogBox::GetImageMode(long item) { return ImageModeOfItem(item, Source()); }
long CCustomScanDialogBox::GetImageModePopupNum(long code, long source) { return ItemOfImageMode(code, source); }

bool CCustomScanDialogBox::IsStitch_Disregard_UICheckBox() { return mPopups.IsStitchDisregardingDriverWindow(); }

bool CCustomScanDialogBox::IsStitch() { return mPopups.IsStitch(); }

// ---- Setters -----------------------------------------------------------------------------

void CCustomScanDialogBox::SetMode_Popup() { mPopups.ShowSource(); }
// The driver-window box is enabled in every state.
void CCustomScanDialogBox::SetUIonBox() { mDriverWindow->Enable(); }

void CCustomScanDialogBox::SetImageMode_Popup() { mPopups.ShowImageMode(); }

void CCustomScanDialogBox::SetResolution_Popup() { mPopups.ShowResolution(); }

long CCustomScanDialogBox::Resolution_Value() { return mPopups.ResolutionValue(); }

// Corrections are cleared only when ShowSize reports true.
void CCustomScanDialogBox::SetSize_Popup() {
  if (mPopups.ShowSize()) ClearCorrections();
}

// Zeroes the corrections field and the language option in each of the JPEG, PICT and TIFF
// sub-records.
void CCustomScanDialogBox::ClearCorrections() {
  RecordBytes r = Working();
  R::kCorrections.set(r, 0);
  StJPEGDialog::kLanguageOption.set(R::kJPEG.in(r), 0);
  StOtherDialog::kLanguageOption.set(R::kPICT.in(r), 0);
  StOtherDialog::kLanguageOption.set(R::kTIFF.in(r), 0);
}

// JPEG is unavailable for the platen with code 1 and no driver window. A stored JPEG then becomes
// PICT, and mJPEGSwapped records the swap. For example: stored JPEG, platen, code 1, driver window
// off gives PICT with the flag set; switching the source away from the platen later gives JPEG
// again. The record is written only if the type changed.
void CCustomScanDialogBox::SetFileType_Popup() {
  RecordBytes r = Working();
  const UInt32 stored = R::kFileType.get(r);
  UInt32 type = stored;
  mFileType->SetValue(SInt32(type));
  const long source = Source();
  const long code = Code();
  if (source == kSourcePlaten && code == 1 && R::kCheckUION.get(r) == 0) {
    mFileType->DisableItem(kTypeJPEG);
    if (type == kTypeJPEG) {
      type = kTypePICT;
      mJPEGSwapped = 1;
    }
  } else {
    mFileType->EnableItem(kTypeJPEG);
  }
  // Equivalent to source not being the platen, or code not being 1. With the platen, code 1 and
  // the driver window on, JPEG is enabled again, but a swapped PICT stays.
  const bool colourAgain = (source == kSourcePlaten && code != 1) || source != kSourcePlaten;
  if (mJPEGSwapped == 1 && colourAgain) {
    mJPEGSwapped = 0;
    if (type == kTypePICT) type = kTypeJPEG;
  }
  if (type != stored) R::kFileType.set(r, type);
  mFileType->SetValue(SInt32(type));
}

// With pages pending or the driver window on, the box is disabled but keeps its tick. Otherwise it
// is enabled where the source, code and file type allow Adobe RGB, and unticked and disabled where
// they do not.
void CCustomScanDialogBox::SetAdobeRGBCheckBox() {
  CWXUtility::StStopListening quiet(this);
  // With pages waiting, their colour is decided: the box keeps its value.
  if (PagesPending() || R::kCheckUION.get(Working()) == 1) {
    mAdobeRGB->Disable();
    return;
  }
  if (AdobeRGBAllowed(Source(), Code(), FileType())) {
    mAdobeRGB->Enable();
  } else {
    mAdobeRGB->SetValue(0);
    mAdobeRGB->Disable();
  }
}

// The chooser opens at the stored folder, with the window title as its prompt. Only a result of 1
// stores the new folder and shows its path.
void CCustomScanDialogBox::SetSelect1Button() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  FSSpec folder = R::kFolder.get(r);
  FSSpec chosen{};
  Str255 prompt;
  GetDescriptor(prompt);
  if (CWXUtility::ChooseFolder(chosen, prompt, folder) != 1) return;
  R::kFolder.set(r, chosen);
  ShowFolderPath(mFolder, chosen);
}

// A stored folder that no longer resolves is replaced by the default directory in the working
// record.
void CCustomScanDialogBox::CheckOutputFolder() {
  RecordBytes r = Working();
  if (!SpecResolves(R::kFolder.get(r))) {
    FSSpec fallback{};
    CWXUtility::Get_Default_Dir(&fallback);
    R::kFolder.set(r, fallback);
  }
  ShowFolderPath(mFolder, R::kFolder.get(r));
}

// ---- The target application --------------------------------------------------------------

void CCustomScanDialogBox::SetTargetApp(const FSSpec& app) {
  R::kTargetApp.set(Working(), app);
  ShowTargetApp();
}

// An FSSpec whose name has length 0 means no application: the dialog shows the string item and no
// icon.
void CCustomScanDialogBox::ShowTargetApp() {
  const FSSpec app = TargetApp();
  Str255 name;
  if (app.name[0] == 0) {
    GetIndString(name, mKind.idBase, kNoAppItem);
  } else {
    CWXUtility::ApplicationName(app, name);
  }
  mAppName->SetDescriptor(name);
  mAppIcon->SetIconRef(app.name[0] != 0 ? CWXUtility::GetIconFromFile(app) : nullptr);
  mAppIcon->Refresh();
}

// Clears the application only when one is set and it no longer resolves.
void CCustomScanDialogBox::ForgetVanishedTargetApp() {
  if (TargetApp().name[0] == 0 || SpecResolves(TargetApp())) return;
  SetTargetApp(FSSpec{});
}

void CCustomScanDialogBox::UpdateMainWindowButton() {
  if (!mButton) return;
  const FSSpec app = TargetApp();
  mButton->SetIconRef(app.name[0] != 0 ? CWXUtility::GetIconFromFile(app) : nullptr);
  mButton->Refresh();
}

// When the remembered application has vanished, it is cleared, and the working record is committed
// and saved at once. The stored setting then forgets it even if the dialog is never applied.
void CCustomScanDialogBox::SetMainWindowButton(CAppButton* button) {
  mButton = button;
  if (TargetApp().name[0] == 0 || SpecResolves(TargetApp())) return;
  SetTargetApp(FSSpec{});
  UpdateMainWindowButton();
  StoreName();
  mCommitted = mWorking;
  Save_Setting();
}

void CCustomScanDialogBox::StoreName() {
  Str255 name;
  mName->GetDescriptor(name);
  R::kDefaultFileName.set(Working(), name);
}

void CCustomScanDialogBox::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) { mDrop->AdjustCursor(); }

// ---- Messages ----------------------------------------------------------------------------

void CCustomScanDialogBox::ShowAgain(ScanSettingPopups::Step step) {
  // Only these four steps need the dialog's own code; any other step does nothing here.
  switch (step) {
    case ScanSettingPopups::kShowFileType: SetFileType_Popup(); break;
    case ScanSettingPopups::kShowAdobeRGB: SetAdobeRGBCheckBox(); break;
    case ScanSettingPopups::kShowDriverWindow: SetUIonBox(); break;
    case ScanSettingPopups::kClearStitchCorrections: ClearCorrections(); break;
    default: break;
  }
}

// For valued messages, param points to an SInt32. The scan-ended message carries the checker,
// 'DiET' carries an FSSpec, and OK and Cancel carry nothing. The history popup and the setting
// popups get the message first; the switch sees it only if neither claims it.
void CCustomScanDialogBox::ListenToMessage(MessageT message, void* param) {
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel && message != 'DiET';
  const long value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  if (HandleHistoryMessage(this, message, value, mHistory, mName, Working(), R::kHistory, mHistoryMatch)) return;
  if (mPopups.Choose(message, value, this, kReshows, [this](ScanSettingPopups::Step step) { ShowAgain(step); })) return;
  switch (message) {
    case msg_OK: OnStart(); break;
    case msg_Cancel: OnClose(); break;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); break;
    case 'StCl': OnStitchClosed(); break;
    case 'DYIN': R::kCheckDYIN.set(Working(), UInt8(value)); break;
    case 'EZFN':
      R::kCheckEZFN.set(Working(), UInt8(value));
      // kFlag3437 mirrors the ask-for-name tick; OnStart reads it for auto-started runs.
      R::kFlag3437.set(Working(), UInt8(value));
      break;
    case 'SPRE': OnPreview(value); break;
    case 'PDFS': OnFormatOptions(); break;
    case 'SCT1': SetSelect1Button(); break;
    case 'SCT2': OnChooseApp(); break;
    case 'DiET':
      if (param) SetTargetApp(*static_cast<const FSSpec*>(param));
      break;
    case 'LKDL': OnForgetApp(); break;
    case 'APLY': OnApply(); break;
    case 'DFLT': OnDefaults(); break;
    default: break;
  }
}

// Pending pages are deleted, and unsaved edits are reverted along with them.
void CCustomScanDialogBox::DropPendingPages() {
  DeletePages(mPendingPages, mPendingExif);
  mWorking = mCommitted;
}

// Without pending pages, the tick is just stored. With pages pending, unticking asks first:
// declining ticks the box again, accepting drops the pages, reshows the reverted record and
// re-enables the name and folder controls.
void CCustomScanDialogBox::OnPreview(long value) {
  CWXUtility::StStopListening quiet(this);
  if (!PagesPending()) {
    R::kCheckFIRE.set(Working(), UInt8(value));
    SetFileType_Popup();
    return;
  }
  if (!Ask(this, kItemDropPendingPages)) {
    mPreview->SetValue(1);
    return;
  }
  DropPendingPages();
  R::kCheckFIRE.set(Working(), 0);
  // The committed record may differ from what the controls showed.
  Prefs_Set(0);
  mPreview->SetValue(0);
  mName->Enable();
  mDayFolder->Enable();
  mFolder->Enable();
  FindPaneByID('SCT1')->Enable();
}

// The sub-record for the current file type is copied into a dialog struct, edited and copied back.
// Its PRB option is mirrored into kSetting3440, whose low byte StartScan and StartStitch pass as
// the flag.
void CCustomScanDialogBox::OnFormatOptions() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  const UInt8 driverWindow = R::kCheckUION.get(r);
  const UInt8 stitch = IsStitch() ? 1 : 0;
  if (FileType() == kTypeJPEG) {
    StJPEGDialog options;
    R::kJPEG.in(r).getBytes(0, options.bytes.data(), StJPEGDialog::kSize);
    CWXUtility::JPEGSetting(310, this, options, 1, 0, driverWindow, stitch);
    std::memcpy(R::kJPEG.in(r).data(), options.bytes.data(), StJPEGDialog::kSize);
    R::kSetting3440.set(r, StJPEGDialog::kOptionPRB.get(options.view()));
    return;
  }
  // Any type other than JPEG or PICT uses the TIFF options.
  const PrefSub<StOtherDialog>& field = FileType() == kTypePICT ? R::kPICT : R::kTIFF;
  StOtherDialog options;
  field.in(r).getBytes(0, options.bytes.data(), StOtherDialog::kSize);
  CWXUtility::OtherSetting(320, this, options, 1, 0, driverWindow, stitch);
  std::memcpy(field.in(r).data(), options.bytes.data(), StOtherDialog::kSize);
  R::kSetting3440.set(r, StOtherDialog::kOptionPRB.get(options.view()));
}

void CCustomScanDialogBox::OnChooseApp() {
  FSSpec chosen{};
  Str255 prompt;
  GetDescriptor(prompt);
  if (CWXUtility::ChooseApplication(chosen, prompt) == 1) SetTargetApp(chosen);
}

void CCustomScanDialogBox::OnForgetApp() {
  if (TargetApp().name[0] == 0) return;
  if (Ask(this, kItemForgetApp)) SetTargetApp(FSSpec{});
}

// A rejected file name stops Apply before anything is stored. The new button name is pushed to the
// main window through mKind's member pointer, when a main window exists.
void CCustomScanDialogBox::OnApply() {
  Str255 name;
  mName->GetDescriptor(name);
  if (!FileNameAccepted(this, name)) return;
  ForgetVanishedTargetApp();
  RecordBytes r = Working();
  StoreName();
  CWXUtility::CheckHistFileName(name, r, R::kHistory);
  mCommitted = mWorking;
  Save_Setting();
  UpdateMainWindowButton();
  Str255 caption;
  R::kButtonName.get(r, caption);
  if (CAppearanceApp::sMainWindow) (CAppearanceApp::sMainWindow->*mKind.setButtonName)(caption);
}

// The reset runs only if no pages are pending or the user agrees to drop them. The name history is
// replaced in both cases, leaving one entry: the default name from string item 1, with a count of
// 1.
void CCustomScanDialogBox::OnDefaults() {
  CWXUtility::StStopListening quiet(this);
  bool reset = true;
  if (PagesPending()) {
    reset = Ask(this, kItemDropPendingPages);
    if (reset) DropPendingPages();
  }
  if (reset) {
    Prefs_Set(1);
    Prefs_Set(0);
    Str255 name;
    R::kDefaultFileName.get(Working(), name);
    mName->SetDescriptor(name);
    ShowTargetApp();
    CheckOutputFolder();
  }
  Str255 name;
  GetIndString(name, mKind.idBase, kDefaultNameItem);
  RecordBytes r = Working();
  R::kHistory.setEntry(r, 0, name);
  R::kHistory.setCount(r, 1);
}

// With pages pending, the first question offers to open them in the preview, which keeps the
// dialog open unless it hands them on. Otherwise the pages are dropped only on confirmation;
// declining cancels the close.
void CCustomScanDialogBox::OnClose() {
  if (PagesPending()) {
    if (Ask(this, kItemPendingOnClose)) {
      PreviewRun(nullptr, nullptr);
      return;
    }
    if (!Ask(this, kItemDropPendingPages)) return;
    DeletePages(mPendingPages, mPendingExif);
  }
  mWorking = mCommitted;
  DoClose();
}

void CCustomScanDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark,
                                             UInt16& outMark, Str255 outName) {
  // While mBusy is set, DecideCommandWhileScanning settles the command; otherwise the dialog box
  // decides.
  if (!DecideCommandWhileScanning(command, mBusy, outEnabled))
    LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// ---- The run -----------------------------------------------------------------------------

void CCustomScanDialogBox::OnStart() {
  RecordBytes r = Working();
  // The disk space check is skipped when the driver window is on.
  if (R::kCheckUION.get(r) == 0 && !DiskSpaceSuffices()) return;
  Str255 name;
  mName->GetDescriptor(name);
  // The name is asked for only on an auto-started run with the ask flag set, and only a result of
  // 1 replaces the field.
  if (mAutoStart == 1 && R::kFlag3437.get(r) == 1 && AskForName(this, r, R::kHistory, name) == 1) {
    CWXUtility::StStopListening quiet(this);
    mName->SetDescriptor(name);
  }
  // A rejected name sends the focus back to the name field.
  if (!FileNameAccepted(this, name)) {
    SwitchTarget(mName);
    return;
  }
  ForgetVanishedTargetApp();
  StoreName();
  // Committed before the application is asked for, so the name is kept even if choosing an
  // application is cancelled.
  mCommitted = mWorking;
  Save_Setting();
  UpdateMainWindowButton();
  if (TargetApp().name[0] == 0) {
    Alert(this, kItemNoApp);
    FSSpec chosen{};
    Str255 prompt;
    GetDescriptor(prompt);
    if (CWXUtility::ChooseApplication(chosen, prompt) != 1) return;
    SetTargetApp(chosen);
    UpdateMainWindowButton();
  }
  // Stored and committed again because choosing an application changed the working record.
  StoreName();
  CWXUtility::CheckHistFileName(name, r, R::kHistory);
  Str255 caption;
  R::kButtonName.get(r, caption);
  if (CAppearanceApp::sMainWindow) (CAppearanceApp::sMainWindow->*mKind.setButtonName)(caption);
  mCommitted = mWorking;
  Save_Setting();
  const FSSpec folder = R::kFolder.get(r);
  // A check_permission result of 0 stops the run before anything is covered or started.
  if (CWXUtility::check_permission(&folder, R::kCheckDYIN.get(r)) == 0) {
    Alert(this, kItemNoPermission);
    return;
  }
  if (IsStitch())
    StartStitch();
  else
    StartScan();
}

// The destination is checked first. The temporary folder is then made ready, and its disk space is
// checked the same way. Either check failing stops the start.
bool CCustomScanDialogBox::DiskSpaceSuffices() {
  RecordBytes r = Working();
  const UInt16 product = CMainWindow::ProductOf(PrefAll());
  sAlertOwner = this;
  const bool destination = CWXUtility::CheckHDSpace(R::kFolder.get(r), mSize->GetValue(), Code(), Source(),
                                                    Resolution_Value(), CustomSize(r), product, IsStitch(),
                                                    &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  if (!destination) return false;
  // A temporary base folder removed meanwhile is made again at its default place.
  if (!FunctionDialogParts::TempFolderReady(PrefAll(), this)) return false;
  sAlertOwner = this;
  const bool temporary = CWXUtility::CheckHDSpace(CWXUtility::TempFolderSpec(), mSize->GetValue(), Code(), Source(),
                                                  Resolution_Value(), CustomSize(r), product, IsStitch(),
                                                  &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  return temporary;
}

// mBusy drives FindCommandStatus. Asking for a command-status update lets the menus follow the
// change.
void CCustomScanDialogBox::SetRunning(UInt8 running) {
  mBusy = running;
  CWXUtility::sIsQuellaneOpened = running;
  if (running) SwitchTarget(this);
  LCommander::SetUpdateCommandStatus(true);
}

void CCustomScanDialogBox::StartScan() {
  RecordBytes r = Working();
  // Read before the scan disables the dialog, and the box with it.
  const bool adobeRGB = R::kCheckSVAD.get(r) == 1 && mAdobeRGB->IsEnabled();
  // sourceMatchesColour is false only when Adobe RGB is ticked, the box is enabled and the profile
  // is installed.
  const ScanRequest request{.caller = mKind.caller,
                            .customSize = CustomSize(r),
                            .fileType = FileTypeCode(FileType()),
                            .source = Source(),
                            .imageMode = mPopups.CodeForScan(),
                            .driverWindow = R::kCheckUION.get(r),
                            .paperIndex = mSize->GetValue(),
                            .resolution = Resolution_Value(),
                            .flag = UInt8(R::kSetting3440.get(r) & 0xFF),
                            .sourceMatchesColour = !(adobeRGB && AdobeRGBPages::ProfileInstalled())};
  CoverForScan(this);
  SetRunning(1);
  const FSSpec app = TargetApp();
  const SInt32 system = SystemVersion();
  // The application is launched beforehand only on the listed systems and only if it still
  // resolves; a launch error is ignored. The program then brings itself back to the front.
  if (system >= kFirstLaunchingSystem && system <= kLastLaunchingSystem && SpecResolves(app)) {
    try {
      CWXUtility::LaunchWithFSSpec(app);
    } catch (const LException&) {
      // The files are still written; handing them on later tries again.
    }
    UProcess::SetFront(UProcess::GetMyPSN());
    Activate();
  }
  // On a failed start the running state and the cover are undone here.
  if (!StartWatchedScan(this, PrefAll(), request)) {
    // No end message follows a scan that did not start, on either road.
    SetRunning(0);
    UncoverAfterScan(this);
  }
  if (mKind.clearsLastButton) PREF_ALL::kLastButton.set(PrefAll(), 0);
}

void CCustomScanDialogBox::StartStitch() {
  RecordBytes setting = PREF_ALL::kSetting.in(PrefAll());
  RecordBytes r = Working();
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  const bool opens = CWXUtility::SourceOpens(this, model);
  Refresh();
  if (!opens) return;
  if (IsVisible()) Hide();
  const long mode = mPopups.CodeForScan();
  FormatOptions options(r);
  // The wizard may report that it closed before it returns.
  mStartingStitch = true;
  CStitchDialog* wizard = CStitchDialog::ShowStitchDialog(
      mKind.caller, PREF_SETTING::kTWAIN.get(setting), model, CustomSize(r), Source(), mode, R::kCheckUION.get(r),
      mSize->GetValue(), Resolution_Value(), this, 0, UInt8(R::kSetting3440.get(r) & 0xFF), mKind.finishing, this,
      R::kCheckSVAD.get(r), 0, R::kFolder.get(r), CWXUtility::TempFolderSpec(), nullptr, &options.jpeg, &options.pict,
      &options.tiff, R::kCheckFIRE.get(r), 0, FileTypeCode(FileType()), nullptr);
  mStartingStitch = false;
  mStitchDialog = wizard;
  if (mCloseWhenStarted) DoClose();
}

// A null checker is ignored. A transfer cancelled in the driver window while that window is on is
// not an end: the run resumes and the checker is restarted. When CheckImageWidthOver returns 1 for
// a PICT, the checker is deleted and processing stops.
void CCustomScanDialogBox::OnScanEnded(CThreadChecker* checker) {
  if (!checker) return;
  SetRunning(0);
  UncoverAfterScan(this);
  CTWAIN* twain = checker->GetTWAIN();
  RecordBytes r = Working();
  UInt8 adobeRGB = 0;
  if (twain && !IsStitch()) {
    if (R::kCheckUION.get(r) == 1 && twain->GetResult() == kTransferCancelledInDriverWindow) {
      SetRunning(1);
      twain->Scan_Continue();
      checker->StartRepeating();
      return;
    }
    if (FileType() == kTypePICT && R::kCheckUION.get(r) == 1) {
      CTWAIN* connection = twain;
      if (CWXUtility::CheckImageWidthOver(connection, this) == 1) {
        delete checker;
        return;
      }
    }
    if (twain->GetResult() == kTransferFailed) ShowTransferRefusals(this, *twain, R::kCheckUION.get(r) == 1);
    // A box the setting disabled keeps its stored tick, which must not convert.
    if (R::kCheckSVAD.get(r) == 1 && mAdobeRGB->IsEnabled()) adobeRGB = AdobeRGBPages::Convert(*twain);
  }
  // Kept for ExportToFile and for PreviewRun.
  mRunAdobeRGB = adobeRGB;
  if (R::kCheckFIRE.get(r) == 1) {
    PreviewRun(checker, twain);
    return;
  }
  StoreName();
  FormatOptions options(r);
  Str255 name;
  R::kDefaultFileName.get(r, name);
  TArray<FSSpec>* written = CWXUtility::ExportToFile(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, FileTypeCode(FileType()), name,
      R::kFolder.get(r), R::kCheckDYIN.get(r), options.pdf, options.jpeg, options.pict, options.tiff,
      IsStitch() ? 1 : 0, kCreator, DefaultNameChosen(), 0, mRunAdobeRGB);
  // Read before DeleteRunObjects removes the run's objects.
  const short result = twain ? twain->GetResult() : 0;
  DeleteRunObjects(checker);
  mStitchDialog = nullptr;
  Refresh();
  const bool handedOn = HandOn(written);
  delete written;
  if (IsVisible()) Activate();
  // A transfer cancelled in the driver window never triggers the quit.
  EndRun(handedOn, result != kTransferCancelledInDriverWindow);
}

// A zero process serial number counts as not launched, and the files are not sent.
bool CCustomScanDialogBox::HandOn(const TArray<FSSpec>* written) {
  const FSSpec app = TargetApp();
  // An application removed since the start gets nothing; the files stay where they are.
  if (!written || written->GetCount() == 0 || !SpecResolves(app)) return false;
  try {
    const ProcessSerialNumber process = CWXUtility::LaunchWithFSSpec(app);
    if (process.highLongOfPSN == 0 && process.lowLongOfPSN == 0) return false;
    CWXUtility::SendOpenDocListWithPSN(process, *written);
    return true;
  } catch (const LException&) {
    return false;
  }
}

// Returns 1 when the field equals the default name from string item 1.
UInt8 CCustomScanDialogBox::DefaultNameChosen() {
  Str255 name, defaultName;
  mName->GetDescriptor(name);
  GetIndString(defaultName, mKind.idBase, kDefaultNameItem);
  return SameText(name, defaultName) ? 1 : 0;
}

// OnClose calls this with no checker to show the pending pages. The preview dialog may change the
// folder, the day-folder tick, the file type and the format options. These are written back, with
// the file type clamped to the range from PICT to TIFF, and shown in the controls without echo.
void CCustomScanDialogBox::PreviewRun(CThreadChecker* checker, CTWAIN* twain) {
  RecordBytes r = Working();
  if (twain) twain->DisableDS();
  StoreName();
  FormatOptions options(r);
  FSSpec folder = R::kFolder.get(r);
  unsigned char dayFolder = R::kCheckDYIN.get(r);
  long fileType = long(R::kFileType.get(r));
  Str255 name;
  R::kDefaultFileName.get(r, name);
  TArray<FSSpec>* written = nullptr;
  const MessageT answer = CPreviewDialog::ShowPreviewDialog(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker, &mPendingPages, &mPendingExif, this,
      folder, dayFolder, name, &options.pdf, &options.jpeg, &options.pict, &options.tiff, fileType, mKind.caller,
      kCreator, &written, 0, mRunAdobeRGB, nullptr, nullptr, nullptr, IsStitch() ? 1 : 0, 0, 1);
  R::kFolder.set(r, folder);
  R::kCheckDYIN.set(r, dayFolder);
  R::kFileType.set(r, std::clamp<UInt32>(UInt32(fileType), kTypePICT, kTypeTIFF));
  options.StoreInto(r);
  SetAdobeRGBCheckBox();
  ReloadDefaultExif(PrefAll());
  {
    CWXUtility::StStopListening quiet(this);
    mDayFolder->SetValue(dayFolder);
    mFileType->SetValue(SInt32(R::kFileType.get(r)));
    ShowFolderPath(mFolder, folder);
  }
  const short result = twain ? twain->GetResult() : 0;
  if (checker) {
    DeleteRunObjects(checker);
    Refresh();
    mStitchDialog = nullptr;
  }
  // Only the 'SEND' answer hands the files on.
  const bool handedOn = answer == 'SEND' && HandOn(written);
  delete written;
  if (IsVisible()) Activate();
  // When called from OnClose, the dialog closes only if the pages were handed on.
  if (!checker) {
    if (handedOn) DoClose();
    return;
  }
  if (answer == 'RTUN' && mAutoStart) {
    // Scanned, unsaved pages stay pending with the dialog open.
    mAutoStart = 0;
    return;
  }
  // Cancelling the preview, like cancelling in the driver window, never triggers the quit.
  EndRun(handedOn, result != kTransferCancelledInDriverWindow && answer != msg_Cancel);
}

// A run started by hand closes the dialog only after handing the files on. An auto-started run
// always closes the dialog, or quits when the quit option is set and mayQuit allows it.
void CCustomScanDialogBox::EndRun(bool handedOn, bool mayQuit) {
  if (mAutoStart == 0) {
    if (handedOn) DoClose();
    return;
  }
  mAutoStart = 0;
  if (mayQuit && PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1) {
    ProcessCommand(kCommandQuit);
    return;
  }
  DoClose();
}

void CCustomScanDialogBox::OnStitchClosed() {
  // The wizard closes itself once it has handed over or given up; the dialog only forgets it.
  mStitchDialog = nullptr;
  if (!IsVisible()) Show();
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  // The wizard can report closing from inside ShowStitchDialog. In that case the close waits until
  // StartStitch has stored the wizard's result, so it does not run while that call is still under
  // way.
  if (mStartingStitch)
    mCloseWhenStarted = true;
  else
    DoClose();
}
