#include "framework/LApplication.h"

#include <exception>
#include <iostream>

#include "appservices/InstanceChannel.h"
#include "appservices/Processes.h"
#include "framework/LDataStream.h"
#include "framework/LException.h"
#include "framework/LThread.h"
#include "framework/LWindow.h"
#include "framework/StDialogHandler.h"
#include "framework/UWaiting.h"
#include "framework/UEnvironment.h"
#include "printing/Printing.h"
#include "toolbox/MacMemory.h"
#include "toolbox/QuitSignals.h"
#include "toolbox/Resources.h"

LApplication* LApplication::sApplication = nullptr;
bool LApplication::sQuitAsked = false;

namespace {

// The desktop's close request for a window is the window's close command. A dialog a modal
// dialog keeps from the user waits, as its clicks do: the modal dialog comes forward.
void CloseRequested(WindowRef window) {
  LWindow* w = LWindow::FetchWindowObject(window);
  if (!w) return;
  StDialogHandler* modal = StDialogHandler::Running();
  if (modal && !w->HasAttribute(windAttr_CloseBox) && !modal->AcceptsClickIn(window)) {
    modal->GetDialog()->Select();
    return;
  }
  w->ProcessCommand(cmd_Close);
}

// While the print service is waited on, the windows are drawn; other input waits its turn,
// and a quit request ends the wait.
bool DrawWhileWaiting() { return UWaiting::Serve(false) == UWaiting::kGoOn; }

}  // namespace

void LApplication::InstallQuitSignalHandlers() { QSTakeQuitSignals(); }

bool LApplication::QuitRequested() { return QSQuitRequested() || sQuitAsked; }

void LApplication::UserQuit() {
  if (StDialogHandler* modal = StDialogHandler::Running()) {
    // A dialog is answered as its Cancel button; an alert's question is never skipped.
    if (modal->IsAlert() && !modal->AnswersQuit()) {
      modal->GetDialog()->Select();
      return;
    }
    ProcessRefuseLaunches();
    sQuitAsked = true;
    return;
  }
  ProcessCommand(cmd_Quit);
}

void LApplication::ProcessNextEvent(UInt32 sleepTicks) {
  if (QuitRequested()) {
    sQuitAsked = false;
    QSQuitObeyed();
    ProcessRefuseLaunches();
    ProcessCommand(cmd_Quit);
    if (mState == programState_Quitting) return;
  }
  LEventDispatcher::ProcessNextEvent(sleepTicks);
}

LApplication::LApplication() : LCommander(nullptr) {
  sApplication = this;
  UEnvironment::InitEnvironment();
  SwitchTarget(this);
  LoadEventTable();
  SetWindowCloseHandler(&CloseRequested);
  SetQuitRequestHook(&LApplication::QuitRequested);
  PMSetWaitHook(&DrawWhileWaiting);
}

LApplication::~LApplication() {
  // Windows and other sub-commanders go first, while the application is still whole.
  while (!GetSubCommanders().empty()) delete GetSubCommanders().back();
  DeleteAttachments();
  if (sApplication == this) {
    sApplication = nullptr;
    SetWindowCloseHandler(nullptr);
    SetQuitRequestHook(nullptr);
    PMSetWaitHook(nullptr);
  }
}

void LApplication::LoadEventTable() {
  Handle data = GetResource('aedt', 128);
  if (!data) return;
  LDataStream stream(static_cast<const void*>(*data), static_cast<SInt32>(GetHandleSize(data)));
  UInt16 count = 0;
  stream >> count;
  for (UInt16 i = 0; i < count; ++i) {
    EventTableEntry entry{};
    stream >> entry.eventClass >> entry.eventID >> entry.number;
    mEventTable.push_back(entry);
  }
}

void LApplication::AddEventTableEntry(UInt32 eventClass, UInt32 eventID, SInt32 number) {
  mEventTable.push_back({eventClass, eventID, number});
}

SInt32 LApplication::EventNumberFor(UInt32 eventClass, UInt32 eventID) const {
  for (const EventTableEntry& e : mEventTable)
    if (e.eventClass == eventClass && e.eventID == eventID) return e.number;
  return 0;
}

void LApplication::Run() {
  Initialize();
  MakeMenuBar();
  InstallQuitSignalHandlers();
  mState = programState_ProcessingEvents;
  while (mState != programState_Quitting) {
    try {
      // A thread at work gets its next turn at once, not after the loop's nap.
      ProcessNextEvent(LThread::CountThreads() > 0 ? 0 : mSleepTime);
    } catch (const LException& e) {
      std::cerr << "error " << e.GetErrorCode() << " while handling an event\n";
    } catch (const std::exception& e) {
      std::cerr << "error while handling an event: " << e.what() << "\n";
    }
  }
}

void LApplication::DoQuit(SInt32 saveOption) {
  if (!AttemptQuit(saveOption)) return;
  QSQuitStarted();
  mState = programState_Quitting;
}

bool LApplication::ObeyCommand(CommandT command, void*) {
  switch (command) {
    case cmd_Quit:
      DoQuit();
      return true;
    case cmd_About:
      ShowAboutBox();
      return true;
    default:
      return false;
  }
}

void LApplication::FindCommandStatus(CommandT command, bool& outEnabled, bool&, UInt16&, Str255) {
  outEnabled = command == cmd_Quit || command == cmd_About || command < 0;
}

void LApplication::HandleAppleEvent(const AppleEvent&, AppleEvent&, AEDesc&, SInt32 number) {
  switch (number) {
    case ae_OpenApp:
      StartUp();
      break;
    case ae_Quit:
      ProcessRefuseLaunches();
      DoQuit();
      break;
    default:
      break;
  }
}

void LApplication::EventHighLevel(const EventRecord& event) {
  UInt32 eventID = (static_cast<UInt32>(static_cast<UInt16>(event.where.v)) << 16) | static_cast<UInt16>(event.where.h);
  SInt32 number = EventNumberFor(event.message, eventID);
  const AppleEvent* received = AECurrentEventOf(CurrentHighLevelEventPayload());
  // A sender that waits hears whether the event was acted on: where the handler said nothing
  // (a push's handler answers before the function it starts), it was once it returned.
  struct Answer {
    SInt32 ticket;
    bool acted = false;
    ~Answer() { AEAnswerSender(ticket, acted); }
  } answer{received ? AEAnswerTicket(*received) : 0};
  if (number == 0) return;
  AppleEvent made, reply, result;
  AEInitializeDesc(&made);
  AEInitializeDesc(&reply);
  AEInitializeDesc(&result);
  if (!received) {
    AECreateAppleEvent(event.message, eventID, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &made);
    received = &made;
  }
  struct Disposer {
    AEDesc* descs[3];
    ~Disposer() {
      for (AEDesc* d : descs) AEDisposeDesc(d);
    }
  } disposer{{&made, &reply, &result}};
  HandleAppleEvent(*received, reply, result, number);
  answer.acted = true;
}

bool LApplication::ExecuteCommanderAttachments(MessageT message, void* param) {
  return ExecuteAttachments(message, param);
}
