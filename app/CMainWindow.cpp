/*
 * Builds the main window from the kRows table. Each function gets a button, a name caption and,
 * for most rows, a move button above it, over a background picture chosen for a four-button or
 * seven-button driver, with a title strip holding the close box, help button and title. Every
 * button message first saves the two scan names, then goes to OpenFunctionDialog. That method
 * keeps one function dialog at a time, waits for the scanner check and, for Copy, the print
 * service, takes the layout from kDialogs, and either starts a push's run at once or shows the
 * dialog. ChangeWindow tears down every pane and rebuilds them from the given preferences.
 */
#include "app/CMainWindow.h"

#include <string>

#include "app/CAppButton.h"
#include "app/CAppearanceApp.h"
#include "app/CEditableCaption.h"
#include "app/CFunctionDialog.h"
#include "app/CHelpButton.h"
#include "app/CMainWindowTitleView.h"
#include "app/CMoveButton.h"
#include "app/CMoveToolTip.h"
#include "app/COverlayButton.h"
#include "prefs/CPreferences.h"
#include "prefs/LanguageTables.h"
#include "app/MainWindowDef.h"
#include "appservices/AppleHelp.h"
#include "framework/LCaption.h"
#include "framework/LException.h"
#include "framework/LPicture.h"
#include "framework/StColorPenState.h"
#include "framework/StDialogHandler.h"
#include "output/hub/WXChecks.h"
#include "output/hub/WXDialogFlags.h"
#include "output/hub/WXLaunch.h"
#include "output/hubdialogs/WXScan.h"
#include "quickdraw/QuickDraw.h"
#include "toolbox/MacErrors.h"
#include "scanner/CTWAIN.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Resources.h"
#include "toolbox/StageLog.h"
#include "toolbox/TextUtils.h"

