#include "app/CAppearanceApp.h"

#include <cstdio>
#include <exception>
#include <string>

#include "app/CCicnButton.h"
#include "app/CCustomSize_EditText.h"
#include "app/CDDArea_EditText.h"
#include "app/CEditText.h"
#include "app/CEditTextNotGray.h"
#include "app/CExifEditText.h"
#include "app/CCPopupButton.h"
#include "app/CMainWindow.h"
#include "app/COpenerAlerts.h"
#include "app/CPicture.h"
#include "app/CPictureButton.h"
#include "app/CPopupButton.h"
#include "prefs/CPreferences.h"
#include "app/CTextTable.h"
#include "app/CToolTip.h"
#include "prefs/LanguageTables.h"
#include "prefs/WXDefaultDir.h"
#include "app/MainWindowDef.h"
#include "app/PushScanEvents.h"
#include "appservices/InstanceChannel.h"
#include "appservices/Processes.h"
#include "framework/FrameworkClasses.h"
#include "framework/LBorderAttachment.h"
#include "framework/LCaption.h"
#include "framework/LCicnButton.h"
#include "framework/LDialogBox.h"
#include "framework/LException.h"
#include "framework/LPicture.h"
#include "framework/LPlaceHolder.h"
#include "framework/LRadioGroup.h"
#include "framework/LScroller.h"
#include "framework/LTabGroup.h"
#include "framework/LTabsControl.h"
#include "framework/LTextTableView.h"
#include "framework/LWindow.h"
#include "framework/LYieldAttachment.h"
#include "framework/UEnvironment.h"
#include "framework/UMainThread.h"
#include "framework/UMenus.h"
#include "framework/UWindows.h"
#include "output/hubdialogs/WXAlert.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXText.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hubdialogs/WXCheckBoxPrompt.h"
#include "output/hubdialogs/WXScan.h"
#include "quickdraw/Appearance.h"
#include "quickdraw/QuickDraw.h"
#include "scanner/CTWAIN.h"
#include "scanner/CThreadChecker.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Gestalt.h"
#include "toolbox/QuitSignals.h"
#include "toolbox/Resources.h"
#include "toolbox/TextConvert.h"
#include "toolbox/StageLog.h"
#include "toolbox/TextUtils.h"
#include "windows/MacWindows.h"
#include "windows/Menus.h"

CAppearanceApp* CAppearanceApp::sApplication = nullptr;
CMainWindow* CAppearanceApp::sMainWindow = nullptr;
UMainThread* CAppearanceApp::sAppMainThread = nullptr;
UInt8 CAppearanceApp::sFromAppleEvent = 0;
SInt32 CAppearanceApp::sPushTicket = 0;

