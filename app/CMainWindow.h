// The main window: a shaped 580 x 145 window with a title strip (close box, help button,
// title) and a row of function buttons, each with its name caption and, above it, a move
// button that shows and moves its scanner-button assignment. A click opens the function's
// dialog; a scanner-button push does the same and starts the scan at once.
#pragma once

#include <array>

#include "framework/LListener.h"
#include "framework/LPrintServiceWait.h"
#include "framework/LWindow.h"
#include "prefs/PrefRecords.h"

class CAppButton;
class CEditableCaption;
class CHelpButton;
class CMainWindowTitleView;
class CMoveButton;
class CPictureButton;
class LCaption;
class LPicture;

class CMainWindow : public LWindow, public LListener {
 public:
  static constexpr ClassIDT class_ID = 'mwnd';
  static constexpr SInt16 kWidth = 580;
  static constexpr SInt16 kHeight = 145;
  enum : MessageT { msg_StartScan = 900, msg_AskFirst = 10000 };

  explicit CMainWindow(LStream* stream);
  CMainWindow(WindowRef window, LCommander* super);
  ~CMainWindow() override;

  void ListenToMessage(MessageT message, void* param) override;

  void CreateButtons(RecordBytes prefsAll, UInt16 productID);
  void CreateMoveButtons(RecordBytes prefsAll);
  void DeleteButtons();
  void DeleteWindowTitleButton();
  void ChangeWindow(RecordBytes prefsAll);
  void DisableWindow();
  void EnableWindow();
  // Registers the help of the build's language and enables the help button: 0, or fnfErr
  // when its pages are missing.
  OSErr SearchHelpAlias();
  void SetButtonNameToPreferences();
  // What a quit keeps: the window's place and the buttons' names.
  void KeepInPreferences();
  void SetScan1ButtonName(ConstStr255Param name);
  void SetScan2ButtonName(ConstStr255Param name);
  void FAUCheckAndSetToPreferences();

  bool ObeyCommand(CommandT command, void* param) override;
  void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                         Str255 outName) override;
  void ClickInContent(const EventRecord& event) override;
  // Return or Enter ends the renaming of a button: the window takes the keyboard back.
  bool HandleKeyPress(const EventRecord& event) override;

  // Asked before a function dialog that scans opens; false keeps it closed (the program
  // quits). Null: always ready.
  static bool (*sReadyToScan)();

  // The product ID of the configured scanner in `prefsAll`.
  static UInt16 ProductOf(RecordBytes prefsAll);
  // The function dialog (or Settings) this window opened that is still open, other than
  // `except`; null when there is none.
  LWindow* OpenDialog(const LCommander* except = nullptr) const;
  // Brings the window that waits for the user to the front, minimised or covered as it may
  // be: the alert or prompt that waits, else the open function dialog. False when none shows
  // (a run by a scanner button hides its dialog while it scans), or when the one shown runs a
  // scanner button's function and closes once it is done.
  bool BringDialogForward() const;
  // A function's dialog is about to open: it waits for the print service to answer.
  bool DialogOnItsWay() const { return mPrintServiceWait.Waiting(); }
  // Its close box is the Quit command while an alert waits too: the alert comes forward.
  bool TakeClickWhileModal(const EventRecord& event, WindowPartCode part) override;
  // A press on its close box: also while the program waits on a scanner.
  bool ClickQuits(const EventRecord& event) const override;

 protected:
  void FinishCreateSelf() override;
  bool AttemptQuitSelf(SInt32 saveOption) override;

 private:
  void CreateBackground(UInt16 productID);
  void CreateWindowTitleButton(RecordBytes prefsAll);
  void OpenFunctionDialog(MessageT message, void* param);
  CAppButton* AppButtonFor(MessageT message) const;
  CEditableCaption* EditableCaption(PaneIDT id) const;
  void DeletePane(LPane*& pane);

  LPicture* mBackground = nullptr;
  LView* mCover = nullptr;
  CMainWindowTitleView* mTitleView = nullptr;
  CPictureButton* mCloseButton = nullptr;
  CHelpButton* mHelpButton = nullptr;
  LCaption* mTitle = nullptr;
  std::array<LPane*, 9> mButtons{};
  std::array<LPane*, 9> mCaptions{};
  std::array<CMoveButton*, 8> mMoveButtons{};
  // Copy's dialog waits here until the print service has answered.
  LPrintServiceWait mPrintServiceWait;
};