namespace {

// Pane IDs that are looked up again by ID or compared against in click handling and
// ListenToMessage.
enum : PaneIDT {
  kTitleView = 'Wttl',
  kCloseBox = 'Wcls',
  kHelpButton = 'Whlp',
  kShadeButton = 'Wshd',
  kTitle = 'Wcap',
  kScan1Caption = 'Sc1c',
  kScan2Caption = 'Sc2c',
};
constexpr SInt16 kToolTipList = 10001;
constexpr SInt16 kMoveToolTipItem = 8;
constexpr SInt16 kHelpToolTipItem = 10;
constexpr MessageT kToolTipMessage = msg_AnyMessage;  // a tool tip watches every message
constexpr SInt16 kTitleList = 310;
constexpr ResIDT kCaptionTraits = 135;
constexpr ResIDT kTitleTraits = 138;
constexpr ResIDT kSevenButtonPicture = 128, kFourButtonPicture = 130;
// Function buttons are 53 pixels square at top 65; move buttons sit above them at top 34.
constexpr SInt16 kButtonTop = 65, kButtonSize = 53;
constexpr SInt16 kMoveTop = 34, kMoveWidth = 50, kMoveHeight = 25;

// One signature for both button kinds, so the table can hold either maker; MakeOverlayButton
// passes icon1 as the overlay picture and ignores icon2.
typedef LPane* (*ButtonMaker)(const SPaneInfo& info, MessageT message, const ResIDT (&picts)[3], ResIDT icon1,
                              ResIDT icon2);

template <class T>
LPane* MakeOverlayButton(const SPaneInfo& info, MessageT message, const ResIDT (&picts)[3], ResIDT overlay, ResIDT) {
  // The three zeros are value, minimum and maximum.
  return new T(info, message, 0, 0, 0, picts[0], picts[1], picts[2], overlay);
}

template <class T>
LPane* MakeAppButton(const SPaneInfo& info, MessageT message, const ResIDT (&picts)[3], ResIDT icon1, ResIDT icon2) {
  return new T(info, message, 0, 0, 0, picts[0], picts[1], picts[2], icon1, icon2);
}

typedef CMoveButton* (*MoveMaker)(RecordBytes record, const SPaneInfo& info, MessageT message, UInt16 productID,
                                  ResIDT pict);

template <class T>
CMoveButton* MakeMoveButton(RecordBytes record, const SPaneInfo& info, MessageT message, UInt16 productID,
                            ResIDT pict) {
  // The move button gets its function's preference bytes and the driver's product ID.
  return new T(record, info, message, productID, 0, 0, 0, pict, 0, 0);
}

struct SButtonRow {
  PaneIDT id;
  SInt16 left;
  ButtonMaker make;
  ResIDT picts[3];
  ResIDT icon1, icon2;  // colour icons, or the overlay picture and 0
  SInt16 toolTip;
  size_t appSpec;  // the target application in PREF_ALL, 0 for none
  PaneIDT captionID;
  SInt16 captionLeft, captionWidth;
  size_t name;  // the button name in PREF_ALL
  UInt8 editable;
  const int32_t* captionTop;
  // The move button above, when the function has one.
  PaneIDT moveID;
  MoveMaker makeMove;
  // Offset of the function's record in PREF_ALL; the move button receives PREF_ALL from this
  // offset to its end.
  size_t record;
  ResIDT movePict;
  // When true, the move button is made only for a four-button driver; in the table only File sets
  // it.
  bool fourButtonOnly;
};

// In the order the window creates them; the array indexes of mButtons and mMoveButtons.
const SButtonRow kRows[] = {
    {'COPY', 21, &MakeOverlayButton<CCopyButton>, {300, 301, 302}, 0, 0, 2, 0, 'Cpyc', 21, 56,
     PREF_ALL::kCopy.off + PREF_COPY::kButtonName.off, 0, &CopyButtonName_Caption_Top, 'CPYM',
     &MakeMoveButton<CCopyMoveButton>, PREF_ALL::kCopy.off, 400, false},
    {'PRNT', 81, &MakeOverlayButton<CPrintButton>, {305, 306, 307}, 0, 0, 3, 0, 'Prnc', 81, 56,
     PREF_ALL::kPrint.off + PREF_PRINT::kButtonName.off, 0, &PrintButtonName_Caption_Top, 'PRNM',
     &MakeMoveButton<CPrintMoveButton>, PREF_ALL::kPrint.off, 0, false},
    {'MAIL', 141, &MakeAppButton<CMailButton>, {200, 201, 202}, 480, 490, 1,
     PREF_ALL::kMail.off + PREF_MAIL::kMailApp.off, 'Milc', 141, 56, PREF_ALL::kMail.off + PREF_MAIL::kButtonName.off,
     0, &MailButtonName_Caption_Top, 'MALM', &MakeMoveButton<CMailMoveButton>, PREF_ALL::kMail.off, 410, false},
    {'OCR ', 201, &MakeAppButton<COCRButton>, {200, 201, 202}, 450, 460, 6, PREF_ALL::kOCR.off + PREF_OCR::kOCRApp.off,
     'OCRc', 201, 56, PREF_ALL::kOCR.off + PREF_OCR::kButtonName.off, 0, &OCRButtonName_Caption_Top, 'OCRM',
     &MakeMoveButton<COCRMoveButton>, PREF_ALL::kOCR.off, 0, false},
    {'FILE', 441, &MakeAppButton<CFileButton>, {200, 201, 202}, 410, 420, 9, PREF_ALL::kFile0 + PREF_FILE::kTargetApp.off,
     'Filc', 438, 56, PREF_ALL::kFile0 + PREF_FILE::kButtonName.off, 0, &FileButtonName_Caption_Top, 'FILM',
     &MakeMoveButton<CFileMoveButton>, PREF_ALL::kFile0, 420, true},
    {'SAVE', 261, &MakeOverlayButton<CSaveButton>, {330, 331, 332}, 0, 0, 4, 0, 'Svec', 261, 56,
     PREF_ALL::kSave.off + PREF_SAVE::kButtonName.off, 0, &SaveButtonName_Caption_Top, 'SAVM',
     &MakeMoveButton<CSaveMoveButton>, PREF_ALL::kSave.off, 0, false},
    {'SCN1', 321, &MakeAppButton<CScan1Button>, {200, 201, 202}, 430, 440, 5,
     PREF_ALL::kScan1.off + PREF_SCANX::kTargetApp.off, kScan1Caption, 321, 62,
     PREF_ALL::kScan1.off + PREF_SCANX::kButtonName.off, 1, &Scan1ButtonName_Caption_Top, 'SC1M',
     &MakeMoveButton<CScan1MoveButton>, PREF_ALL::kScan1.off, 430, false},
    {'SCN2', 381, &MakeAppButton<CScan2Button>, {200, 201, 202}, 430, 440, 5,
     PREF_ALL::kScan2.off + PREF_SCANX::kTargetApp.off, kScan2Caption, 378, 62,
     PREF_ALL::kScan2.off + PREF_SCANX::kButtonName.off, 1, &Scan2ButtonName_Caption_Top, 'SC2M',
     &MakeMoveButton<CScan2MoveButton>, PREF_ALL::kScan2.off, 0, false},
    {'SET ', 510, &MakeOverlayButton<CSettingButton>, {370, 371, 372}, 0, 0, 7, 0, 'Setc', 510, 56,
     PREF_ALL::kSetting.off + PREF_SETTING::kButtonName.off, 0, &SettingButtonName_Caption_Top, 0, nullptr, 0, 0,
     false},
};
// Nine rows; CreateButtons stores each row's button, caption and move button at that row's index
// in mButtons, mCaptions and mMoveButtons.
static_assert(std::size(kRows) == 9);

// What a function button's message opens.
struct SDialogRow {
  MessageT message;
  ResIDT layout;
  // Whether the dialog gets the function's app button through SetMainWindowButton.
  bool withButton;
};
// File and Setting are absent here; their layouts come from the constants below and from the
// driver check in OpenFunctionDialog.
const SDialogRow kDialogs[] = {
    {'COPY', 1000, false}, {'PRNT', 9000, false}, {'MAIL', 2000, true}, {'OCR ', 3000, true},
    {'SAVE', 4000, false}, {'SCN1', 6000, true},  {'SCN2', 7000, true},
};
constexpr ResIDT kFileLayoutFourButtons = 5000, kFileLayout = 5050, kSettingLayout = 8000;

// The help of the build's language, a plain folder of pages in the runtime tree: it stands in
// for the models' help books, and is registered under its folder's name.
std::string HelpFolder() { return FolderRuntimePath(std::string(kRuntimeHelpDir) + "/" + LanguageLetter()); }

// Which of the five File records a pushed button reads: buttons 3 to 6 take the second
// to fifth; any other button none.
int FileRecordOfButton(UInt16 button) { return button >= 3 && button <= 6 ? button - 2 : -1; }

SPaneInfo PaneInfo(LView* super, PaneIDT id, SInt32 left, SInt32 top, SInt16 width, SInt16 height) {
  return MakePaneInfo(super, id, left, top, width, height);
}

}  // namespace