namespace {

constexpr SInt32 kOldestSystem = 0x0FFF;
constexpr SInt32 kLastVersionWithSenderTest = 0x105F;
constexpr OSType kButtonService = 'syui';
constexpr SInt32 kItemStartUpFailed = 2, kItemNoThreads = 4, kItemOldSystem = 5, kItemSettingsNotKept = 29,
                 kItemWrongButton = 42, kItemBusyWithAFunction = 54, kItemSettingsReset = 64;
constexpr SInt16 kMainWindowClass = 6;
constexpr UInt32 kMainWindowAttributes = 9;
constexpr UInt16 kDefaultProduct = 0x1200;
constexpr ResIDT kMenuBar = 128;

// A class of app/ or of the framework, or 0 for one the executable's list supplies.
struct SClassRow {
  ClassIDT id;
  ClassCreatorFunc creator;
  ClassIDT parent;
};

template <class T>
SClassRow Row() {
  return SClassRow{T::class_ID, &TRegistrar<T>::Create, TRegistrar<T>::ParentID()};
}
SClassRow Outside(ClassIDT id) { return SClassRow{id, nullptr, 0}; }

bool SenderIsButtonService(OSType sender) {
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  return version > kLastVersionWithSenderTest || sender == kButtonService;
}

void ShowAlert(LCommander* super, SInt32 item, ConstStr255Param param = nullptr) {
  CWXUtility::Show_Error(CWXUtility::kAlertLayout, super, CWXUtility::kAlertLayout, item, 0, 1, param, 0);
}

// Settings that cannot be read or written: the program goes on with what it has, and says so;
// a file it read (a read-only one) is told as one it cannot save. A quit a signal asked for
// has nobody to answer a window: the words go to the standard error.
void SettingsNotKept(OSErr, bool unreadable) {
  LApplication* app = LApplication::GetApplication();
  if (!app) return;
  const SInt16 list = unreadable ? CWXUtility::kAlertLayout : CWXUtility::kFolderFaultList;
  const SInt32 item = unreadable ? kItemSettingsNotKept : CWXUtility::kItemPrefsNotSaved;
  if (QSQuitBySignal()) {
    Str255 text;
    GetIndString(text, list, SInt16(item));
    std::string line;
    PStringToUTF8(text, &line);
    std::fprintf(stderr, "wendrix: %s\n", line.c_str());
    return;
  }
  CWXUtility::Show_Error(CWXUtility::kAlertLayout, app, list, item, 0, 1, nullptr, 0);
}

// The settings the open windows hold (a function dialog's) are written as the quit begins,
// while a failure can still be told: the windows themselves go only once the loop has ended.
void KeepOpenWindowsSettings(const LCommander& commander) {
  for (LCommander* sub : commander.GetSubCommanders()) {
    if (auto* settings = dynamic_cast<CPreferences*>(sub)) settings->Keep();
    KeepOpenWindowsSettings(*sub);
  }
}

// A settings file was set aside: a damaged one made way for the factory settings, a longer one
// for the settings it began with. The user hears where it was kept.
void SettingsSetAside(CPreferences::SetAside why, const std::string& asidePath) {
  LApplication* app = LApplication::GetApplication();
  if (!app) return;
  if (why == CPreferences::SetAside::kLonger) {
    CWXUtility::Show_FolderFault(app, CWXUtility::kItemPrefsLongerKept, asidePath);
    return;
  }
  Str255 path;
  if (!UTF8ToPString(asidePath, path, sizeof path)) PStrFromString(asidePath, path);
  ShowAlert(app, kItemSettingsReset, path);
}

// The settings cannot live in their file this run: the user hears where, and why.
void SettingsInMemory(CPreferences::InMemory why, const std::string& path) {
  LApplication* app = LApplication::GetApplication();
  if (!app) return;
  if (why == CPreferences::InMemory::kNotAFile) {
    CWXUtility::Show_FolderFault(app, CWXUtility::kItemPrefsNotAFile, path);
    return;
  }
  const FolderProblem problem = FolderDiagnose(path);
  CWXUtility::Show_FolderFault(app, CWXUtility::kItemPrefsFolderFault, problem.path, problem.fault);
}

// Another run holds the temporary folder the settings name: this one scans into its own.
void TempFolderShared(const FSSpec& held, const FSSpec& own) {
  LApplication* app = LApplication::GetApplication();
  if (!app) return;
  std::string theirs, ours;
  FSpGetPOSIXPath(&held, &theirs);
  FSpGetPOSIXPath(&own, &ours);
  CWXUtility::Show_FolderPair(app, CWXUtility::kItemTempFolderShared, theirs, ours);
}

// Fields out of their range went back to the factory's values.
void SettingsOutOfRangeReset() {
  if (LApplication* app = LApplication::GetApplication())
    CWXUtility::Show_Error(CWXUtility::kAlertLayout, app, CWXUtility::kFolderFaultList, CWXUtility::kItemPrefsRepaired, 0,
                           1, nullptr, 0);
}

// The push handled while it lives; the tool hears it was not acted on unless a road that acts
// said so first.
class StPushAnswer {
 public:
  StPushAnswer(SInt32* current, SInt32 ticket) : mCurrent(current), mOuter(*current) { *current = ticket; }
  ~StPushAnswer() {
    CAppearanceApp::PushActedOn(false);
    *mCurrent = mOuter;
  }
  StPushAnswer(const StPushAnswer&) = delete;
  StPushAnswer& operator=(const StPushAnswer&) = delete;

