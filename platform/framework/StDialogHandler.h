// Runs a dialog modally, one event per DoDialog() call: each call returns a message that a
// control of the dialog broadcast (900, 901, a pane's own, or 0), so the caller can look at
// other state between passes. Messages heard in one pass come back one per call, in order,
// before the next event is taken: a click is never lost to a pane a thread has speak after it.
// What panes say while the caller sets them up between passes is not returned. While it runs,
// clicks in windows other than the dialog and the windows opened above it are refused; the
// application's attachments still see every event, so cooperative threads keep running, and
// high-level events (a scanner button's) still reach the application. An idle pass waits for
// input rather than spinning. A quit request (SIGINT, SIGTERM) answers the dialog as its Cancel
// (else default) button; a further pass throws userCanceledErr. A click refused, and the user's
// own Quit (LApplication::UserQuit), bring the dialog to the front instead, so that it is
// answered first. The dialog is deleted when the handler goes, also when an exception unwinds
// the caller.
#pragma once

#include <deque>
#include <string>

#include "framework/LCommander.h"
#include "framework/LEventDispatcher.h"
#include "framework/LListener.h"

class LWindow;

class StDialogHandler : public LCommander, public LListener, public LEventDispatcher {
 public:
  StDialogHandler(ResIDT layoutID, LCommander* super);
  // Takes over a dialog made elsewhere.
  StDialogHandler(LWindow* dialog, LCommander* super);
  ~StDialogHandler() override;

  LWindow* GetDialog() const { return mDialog; }
  // The handler whose dialog waits now (the innermost), or null.
  static StDialogHandler* Running() { return sRunning; }
  // The user's Quit answers this dialog as a quit request does, instead of bringing it to
  // the front: a prompt whose Cancel keeps what was done (the next-page prompt's Finish).
  void AnswerQuits() { mAnswersQuit = true; }
  bool AnswersQuit() const { return mAnswersQuit; }
  // Marks the dialog as an alert called `name` ("alert 130"): only its user can end it, so
  // a test that leaves it unanswered hears of it (wxframework::SetUnansweredAlertProc).
  void SetAlertName(std::string name) { mAlertName = std::move(name); }
  bool IsAlert() const { return !mAlertName.empty(); }
  virtual MessageT DoDialog();
  void ListenToMessage(MessageT message, void* param) override;
  // Menu commands (Quit's Ctrl+Q) wait until the dialog is answered.
  void FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                         Str255 outName) override;
  bool AcceptsClickIn(WindowRef window) const override;

 protected:
  void DispatchEvent(const EventRecord& event) override;
  void EventHighLevel(const EventRecord& event) override;
  void ClickRefused(LWindow& window, const EventRecord& event, WindowPartCode part) override;

  bool mQuitAnswered = false;

 private:
  void Begin();

  LWindow* mDialog = nullptr;
  WindowRef mDialogWindow = nullptr;
  std::string mAlertName;
  std::deque<MessageT> mHeard;
  bool mListening = false;
  int mIdlePasses = 0;
  bool mAnswersQuit = false;
  StDialogHandler* mOuter = nullptr;
  static StDialogHandler* sRunning;
};