// Optional readiness check before a function dialog opens; left null, no check is made.
bool (*CMainWindow::sReadyToScan)() = nullptr;

CMainWindow::CMainWindow(LStream* stream) : LWindow(stream) {}

CMainWindow::CMainWindow(WindowRef window, LCommander* super) : LWindow(window, super) {}

CMainWindow::~CMainWindow() {
  // Cleared only while the application's pointer names this window.
  if (CAppearanceApp::sMainWindow == this) CAppearanceApp::sMainWindow = nullptr;
  // Each caption goes with the name field it has open, before the window's other panes.
  DeleteButtons();
}

// The driver version for the TWAIN entry and model name in the Setting record is used as the
// product ID, which then decides between four and seven buttons.
UInt16 CMainWindow::ProductOf(RecordBytes prefsAll) {
  RecordBytes setting = PREF_ALL::kSetting.in(prefsAll);
  Str255 model;
  PREF_SETTING::kModelName.get(setting, model);
  return static_cast<UInt16>(
      CWXUtility::GetDriverVersion(PREF_SETTING::kTWAIN.get(setting), nullptr, nullptr, model));
}

void CMainWindow::FinishCreateSelf() {
  Str255 title;
  GetIndString(title, kTitleList, 1);
  SetDescriptor(title);
  {
    // The preferences object lives only for this block, so it is gone before the help lookup.
    CPreferences prefs(PREFS_FILE_NAME, 0);
    const UInt16 productID = ProductOf(prefs.PrefAll());
    CreateBackground(productID);
    CreateButtons(prefs.PrefAll(), productID);
  }
  // Must follow CreateButtons, which makes mHelpButton; SearchHelpAlias throws if that button is
  // null.
  SearchHelpAlias();
}

