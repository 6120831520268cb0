/*
 * A copy dialog: it scans through the watched scan entry or the stitch wizard, then prints each
 * scanned page on the chosen printer. Settings live in mWorking, a byte copy of the copy record.
 * mCommitted holds the last applied copy and is restored by Cancel; Save_Setting writes mWorking
 * back into the preference record, also on destruction. Rule functions update mRules, and
 * ShowControls then puts mRules.controls into the popups with listening stopped. A run goes from
 * OnStart through the folder, disk and printer checks to StartScan or StartStitch; msg_ScanEnded
 * leads to OnScanEnded and Printer_Print, which exports TIFFs, prints and deletes them, and
 * deletes the scan objects.
 */
#include "CCopyDialogBox.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "app/CPopupButton.h"
#include "app/FunctionDialogRun.h"
#include "app/WatchedScan.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "dialogs/print/CopyPageSize.h"
#include "dialogs/print/CustomScaleDialog.h"
#include "framework/LControl.h"
#include "framework/StPrintSession.h"
#include "framework/UPrinting.h"
#include "framework/UReanimator.h"
#include "output/export/WXExport.h"
#include "output/export/WXPrintScan.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXFolders.h"
#include "output/hubdialogs/WXAlert.h"
#include "output/hubdialogs/WXPanes.h"
#include "output/hubdialogs/WXScan.h"
#include "output/hubdialogs/WXSizeDialog.h"
#include "preview/CStitchDialog.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "toolbox/Gestalt.h"
#include "toolbox/MacErrors.h"
#include "toolbox/Resources.h"
#include "toolbox/TextUtils.h"
#include "windows/Menus.h"

// Static, so shared by every copy dialog and by CopyPageFacts; each use opens a print session
// around it with StPrintSession.
LPrintSpec CCopyDialogBox::sPrintSpec;

namespace {

constexpr ResIDT kLayout = 1000;
constexpr SInt16 kAlertLayout = 400, kAlertList = 400, kSizeDialog = 200;
constexpr SInt16 kTextList = 10000, kCustomText = 1, kPercentText = 4;
enum : ResIDT { kSourceMenu = 1000, kGlassModeMenu = 1001, kGlassResolutionMenu = 1004, kGlassSizeMenu = 1007 };
enum : SInt32 {
  kItemPrintFailed = 3,
  kItemNoPrinterOld = 26,
  kItemNoPrinter = 34,
};
enum : CommandT { kCommandQuit = 10 };
constexpr long kCallerCopy = 1;
// Systems up to this one hide the scanning dialog and cover the main window.
constexpr SInt32 kLastCoveringSystem = 0x102F;
// Pascal string: the length byte 8, then the base name of the exported TIFF files.
constexpr unsigned char kBaseName[] = "\x08tempcopy";

SInt32 SystemVersion() {
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version;
}

// Loads the menu only to count its items, then disposes of it again; a menu that does not load
// counts 0. Handed to the rules as menuItems.
SInt32 MenuItemCount(SInt16 menuID) {
  MenuRef menu = GetMenu(menuID);
  if (!menu) return 0;
  const SInt32 count = CountMenuItems(menu);
  DisposeMenu(menu);
  return count;
}

// The printer's page for the fit to the paper; nothing when no session or page format comes.
std::optional<PageFacts> CopyPageFacts() {
  try {
    StPrintSession session(CCopyDialogBox::sPrintSpec);
    PMResolution resolution{};
    if (PMGetResolution(CCopyDialogBox::sPrintSpec.GetPageFormat(), &resolution) != noErr) return std::nullopt;
    Rect page;
    CCopyDialogBox::sPrintSpec.GetPageRect(page);
    // The page rect's width and height, with the horizontal resolution only.
    return PageFacts{SInt16(resolution.hRes), double(page.right - page.left), double(page.bottom - page.top)};
  } catch (...) {
    return std::nullopt;
  }
}

// The dialog that shows the disk check's alert.
LCommander* sAlertOwner = nullptr;
// The disk check takes a plain function pointer, so the owning dialog reaches this through
// sAlertOwner, which OnStart sets only for the length of that check.
void ShowDiskAlert(long item) { CWXUtility::Show_Error(kAlertLayout, sAlertOwner, kAlertList, item, 0, 1, nullptr, 0); }

void AppendText(Str255 text, ConstStr255Param more) {
  // Appends as much as fits in 255 characters and drops the rest: with 250 characters present, 10
  // more add only 5.
  const size_t room = 255 - text[0], n = std::min<size_t>(more[0], room);
  std::memcpy(text + 1 + text[0], more + 1, n);
  text[0] = static_cast<unsigned char>(text[0] + n);
}

void RedrawMainWindow() {
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
}

}  // namespace

