/*
 * Runs the Print dialog from its controls to a printed page. Each control message is passed to the
 * shared scan control rules over the working Print record, and the rules' result is shown again on
 * the panes. A start first waits for the print service, makes the working record the reference and
 * checks the temporary folder, disk space and printer. It then starts either a watched scan or the
 * stitch wizard. The end of the scan comes back as a message, and then the scan either continues,
 * goes to the print layout dialog, or is discarded.
 */
#include "dialogs/print/CPrintDialogBox.h"

#include <cstring>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "app/FunctionDialogRun.h"
#include "app/WatchedScan.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "dialogs/print/CopyScanOutcome.h"
#include "dialogs/print/PrintLayoutEntry.h"
#include "dialogs/print/PrintScanEnd.h"
#include "framework/LControl.h"
#include "framework/LPopupButton.h"
#include "framework/UPrinting.h"
#include "framework/UReanimator.h"
#include "output/export/WXPrintScan.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXScan.h"
#include "output/hubdialogs/WXSizeDialog.h"
#include "preview/CStitchDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/TextUtils.h"
#include "windows/Menus.h"

namespace {

constexpr ResIDT kLayout = 9000;
constexpr ResIDT kLayoutDialog = 1100;
constexpr SInt32 kSizeDialog = 200;
constexpr SInt16 kAlertLayout = 400;
constexpr SInt16 kAlertList = 400;
enum : SInt32 { kItemFailed = 3, kItemNoPrinter = 34 };
enum : ResIDT {
  kSourceMenu = 9000,
  kPlatenModeMenu = 9001,
  kOtherFilmModeMenu = 9012,
  kPlatenResolutionMenu = 9004,
  kPlatenSizeMenu = 9007,
};
enum : CommandT { kCommandQuit = 10 };
constexpr long kCallerPrint = 2;
constexpr long kStitchFunction = 2;

// Gives the rules a menu's item count, and 0 when the menu cannot be found.
int32_t MenuItemCount(int16_t menuID) {
  MenuRef menu = GetMenu(menuID);
  return menu ? CountMenuItems(menu) : 0;
}

// The dialog that shows the disk check's alert.
LCommander* sAlertOwner = nullptr;
void ShowDiskAlert(long item) { CWXUtility::Show_Error(kAlertLayout, sAlertOwner, kAlertList, item, 0, 1, nullptr, 0); }

// The rule's menu ID and item limit are applied first, so that enabling items and setting the
// value act on the menu as the rule means it. For example, a limit of 5 on a 7-item menu deletes
// item 7 and then item 6. A menu ID or item limit of 0 leaves the menu as it is.
void ShowPopup(LPopupButton* popup, const RulePopup& rule) {
  if (rule.menuID != 0 && popup->GetMenuID() != rule.menuID) popup->SetMenuID(rule.menuID);
  // A menu cut short (no film adapter) loses its last items.
  while (rule.items > 0 && popup->CountMenuItems() > rule.items) popup->DeleteMenuItem(popup->CountMenuItems());
  for (SInt16 item = 1; item <= popup->CountMenuItems(); ++item) {
    if (rule.ItemEnabled(item))
      popup->EnableItem(item);
    else
      popup->DisableItem(item);
  }
  popup->SetValue(rule.value);
  EnableIf(popup, rule.enabled);
}

// Print-job values stored as 0 reach the layout as 1.
void AtLeastOne(RecordBytes print, const PrefU32& field) {
  if (field.get(print) == 0) field.set(print, 1);
}

}  // namespace

// Both bases are built from the same preferences file.
CPrintDialogBox::CPrintDialogBox(LStream* stream) : LDialogBox(stream), CPreferences(PREFS_FILE_NAME, 0) {}

// Closing always writes the working record back. Cancel puts the reference copy into the working
// record first, so a cancelled edit stores the last committed values.
CPrintDialogBox::~CPrintDialogBox() {
  Save_Setting();
  CAppearanceApp::FunctionDialogClosed(this);
}

void CPrintDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mMode = CWXUtility::FindPaneAs<LPopupButton>(this, 'MODE');
  mImage = CWXUtility::FindPaneAs<LPopupButton>(this, 'IMAG');
  mResolution = CWXUtility::FindPaneAs<LPopupButton>(this, 'RESL');
  mSize = CWXUtility::FindPaneAs<LPopupButton>(this, 'SIZE');
  mDriverWindow = CWXUtility::FindPaneAs<LControl>(this, 'UION');
  mBrightness = CWXUtility::FindPaneAs<LControl>(this, 'BLIT');
  mBrightnessText = CWXUtility::FindPaneAs<LPane>(this, 'BLTX');
  mBrightnessLabel = CWXUtility::FindPaneAs<LPane>(this, 'LBLI');
  mBrightnessHint = CWXUtility::FindPaneAs<LPane>(this, 'LBLH');
  // The menus are set before Load_Setting, because the rules adjust these popups starting from
  // their platen menus.
  mMode->SetMenuID(kSourceMenu);
  mImage->SetMenuID(kPlatenModeMenu);
  mResolution->SetMenuID(kPlatenResolutionMenu);
  mSize->SetMenuID(kPlatenSizeMenu);
  UReanimator::LinkListenerToControls(this, this, kLayout);
  // After loading, the reference copy equals the working copy, so a close before any change stores
  // the loaded values.
  Load_Setting();
  mReference = mWorking;
  mScanning = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mAutoStart = 0;
}

// ---- Record and controls -----------------------------------------------------------------

ScanRuleParams CPrintDialogBox::Params() {
  // The film adapter and the product come from the shared Setting record. They are read again on
  // every call, so each rule run sees the values stored at that moment.
  RecordBytes setting = PREF_ALL::kSetting.in(PrefAll());
  ScanRuleParams p;
  p.kind = ScanDialogKind::Print;
  p.menuBase = kSourceMenu;
  p.filmImageMenu1120 = kOtherFilmModeMenu;
  p.customSizeOffset = PREF_PRINT::kCustomSize.off;
  p.brightnessOffset = PREF_PRINT::kBrightness.off;
  p.uionOffset = PREF_PRINT::kCheckUION.off;
  p.productID = CMainWindow::ProductOf(PrefAll());
  p.filmAdapter = PREF_SETTING::kFilmAdapter.get(setting) != 0;
  // The first stitch size is B4 in the Japanese build and 11x17 otherwise.
  p.stitchItems[0] = IS_J ? Paper_Size_B4_Stitch : Paper_Size_11X17_Stitch;
  p.stitchItems[1] = Paper_Size_A3_Stitch;
  p.stitchItems[2] = Paper_Size_432X297_Stitch;
  p.customSizeItem = Paper_Size_custom;
  p.menuItems = &MenuItemCount;
  p.japanese = IS_J;
  return p;
}

long CPrintDialogBox::Source() const { return mMode->GetValue(); }

void CPrintDialogBox::Load_Setting() {
  // Copies exactly one Print record's bytes from the shared preferences into the working copy.
  PREF_ALL::kPrint.in(PrefAll()).getBytes(0, mWorking.bytes.data(), PREF_PRINT::kSize);
  Prefs_Set(0);
  Prefs_Set(0);
}

void CPrintDialogBox::Save_Setting() {
  std::memcpy(PREF_ALL::kPrint.in(PrefAll()).data(), mWorking.bytes.data(), PREF_PRINT::kSize);
}

void CPrintDialogBox::Prefs_Set(unsigned char inDefaults) {
  RecordBytes r = Working();
  // A defaults request replaces the whole record but keeps the record's own tag.
  if (inDefaults == 1) {
    const UInt32 tag = PREF_PRINT::kTag.get(r);
    RecordBytes defaults = Set_Default_Print();
    std::memcpy(mWorking.bytes.data(), defaults.data(), PREF_PRINT::kSize);
    PREF_PRINT::kTag.set(r, tag);
  }
  // Setting the panes would otherwise send control messages back into ListenToMessage while the
  // rules are still being applied.
  CWXUtility::StStopListening quiet(this);
  SetAllControls(mRules, Params());
  ShowControls();
}