void CMainWindow::CreateBackground(UInt16 productID) {
  const ResIDT picture = CWXUtility::Is4ButtonDriver(productID) ? kFourButtonPicture : kSevenButtonPicture;
  mBackground = new LPicture(PaneInfo(this, 0, 0, 0, kWidth, kHeight), picture);
  mBackground->FinishCreate();
}

void CMainWindow::CreateButtons(RecordBytes prefsAll, UInt16 productID) {
  const bool fourButtons = CWXUtility::Is4ButtonDriver(productID);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const SButtonRow& row = kRows[i];
    // Each button's message is its own pane ID, which ListenToMessage and AppButtonFor rely on.
    LPane* button = row.make(PaneInfo(this, row.id, row.left, kButtonTop, kButtonSize, kButtonSize), row.id, row.picts,
                             row.icon1, row.icon2);
    ThrowIfNil_(button);
    mButtons[i] = button;
    button->FinishCreate();
    // Every row's button class must be a broadcaster; the window hears all of their clicks.
    dynamic_cast<LBroadcaster*>(button)->AddListener(this);
    button->AddAttachment(new CToolTip(kToolTipList, row.toolTip, kToolTipMessage, true));
    // An appSpec of 0 means no target application. The icon is set only when the stored FSSpec has
    // a non-empty name, since name[0] is the Pascal length.
    if (row.appSpec != 0) {
      const FSSpec app = prefsAll.fsspec(row.appSpec);
      if (app.name[0] != 0) dynamic_cast<CAppButton*>(button)->SetIconRef(CWXUtility::GetIconFromFile(app));
    }
    Str255 name;
    prefsAll.pstr(row.name, 256, name);
    auto* caption = new CEditableCaption(
        PaneInfo(this, row.captionID, row.captionLeft, *row.captionTop, row.captionWidth, ButtonName_Caption_Hsight),
        name, kCaptionTraits, row.editable);
    mCaptions[i] = caption;
    caption->FinishCreate();
    // The Setting row has no maker. With a seven-button driver, the File row's fourButtonOnly also
    // skips its move button.
    if (row.makeMove && (!row.fourButtonOnly || fourButtons)) {
      CMoveButton* move = row.makeMove(prefsAll.sub(row.record, PREF_ALL::kSize - row.record), PaneInfo(this, row.moveID, row.left, kMoveTop,
                                                                             kMoveWidth, kMoveHeight),
                                       row.moveID, productID, row.movePict);
      ThrowIfNil_(move);
      mMoveButtons[i] = move;
      move->FinishCreate();
      move->AddAttachment(new CMoveToolTip(kToolTipList, kMoveToolTipItem, kToolTipMessage, true));
    }
  }
  // The title strip is made after the rows; its help button is what SearchHelpAlias needs.
  CreateWindowTitleButton(prefsAll);
}

void CMainWindow::CreateWindowTitleButton(RecordBytes) {
  // A full-width strip 30 pixels high; the window listens to it, and its kTitleView message
  // collapses or expands the window.
  mTitleView = new CMainWindowTitleView(PaneInfo(this, kTitleView, 0, 0, kWidth, 30), SViewInfo{}, kTitleView);
  mTitleView->FinishCreate();
  mTitleView->AddListener(this);
  // The close box lives inside the title view, so deleting the view deletes it too.
  mCloseButton = new CPictureButton(PaneInfo(mTitleView, kCloseBox, 17, 7, 16, 16), kCloseBox, 0, 0, 0, 220, 221, 222);
  mCloseButton->FinishCreate();
  mCloseButton->AddListener(this);
  // The help button is a direct subpane of the window, so DeleteWindowTitleButton deletes it
  // separately.
  mHelpButton = new CHelpButton(PaneInfo(this, kHelpButton, 549, 7, 16, 16), kHelpButton, 0, 0, 0, 230, 231, 232, 233);
  mHelpButton->FinishCreate();
  mHelpButton->AddListener(this);
  mHelpButton->AddAttachment(new CToolTip(kToolTipList, kHelpToolTipItem, kToolTipMessage, true));
  Str255 title;
  GetIndString(title, kTitleList, 1);
  // Drawn without erasing, so the strip shows around the letters.
  mTitle = new CEditableCaption(PaneInfo(mTitleView, kTitle, 190, 5, 200, 30), title, kTitleTraits, 0);
  mTitle->FinishCreate();
}