CCopyDialogBox::CCopyDialogBox(LStream* stream) : LDialogBox(stream), CPreferences(PREFS_FILE_NAME, 0) {}

CCopyDialogBox::~CCopyDialogBox() {
  // Cancel has already put mCommitted back into mWorking, so what is saved is the last applied or
  // started state.
  Save_Setting();
  CAppearanceApp::FunctionDialogClosed(this);
  // mPrinter is retained in OnPrintOptions, so it is released once here.
  if (mPrinter) PMRelease(mPrinter);
}

void CCopyDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mPageSetup = CWXUtility::FindPaneAs<LControl>(this, 'STYL');
  mPrintOptions = CWXUtility::FindPaneAs<LControl>(this, 'PRNT');
  mMode = CWXUtility::FindPaneAs<CPopupButton>(this, 'MODE');
  mImage = CWXUtility::FindPaneAs<CPopupButton>(this, 'IMAG');
  mResolution = CWXUtility::FindPaneAs<CPopupButton>(this, 'RESL');
  mSize = CWXUtility::FindPaneAs<CPopupButton>(this, 'SIZE');
  mScale = CWXUtility::FindPaneAs<CPopupButton>(this, 'SCAL');
  mDriverWindow = CWXUtility::FindPaneAs<LControl>(this, 'UION');
  mBrightness = CWXUtility::FindPaneAs<LControl>(this, 'BLIT');
  mBrightnessText = CWXUtility::FindPaneAs<LPane>(this, 'BLTX');
  for (PaneIDT id : {PaneIDT('DFLT'), PaneIDT('APLY'), PaneIDT('CNCL'), PaneIDT('OKBT')})
    CWXUtility::FindPaneAs<LPane>(this, id);

  UReanimator::LinkListenerToControls(this, this, kLayout);
  mRules.initialising = true;
  mMode->SetMenuID(kSourceMenu);
  mImage->SetMenuID(kGlassModeMenu);
  mResolution->SetMenuID(kGlassResolutionMenu);
  mSize->SetMenuID(kGlassSizeMenu);
  // Load_Setting fills mWorking and shows it in the controls, so the menus must be set first.
  Load_Setting();
  // The loaded settings become the committed state that Cancel returns to.
  mCommitted = mWorking;
  try {
    StPrintSession session(sPrintSpec);
    RecordBytes r = Working();
    for (const PrefU32& field : {PREF_COPY::kFirstPage, PREF_COPY::kLastPage, PREF_COPY::kCopies})
      if (field.get(r) == 0) field.set(r, 1);
    sPrintSpec.SetPrintJobParams(PREF_COPY::kFirstPage.get(r), PREF_COPY::kLastPage.get(r), PREF_COPY::kCopies.get(r));
    PMSetCollate(sPrintSpec.GetPrintSettings(), PREF_COPY::kCollate.get(r) != 0);
  } catch (...) {
    // Without a printer the dialog opens all the same; the start reports it.
  }
  // No run at creation; sIsQuellaneOpened is shared app-wide and follows mScanning, as in
  // SetRunning.
  mScanning = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mAutoStart = 0;
  mRules.initialising = false;
}

// ---- Record and controls -----------------------------------------------------------------

RecordBytes CCopyDialogBox::Setting() { return PREF_ALL::kSetting.in(PrefAll()); }

UInt16 CCopyDialogBox::ProductID() { return CMainWindow::ProductOf(PrefAll()); }

