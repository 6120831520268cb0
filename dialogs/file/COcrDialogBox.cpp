/*
 * Runs the OCR function's dialog. The controls edit mWorking, a byte record of the OCR
 * preferences. Save_Setting copies that record into the shared preferences, and mCommitted holds
 * the state that Cancel returns to. Apply and Start commit the file name, its history and the
 * chosen OCR application. Start then checks disk space, the temporary folder, the application and
 * write permission, and starts a watched scan. When the scan ends, msg_ScanEnded triggers the
 * export of the pages as PICT or JPEG files and their hand-on to the application, and the dialog
 * then closes, or quits after an automatic start.
 */
#include "dialogs/file/COcrDialogBox.h"

#include <cstring>

#include "app/CAppButton.h"
#include "app/CAppearanceApp.h"
#include "app/CCicnButton.h"
#include "app/CMainWindow.h"
#include "app/FunctionDialogRun.h"
#include "app/WatchedScan.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "dialogs/file/FunctionDialogParts.h"
#include "framework/LControl.h"
#include "framework/LEditText.h"
#include "framework/LPopupButton.h"
#include "framework/UReanimator.h"
#include "output/export/WXChoosers.h"
#include "output/export/WXExport.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/CFileNameAddPopup.h"
#include "output/hubdialogs/CWXUtility.h"
#include "output/hubdialogs/WXScan.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "quickdraw/Appearance.h"
#include "quickdraw/QuickDraw.h"
#include "toolbox/Resources.h"

using namespace FunctionDialogParts;
using FunctionDialogKit::FileNameAccepted;

namespace {

// kLayout is the layout whose controls get this dialog as listener; kStrings holds the default
// file name and the text shown when no application is set.
constexpr ResIDT kLayout = 3000;
constexpr ResIDT kStrings = 3000;
enum : SInt16 { kDefaultNameItem = 1, kNoApplicationItem = 2 };
// The colour menus replace the plain ones whenever the product is a colour OCR driver.
enum : ResIDT {
  kModeMenu = 3000,
  kResolutionMenu = 3001,
  kSizeMenu = 3002,
  kFileTypeMenu = 3003,
  kColourModeMenu = 3004,
  kColourFileTypeMenu = 3005,
};
// File type menu items: 1 is PICT and 2 is JPEG, mapped to OSTypes by FileTypeCode.
enum : UInt32 { kTypePICT = 1, kTypeJPEG = 2 };
// Alert items passed to Show_Error.
enum : SInt32 { kItemForgetApplication = 10, kItemNoPermission = 13, kItemNoApplication = 18 };
enum : CommandT { kCommandQuit = 10 };
// Passed as the first field of every ScanRequest this dialog builds.
constexpr long kCallerOCR = 4;
constexpr OSType kCreator = 'prvw';
// TWAIN result that OnScanEnded compares against: with kFlag16 set it keeps the driver's window
// scanning, and after an automatic start it prevents the quit.
constexpr short kTransferCancelled = 3;

// The custom size is the last item: after the table's first stitch row's place.
long CustomItem() { return IS_J ? 13 : 8; }

// Every item other than 1 maps to 'JPEG'.
OSType FileTypeCode(UInt32 item) { return item == kTypePICT ? 'PICT' : 'JPEG'; }

// The dialog that shows the disk checks' alerts.
LCommander* sAlertOwner = nullptr;
// CheckHDSpace takes a plain function pointer, which cannot carry the dialog, so DiskSpaceSuffices
// sets sAlertOwner just before the call and clears it afterwards.
void ShowDiskAlert(long item) {
  CWXUtility::Show_Error(CWXUtility::kAlertLayout, sAlertOwner, 400, item, 0, 1, nullptr, 0);
}

}  // namespace

// Only the bases are set up here; panes are looked up in FinishCreateSelf.
COcrDialogBox::COcrDialogBox(LStream* stream) : LDialogBox(stream), CPreferences(PREFS_FILE_NAME, 0) {}

// Whatever mWorking holds at destruction is written to the shared preferences. Cancel first copies
// mCommitted over it, so a cancelled dialog saves its committed state.
COcrDialogBox::~COcrDialogBox() {
  Save_Setting();
  CAppearanceApp::FunctionDialogClosed(this);
}