void CPrintDialogBox::ShowControls() {
  const ScanControls& c = mRules.controls;
  ShowPopup(mMode, c.mode);
  ShowPopup(mImage, c.imag);
  ShowPopup(mResolution, c.resl);
  ShowPopup(mSize, c.size);
  ShowCustomSize();
  mBrightness->SetValue(c.brightness);
  // Its value and words read as its arrows do: greyed while the level is not the user's.
  for (LPane* pane : {static_cast<LPane*>(mBrightness), mBrightnessText, mBrightnessLabel, mBrightnessHint})
    EnableIf(pane, c.brightnessEnabled);
  CWXUtility::ShowNumber(mBrightnessText, c.brightness);
  // The driver-window checkbox shows the stored flag and is always left enabled.
  mDriverWindow->SetValue(PREF_PRINT::kCheckUION.get(Working()));
  mDriverWindow->Enable();
}

void CPrintDialogBox::ShowCustomSize() {
  // The custom size text is written only when the size popup holds the platen size menu and that
  // menu is long enough to have the custom item.
  if (mSize->GetMenuID() != kPlatenSizeMenu || Paper_Size_custom > mSize->CountMenuItems()) return;
  RecordBytes r = Working();
  StDescriptDialog size;
  size.width = PREF_PRINT::kCustomSize.width(r);
  size.height = PREF_PRINT::kCustomSize.height(r);
  size.unit = SInt32(PREF_PRINT::kCustomSize.unit(r));
  Str255 text;
  CWXUtility::ManuscriptPrefToString(size, text);
  mSize->SetMenuItemText(SInt16(Paper_Size_custom), text);
}

long CPrintDialogBox::GetResolutionValue() { return ResolutionValue(mRules); }
long CPrintDialogBox::GetImageMode(long inItem) { return ::GetImageMode(int32_t(Source()), int32_t(inItem)); }
bool CPrintDialogBox::IsStitch() { return ::IsStitch(mRules, Params()); }
bool CPrintDialogBox::IsStitch_Disregard_UICheckBox() { return IsStitchDisregardUI(mRules, Params()); }

// ---- Messages ----------------------------------------------------------------------------

void CPrintDialogBox::ListenToMessage(MessageT message, void* param) {
  for (PaneIDT id : {PaneIDT('DFLT'), PaneIDT('APLY'), PaneIDT('CNCL'), PaneIDT('OKBT')}) CWXUtility::FindPaneAs<LPane>(this, id);
  // Before handling any message, the rules take the source popup's current item, so every handler
  // works from the source shown on screen.
  mRules.controls.mode.value = SInt32(Source());
  // Only control messages carry an SInt32 value. The scan-end message carries a thread checker
  // pointer, and OK and Cancel are read without a value.
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel;
  const long value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  switch (message) {
    case msg_OK: OnStart(); break;
    case msg_Cancel: OnCancel(); break;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); break;
    case CStitchDialog::msg_StitchClosed: OnStitchClosed(); break;
    case 'APLY': OnApply(); break;
    case 'DFLT': OnDefaults(); break;
    case 'MODE': OnMode(value); break;
    case 'IMAG': OnImageMode(value); break;
    case 'RESL': OnResolution(value); break;
    case 'SIZE': OnSize(value); break;
    case 'BLIT': OnBrightness(value); break;
    case 'UION': OnDriverWindow(value); break;
    default: break;
  }
}

// Each control handler follows the same steps: stop listening, let the rules change the record and
// control states for the new item, then redraw every control from those states.
void CPrintDialogBox::OnMode(long item) {
  CWXUtility::StStopListening quiet(this);
  OnModeChanged(mRules, Params(), int32_t(item));
  ShowControls();
}

void CPrintDialogBox::OnImageMode(long item) {
  CWXUtility::StStopListening quiet(this);
  OnImageModeChanged(mRules, Params(), int32_t(item));
  ShowControls();
}