 private:
  SInt32* mCurrent;
  SInt32 mOuter;
};

// Whether a fresh temporary folder was made: in the stored base folder, or where that one was
// never set or fails, in the default one, stored in its place.
bool MakeTemporaryFolder() {
  FSSpec parent{}, temp{};
  if (CWXUtility::Create_Default_TempDir(parent, &temp)) return true;
  if (!CWXUtility::Get_Default_TempDir(&temp, &parent) || !CWXUtility::Create_Default_TempDir(parent, &temp))
    return false;
  CPreferences prefs(PREFS_FILE_NAME, 0);
  PREF_SETTING::kTempBase.set(PREF_ALL::kSetting.in(prefs.PrefAll()), parent);
  return true;
}

}  // namespace

CAppearanceApp::CAppearanceApp(const AppClassList& outsideClasses) : mOutsideClasses(outsideClasses) {
  sApplication = this;
  CTWAIN::SetApplicationHost(this);
  if (UEnvironment::HasFeature(env_HasAppearance)) RegisterAppearanceClient();
  // The alert needs its classes, so they are registered before the version check.
  RegisterClasses();
  CPreferences::SetWriteFailureHandler(&SettingsNotKept);
  CPreferences::SetSetAsideHandler(&SettingsSetAside);
  CPreferences::SetInMemoryHandler(&SettingsInMemory);
  CPreferences::SetResetHandler(&SettingsOutOfRangeReset);
  CWXUtility::SetTempFolderSharedHandler(&TempFolderShared);
  SInt32 version = 0;
  Gestalt(gestaltSystemVersion, &version);
  if (version <= kOldestSystem) FailAndExit(kItemOldSystem);
  mFunctionDialogOpen = 0;
}

CAppearanceApp::~CAppearanceApp() {
  // The windows go before the application's own parts, silently; the run's files and record
  // go after them, since a window still open at the quit (an alert's, a prompt's, Settings)
  // writes the preferences as it goes.
  CPreferences::SetWriteFailureHandler(nullptr);
  CPreferences::SetSetAsideHandler(nullptr);
  while (!GetSubCommanders().empty()) delete GetSubCommanders().back();
  // A scan under way belongs to no window until its end: it ends here, its page file closed.
  CThreadChecker::EndRunningScans();
  EndRun(false);
  RemoveAllAttachments();
  sAppMainThread = nullptr;
  if (sApplication == this) sApplication = nullptr;
  CTWAIN::SetApplicationHost(nullptr);
}

// No alert from here on: on the watchdog's thread one would keep the program from ever ending.
void CAppearanceApp::EndRun(bool keepWindowPlace) {
  CPreferences::SetWriteFailureHandler(nullptr);
  CPreferences::SetSetAsideHandler(nullptr);
  CPreferences::SetInMemoryHandler(nullptr);
  CPreferences::SetResetHandler(nullptr);
  CWXUtility::SetTempFolderSharedHandler(nullptr);
  if (keepWindowPlace && sMainWindow) sMainWindow->KeepInPreferences();
  CWXUtility::DeleteTempFiles();
  CWXUtility::Delete_Default_TempDir(FSSpec{});
  FSRemoveOwnTemps();
}

void CAppearanceApp::LastRites() {
  // The scan the loop was held in keeps its page file open for good.
  FSLetGoOfOpenFiles();
  EndRun(true);
}

void CAppearanceApp::FailAndExit(SInt32 item) {
  ShowAlert(this, item);
  ExitToShell();
}

