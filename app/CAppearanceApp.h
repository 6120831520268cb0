// The application object: checks the platform, registers the layout classes, starts up
// once per launch (main thread, yield attachment, temporary files, the main window),
// answers the open and reopen events of the scanner buttons, and deletes the temporary
// files and folder when it ends.
#pragma once

#include <memory>

#include "app/AppClasses.h"
#include "framework/LApplication.h"

class CMainWindow;
class COpenerAlerts;
class LYieldAttachment;
class UMainThread;

class CAppearanceApp : public LApplication {
 public:
  enum : SInt32 { ae_Swallowed = 5000 };
  // The scanner-button dispatch's extra function numbers.
  enum : long { function_FileByButton = 10, function_Finish = 11 };

  // `outsideClasses`: the layout classes outside app/, registered in their places.
  explicit CAppearanceApp(const AppClassList& outsideClasses);
  ~CAppearanceApp() override;

  bool ObeyCommand(CommandT command, void* param) override;
  void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                         Str255 outName) override;
  void HandleAppleEvent(const AppleEvent& event, AppleEvent& reply, AEDesc& result, SInt32 number) override;
  void AdjustCursor(const EventRecord& event) override;
  void StartUp() override;
  // The menu commands' keys (Ctrl+Q quits), without a menu bar on the screen.
  void MakeMenuBar() override;

  virtual void ButtonStarting(long button, unsigned short productID);
  virtual void Btn_was_pushed(long function, unsigned short productID);

  void RegisterClasses();

  // What a quit the event loop cannot reach (a call that does not return) still does, from
  // another thread: the main window's place and names kept, the temporary files removed.
  static void LastRites();

  // 1 while a function dialog opened from the main window is open.
  UInt8 mFunctionDialogOpen = 0;
  // Each function dialog's destructor: the flag is cleared unless another one is still open.
  static void FunctionDialogClosed(const LCommander* dialog);

  static CAppearanceApp* sApplication;
  static CMainWindow* sMainWindow;
  static UMainThread* sAppMainThread;
  // 1 while a scanner-button push is being handled.
  static UInt8 sFromAppleEvent;
  // Tells the scanner-button tool whose push is being handled whether the program acts on
  // it, before the function it starts runs; a push not answered so was not acted on.
  static void PushActedOn(bool acted);

 protected:
  // The open windows' settings are written before the quit goes on.
  bool AttemptQuitSelf(SInt32 saveOption) override;

 private:
  void OpenApplication(const AppleEvent& event, AppleEvent& reply, AEDesc& result, SInt32 number);
  void ReopenApplication(const AppleEvent& event);
  void OpenMainWindow();
  [[noreturn]] void FailAndExit(SInt32 item);
  // Lets the run's temporary files go, the main window's place kept first when asked.
  static void EndRun(bool keepWindowPlace);

  AppClassList mOutsideClasses;
  std::unique_ptr<UMainThread> mMainThread;
  std::unique_ptr<LYieldAttachment> mYield;
  std::unique_ptr<COpenerAlerts> mOpenerAlerts;
  bool mStarted = false;
  // The ticket of the push being handled, whose tool waits for the answer; 0 for none.
  static SInt32 sPushTicket;
};