// Built afresh on each call from the current product and film-adapter setting; the first stitch
// item depends on IS_J.
ScanRuleParams CCopyDialogBox::RuleParams() {
  ScanRuleParams p;
  p.productID = ProductID();
  p.filmAdapter = PREF_SETTING::kFilmAdapter.get(Setting()) != 0;
  p.stitchItems[0] = IS_J ? Paper_Size_B4_Stitch : Paper_Size_11X17_Stitch;
  p.stitchItems[1] = Paper_Size_A3_Stitch;
  p.stitchItems[2] = Paper_Size_432X297_Stitch;
  p.customSizeItem = Paper_Size_custom;
  p.menuItems = MenuItemCount;
  p.pageFacts = CopyPageFacts;
  p.japanese = IS_J != 0;
  return p;
}

void CCopyDialogBox::Load_Setting() {
  // Copies PREF_COPY::kSize bytes of the stored copy record into mWorking.
  PREF_ALL::kCopy.in(PrefAll()).getBytes(0, mWorking.bytes.data(), PREF_COPY::kSize);
  Prefs_Set(0);
  Prefs_Set(0);
}

void CCopyDialogBox::Save_Setting() {
  std::memcpy(PREF_ALL::kCopy.in(PrefAll()).data(), mWorking.bytes.data(), PREF_COPY::kSize);
}

// With defaults non-zero, the factory copy record replaces mWorking except for its tag, which is
// kept. Then every control is set from the record through the rules.
void CCopyDialogBox::Prefs_Set(unsigned char defaults) {
  RecordBytes r = Working();
  if (defaults) {
    const UInt32 tag = PREF_COPY::kTag.get(r);
    RecordBytes factory = Set_Default_Copy();
    std::memcpy(r.data(), factory.data(), PREF_COPY::kSize);
    PREF_COPY::kTag.set(r, tag);
  }
  // Listening stops while the controls are set, so setting them sends no messages back into
  // ListenToMessage.
  CWXUtility::StStopListening quiet(this);
  mDriverWindow->SetValue(PREF_COPY::kCheckUION.get(r));
  SetAllControls(mRules, RuleParams());
  ShowControls();
  SetUIonBox();
  SetPaperSetButton();
  SetPrintSetButton();
}

void CCopyDialogBox::ShowPopup(CPopupButton* popup, const RulePopup& state) {
  // The menu is reloaded when it is another menu or has fewer items than the rules want. Extra
  // items are then cut from the end: rules wanting 3 of 5 items delete items 5 and 4.
  if (popup->GetMenuID() != state.menuID || popup->CountMenuItems() < state.items) popup->SetMenuID(state.menuID);
  // The source menu loses its film items without a film adapter.
  while (state.items > 0 && popup->CountMenuItems() > state.items) popup->DeleteMenuItem(popup->CountMenuItems());
  for (SInt16 item = 1; item <= popup->CountMenuItems(); ++item) {
    if (state.ItemEnabled(item))
      popup->EnableItem(item);
    else
      popup->DisableItem(item);
  }
  // The maximum follows the trimmed menu, so SetValue accepts every item left.
  popup->SetMaxValue(popup->CountMenuItems());
  popup->SetValue(state.value);
  CWXUtility::EnableIf(popup, state.enabled);
}

void CCopyDialogBox::ShowCustomTexts() {
  const ScanControls& c = mRules.controls;
  RecordBytes r = Working();
  // Custom texts are shown only for glass: mode 1, or mode 3 when the last stored source is not 2.
  const bool glass = c.mode.value == 1 || (c.mode.value == 3 && PREF_COPY::kLastSource.get(r) != 2);
  // Skipped when the size menu has no item at the custom index.
  if (glass && Paper_Size_custom >= 1 && Paper_Size_custom <= mSize->CountMenuItems()) {
    StDescriptDialog size;
    size.width = PREF_COPY::kCustomSize.width(r);
    size.height = PREF_COPY::kCustomSize.height(r);
    size.unit = SInt32(PREF_COPY::kCustomSize.unit(r));
    Str255 text;
    CWXUtility::ManuscriptPrefToString(size, text);
    mSize->SetMenuItemText(SInt16(Paper_Size_custom), text);
  }
  if (glass && Copy_Popup_Custom >= 1 && Copy_Popup_Custom <= mScale->CountMenuItems()) {
    Str255 text, part;
    GetIndString(text, kTextList, kCustomText);
    // The scale item reads as list text 1, " (", the custom percent, list text 4, then ")": a
    // percent of 150 puts "150" between the parenthesis and text 4.
    AppendText(text, reinterpret_cast<ConstStr255Param>("\x02 ("));
    NumToString(long(PREF_COPY::kCustomPercent.get(r)), part);
    AppendText(text, part);
    GetIndString(part, kTextList, kPercentText);
    AppendText(text, part);
    AppendText(text, reinterpret_cast<ConstStr255Param>("\x01)"));
    mScale->SetMenuItemText(SInt16(Copy_Popup_Custom), text);
  }
}