// Rebuilds only the move buttons from new preferences: the old ones are deleted first, and the
// product ID is read again from the given bytes.
void CMainWindow::CreateMoveButtons(RecordBytes prefsAll) {
  for (CMoveButton*& move : mMoveButtons) {
    delete move;
    move = nullptr;
  }
  const UInt16 productID = ProductOf(prefsAll);
  const bool fourButtons = CWXUtility::Is4ButtonDriver(productID);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const SButtonRow& row = kRows[i];
    if (!row.makeMove || (row.fourButtonOnly && !fourButtons)) continue;
    CMoveButton* move = row.makeMove(prefsAll.sub(row.record, PREF_ALL::kSize - row.record),
                                     PaneInfo(this, row.moveID, row.left, kMoveTop, kMoveWidth, kMoveHeight),
                                     row.moveID, productID, row.movePict);
    mMoveButtons[i] = move;
    move->FinishCreate();
    move->AddAttachment(new CMoveToolTip(kToolTipList, kMoveToolTipItem, kToolTipMessage, true));
  }
  // Redrawn at once rather than waiting for the next update event.
  Refresh();
  UpdatePort();
}

// Nulls the caller's pointer, so deleting the same slot twice does nothing.
void CMainWindow::DeletePane(LPane*& pane) {
  delete pane;
  pane = nullptr;
}

// Buttons first, then captions (each caption deletes its own open field), then move buttons; every
// slot is left null.
void CMainWindow::DeleteButtons() {
  for (LPane*& button : mButtons) DeletePane(button);
  for (LPane*& caption : mCaptions) DeletePane(caption);
  for (CMoveButton*& move : mMoveButtons) {
    delete move;
    move = nullptr;
  }
}

void CMainWindow::DeleteWindowTitleButton() {
  delete mHelpButton;
  mHelpButton = nullptr;
  // The close box and the title go with their view.
  delete mTitleView;
  mTitleView = nullptr;
  mCloseButton = nullptr;
  mTitle = nullptr;
}

// Panes go before the background that lies beneath them; then the title, background and buttons
// are made again for the product ID in the given preferences.
void CMainWindow::ChangeWindow(RecordBytes prefsAll) {
  DeleteButtons();
  DeleteWindowTitleButton();
  delete mBackground;
  mBackground = nullptr;
  Str255 title;
  GetIndString(title, kTitleList, 1);
  SetDescriptor(title);
  const UInt16 productID = ProductOf(prefsAll);
  CreateBackground(productID);
  CreateButtons(prefsAll, productID);
  Refresh();
  UpdatePort();
}

void CMainWindow::DisableWindow() {
  // Makes a blank view covering the whole window, once only; a second call while it exists does
  // nothing, and EnableWindow deletes it.
  if (mCover) return;
  mCover = new LView(PaneInfo(this, 0, 0, 0, kWidth, kHeight), SViewInfo{});
  mCover->FinishCreate();
}

void CMainWindow::EnableWindow() {
  delete mCover;
  mCover = nullptr;
}

OSErr CMainWindow::SearchHelpAlias() {
  ThrowIfNil_(mHelpButton);
  // Disabled first; it is enabled only if the language's index.html exists, its folder resolves
  // and the folder registers as a help book. For example, a missing index page leaves the button
  // disabled and returns that error.
  mHelpButton->Disable();
  const std::string folder = HelpFolder(), index = folder + "/index.html";
  FSRef page{}, book{};
  OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(index.c_str()), &page, nullptr);
  if (err == noErr) err = FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &book, nullptr);
  if (err == noErr) err = static_cast<OSErr>(AHRegisterHelpBook(&book));
  if (err == noErr) mHelpButton->Enable();
  return err;
}

CEditableCaption* CMainWindow::EditableCaption(PaneIDT id) const {
  // Throws if no pane has the ID or if that pane is not a CEditableCaption. The const_cast is
  // there only because FindPaneByID is not const.
  auto* caption = dynamic_cast<CEditableCaption*>(const_cast<CMainWindow*>(this)->FindPaneByID(id));
  ThrowIfNil_(caption);
  return caption;
}