void CAppearanceApp::RegisterClasses() {
  const SClassRow rows[] = {
      Row<LDialogBox>(), Row<LWindow>(), Row<LPicture>(), Row<LRadioGroup>(),
  };
  for (const SClassRow& row : rows) URegistrar::RegisterClass(row.id, row.creator, row.parent);
  // The Appearance control set, 'icnp' among them.
  RegisterFrameworkClasses();
  const SClassRow rest[] = {
      Row<LCaption>(),        Row<LScroller>(),         Row<CMainWindow>(),      Outside('Cdlg'),
      Outside('Mdlg'),        Outside('Odlg'),          Outside('Sdlg'),         Outside('Fdlg'),
      Outside('S1lg'),        Outside('S2lg'),          Outside('SIdg'),         Outside('FAdg'),
      Outside('STlg'),        Row<CPopupButton>(),      Row<LCicnButton>(),      Row<CCicnButton>(),
      Outside('DMLS'),        Outside('ATBL'),          Row<CPictureButton>(),   Outside('DLAY'),
      Outside('THUV'),        Outside('PICV'),          Outside('prnt'),         Row<LPlaceHolder>(),
      Outside('DPRE'),        Outside('PREV'),          Outside('DEXF'),         Outside('txcl'),
      Outside('Pdlg'),        Row<CCPopupButton>(),     Outside('PrpV'),         Outside('Prpr'),
      Row<LBorderAttachment>(), Row<LTabGroup>(),       Row<CEditTextNotGray>(),         Row<LTextTableView>(),
      Row<CTextTable>(),      Row<CToolTip>(),          Outside('StDl'),         Outside('StcV'),
      Row<CDDArea_EditText>(),        Row<CPicture>(),          Row<CExifEditText>(),         Row<CCustomSize_EditText>(),
      Row<CEditText>(),        Outside('FApu'),          Row<LTabsControl>(),
  };
  for (const SClassRow& row : rest) {
    if (row.creator) {
      URegistrar::RegisterClass(row.id, row.creator, row.parent);
      continue;
    }
    for (const SAppClassEntry& entry : mOutsideClasses)
      if (entry.classID == row.id) URegistrar::RegisterClass(entry.classID, entry.creator, entry.parentID);
  }
}

void CAppearanceApp::StartUp() {
  // Once per launch: a second run would empty the temporary folder under a scan's pages.
  if (mStarted) {
    ObeyCommand(cmd_New, nullptr);
    return;
  }
  mStarted = true;
  if (!UEnvironment::HasFeature(env_HasThreadManager)) FailAndExit(kItemNoThreads);
  mMainThread = std::make_unique<UMainThread>();
  sAppMainThread = mMainThread.get();
  mYield = std::make_unique<LYieldAttachment>(-1);
  AddAttachment(mYield.get(), nullptr, false);
  mOpenerAlerts = std::make_unique<COpenerAlerts>();
  CWXUtility::DeleteTempFiles();
  // What killed runs were writing, in any folder.
  FSRemoveRecordedTemps();
  ObeyCommand(cmd_New, nullptr);
}

bool CAppearanceApp::AttemptQuitSelf(SInt32 saveOption) {
  KeepOpenWindowsSettings(*this);
  return LApplication::AttemptQuitSelf(saveOption);
}

bool CAppearanceApp::ObeyCommand(CommandT command, void* param) {
  if (command != cmd_New) return LApplication::ObeyCommand(command, param);
  try {
    OpenMainWindow();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wendrix: the main window could not be opened: %s\n", e.what());
    FailAndExit(kItemStartUpFailed);
  }
  return true;
}