void CCopyDialogBox::ShowControls() {
  // ShowControls is also called from inside ListenToMessage; stopping listening keeps the popups
  // it sets from sending further messages.
  CWXUtility::StStopListening quiet(this);
  const ScanControls& c = mRules.controls;
  ShowPopup(mMode, c.mode);
  ShowPopup(mImage, c.imag);
  ShowPopup(mResolution, c.resl);
  ShowPopup(mSize, c.size);
  ShowPopup(mScale, c.scal);
  mBrightness->SetValue(c.brightness);
  CWXUtility::EnableIf(mBrightness, c.brightnessEnabled);
  CWXUtility::ShowNumber(mBrightnessText, c.brightness);
  ShowCustomTexts();
}

// Each of these lets one rule function update mRules, then shows all controls again from it.
void CCopyDialogBox::SetMode_Popup() {
  SetModePopup(mRules, RuleParams());
  ShowControls();
}

void CCopyDialogBox::SetImageMode_Popup() {
  SetImageModePopup(mRules, RuleParams());
  ShowControls();
}

void CCopyDialogBox::SetResolution_Popup() {
  SetResolutionPopup(mRules, RuleParams());
  ShowControls();
}

void CCopyDialogBox::SetSize_Popup() {
  SetSizePopup(mRules, RuleParams());
  ShowControls();
}

void CCopyDialogBox::SetBlightness() {
  SetBrightness(mRules, RuleParams());
  ShowControls();
}

void CCopyDialogBox::SetFit_Paper_button() {
  SetFitPaperButton(mRules, RuleParams());
  ShowControls();
}

// Each of these three always enables its control.
void CCopyDialogBox::SetUIonBox() { mDriverWindow->Enable(); }
void CCopyDialogBox::SetPaperSetButton() { mPageSetup->Enable(); }
void CCopyDialogBox::SetPrintSetButton() { mPrintOptions->Enable(); }

long CCopyDialogBox::Resolution_Value() { return ResolutionValue(mRules); }

// Converts an output resolution to the scan's input resolution through the rules.
long CCopyDialogBox::CalcInputResolution_Value(long outputResolution) {
  return CalcInputResolutionValue(mRules, RuleParams(), int32_t(outputResolution));
}

long CCopyDialogBox::GetImageMode(long item) { return ::GetImageMode(int32_t(Source()), int32_t(item)); }

long CCopyDialogBox::GetImageModePopupNum(long code, long source) {
  return ::GetImageModePopupNum(int32_t(code), int32_t(source));
}

// The image-mode code of the chosen image item for the current source.
long CCopyDialogBox::Code() { return GetImageMode(mRules.controls.imag.value); }

bool CCopyDialogBox::IsStitch() { return ::IsStitch(mRules, RuleParams()); }
bool CCopyDialogBox::IsStitch_Disregard_UICheckBox() { return IsStitchDisregardUI(mRules, RuleParams()); }

SInt32 CCopyDialogBox::ShowCustomScaleDialog() { return ::ShowCustomScaleDialog(this, Working()); }

SDimension16 CCopyDialogBox::CustomSize() {
  RecordBytes r = Working();
  return CWXUtility::StoredScanSize(r, PREF_COPY::kCustomSize);
}

// ---- Messages ----------------------------------------------------------------------------