void CMainWindow::SetButtonNameToPreferences() {
  Str255 scan1, scan2;
  // GetCurrentText yields the field's text while a name is being edited, so unfinished edits are
  // saved too.
  EditableCaption(kScan1Caption)->GetCurrentText(scan1);
  EditableCaption(kScan2Caption)->GetCurrentText(scan2);
  CPreferences prefs(PREFS_FILE_NAME, 0);
  PREF_SCANX::kButtonName.set(PREF_ALL::kScan1.in(prefs.PrefAll()), scan1);
  PREF_SCANX::kButtonName.set(PREF_ALL::kScan2.in(prefs.PrefAll()), scan2);
}

void CMainWindow::SetScan1ButtonName(ConstStr255Param name) { EditableCaption(kScan1Caption)->SetCurrentText(name); }

void CMainWindow::SetScan2ButtonName(ConstStr255Param name) { EditableCaption(kScan2Caption)->SetCurrentText(name); }

void CMainWindow::FAUCheckAndSetToPreferences() {
  CPreferences prefs(PREFS_FILE_NAME, 0);
  RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
  // Runs only until the check-done flag is set.
  if (PREF_SETTING::kCheckDone.get(setting) != 0) return;
  // Stays 1 unless the driver opens (returns 1) and SetLightPath answers.
  short result = 1;
  bool noAnswer = false;
  {
    CTWAIN twain;
    Str255 model;
    PREF_SETTING::kModelName.get(setting, model);
    if (twain.SetDriverAndOpen(model) == 1) result = twain.SetLightPath();
    else noAnswer = twain.GetOpenFault() == CTWAIN::OpenFault::kNoAnswer;
  }
  Refresh();
  // Only a result of 0 sets both flags to 1; any other result sets the film adapter flag to 0 and
  // leaves the check to run again on a later call.
  if (result == 0) {
    PREF_SETTING::kCheckDone.set(setting, 1);
    PREF_SETTING::kFilmAdapter.set(setting, 1);
  } else {
    PREF_SETTING::kFilmAdapter.set(setting, 0);
  }
  // The alert appears only when opening the driver failed because it gave no answer.
  if (noAnswer) CWXUtility::ShowNoAnswer(this);
}

CAppButton* CMainWindow::AppButtonFor(MessageT message) const {
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].id == message) return dynamic_cast<CAppButton*>(mButtons[i]);
  return nullptr;
}

void CMainWindow::ListenToMessage(MessageT message, void* param) {
  // Done before every message, so a renamed scan caption is stored whatever follows, even
  // quitting.
  SetButtonNameToPreferences();
  switch (message) {
    case 'COPY':
    case 'PRNT':
    case 'MAIL':
    case 'OCR ':
    case 'SAVE':
    case 'SCN1':
    case 'SCN2':
    case 'FILE':
    case 'SET ': {
      // A run leaves the window's port with the colours and pen it drew with.
      FocusDraw();
      StColorPenState saved;
      OpenFunctionDialog(message, param);
      break;
    }
    case kCloseBox:
      // The close box quits the application rather than closing only this window.
      if (LApplication* app = LApplication::GetApplication()) app->UserQuit();
      break;
    case kTitleView:
      CollapseWindow(GetMacWindow(), !IsWindowCollapsed(GetMacWindow()));
      break;
    case kHelpButton: {
      // The book is registered again on each press; on failure the button has just been disabled
      // and nothing opens.
      if (SearchHelpAlias() != noErr) break;
      // A one-letter book name: the language letter, which is also the help folder's name.
      const std::string book = std::string(1, LanguageLetter());
      AHGotoPage(book.c_str(), nullptr, nullptr);
      break;
    }
    default:
      break;
  }
}

LWindow* CMainWindow::OpenDialog(const LCommander* except) const {
  // The first sub-commander that is a function dialog other than except; the result is null if
  // that dialog is not an LWindow.
  for (LCommander* sub : GetSubCommanders())
    if (sub != except && dynamic_cast<CFunctionDialog*>(sub)) return dynamic_cast<LWindow*>(sub);
  return nullptr;
}