// The panes must be found and their menus set before Load_Setting, because Prefs_Set writes
// straight into these controls.
void COcrDialogBox::FinishCreateSelf() {
  LDialogBox::FinishCreateSelf();
  mImage = CWXUtility::FindPaneAs<LPopupButton>(this, 'IMAG');
  mResolution = CWXUtility::FindPaneAs<LPopupButton>(this, 'RESL');
  mSize = CWXUtility::FindPaneAs<LPopupButton>(this, 'SIZE');
  mFileType = CWXUtility::FindPaneAs<LPopupButton>(this, 'FTYP');
  mDayFolder = CWXUtility::FindPaneAs<LControl>(this, 'DYIN');
  mName = CWXUtility::FindPaneAs<LEditText>(this, 'FNAM');
  mFolder = CWXUtility::FindPaneAs<LPane>(this, 'FOLD');
  mAppName = CWXUtility::FindPaneAs<LPane>(this, 'SCNA');
  mAppIcon = CWXUtility::FindPaneAs<CCicnButton>(this, 'AICN');
  mOptions = CWXUtility::FindPaneAs<LControl>(this, 'PDFS');
  mAskName = CWXUtility::FindPaneAs<LControl>(this, 'EZFN');
  mHistory = CWXUtility::FindPaneAs<LPopupButton>(this, 'PuFN');
  for (PaneIDT id : {PaneIDT('OKBT'), PaneIDT('CNCL'), PaneIDT('APLY'), PaneIDT('DFLT')}) CWXUtility::FindPaneAs<LPane>(this, id);
  // Applications dropped on the name pane come back as msg_ApplicationDropped.
  mDrop = std::make_unique<CAppDropArea>(this, mAppName, this);

  UReanimator::LinkListenerToControls(this, this, kLayout);
  mImage->SetMenuID(kModeMenu);
  mResolution->SetMenuID(kResolutionMenu);
  mSize->SetMenuID(kSizeMenu);
  mFileType->SetMenuID(kFileTypeMenu);
  Load_Setting();
  // A stored application that no longer resolves is cleared, committed and saved at once, so the
  // loss persists even if the dialog is cancelled.
  if (ForgetVanishedApplication()) {
    mCommitted = mWorking;
    Save_Setting();
  }
  RecordBytes r = Working();
  Str255 name;
  PREF_OCR::kDefaultFileName.get(r, name);
  mName->SetDescriptor(name);
  ShowFolder();
  // Taken after ShowFolder, so a fallback folder it filled in is part of the state Cancel returns
  // to.
  mCommitted = mWorking;
  ShowApplication();
  mBusy = 0;
  CWXUtility::sIsQuellaneOpened = 0;
  mAutoStart = 0;
}

// Only stores the button unless the stored application has vanished; in that case the cleared
// record is committed and the button icon is refreshed.
void COcrDialogBox::SetMainWindowButton(CAppButton* button) {
  mButton = button;
  if (!ForgetVanishedApplication()) return;
  mCommitted = mWorking;
  Save_Setting();
  ShowButtonIcon(mButton, App());
}

// Reads the working copy, so an application chosen but not yet applied already counts.
FSSpec COcrDialogBox::App() { return PREF_OCR::kOCRApp.get(Working()); }

// Returns true only when a name is stored but does not resolve; an empty name returns false and
// changes nothing.
bool COcrDialogBox::ForgetVanishedApplication() {
  const FSSpec app = App();
  if (app.name[0] == 0 || SpecResolves(app)) return false;
  PREF_OCR::kOCRApp.clear(Working());
  ShowApplication();
  return true;
}

// A stored folder that does not resolve is replaced in the working copy by the default directory
// before it is shown.
void COcrDialogBox::ShowFolder() {
  RecordBytes r = Working();
  if (!SpecResolves(PREF_OCR::kFolder.get(r))) {
    FSSpec fallback{};
    CWXUtility::Get_Default_Dir(&fallback);
    PREF_OCR::kFolder.set(r, fallback);
  }
  ShowShortPath(mFolder, PREF_OCR::kFolder.get(r));
}

void COcrDialogBox::ShowApplication() {
  FunctionDialogParts::ShowApplication(mAppName, mAppIcon, App(), kStrings, kNoApplicationItem);
}

// ---- Record and controls -----------------------------------------------------------------