void CPrintDialogBox::OnResolution(long item) {
  CWXUtility::StStopListening quiet(this);
  OnResolutionChanged(mRules, Params(), int32_t(item));
  ShowControls();
}

void CPrintDialogBox::OnSize(long item) {
  CWXUtility::StStopListening quiet(this);
  // The rules call this only when the size dialog is needed. It edits the stored custom size in
  // the working record before the controls are shown again.
  OnSizeChanged(mRules, Params(), int32_t(item), [this] {
    CWXUtility::EditStoredManuscriptSize(kSizeDialog, this, Working(), PREF_PRINT::kCustomSize);
  });
  ShowControls();
}

void CPrintDialogBox::OnBrightness(long level) {
  CWXUtility::StStopListening quiet(this);
  OnBrightnessChanged(mRules, Params(), int32_t(level));
  ShowControls();
}

void CPrintDialogBox::OnDriverWindow(long value) {
  CWXUtility::StStopListening quiet(this);
  OnUIChanged(mRules, Params(), int32_t(value));
  ShowControls();
}

// Apply commits the edit and writes it to the shared preferences at once.
void CPrintDialogBox::OnApply() {
  mReference = mWorking;
  Save_Setting();
}

// Defaults load the record's defaults and show them; the second call runs the rules again over
// that result.
void CPrintDialogBox::OnDefaults() {
  Prefs_Set(1);
  Prefs_Set(0);
}

void CPrintDialogBox::OnCancel() {
  // Cancel undoes the edits made since the last Apply or start; the destructor then saves that
  // restored copy.
  mWorking = mReference;
  DoClose();
}

void CPrintDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                        Str255 outName) {
  // While a scan runs, the shared scan rule may settle a command's state. Only the commands it
  // leaves undecided reach the dialog box's own handling.
  if (!DecideCommandWhileScanning(command, mScanning, outEnabled))
    LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// ---- The run -----------------------------------------------------------------------------

void CPrintDialogBox::OnStart() {
  // The driver's window leaves the dialog enabled while it scans.
  if (mScanning == 1) return;
  // If the print service has not answered yet, the start is held and this same method is run again
  // once it has.
  if (!mPrintServiceWait.Ready([this] { OnStart(); })) return;
  {
    CWXUtility::StStopListening quiet(this);
    mReference = mWorking;
    Save_Setting();
  }
  // The temporary folder and disk space are checked only when the driver's window is off.
  if (PREF_PRINT::kCheckUION.get(Working()) == 0) {
    if (!TempFolderReady()) {
      CWXUtility::Show_Error(kAlertLayout, this, kAlertList, kItemFailed, 0, 1, nullptr, 0);
      return;
    }
    if (!DiskSpaceSuffices()) return;
  }
  // As Copy does: nothing is scanned that could not be printed.
  if (const SInt32 missing = CWXUtility::MissingPrinterItem(UPrinting::sAppPrintSpec, kItemNoPrinter)) {
    CWXUtility::Show_Error(kAlertLayout, this, kAlertList, missing, 0, 1, nullptr, 0);
    return;
  }
  if (IsStitch())
    StartStitch();
  else
    StartScan();
}

// A temporary base folder that went missing is made again, with the working folder in it;
// a start that can make neither scans nothing.
bool CPrintDialogBox::TempFolderReady() {
  RecordBytes setting = PREF_ALL::kSetting.in(PrefAll());
  FSSpec base = PREF_SETTING::kTempBase.get(setting);
  SInt32 dirID = 0;
  Boolean isDirectory = false;
  // Only a folder that is not found is rebuilt; any other result counts as ready.
  if (CWXUtility::StoredFolderID(base, &dirID, &isDirectory) != fnfErr) return true;
  FSSpec work = PREF_SETTING::kTempFolder.get(setting);
  // The folder is created only after the default paths were found. A 0 from either step stops the
  // start, and the stored paths are then left as they were.
  if (CWXUtility::Get_Default_TempDir(&work, &base) == 0 || CWXUtility::Create_Default_TempDir(base, &work) == 0)
    return false;
  PREF_SETTING::kTempFolder.set(setting, work);
  PREF_SETTING::kTempBase.set(setting, base);
  return true;
}

bool CPrintDialogBox::DiskSpaceSuffices() {
  RecordBytes r = Working();
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_PRINT::kCustomSize);
  sAlertOwner = this;
  // The check covers the size, image mode, source, resolution, custom size and product shown now,
  // and it also counts a stitch. The alert it raises is shown over this dialog through
  // sAlertOwner.
  const bool enough = CWXUtility::CheckHDSpace(CWXUtility::TempFolderSpec(),
                                               mSize->GetValue(), GetImageMode(mImage->GetValue()), Source(),
                                               GetResolutionValue(), custom, CMainWindow::ProductOf(PrefAll()),
                                               IsStitch(), &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  return enough;
}

void CPrintDialogBox::StartScan() {
  RecordBytes r = Working();
  const long mode = ScanImageModeCode(int32_t(GetImageMode(mImage->GetValue())), int32_t(Source()),
                                      CMainWindow::ProductOf(PrefAll()));
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_PRINT::kCustomSize);
  // The dialog is covered and marked as running before the scan starts, so no second start or edit
  // can slip in. A scan that starts reports its end through the scan-ended message.
  CoverForScan(this);
  SetScanRunning(this, mScanning, 1);
  // The flag byte is the low 8 bits of the stored job value; a value of 0x1234 gives 0x34.
  const ScanRequest request{.caller = kCallerPrint,
                            .customSize = custom,
                            .fileType = 0,
                            .source = Source(),
                            .imageMode = mode,
                            .driverWindow = PREF_PRINT::kCheckUION.get(r),
                            .paperIndex = mSize->GetValue(),
                            .resolution = GetResolutionValue(),
                            .flag = UInt8(PREF_PRINT::kJob308.get(r) & 0xFF),
                            .brightness = long(PREF_PRINT::kBrightness.get(r))};
  if (StartWatchedScan(this, PrefAll(), request)) return;
  // No end message follows a scan that did not start.
  SetScanRunning(this, mScanning, 0);
  UncoverAfterScan(this);
}