bool CMainWindow::BringDialogForward() const {
  const StDialogHandler* modal = StDialogHandler::Running();
  // A running modal dialog comes first, otherwise any open function dialog; with neither, or with
  // it hidden, nothing is brought forward.
  LWindow* waiting = modal ? modal->GetDialog() : OpenDialog();
  if (!waiting || !waiting->IsVisible()) return false;
  // A dialog running a push's function closes as soon as its run is over: in front for a
  // moment, it would tell nothing; the alert that says why takes the keys instead.
  const auto* running = dynamic_cast<const CFunctionDialog*>(waiting);
  if (!modal && running && running->StartFlag() != 0) return false;
  waiting->Select();
  return true;
}

bool CMainWindow::TakeClickWhileModal(const EventRecord& event, WindowPartCode part) {
  // While a modal dialog runs, only a content click that lands on the close box reaches the
  // window.
  if (part != inContent || !ClickQuits(event)) return false;
  LWindow::ClickInContent(event);
  return true;
}

bool CMainWindow::ClickQuits(const EventRecord& event) const {
  if (!mCloseButton) return false;
  Point where = event.where;
  GlobalToPortPoint(where);
  // The click point in port coordinates must hit the close box itself as the deepest pane.
  return FindDeepSubPaneContaining(where.h, where.v) == mCloseButton;
}

void CMainWindow::OpenFunctionDialog(MessageT message, void* param) {
  // One function dialog at a time: a second would hold a second copy of the settings, and
  // whichever closed last would write its copy over the other's. The open one comes to the
  // front, from wherever the desktop put it; a push says no more.
  const auto broughtForward = [this] {
    if (!OpenDialog()) return false;
    BringDialogForward();
    return true;
  };
  // A pending print service wait also ends the call, so a second Copy push cannot start another
  // wait.
  if (broughtForward() || mPrintServiceWait.Waiting()) return;
  // Acted on from here: a push hears so before the waits for the scanner search and the print
  // service, which may outlast its patience; one opened meanwhile stands first.
  CAppearanceApp::PushActedOn(true);
  // Setting skips the readiness check. The check may wait, so an open dialog is looked for again
  // afterwards.
  if ((message != 'SET ' && sReadyToScan && !sReadyToScan()) || broughtForward()) return;
  // Copy asks the print service as its dialog is made: it is made once the service has
  // answered (or stayed silent for its limit), while the loop serves every window and quit.
  const auto openLater = [this, message, pushed = param != nullptr] { ListenToMessage(message, pushed ? this : nullptr); };
  // A false return ends this call; openLater is handed to the wait so the Copy dialog can be made
  // later.
  if (message == 'COPY' && !mPrintServiceWait.Ready(openLater)) return;
  // Defaults used by Setting; withButton starts true only for File, which kDialogs does not list.
  ResIDT layout = kSettingLayout;
  bool withButton = message == 'FILE';
  UInt16 productID = 0;
  UInt8 fileAsks = 0;
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    productID = ProductOf(prefs.PrefAll());
    // Only last buttons 3 to 6 name a File record: button 4 reads record 2, and button 1 leaves
    // fileAsks at 0.
    const int record = FileRecordOfButton(PREF_ALL::kLastButton.get(prefs.PrefAll()));
    if (record >= 0) fileAsks = PREF_FILE::kFlag3673.get(PREF_ALL::File(UInt32(record)).in(prefs.PrefAll()));
  }
  if (message == 'FILE') layout = CWXUtility::Is4ButtonDriver(productID) ? kFileLayoutFourButtons : kFileLayout;
  for (const SDialogRow& row : kDialogs)
    if (row.message == message) {
      layout = row.layout;
      withButton = row.withButton;
    }

  CAppearanceApp* app = CAppearanceApp::sApplication;
  // The flag is set before the window is made and reset if making it throws, before the exception
  // goes on.
  if (app) app->mFunctionDialogOpen = 1;
  LWindow* window = nullptr;
  try {
    window = LWindow::CreateWindow(layout, this);
    ThrowIfNil_(window);
  } catch (...) {
    if (app) app->mFunctionDialogOpen = 0;
    throw;
  }
  // The Setting dialog takes neither start flag nor button.
  if (message == 'SET ') return;
  auto* dialog = dynamic_cast<CFunctionDialog*>(window);
  auto* listener = dynamic_cast<LListener*>(window);
  if (dialog && withButton) dialog->SetMainWindowButton(AppButtonFor(message));

  // A File push whose record asks first shows the dialog and lets it ask.
  const bool pushed = param != nullptr;
  // A File push whose record does not ask first stays hidden, with start flag 1, and is told to
  // start scanning at once.
  if (message == 'FILE' && pushed && fileAsks == 0) {
    window->Hide();
    StageLog("dialog made");
    if (dialog) dialog->SetStartFlag(1);
    if (listener) listener->ListenToMessage(msg_StartScan, nullptr);
    return;
  }
  window->Show();
  window->UpdatePort();
  StageLog("dialog shown");
  if (message == 'FILE') {
    // A shown File dialog never has the start flag; a push asks it to put its question.
    if (dialog) dialog->SetStartFlag(0);
    if (pushed && listener) listener->ListenToMessage(msg_AskFirst, nullptr);
    return;
  }
  // For the other functions, a push sets flag 1 and starts the run; an open that is not a push
  // sets 0 and waits for the user.
  if (dialog) dialog->SetStartFlag(pushed ? 1 : 0);
  if (pushed && listener) listener->ListenToMessage(msg_StartScan, nullptr);
}