void COcrDialogBox::Load_Setting() {
  // Copies PREF_OCR::kSize bytes of the OCR slice of the shared preferences into mWorking, then
  // shows them without resetting.
  PREF_ALL::kOCR.in(PrefAll()).getBytes(0, mWorking.bytes.data(), PREF_OCR::kSize);
  Prefs_Set(0);
}

// The reverse of Load_Setting: the working copy overwrites the OCR slice of the shared
// preferences.
void COcrDialogBox::Save_Setting() {
  std::memcpy(PREF_ALL::kOCR.in(PrefAll()).data(), mWorking.bytes.data(), PREF_OCR::kSize);
}

// reset 1 replaces the record with the defaults but keeps kTag; any other value only redisplays
// the record.
void COcrDialogBox::Prefs_Set(unsigned char reset) {
  RecordBytes r = Working();
  if (reset == 1) {
    const UInt32 tag = PREF_OCR::kTag.get(r);
    RecordBytes defaults = Set_Default_OCR();
    std::memcpy(r.data(), defaults.data(), PREF_OCR::kSize);
    PREF_OCR::kTag.set(r, tag);
  }
  // Stops the control changes below from echoing back through ListenToMessage.
  CWXUtility::StStopListening quiet(this);
  mDayFolder->SetValue(PREF_OCR::kCheckDYIN.get(r));
  mAskName->SetValue(PREF_OCR::kCheckEZFN.get(r));
  // Image mode goes first because SetFileType_Popup reads mImage's current item.
  SetImageMode_Popup();
  SetFileType_Popup();
  SetResolution_Popup();
  SetSize_Popup();
}

// The record keeps whichever item ShowStoredItem settles on. The popup is disabled while kFlag16
// is set.
void COcrDialogBox::SetImageMode_Popup() {
  RecordBytes r = Working();
  const long product = CMainWindow::ProductOf(PrefAll());
  mImage->SetMenuID(CWXUtility::IsColorOCRDriver(product) ? kColourModeMenu : kModeMenu);
  PREF_OCR::kColourMode.set(r, ShowStoredItem(mImage, PREF_OCR::kColourMode.get(r)));
  EnableIf(mImage, PREF_OCR::kFlag16.get(r) == 0);
}

void COcrDialogBox::SetResolution_Popup() {
  RecordBytes r = Working();
  mResolution->SetMenuID(kResolutionMenu);
  PREF_OCR::kSetting4.set(r, ShowStoredItem(mResolution, PREF_OCR::kSetting4.get(r)));
  EnableIf(mResolution, PREF_OCR::kFlag16.get(r) == 0);
}

// Item 2 gives 400 dpi; any other item gives 300.
long COcrDialogBox::Resolution_Value() { return mResolution->GetValue() == 2 ? 400 : 300; }

void COcrDialogBox::SetSize_Popup() {
  RecordBytes r = Working();
  mSize->SetMenuID(kSizeMenu);
  PREF_OCR::kPaperSize.set(r, ShowStoredItem(mSize, PREF_OCR::kPaperSize.get(r)));
  EnableIf(mSize, PREF_OCR::kFlag16.get(r) == 0);
  ShowCustomSize();
}

// Returns early when the menu has fewer items than the custom position. Sizes are stored in
// hundredths, so a stored width of 2100 shows as 21.00.
void COcrDialogBox::ShowCustomSize() {
  if (CustomItem() > mSize->CountMenuItems()) return;
  RecordBytes r = Working();
  StDescriptDialog size;
  size.width = PREF_OCR::kCustomSize.width(r) / 100.0;
  size.height = PREF_OCR::kCustomSize.height(r) / 100.0;
  size.unit = SInt32(PREF_OCR::kCustomSize.unit(r));
  Str255 text;
  CWXUtility::ManuscriptPrefToString(size, text);
  mSize->SetMenuItemText(SInt16(CustomItem()), text);
}

// Only the custom item is renumbered, to Paper_Size_custom; item 3, for example, stays 3.
long COcrDialogBox::PaperIndex() {
  const long item = mSize->GetValue();
  return item == CustomItem() ? long(Paper_Size_custom) : item;
}