void CPrintDialogBox::StartStitch() {
  RecordBytes setting = PREF_ALL::kSetting.in(PrefAll());
  RecordBytes r = Working();
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  // The source is opened before the dialog hides, so when it fails the dialog stays up and is
  // redrawn.
  const bool opens = CWXUtility::SourceOpens(this, model);
  Refresh();
  if (!opens) return;
  if (IsVisible()) Hide();
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_PRINT::kCustomSize);
  const long mode = ScanImageModeCode(int32_t(GetImageMode(mImage->GetValue())), int32_t(Source()),
                                      CMainWindow::ProductOf(PrefAll()));
  // The wizard may report that it closed before it returns.
  mStartingStitch = true;
  CStitchDialog* wizard = CStitchDialog::ShowStitchDialog(
      kStitchFunction, PREF_SETTING::kTWAIN.get(setting), model, custom, Source(), mode,
      PREF_PRINT::kCheckUION.get(r), mSize->GetValue(), GetResolutionValue(), this,
      long(PREF_PRINT::kBrightness.get(r)), 0, 2, this, 0, 0, FSSpec{}, CWXUtility::TempFolderSpec(), nullptr,
      nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
  // If the wizard reported that it closed during this call, the dialog closes only now, after the
  // call has returned.
  mStartingStitch = false;
  mStitchDialog = wizard;
  if (mCloseWhenStarted) DoClose();
}