void CAppearanceApp::OpenMainWindow() {
  const bool created = sMainWindow == nullptr;
  if (created) {
    Rect frame{0, 0, CMainWindow::kHeight, CMainWindow::kWidth};
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      RecordBytes all = prefs.PrefAll();
      RecordBytes copy = PREF_ALL::kCopy.in(all), print = PREF_ALL::kPrint.in(all);
      PREF_COPY::kFirstPage.set(copy, 1);
      PREF_COPY::kLastPage.set(copy, 1);
      PREF_COPY::kCopies.set(copy, 1);
      PREF_COPY::kCollate.set(copy, 1);
      PREF_PRINT::kJob312.set(print, 1);
      PREF_PRINT::kJob316.set(print, 1);
      PREF_PRINT::kCopies.set(print, 1);
      PREF_PRINT::kJobFlag.set(print, 1);
      SInt16 top = PREF_ALL::kWindowTop.get(all), left = PREF_ALL::kWindowLeft.get(all);
      const SInt16 menuBar = GetMBarHeight();
      if (top == 0 && left == 0) {
        top = menuBar;
      } else {
        BitMap screen;
        const Rect bounds = GetQDGlobalsScreenBits(&screen)->bounds;
        if (top < bounds.top + menuBar)
          top = menuBar;
        else if (top + CMainWindow::kHeight > bounds.bottom)
          top = static_cast<SInt16>(bounds.bottom - CMainWindow::kHeight);
        if (left < bounds.left)
          left = 0;
        else if (left + CMainWindow::kWidth > bounds.right)
          left = static_cast<SInt16>(bounds.right - CMainWindow::kWidth);
      }
      frame = Rect{top, left, static_cast<SInt16>(top + CMainWindow::kHeight),
                   static_cast<SInt16>(left + CMainWindow::kWidth)};
    }
    WindowDefSpec def{};
    def.defType = kWindowDefProcPtr;
    def.u.defProc = NewWindowDefUPP(&MainWindowDef);
    WindowRef window = nullptr;
    ThrowIfOSErr_(static_cast<OSErr>(CreateCustomWindow(&def, kMainWindowClass, kMainWindowAttributes, &frame, &window)));
    sMainWindow = new CMainWindow(window, this);
    ThrowIfNil_(sMainWindow);
    sMainWindow->FinishCreate();
  }
  sMainWindow->Show();
  if (created) StageLog("main window shown");
  // Without the pictures folder the functions that write nothing there still work: the user
  // hears which folder, and why, once.
  if (created && !CWXUtility::Create_Default_Dir()) {
    const FolderProblem problem = FolderDiagnose(CWXUtility::Default_Dir_Path());
    CWXUtility::Show_FolderFault(this, CWXUtility::kItemPicturesFolderFault, problem.path, problem.fault);
  }
  if (created) {
    if (!MakeTemporaryFolder()) Throw_(err_AssertFailed);
  } else {
    // The folder is made when missing but never emptied again.
    SInt16 volume = 0;
    SInt32 folder = 0;
    if (!CWXUtility::FindTempFolder(&volume, &folder)) Throw_(err_AssertFailed);
  }
  // Once the window shows: a scanner slow to answer holds up no part of it.
  if (created) sMainWindow->FAUCheckAndSetToPreferences();
}

void CAppearanceApp::MakeMenuBar() {
  HideMenuBar();
  UMenus::InstallMenuBar(kMenuBar);
}

void CAppearanceApp::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                       Str255 outName) {
  if (CWXUtility::sIsQuellaneOpened == 1) {
    outEnabled = false;
  } else if (CWXUtility::sIsStitchDialogOpened == 1) {
    if (command == cmd_About || command == cmd_Quit) outEnabled = false;
  } else {
    LApplication::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
  }
}

void CAppearanceApp::AdjustCursor(const EventRecord& event) {
  LApplication::AdjustCursor(event);
  if (!EmptyRgn(mMouseRgn)) return;
  BitMap screen;
  RgnHandle screenRgn = NewRgn();
  RectRgn(screenRgn, &GetQDGlobalsScreenBits(&screen)->bounds);
  UnionRgn(GetGrayRgn(), screenRgn, mMouseRgn);
  DisposeRgn(screenRgn);
  UWindows::ExcludeActiveStructures(mMouseRgn);
}

void CAppearanceApp::HandleAppleEvent(const AppleEvent& event, AppleEvent& reply, AEDesc& result, SInt32 number) {
  switch (number) {
    case ae_OpenApp:
      OpenApplication(event, reply, result, number);
      break;
    case ae_ReopenApp:
      ReopenApplication(event);
      break;
    case ae_Swallowed:
      break;
    default:
      LApplication::HandleAppleEvent(event, reply, result, number);
  }
}