// With a colour driver, JPEG is unavailable in image mode 1. A stored JPEG is switched to PICT and
// mJPEGSwapped remembers it, so a later change to another mode restores JPEG. Example: type 2 with
// mode 1 gives type 1 and swapped 1; a change to mode 3 then gives type 2 and swapped 0.
void COcrDialogBox::SetFileType_Popup() {
  RecordBytes r = Working();
  const bool colour = CWXUtility::IsColorOCRDriver(CMainWindow::ProductOf(PrefAll())) != 0;
  mFileType->SetMenuID(colour ? kColourFileTypeMenu : kFileTypeMenu);
  UInt32 type = ShowStoredItem(mFileType, PREF_OCR::kColourSetting.get(r));
  if (colour) {
    mFileType->EnableItem(kTypeJPEG);
    if (mImage->GetValue() == 1) {
      mFileType->DisableItem(kTypeJPEG);
      if (type == kTypeJPEG) {
        type = kTypePICT;
        mJPEGSwapped = 1;
      }
    } else if (mJPEGSwapped == 1) {
      type = kTypeJPEG;
      mJPEGSwapped = 0;
    }
  }
  PREF_OCR::kColourSetting.set(r, type);
  mFileType->SetValue(SInt32(type));
  mFileType->Enable();
}

// The menu item number serves directly as the image mode code.
long COcrDialogBox::GetImageMode(long item) { return item; }

// The folder chooser is titled with the dialog's own title. Any result other than 1 leaves the
// stored folder unchanged.
void COcrDialogBox::SetSelect1Button() {
  RecordBytes r = Working();
  FSSpec folder = PREF_OCR::kFolder.get(r);
  FSSpec chosen{};
  Str255 title;
  GetDescriptor(title);
  if (CWXUtility::ChooseFolder(chosen, title, folder) != 1) return;
  PREF_OCR::kFolder.set(r, chosen);
  ShowShortPath(mFolder, chosen);
}

// ---- Messages ----------------------------------------------------------------------------

void COcrDialogBox::ListenToMessage(MessageT message, void* param) {
  // These messages carry pointers to other types or nothing at all, so a SInt32 is read only for
  // the rest; a null param reads as 0.
  const bool valued = message != msg_ScanEnded && message != msg_OK && message != msg_Cancel &&
                      message != msg_ApplicationDropped;
  const long value = (valued && param) ? *static_cast<SInt32*>(param) : 0;
  RecordBytes r = Working();
  // History popup messages are handled first; a true result means the message was consumed.
  if (FunctionDialogKit::HandleHistoryMessage(this, message, value, mHistory, mName, r, PREF_OCR::kHistory,
                                              mHistoryMatch))
    return;
  switch (message) {
    case msg_OK: OnStart(); break;
    case msg_Cancel:
      // Restores the committed copy before closing, so the destructor saves that copy.
      mWorking = mCommitted;
      DoClose();
      break;
    case msg_ScanEnded: OnScanEnded(static_cast<CThreadChecker*>(param)); break;
    case 'APLY': OnApply(); break;
    case 'DFLT': OnDefaults(); break;
    // A mode change re-evaluates the file type, because JPEG's availability depends on the mode.
    case 'IMAG': {
      CWXUtility::StStopListening quiet(this);
      PREF_OCR::kColourMode.set(r, UInt32(value));
      SetFileType_Popup();
      break;
    }
    case 'RESL': PREF_OCR::kSetting4.set(r, UInt32(value)); break;
    case 'SIZE': OnSize(value); break;
    case 'FTYP': PREF_OCR::kColourSetting.set(r, UInt32(value)); break;
    case 'DYIN': PREF_OCR::kCheckDYIN.set(r, UInt8(value)); break;
    // kFlag3413 mirrors the checkbox; OnStart reads it to decide whether to prompt for a name.
    case 'EZFN':
      PREF_OCR::kCheckEZFN.set(r, UInt8(value));
      PREF_OCR::kFlag3413.set(r, UInt8(value));
      break;
    case 'PDFS': OnFormatOptions(); break;
    case 'SCT1': {
      CWXUtility::StStopListening quiet(this);
      SetSelect1Button();
      break;
    }
    case 'SCT2': OnChooseApplication(); break;
    case 'LKDL': OnForgetApplication(); break;
    case msg_ApplicationDropped: OnApplicationDropped(*static_cast<const FSSpec*>(param)); break;
    default: break;
  }
}