void CPrintDialogBox::OnScanEnded(CThreadChecker* checker) {
  if (!checker) return;
  SetScanRunning(this, mScanning, 0);
  UncoverAfterScan(this);
  CTWAIN* twain = checker->GetTWAIN();
  // Read before anything deletes the connection.
  const CopyScanOutcome scan = CaptureCopyScan(twain, checker->GetScanner());
  const bool driverWindow = PREF_PRINT::kCheckUION.get(Working()) == 1;
  const PrintScanEnd end =
      PlanPrintScanEnd(scan, driverWindow, twain && twain->GetShowDriverUI() != 0, IsStitch());
  // A continue route marks the scan as running again and keeps the same scanner session open for
  // the next scan.
  if (end.route == PrintScanRoute::Continue) {
    SetScanRunning(this, mScanning, 1);
    ContinueScanSession(twain, checker);
    return;
  }
  // Refusal alerts and scanner faults are shown only for a TWAIN scan that is not a stitch.
  if (twain && !IsStitch()) {
    ShowScanRefusals(twain, end.alerts, [this](short item) {
      CWXUtility::Show_Error(kAlertLayout, this, kAlertList, item, 0, 1, nullptr, 0);
      Refresh();
    });
    CWXUtility::ShowScannerFault(this, *twain);
  }
  if (end.route == PrintScanRoute::Layout)
    LayOut(checker, scan);
  else
    Discard(checker, scan);
}

void CPrintDialogBox::LayOut(CThreadChecker* checker, const CopyScanOutcome& scan) {
  RecordBytes r = Working();
  // The layout dialog reads these job values as counts, so a stored 0 is raised to 1 first.
  AtLeastOne(r, PREF_PRINT::kJob312);
  AtLeastOne(r, PREF_PRINT::kJob316);
  AtLeastOne(r, PREF_PRINT::kCopies);
  mStitchDialog = nullptr;
  const MessageT result = PrintLayoutSetting(kLayoutDialog, this, 0, PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())),
                                             checker, &UPrinting::sAppPrintSpec, r);
  RecordBytes reference = Reference();
  // The job bytes from kJob312 through kJobFlag (inclusive) are copied into the reference copy.
  // This keeps what the layout chose, even though the working record is later set back to the
  // reference. For example, offsets 40 and 52 would copy 13 bytes.
  std::memcpy(reference.data() + PREF_PRINT::kJob312.off, r.data() + PREF_PRINT::kJob312.off,
              PREF_PRINT::kJobFlag.off + 1 - PREF_PRINT::kJob312.off);
  KeepStoredExif();
  if (result != kLayoutFinished) {
    AfterBack(scan);
    return;
  }
  // A finished layout keeps only the reference edits, including the job bytes just copied.
  mWorking = mReference;
  // A run started from the scanner button quits the application when the quit option is set to 1;
  // otherwise the dialog closes.
  if (mAutoStart == 1 && PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1) {
    ProcessCommand(kCommandQuit);
    return;
  }
  DoClose();
}

// The layout's preview may have saved a new EXIF default; the dialog's own write at close
// must not put the older one back.
void CPrintDialogBox::KeepStoredExif() {
  CPreferences stored(PREFS_FILE_NAME, 0);
  // Reads a fresh copy of the preferences file, so the EXIF bytes come from the stored file and
  // not from this dialog's copy.
  std::memcpy(PREF_ALL::kExif.in(PrefAll()).data(), PREF_ALL::kExif.in(stored.PrefAll()).data(), EXIF_PREF::kSize);
}

void CPrintDialogBox::Discard(CThreadChecker* checker, const CopyScanOutcome& scan) {
  // The scan run's objects are deleted before the dialog is brought back.
  DeleteScanRun(checker);
  Refresh();
  mStitchDialog = nullptr;
  AfterBack(scan);
}

void CPrintDialogBox::AfterBack(const CopyScanOutcome& scan) {
  if (IsVisible()) Activate();
  // An automatic start is used up once. The dialog closes only when it was a TWAIN scan and that
  // scan was cancelled.
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  if (scan.twain && scan.result == kScanCancelled) DoClose();
}

// The wizard closes itself once it has handed over or given up; the dialog only forgets it.
void CPrintDialogBox::OnStitchClosed() {
  mStitchDialog = nullptr;
  if (!IsVisible()) Show();
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  // Closing while the stitch entry is still running is put off until that entry returns.
  if (mStartingStitch)
    mCloseWhenStarted = true;
  else
    DoClose();
}