void CMainWindow::KeepInPreferences() {
  {
    Rect bounds;
    // The window's global top and left are stored; its size is not stored.
    GetGlobalBounds(bounds);
    CPreferences prefs(PREFS_FILE_NAME, 0);
    PREF_ALL::kWindowTop.set(prefs.PrefAll(), bounds.top);
    PREF_ALL::kWindowLeft.set(prefs.PrefAll(), bounds.left);
  }
  SetButtonNameToPreferences();
}

bool CMainWindow::AttemptQuitSelf(SInt32) {
  // Quitting is never refused; the position and names are stored first.
  KeepInPreferences();
  return true;
}

bool CMainWindow::ObeyCommand(CommandT command, void* param) {
  // Close quits the application rather than closing only this window.
  if (command == cmd_Close) {
    if (LApplication* app = LApplication::GetApplication()) app->UserQuit();
    return true;
  }
  return LWindow::ObeyCommand(command, param);
}

void CMainWindow::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                    Str255 outName) {
  // While this flag is 1, every command is disabled.
  if (CWXUtility::sIsQuellaneOpened == 1) {
    outEnabled = false;
  } else if (command == cmd_Close) {
    WindowAttributes attributes = 0;
    GetWindowAttributes(GetMacWindow(), &attributes);
    // Close is enabled only when the window has a close box attribute.
    outEnabled = (attributes & kWindowCloseBoxAttribute) != 0;
  } else {
    LWindow::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
  }
}

bool CMainWindow::HandleKeyPress(const EventRecord& event) {
  const UInt16 c = static_cast<UInt16>(event.message & charCodeMask);
  // Return or Enter without Command takes the keyboard from an open name field. The caption's
  // SpendTime then sees that the field is no longer target and ends editing.
  if (!(event.modifiers & cmdKey) && (c == kReturnCharCode || c == kEnterCharCode)) {
    // The window itself, not the field it would hand the keyboard back to.
    SetLatentSub(nullptr);
    SwitchTarget(this);
    return true;
  }
  return LWindow::HandleKeyPress(event);
}

void CMainWindow::ClickInContent(const EventRecord& event) {
  Point where = event.where;
  GlobalToPortPoint(where);
  // A missing region resource counts as a click outside the strip; the region is disposed of after
  // the test.
  RgnHandle strip = GetRegionResource(kMainWindowTitleRegion);
  const bool inStrip = strip && PtInRgn(where, strip);
  if (strip) DisposeRgn(strip);
  if (!inStrip) return LWindow::ClickInContent(event);
  LPane* hit = FindDeepSubPaneContaining(where.h, where.v);
  const PaneIDT id = hit ? hit->GetPaneID() : 0;
  // The close box, help and shade buttons take their own clicks.
  if (id == kCloseBox || id == kHelpButton || id == kShadeButton) return LWindow::ClickInContent(event);
  // Anywhere else in the strip drags the window; the title view, or the bare strip where no pane
  // is hit, still gets the click afterwards.
  ClickInTitleBar(event);
  if (id == kTitleView || !hit) LWindow::ClickInContent(event);
}