// Choosing the custom item opens the size editor on kCustomSize and then refreshes that item's
// text.
void COcrDialogBox::OnSize(long item) {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  PREF_OCR::kPaperSize.set(r, UInt32(item));
  if (item != CustomItem()) return;
  CWXUtility::EditStoredManuscriptSize(200, this, r, PREF_OCR::kCustomSize);
  ShowCustomSize();
}

// The block for the current file type is copied out, edited in its settings dialog and copied
// back. Its kOptionPRB value is then kept as kSetting3416, whose low byte StartScan passes in the
// request.
void COcrDialogBox::OnFormatOptions() {
  CWXUtility::StStopListening quiet(this);
  RecordBytes r = Working();
  const UInt8 driverWindow = PREF_OCR::kFlag16.get(r);
  UInt32 third = 0;
  if (mFileType->GetValue() == SInt32(kTypePICT)) {
    StOtherDialog options;
    PREF_OCR::kPICT.in(r).getBytes(0, options.bytes.data(), StOtherDialog::kSize);
    CWXUtility::OtherSetting(320, this, options, 1, 0, driverWindow, 0);
    std::memcpy(PREF_OCR::kPICT.in(r).data(), options.bytes.data(), StOtherDialog::kSize);
    third = StOtherDialog::kOptionPRB.get(options.view());
  } else {
    StJPEGDialog options;
    PREF_OCR::kJPEG.in(r).getBytes(0, options.bytes.data(), StJPEGDialog::kSize);
    CWXUtility::JPEGSetting(310, this, options, 1, 0, driverWindow, 0);
    std::memcpy(PREF_OCR::kJPEG.in(r).data(), options.bytes.data(), StJPEGDialog::kSize);
    third = StJPEGDialog::kOptionPRB.get(options.view());
  }
  PREF_OCR::kSetting3416.set(r, third);
}

// An accepted choice is handled exactly like a dropped application.
void COcrDialogBox::OnChooseApplication() {
  FSSpec chosen{};
  Str255 title;
  GetDescriptor(title);
  if (CWXUtility::ChooseApplication(chosen, title) != 1) return;
  OnApplicationDropped(chosen);
}

// Changes only the working copy; Apply or Start makes it persist.
void COcrDialogBox::OnApplicationDropped(const FSSpec& app) {
  PREF_OCR::kOCRApp.set(Working(), app);
  ShowApplication();
}

// Does nothing when no application is stored, or when the confirmation returns anything but
// msg_OK.
void COcrDialogBox::OnForgetApplication() {
  CWXUtility::StStopListening quiet(this);
  if (App().name[0] == 0) return;
  if (CWXUtility::Show_Error(CWXUtility::kAlertLayout, this, 400, kItemForgetApplication, 1, 1, nullptr, 0) != msg_OK)
    return;
  PREF_OCR::kOCRApp.clear(Working());
  ShowApplication();
}

// After a commit, Cancel returns to this state, and the shared preferences hold it too.
void COcrDialogBox::Commit() {
  mCommitted = mWorking;
  Save_Setting();
}

// A rejected name stops Apply before any change. Otherwise a vanished application is cleared, the
// name is stored and added to the history, and everything is committed.
void COcrDialogBox::OnApply() {
  Str255 name;
  mName->GetDescriptor(name);
  if (!FileNameAccepted(this, name)) return;
  ForgetVanishedApplication();
  RecordBytes r = Working();
  PREF_OCR::kDefaultFileName.set(r, name);
  CWXUtility::CheckHistFileName(name, r, PREF_OCR::kHistory);
  Commit();
  ShowButtonIcon(mButton, App());
}

// Nothing is committed here, so Cancel still undoes the reset. The history is cut to a single
// entry, the default name string.
void COcrDialogBox::OnDefaults() {
  CWXUtility::StStopListening quiet(this);
  Prefs_Set(1);
  RecordBytes r = Working();
  Str255 name;
  PREF_OCR::kDefaultFileName.get(r, name);
  mName->SetDescriptor(name);
  ShowApplication();
  ShowFolder();
  GetIndString(name, kStrings, kDefaultNameItem);
  PREF_OCR::kHistory.setEntry(r, 0, name);
  PREF_OCR::kHistory.setCount(r, 1);
}