void CAppearanceApp::OpenApplication(const AppleEvent& event, AppleEvent& reply, AEDesc& result, SInt32 number) {
  OSType launcher = 0;
  try {
    launcher = GetMyApplicationFileSpec();
  } catch (const LException&) {
  }
  KVQRInfo info{};
  unsigned short productID = kDefaultProduct;
  FSSpec file{};
  // The push that started the program is looked for before a first start writes the settings:
  // a button tool that starts the program to learn its scanner writes its push only once the
  // settings name one, and hands it over by a reopen of its own, which would find it taken.
  const bool pushed = SenderIsButtonService(launcher) && FindKVQR(&info, &productID, &file, AEReceivedTime(event)) == 0;
  long oldButtons = 0;
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    oldButtons = ButtonCountOf(prefs.PrefAll());
  }
  if (pushed) {
    sFromAppleEvent = 1;
    const bool removed = RemoveHandledEvent(info);
    bool handledBefore = false;
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      RecordBytes all = prefs.PrefAll();
      handledBefore = HandledBefore(PREF_ALL::kLastEventFile.get(all), file, removed);
      TakeModel(all, productID, oldButtons);
      // Remembered here too, so a reopen within the same seconds does not run it again.
      PREF_ALL::kLastEventFile.set(all, file);
    }
    if (!handledBefore) {
      if (!sMainWindow) StartUp();
      ButtonStarting(info.eventData[0], productID);
    }
    sFromAppleEvent = 0;
  }
  LApplication::HandleAppleEvent(event, reply, result, number);
}

void CAppearanceApp::ReopenApplication(const AppleEvent& event) {
  const StPushAnswer answer(&sPushTicket, AEAnswerTicket(event));
  if (!SenderIsButtonService(AEGetCreatorOfSender(event))) return;
  // A push handled while another's function is still being started (a wait inside its
  // handling) or waits to open its dialog: its file goes, and it is told as one a dialog keeps.
  const bool starting = sFromAppleEvent == 1 || (sMainWindow && sMainWindow->DialogOnItsWay());
  KVQRInfo info{};
  unsigned short productID = 0;
  FSSpec file{};
  bool handledBefore = false, kept = false;
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    // The configured model as the TWAIN road names it, whichever road is set.
    Str255 model;
    PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(all), model);
    const UInt16 configured = UInt16(CWXUtility::GetDriverVersion(1, nullptr, nullptr, model));
    const long oldButtons = ButtonCountOf(all);
    if (FindKVQR(&info, &productID, &file, AEReceivedTime(event)) != 0) return;
    const bool removed = RemoveHandledEvent(info);
    const bool waiting = CWXUtility::sIsOpen == 1;
    // An open function dialog, or the next-page prompt of another scanner, keeps the push.
    kept = starting || (CWXUtility::Is4ButtonDriver(productID)
                            ? mFunctionDialogOpen == 1
                            : (mFunctionDialogOpen == 1 && !waiting) || (waiting && productID != configured));
    if (!kept) {
      sFromAppleEvent = 1;
      handledBefore = HandledBefore(PREF_ALL::kLastEventFile.get(all), file, removed);
      PREF_ALL::kLastEventFile.set(all, file);
      const bool changed = TakeModel(all, productID, oldButtons);
      if (sMainWindow) {
        if (changed) {
          sMainWindow->CreateMoveButtons(all);
          sMainWindow->ChangeWindow(all);
        }
        sMainWindow->SearchHelpAlias();
      }
    }
  }
  if (kept) {
    // What keeps it comes to the front; where nothing shows, an alert says why.
    PushActedOn(false);
    if (!sMainWindow || !sMainWindow->BringDialogForward()) ShowAlert(this, kItemBusyWithAFunction);
    return;
  }
  if (!handledBefore) {
    if (!sMainWindow) StartUp();
    ButtonStarting(info.eventData[0], productID);
  }
  sFromAppleEvent = 0;
}