void CCopyDialogBox::ListenToMessage(MessageT message, void* param) {
  for (PaneIDT id : {PaneIDT('DFLT'), PaneIDT('APLY'), PaneIDT('CNCL'), PaneIDT('OKBT')})
    CWXUtility::FindPaneAs<LPane>(this, id);
  // These four messages carry no SInt32 (msg_ScanEnded carries the checker), so only other
  // messages read a value, and a null param reads as 0.
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel &&
                      message != CStitchDialog::msg_StitchClosed;
  const SInt32 value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  const ScanRuleParams p = RuleParams();
  switch (message) {
    case msg_OK:
      // A session that goes on in the driver's window is still running.
      if (mScanning == 0) OnStart();
      return;
    case msg_Cancel:
      // The working values go back to the last applied ones; the destructor then saves those.
      mWorking = mCommitted;
      DoClose();
      return;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); return;
    case CStitchDialog::msg_StitchClosed: OnStitchClosed(); return;
    case 'APLY':
      mCommitted = mWorking;
      Save_Setting();
      return;
    case 'DFLT':
      Prefs_Set(1);
      Prefs_Set(0);
      return;
    case 'STYL': OnPageSetup(); return;
    case 'PRNT': OnPrintOptions(); return;
    case 'CHOS':
      Refresh();
      RedrawMainWindow();
      return;
    // The rule handlers change mRules and break to ShowControls; the cases above return and skip
    // it.
    case 'MODE': OnModeChanged(mRules, p, value); break;
    case 'IMAG': OnImageModeChanged(mRules, p, value); break;
    case 'RESL': OnResolutionChanged(mRules, p, value); break;
    case 'SIZE':
      // The lambda runs only when the rules choose the custom size; it edits the stored custom
      // size in the working record.
      OnSizeChanged(mRules, p, value, [this] {
        CWXUtility::EditStoredManuscriptSize(kSizeDialog, this, Working(), PREF_COPY::kCustomSize);
      });
      break;
    case 'SCAL': OnScaleChanged(mRules, p, value, [this] { ShowCustomScaleDialog(); }); break;
    case 'BLIT': OnBrightnessChanged(mRules, p, value); break;
    case 'UION':
      OnUIChanged(mRules, p, value);
      // Turning the driver's window on also sets the EXIF colour-page setting to 2 in the shared
      // preference record.
      if (value != 0) EXIF_PREF::kColourPage.set(PREF_ALL::kExif.in(PrefAll()), 2);
      break;
    default: return;
  }
  ShowControls();
}

void CCopyDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                       Str255 outName) {
  // While scanning, DecideCommandWhileScanning decides the status; otherwise the window's own
  // handling does.
  if (!DecideCommandWhileScanning(command, mScanning, outEnabled))
    LWindow::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

// ---- Print setup -------------------------------------------------------------------------

void CCopyDialogBox::OnPageSetup() {
  // Ready is given this same call to run again later; while it returns false, or the printer is
  // missing, no sheet is shown.
  if (!mPrintServiceWait.Ready([this] { OnPageSetup(); }) || !PrinterReady()) return;
  try {
    StPrintSession session(sPrintSpec);
    UPrinting::AskPageSetup(sPrintSpec, this);
  } catch (...) {
    // The printer went away meanwhile: the sheet does not come, and the start says so.
  }
  Refresh();
  RedrawMainWindow();
}

void CCopyDialogBox::OnPrintOptions() {
  if (!mPrintServiceWait.Ready([this] { OnPrintOptions(); }) || !PrinterReady()) return;
  RecordBytes r = Working();
  try {
    StPrintSession session(sPrintSpec);
    // The print-job sheet opens on the stored page range, copies and collation, with mPrinter as
    // the current printer.
    sPrintSpec.SetPrintJobParams(PREF_COPY::kFirstPage.get(r), PREF_COPY::kLastPage.get(r), PREF_COPY::kCopies.get(r));
    PMSetCollate(sPrintSpec.GetPrintSettings(), PREF_COPY::kCollate.get(r) != 0);
    CWXUtility::SetCurrentPrinter(sPrintSpec.GetPrintSession(), mPrinter);
    // Only an accepted sheet writes its range, copies and collation back into the working record.
    if (UPrinting::AskPrintJob(sPrintSpec, this)) {
      UInt32 first = 0, last = 0, copies = 0;
      sPrintSpec.GetPrintJobParams(first, last, copies);
      PREF_COPY::kFirstPage.set(r, first);
      PREF_COPY::kLastPage.set(r, last);
      PREF_COPY::kCopies.set(r, copies);
      Boolean collate = true;
      PMGetCollate(sPrintSpec.GetPrintSettings(), &collate);
      PREF_COPY::kCollate.set(r, collate ? 1 : 0);
      PMPrinter current = nullptr;
      if (PMSessionGetCurrentPrinter(sPrintSpec.GetPrintSession(), &current) == noErr && current) {
        // The new printer is retained before the old one is released, so choosing the same printer
        // again keeps it valid.
        PMRetain(current);
        if (mPrinter) PMRelease(mPrinter);
        mPrinter = current;
      }
    }
  } catch (...) {
    // As for the page setup.
  }
  Refresh();
  RedrawMainWindow();
}

// ---- The run -----------------------------------------------------------------------------

void CCopyDialogBox::ShowAlert(SInt32 item) { CWXUtility::Show_Error(kAlertLayout, this, kAlertList, item, 0, 1, nullptr, 0); }

bool CCopyDialogBox::PrinterReady() {
  // Systems after kLastCoveringSystem get alert item 34, older ones 26; a non-zero result is the
  // item to show.
  const SInt32 missing =
      CWXUtility::MissingPrinterItem(sPrintSpec, SystemVersion() > kLastCoveringSystem ? kItemNoPrinter : kItemNoPrinterOld);
  if (missing) ShowAlert(missing);
  return missing == 0;
}

void CCopyDialogBox::OnStart() {
  // A retry starts the run only while no scan is running.
  if (!mPrintServiceWait.Ready([this] {
        if (mScanning == 0) OnStart();
      }))
    return;
  // Starting also applies and saves the settings, so a Cancel afterwards keeps them.
  mCommitted = mWorking;
  Save_Setting();
  RecordBytes r = Working();
  const UInt16 product = ProductID();
  // The temporary-folder and disk-space checks are made only when the driver's window is off.
  if (PREF_COPY::kCheckUION.get(r) == 0) {
    RecordBytes setting = Setting();
    FSSpec base = PREF_SETTING::kTempBase.get(setting), temp = PREF_SETTING::kTempFolder.get(setting);
    SInt32 dirID = 0;
    Boolean isDirectory = false;
    // Only fnfErr remakes the default folders; the results of the two calls are not checked here.
    if (CWXUtility::StoredFolderID(base, &dirID, &isDirectory) == fnfErr) {
      CWXUtility::Get_Default_TempDir(&temp, &base);
      CWXUtility::Create_Default_TempDir(base, &temp);
      // Written at once: the scan entry finds its folder through the file.
      PREF_SETTING::kTempBase.set(setting, base);
      PREF_SETTING::kTempFolder.set(setting, temp);
      CPreferences store(PREFS_FILE_NAME, 0);
      PREF_SETTING::kTempBase.set(PREF_ALL::kSetting.in(store.PrefAll()), base);
      PREF_SETTING::kTempFolder.set(PREF_ALL::kSetting.in(store.PrefAll()), temp);
    }
    // Set only around CheckHDSpace, so ShowDiskAlert has an owner during the check and none
    // afterwards.
    sAlertOwner = this;
    const unsigned char enough =
        CWXUtility::CheckHDSpace(CWXUtility::TempFolderSpec(), mSize->GetValue(), Code(), Source(),
                                 CalcInputResolution_Value(Resolution_Value()), CustomSize(), product,
                                 IsStitch() ? 1 : 0, &ShowDiskAlert);
    sAlertOwner = nullptr;
    // A zero from the disk check ends the start.
    if (enough == 0) return;
  }
  if (!PrinterReady()) return;
  const long mode = ScanImageModeCode(int32_t(Code()), int32_t(Source()), product);
  const long input = CalcInputResolution_Value(Resolution_Value());
  // The stitch path first checks that the source opens; the plain scan covers the dialog and waits
  // for msg_ScanEnded.
  if (IsStitch())
    StartStitch(mode, input);
  else
    StartScan(mode, input);
}

void CCopyDialogBox::CoverForScan() {
  // Up to kLastCoveringSystem the dialog hides and the main window is disabled; later systems only
  // disable the dialog. UncoverAfterScan undoes either.
  if (SystemVersion() <= kLastCoveringSystem) {
    Hide();
    if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->DisableWindow();
  } else {
    Disable();
  }
  UpdatePort();
}

void CCopyDialogBox::UncoverAfterScan() {
  if (SystemVersion() <= kLastCoveringSystem && CAppearanceApp::sMainWindow)
    CAppearanceApp::sMainWindow->EnableWindow();
  if (!IsVisible()) Show();
  Enable();
  Refresh();
}

void CCopyDialogBox::SetRunning(UInt8 running) {
  // mScanning and the shared sIsQuellaneOpened always change together, and command status is
  // updated so the menus follow the run.
  mScanning = running;
  CWXUtility::sIsQuellaneOpened = running;
  if (running) SwitchTarget(this);
  LCommander::SetUpdateCommandStatus(true);
}

void CCopyDialogBox::StartScan(long imageMode, long inputResolution) {
  RecordBytes r = Working();
  CoverForScan();
  SetRunning(1);
  // flag takes only the low byte of the stored scan option.
  const ScanRequest request{.caller = kCallerCopy,
                            .customSize = CustomSize(),
                            .fileType = 0,
                            .source = Source(),
                            .imageMode = imageMode,
                            .driverWindow = PREF_COPY::kCheckUION.get(r),
                            .paperIndex = mSize->GetValue(),
                            .resolution = inputResolution,
                            .flag = UInt8(PREF_COPY::kScanOption.get(r) & 0xFF),
                            .brightness = long(PREF_COPY::kBrightness.get(r))};
  if (!StartWatchedScan(this, PrefAll(), request)) {
    // No end message follows a scan that did not start.
    SetRunning(0);
    RedrawMainWindow();
    UncoverAfterScan();
  }
  // Cleared whether or not the scan started.
  PREF_ALL::kLastButton.set(PrefAll(), 0);
}

void CCopyDialogBox::StartStitch(long imageMode, long inputResolution) {
  RecordBytes r = Working();
  RecordBytes setting = Setting();
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  // The dialog and the main window are redrawn whether or not the source opened.
  const bool opens = CWXUtility::SourceOpens(this, model);
  Refresh();
  RedrawMainWindow();
  if (!opens) return;
  if (IsVisible()) Hide();
  const FSSpec temp = CWXUtility::TempFolderSpec();
  // The wizard may report that it closed before it returns.
  mStartingStitch = true;
  CStitchDialog* wizard = CStitchDialog::ShowStitchDialog(
      kCallerCopy, PREF_SETTING::kTWAIN.get(setting), model, CustomSize(), Source(), imageMode,
      PREF_COPY::kCheckUION.get(r), mSize->GetValue(), inputResolution, this, long(PREF_COPY::kBrightness.get(r)), 0,
      1, this, 0, 0, FSSpec{}, temp, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
  mStartingStitch = false;
  mStitchDialog = wizard;
  // When OnStitchClosed ran inside ShowStitchDialog, it set mCloseWhenStarted, and the close is
  // made only here, after that call has returned.
  if (mCloseWhenStarted) DoClose();
}

void CCopyDialogBox::OnScanEnded(CThreadChecker* checker) {
  // A null checker is ignored and leaves the run state as it is.
  if (!checker) return;
  SetRunning(0);
  UncoverAfterScan();
  CTWAIN* twain = checker->GetTWAIN();
  // The scanner is taken only when there is no TWAIN object.
  mScan = CaptureCopyScan(twain, twain ? nullptr : checker->GetScanner());
  if (!IsStitch()) {
    // Only plain scans plan the end; stitched pages go straight to printing.
    const CopyEndPlan plan = PlanCopyEnd(mScan, PREF_COPY::kCheckUION.get(Working()) == 1);
    if (plan.continueSession) {
      // Cancelled in the driver's own window: it stays open for the next scan.
      SetRunning(1);
      // The return skips Printer_Print, so the checker and its scan objects stay alive for the
      // next end message.
      ContinueScanSession(twain, checker);
      return;
    }
    if (twain) {
      ShowScanRefusals(twain, plan.alerts, [this](short item) { ShowAlert(item); });
      CWXUtility::ShowScannerFault(this, *twain);
    }
    Refresh();
    RedrawMainWindow();
  }
  // fit is 1 when CopyFitFlag says so for the working record and this product.
  Printer_Print(twain ? 1 : 0, checker, CopyFitFlag(Working(), ProductID()) ? 1 : 0);
}

void CCopyDialogBox::Printer_Print(unsigned char isTWAIN, CThreadChecker* checker, unsigned char fit) {
  StPDFDialog pdf;
  StJPEGDialog jpeg;
  StOtherDialog pict, tiff;
  const FSSpec folder = CWXUtility::TempFolderSpec();
  // Pages are written as TIFFs named from kBaseName into the temporary folder; a null result
  // leaves files empty and prints nothing.
  std::unique_ptr<TArray<FSSpec>> written(CWXUtility::ExportToFile(isTWAIN, checker, 'TIFF', kBaseName, folder, 0,
                                                                    pdf, jpeg, pict, tiff, IsStitch() ? 1 : 0, 0, 0,
                                                                    0, 0));
  std::vector<FSSpec> files;
  if (written)
    for (ArrayIndexT i = 1; i <= written->GetCount(); ++i) files.push_back((*written)[i]);
  // One size per written file, from the files and the captured pages; sizes[i] goes with files[i]
  // below.
  const std::vector<CopyPageSize> sizes = CopyPageSizes(files, mScan.pages);
  const long percent = CopyMagnification(Working(), IS_J != 0);
  Str255 source = {0};
  // The source name is the TWAIN model string, or else the stored model name.
  if (CTWAIN* twain = checker->GetTWAIN()) {
    ConstStringPtr name = twain->GetModelString();
    std::memcpy(source, name, size_t(name[0]) + 1);
  } else {
    PREF_SETTING::kModelName.get(Setting(), source);
  }
  SInt32 failure = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    ScanData page;
    page.width = SInt32(sizes[i].width);
    page.height = SInt32(sizes[i].height);
    // Fixed is 16.16, so a resolution of 300 becomes 300 << 16.
    page.resolution = Fixed(sizes[i].resolution) << 16;
    page.imageFile = files[i];
    std::memcpy(page.sourceName, source, size_t(source[0]) + 1);
    // After the first failure no further page is printed, but every file is still deleted.
    if (failure == 0) {
      try {
        CWXUtility::PrintScanImage(page, &sPrintSpec, fit, percent, mPrinter);
      } catch (...) {
        failure = CWXUtility::PrintFailureItem(kItemPrintFailed);
      }
    }
    CWXUtility::DeleteFileWithRetry(files[i]);
  }
  written.reset();
  // The scan objects and the checker are deleted here, so nothing may use the checker after this
  // call.
  delete checker->GetScanner();
  delete checker->GetTWAIN();
  delete checker;
  Refresh();
  RedrawMainWindow();
  // The failure alert waits until every file is deleted and the windows are redrawn.
  if (failure != 0) ShowAlert(failure);
  // The wizard closes itself once it has handed its page over; the dialog only forgets it.
  mStitchDialog = nullptr;
  if (IsVisible()) Activate();
  // Only an auto-started run closes the dialog or quits; mAutoStart is cleared first, so this
  // happens once.
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  // CopyRunQuits decides between quitting the application and closing only this dialog, from the
  // quit option and the captured scan.
  if (CopyRunQuits(PREF_SETTING::kQuitOption.get(Setting()) == 1, mScan))
    ProcessCommand(kCommandQuit, nullptr);
  else
    DoClose();
}

void CCopyDialogBox::OnStitchClosed() {
  mStitchDialog = nullptr;
  if (!IsVisible()) Show();
  if (mAutoStart == 0) return;
  mAutoStart = 0;
  // When the wizard closes while ShowStitchDialog is still running, the close is put off to
  // StartStitch through mCloseWhenStarted.
  if (mStartingStitch)
    mCloseWhenStarted = true;
  else
    DoClose();
}