void COcrDialogBox::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                      Str255 outName) {
  // While a scan runs, the helper decides the command's state from mBusy; otherwise the base
  // dialog does.
  if (!DecideCommandWhileScanning(command, mBusy, outEnabled))
    LDialogBox::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

void COcrDialogBox::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) { mDrop->AdjustCursor(); }

// ---- The run -----------------------------------------------------------------------------

bool COcrDialogBox::DiskSpaceSuffices(const FSSpec& folder) {
  // Estimates the space a scan needs from the current paper index, mode, resolution and custom
  // size, and checks it against the given folder.
  RecordBytes r = Working();
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_OCR::kCustomSize);
  sAlertOwner = this;
  const bool enough = CWXUtility::CheckHDSpace(folder, PaperIndex(), GetImageMode(mImage->GetValue()), 1,
                                               Resolution_Value(), custom, CMainWindow::ProductOf(PrefAll()), 0,
                                               &ShowDiskAlert) != 0;
  sAlertOwner = nullptr;
  return enough;
}

void COcrDialogBox::OnStart() {
  RecordBytes r = Working();
  // Both the output folder and the temporary folder must have room, and the temporary folder must
  // be ready before its space is checked.
  if (!DiskSpaceSuffices(PREF_OCR::kFolder.get(r))) return;
  if (!TempFolderReady(PrefAll(), this)) return;
  if (!DiskSpaceSuffices(CWXUtility::TempFolderSpec())) return;
  Str255 name;
  mName->GetDescriptor(name);
  // Prompts for a name only on an automatic start with kFlag3413 set, offering the history
  // entries. An accepted name (result 1) replaces the field's text.
  if (mAutoStart == 1 && PREF_OCR::kFlag3413.get(r) == 1) {
    const UInt32 count = PREF_OCR::kHistory.count(r);
    Str255 names[PrefHistory::kEntries];
    for (UInt32 i = 0; i < count; ++i) PREF_OCR::kHistory.entry(r, i, names[i]);
    if (CWXUtility::AddFileName(this, name, long(count), names) == 1) {
      CWXUtility::StStopListening quiet(this);
      mName->SetDescriptor(name);
    }
  }
  // A rejected name returns focus to the name field, and nothing is committed.
  if (!FileNameAccepted(this, name)) {
    SwitchTarget(mName);
    return;
  }
  ForgetVanishedApplication();
  PREF_OCR::kDefaultFileName.set(r, name);
  // Committed before the application prompt, so the name and any cleared application are saved
  // even if that prompt is cancelled.
  Commit();
  ShowButtonIcon(mButton, App());
  // With no application set, an alert and a chooser follow; cancelling the chooser ends the start.
  if (App().name[0] == 0) {
    CWXUtility::Show_Error(CWXUtility::kAlertLayout, this, 400, kItemNoApplication, 0, 1, nullptr, 0);
    FSSpec chosen{};
    Str255 title;
    GetDescriptor(title);
    if (CWXUtility::ChooseApplication(chosen, title) != 1) return;
    OnApplicationDropped(chosen);
    ShowButtonIcon(mButton, chosen);
    UpdatePort();
  }
  // The second commit also saves the newly chosen application and the updated history.
  PREF_OCR::kDefaultFileName.set(r, name);
  CWXUtility::CheckHistFileName(name, r, PREF_OCR::kHistory);
  Commit();
  const FSSpec folder = PREF_OCR::kFolder.get(r);
  // Permission is checked on the output folder, taking the day-folder setting into account; a
  // result of 0 shows the alert and does not scan.
  if (CWXUtility::check_permission(&folder, PREF_OCR::kCheckDYIN.get(r)) == 0) {
    CWXUtility::Show_Error(CWXUtility::kAlertLayout, this, 400, kItemNoPermission, 0, 1, nullptr, 0);
    return;
  }
  StartScan();
}

// mBusy drives FindCommandStatus, and the shared flag mirrors it. A running dialog also takes the
// target, and the command status is refreshed in both directions.
void COcrDialogBox::SetRunning(UInt8 running) {
  mBusy = running;
  CWXUtility::sIsQuellaneOpened = running;
  if (running) SwitchTarget(this);
  LCommander::SetUpdateCommandStatus(true);
}