void CAppearanceApp::ButtonStarting(long button, unsigned short productID) {
  StageLog("push handed over");
  UInt32 slots[PREF_SETTING::kSlots] = {};
  UInt8 pdfNotice = 0;
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    if (sMainWindow) sMainWindow->CreateMoveButtons(all);
    PREF_ALL::kLastButton.set(all, static_cast<UInt16>(button));
    for (UInt32 k = 0; k < PREF_SETTING::kSlots; ++k)
      slots[k] = PREF_SETTING::ButtonSlot(k).get(PREF_ALL::kSetting.in(all));
    pdfNotice = PREF_FILE::kButtonPending.get(PREF_ALL::File(0).in(all));
  }
  const bool waiting = CWXUtility::sIsOpen == 1;
  // Each road says whether it acts on the push before it does: a wrong button's alert waits.
  const auto wrongButton = [this] {
    PushActedOn(false);
    ShowAlert(this, kItemWrongButton);
  };
  if (CWXUtility::Is4ButtonDriver(productID)) {
    if (button == 3 && waiting) {
      PushActedOn(true);
      CWXUtility::sEZMag = 900;
    } else if (button >= 1 && button <= 4) {
      Btn_was_pushed(long(slots[button - 1]), productID);
    } else {
      PushActedOn(true);
    }
    return;
  }
  switch (button) {
    case 1:
    case 2:
    case 3: {
      // The third button runs the fourth entry; the third is not used by these models.
      const UInt32 slot = slots[button == 3 ? 3 : button - 1];
      if (waiting)
        wrongButton();
      else
        Btn_was_pushed(long(slot), productID);
      break;
    }
    case 4:
    case 5:
    case 6:
      if (!waiting) {
        Btn_was_pushed(function_FileByButton, productID);
      } else if (CWXUtility::sTabMode == button - 3) {
        PushActedOn(true);
        CWXUtility::sEZMag = 900;
      } else {
        wrongButton();
      }
      break;
    case 7:
      if (waiting) {
        Btn_was_pushed(function_Finish, productID);
        break;
      }
      // Nothing to finish: the notice says what the button does; once the user turned it off,
      // the button does nothing here, as one with no function does, and nothing is refused.
      PushActedOn(pdfNotice != 1);
      if (pdfNotice == 1 && CWXUtility::EZPDFButtonOnCheckMsg(this) == 1) {
        CPreferences prefs(PREFS_FILE_NAME, 0);
        for (UInt32 k : {0u, 2u, 3u, 4u}) PREF_FILE::kButtonPending.set(PREF_ALL::File(k).in(prefs.PrefAll()), 0);
      }
      break;
    default:
      // A button with no function only names the scanner, which is done.
      PushActedOn(true);
      break;
  }
}

void CAppearanceApp::PushActedOn(bool acted) {
  AEAnswerSender(sPushTicket, acted);
  sPushTicket = 0;
}

void CAppearanceApp::FunctionDialogClosed(const LCommander* dialog) {
  if (sApplication) sApplication->mFunctionDialogOpen = sMainWindow && sMainWindow->OpenDialog(dialog) ? 1 : 0;
}

void CAppearanceApp::Btn_was_pushed(long function, unsigned short productID) {
  static const MessageT kMessages[] = {0, 'COPY', 'PRNT', 'MAIL', 'OCR ', 'SAVE', 'SCN1', 'SCN2', 'FILE'};
  MessageT message = 0;
  if (function >= 1 && function <= 7) {
    message = kMessages[function];
  } else if (function == 8) {
    if (!CWXUtility::Is7ButtonDriver(productID)) message = 'FILE';
  } else if (function == function_FileByButton) {
    message = 'FILE';
  } else if (function == function_Finish) {
    CWXUtility::sEZMag = 901;
  }
  // The main window answers a function's push; no function is only the scanner named.
  if (message && sMainWindow)
    sMainWindow->ListenToMessage(message, sMainWindow);
  else
    PushActedOn(message == 0);
}
