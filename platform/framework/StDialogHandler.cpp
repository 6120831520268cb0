#include "framework/StDialogHandler.h"

#include "framework/FrameworkDriver.h"
#include "framework/LApplication.h"
#include "framework/LControl.h"
#include "framework/LDialogBox.h"
#include "framework/LException.h"
#include "framework/LThread.h"
#include "framework/LWindow.h"
#include "framework/UReanimator.h"
#include "toolbox/MacErrors.h"

namespace {

// An idle pass waits this long for input, unless threads have work to do.
constexpr UInt32 kIdleSleepTicks = 1;

// What the dialog's Cancel button, else its default button, would say.
MessageT QuitAnswer(LWindow* dialog) {
  auto* box = dynamic_cast<LDialogBox*>(dialog);
  if (!box) return msg_Cancel;
  for (PaneIDT id : {box->GetCancelButtonID(), box->GetDefaultButtonID()})
    if (auto* button = id ? dynamic_cast<LControl*>(box->FindPaneByID(id)) : nullptr) return button->GetValueMessage();
  return msg_Cancel;
}

}  // namespace

StDialogHandler* StDialogHandler::sRunning = nullptr;

StDialogHandler::StDialogHandler(ResIDT layoutID, LCommander* super) : LCommander(super) {
  mDialog = LWindow::CreateWindow(layoutID, this);
  Begin();
}

StDialogHandler::StDialogHandler(LWindow* dialog, LCommander* super) : LCommander(super), mDialog(dialog) {
  mDialog->SetSuperCommander(this);
  Begin();
}

void StDialogHandler::Begin() {
  mOuter = sRunning;
  sRunning = this;
  mDialogWindow = mDialog->GetMacWindow();
  UReanimator::LinkListenerToBroadcasters(this, mDialog);
  mDialog->Show();
  mDialog->Select();
}

StDialogHandler::~StDialogHandler() {
  if (sRunning == this) sRunning = mOuter;
  // The dialog may have closed itself meanwhile.
  if (LWindow::FetchWindowObject(mDialogWindow) == mDialog) delete mDialog;
}

MessageT StDialogHandler::DoDialog() {
  // A quit request (SIGTERM) answers the dialog as its Cancel or default button would; a
  // caller that still goes on is unwound, so that the application's loop can quit.
  if (LApplication::QuitRequested()) {
    if (mQuitAnswered) Throw_(userCanceledErr);
    mQuitAnswered = true;
    return QuitAnswer(mDialog);
  }
  if (mHeard.empty()) {
    if (const MessageT forced = wxframework::RunPendingDialogAction(mDialog); forced != msg_Nothing) {
      mHeard.push_back(forced);
    } else {
      // What the caller set up between passes is no answer of the dialog's.
      struct Listening {
        bool& on;
        ~Listening() { on = false; }
      } listening{mListening};
      mListening = true;
      ProcessNextEvent(LThread::CountThreads() > 0 ? 0 : kIdleSleepTicks);
    }
  }
  if (mHeard.empty())
    return mAlertName.empty() ? msg_Nothing : wxframework::EndUnansweredAlert(mDialog, mAlertName, &mIdlePasses);
  const MessageT heard = mHeard.front();
  mHeard.pop_front();
  return heard;
}

void StDialogHandler::ListenToMessage(MessageT message, void*) {
  if (mListening) mHeard.push_back(message);
}

void StDialogHandler::FindCommandStatus(CommandT, bool& outEnabled, bool&, UInt16&, Str255) { outEnabled = false; }

void StDialogHandler::DispatchEvent(const EventRecord& event) {
  LApplication* app = LApplication::GetApplication();
  if (app && !app->ExecuteAttachments(msg_Event, const_cast<EventRecord*>(&event))) return;
  LEventDispatcher::DispatchEvent(event);
}

void StDialogHandler::EventHighLevel(const EventRecord& event) {
  if (LApplication* app = LApplication::GetApplication()) app->HandleHighLevelEvent(event);
}

bool StDialogHandler::AcceptsClickIn(WindowRef window) const {
  if (window == mDialogWindow) return true;
  // Windows opened on the dialog's behalf have the dialog (or this handler) up their chain.
  LWindow* other = LWindow::FetchWindowObject(window);
  for (LCommander* c = other ? other->GetSuperCommander() : nullptr; c; c = c->GetSuperCommander())
    if (c == mDialog || c == this) return true;
  return false;
}

void StDialogHandler::ClickRefused(LWindow& window, const EventRecord& event, WindowPartCode part) {
  if (window.TakeClickWhileModal(event, part)) return;
  SysBeep(1);
  mDialog->Select();
}