// Covers the dialog and marks it running before the application is launched and the scan is
// requested.
void COcrDialogBox::StartScan() {
  RecordBytes r = Working();
  CoverForScan(this);
  SetRunning(1);
  LaunchBeforeScan(this, App());
  const SDimension16 custom = CWXUtility::StoredScanSize(r, PREF_OCR::kCustomSize);
  const ScanRequest request{kCallerOCR,
                            custom,
                            FileTypeCode(UInt32(mFileType->GetValue())),
                            1,
                            GetImageMode(mImage->GetValue()),
                            PREF_OCR::kFlag16.get(r),
                            PaperIndex(),
                            Resolution_Value(),
                            UInt8(PREF_OCR::kSetting3416.get(r) & 0xFF)};
  if (!StartWatchedScan(this, PrefAll(), request)) {
    // No end message follows a scan that did not start.
    SetRunning(0);
    UncoverAfterScan(this);
  }
  // The shared record's last button is reset to 0 whether or not the scan started.
  PREF_ALL::kLastButton.set(PrefAll(), 0);
}

// A null checker is ignored.
void COcrDialogBox::OnScanEnded(CThreadChecker* checker) {
  if (!checker) return;
  SetRunning(0);
  UncoverAfterScan(this);
  RecordBytes r = Working();
  CTWAIN* twain = checker->GetTWAIN();
  // In this case the checker is neither exported nor deleted; it keeps repeating, and the next end
  // message comes back here.
  if (twain && twain->GetResult() == kTransferCancelled && PREF_OCR::kFlag16.get(r) == 1) {
    // The driver's window stays up for another scan.
    SetRunning(1);
    twain->Scan_Continue();
    checker->StartRepeating();
    return;
  }
  if (twain) CWXUtility::ShowScannerFault(this, *twain);
  Str255 name, defaultName;
  mName->GetDescriptor(name);
  // The field's name is stored in the working copy without a commit.
  PREF_OCR::kDefaultFileName.set(r, name);
  GetIndString(defaultName, kStrings, kDefaultNameItem);
  StPDFDialog pdf;
  StJPEGDialog jpeg;
  StOtherDialog pict, tiff;
  PREF_OCR::kJPEG.in(r).getBytes(0, jpeg.bytes.data(), StJPEGDialog::kSize);
  PREF_OCR::kPICT.in(r).getBytes(0, pict.bytes.data(), StOtherDialog::kSize);
  PREF_OCR::kTIFF.in(r).getBytes(0, tiff.bytes.data(), StOtherDialog::kSize);
  // ExportToFile's array is owned here and released once the hand-on is done. The flag before the
  // trailing zeros is 1 when the name equals the default name string.
  std::unique_ptr<TArray<FSSpec>> written(CWXUtility::ExportToFile(
      PREF_SETTING::kTWAIN.get(PREF_ALL::kSetting.in(PrefAll())), checker,
      FileTypeCode(UInt32(mFileType->GetValue())), name, PREF_OCR::kFolder.get(r), PREF_OCR::kCheckDYIN.get(r), pdf,
      jpeg, pict, tiff, 0, kCreator, SameText(name, defaultName) ? 1 : 0, 0, 0));
  // Read before the TWAIN object is deleted below.
  const short result = twain ? twain->GetResult() : 0;
  Scanner* scanner = checker->GetScanner();
  // The scanner and TWAIN objects are fetched first, then all three are deleted here.
  delete checker;
  delete scanner;
  delete twain;
  Refresh();
  if (CAppearanceApp::sMainWindow) CAppearanceApp::sMainWindow->Refresh();
  // HandOn is called only when files were written and an application is set.
  const bool handedOn = written && written->GetCount() > 0 && App().name[0] != 0 && HandOn(App(), *written);
  written.reset();
  if (IsVisible()) Activate();
  // An automatic start always ends the dialog: it quits when the quit option is 1 and the transfer
  // was not cancelled, and closes otherwise. A manual start closes only after a successful
  // hand-on.
  if (mAutoStart == 1) {
    mAutoStart = 0;
    if (PREF_SETTING::kQuitOption.get(PREF_ALL::kSetting.in(PrefAll())) == 1 && result != kTransferCancelled)
      ProcessCommand(kCommandQuit);
    else
      DoClose();
    return;
  }
  if (handedOn) DoClose();
}
