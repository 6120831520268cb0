/*
 * Runs the event loop and routes each event to the code that handles it. The dispatchers form a
 * stack through sCurrentDispatcher and mPreviousDispatcher. sCurrentEvent is saved and restored
 * around each dispatch, so a nested loop gives the outer event back when it returns. Mouse-downs
 * go to menus or windows and keys to the target commander; update and activate events go to the
 * LWindow named in the message, and null events adjust the cursor and feed idlers. After each
 * event the menus are rebuilt, but only when a commander has asked for it.
 */
#include "framework/LEventDispatcher.h"

#include "framework/LApplication.h"
#include "framework/LCommander.h"
#include "framework/LMouseTracker.h"
#include "framework/LPeriodical.h"
#include "framework/LWindow.h"
#include "framework/UMenus.h"
#include "windows/Menus.h"

namespace {

// The window an update or activate event is about (its message carries the window).
WindowRef EventWindow(const EventRecord& event) {
  // The message holds the window's address, which is compared with each window in the list; the
  // result is nil when none matches.
  for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
    if (static_cast<decltype(event.message)>(reinterpret_cast<uintptr_t>(w)) == event.message) return w;
  return nullptr;
}

}  // namespace

LEventDispatcher* LEventDispatcher::sCurrentDispatcher = nullptr;
EventRecord LEventDispatcher::sCurrentEvent = {nullEvent, 0, 0, {0, 0}, 0};

LEventDispatcher::LEventDispatcher() : mMouseRgn(NewRgn()), mPreviousDispatcher(sCurrentDispatcher) {
  // The new dispatcher becomes current and remembers the one that was current before it.
  sCurrentDispatcher = this;
}

LEventDispatcher::~LEventDispatcher() {
  // The earlier dispatcher comes back only if this one is still current.
  if (sCurrentDispatcher == this) sCurrentDispatcher = mPreviousDispatcher;
  DisposeRgn(mMouseRgn);
}

void LEventDispatcher::ProcessNextEvent(UInt32 sleepTicks) {
  EventRecord event;
  // mMouseRgn, filled by AdjustCursor, goes to WaitNextEvent; when no event comes, the record is
  // handled as a null event.
  if (!WaitNextEvent(everyEvent, &event, sleepTicks, mMouseRgn) && event.what != nullEvent) event.what = nullEvent;
  DispatchEvent(event);
}

void LEventDispatcher::DispatchEvent(const EventRecord& event) {
  EventRecord saved = sCurrentEvent;
  sCurrentEvent = event;
  // Attachments see every event first; a false result stops the handlers below, but repeaters and
  // menu updates still run.
  if (ExecuteAttachments(msg_Event, const_cast<EventRecord*>(&event))) {
    switch (event.what) {
      case mouseDown:
        EventMouseDown(event);
        break;
      case mouseUp:
        EventMouseUp(event);
        break;
      case keyDown:
      case autoKey:
        EventKeyDown(event);
        break;
      case updateEvt:
        EventUpdate(event);
        break;
      case activateEvt:
        EventActivate(event);
        break;
      case kHighLevelEvent:
        EventHighLevel(event);
        break;
      case nullEvent:
        UseIdleTime(event);
        break;
      default:
        break;
    }
  }
  LPeriodical::DevoteTimeToRepeaters(event);
  // The flag is cleared before UpdateMenus, so the menus are rebuilt once however many commanders
  // asked.
  if (LCommander::GetUpdateCommandStatus()) {
    LCommander::SetUpdateCommandStatus(false);
    UpdateMenus();
  }
  sCurrentEvent = saved;
}

bool LEventDispatcher::AcceptsClickIn(WindowRef) const { return true; }

void LEventDispatcher::ClickRefused(LWindow&, const EventRecord&, WindowPartCode) { SysBeep(1); }

void LEventDispatcher::EventMouseDown(const EventRecord& event) {
  WindowRef macWindow = nullptr;
  WindowPartCode part = FindWindow(event.where, &macWindow);
  // A click in the menu bar, or in its window, runs the chosen command on the current target; with
  // no target or no choice it does nothing.
  if (part == inMenuBar || (macWindow && macWindow == MenuBarWindow())) {
    if (CommandT command = UMenus::MenuSelect(event.where))
      if (LCommander* target = LCommander::GetTarget()) target->ProcessCommand(command);
    return;
  }
  LWindow* window = LWindow::FetchWindowObject(macWindow);
  // Clicks in windows that have no LWindow object are dropped.
  if (!window) return;
  if (!AcceptsClickIn(macWindow)) {
    ClickRefused(*window, event, part);
    return;
  }
  window->HandleClick(event, part);
}

void LEventDispatcher::EventKeyDown(const EventRecord& event) {
  LCommander* target = LCommander::GetTarget();
  if (event.modifiers & cmdKey) {
    // The key's command is enabled as its menu item would be now.
    UpdateMenus();
    // A command key that maps to a menu command never reaches the target as a key, even when there
    // is no target.
    CommandT command = UMenus::MenuKey(static_cast<char>(event.message & charCodeMask));
    if (command != cmd_Nothing) {
      if (target) target->ProcessCommand(command);
      return;
    }
  }
  if (target && target->ProcessKeyPress(event)) return;
  // Quit's key is the Quit command in every state, as the main window's close box is, where
  // the window with the keys does not take it its own way (the preview asks about its pages).
  if ((event.modifiers & cmdKey) && UMenus::KeyCommand(static_cast<char>(event.message & charCodeMask)) == cmd_Quit) {
    if (LApplication* app = LApplication::GetApplication()) app->UserQuit();
    return;
  }
  // A key that nobody took gets a beep.
  SysBeep(1);
}

void LEventDispatcher::EventUpdate(const EventRecord& event) {
  WindowRef macWindow = EventWindow(event);
  if (LWindow* window = LWindow::FetchWindowObject(macWindow)) {
    window->UpdatePort();
  } else if (macWindow) {
    BeginUpdate(macWindow);
    EndUpdate(macWindow);
  }
}

void LEventDispatcher::EventActivate(const EventRecord& event) {
  LWindow* window = LWindow::FetchWindowObject(EventWindow(event));
  if (!window) return;
  // activeFlag in the modifiers tells activation from deactivation.
  if (event.modifiers & activeFlag)
    window->Activate();
  else
    window->Deactivate();
}

void LEventDispatcher::UseIdleTime(const EventRecord& event) {
  AdjustCursor(event);
  LPeriodical::DevoteTimeToIdlers(event);
}

void LEventDispatcher::UpdateMenus() { UMenus::UpdateMenuBar(); }

void LEventDispatcher::AdjustCursor(const EventRecord& event) {
  WindowRef macWindow = nullptr;
  WindowPartCode part = FindWindow(event.where, &macWindow);
  LWindow* window = LWindow::FetchWindowObject(macWindow);
  // The region starts empty; AdjustContentMouse or AdjustStructureMouse may fill it for the next
  // WaitNextEvent.
  SetEmptyRgn(mMouseRgn);
  // Outside an active, enabled window, no tracker is under the mouse and the cursor is reset.
  if (!window || !window->IsActiveWindow() || !window->IsEnabled()) {
    LMouseTracker::MouseIsOver(nullptr, event.where, event);
    InitCursor();
    return;
  }
  if (part == inContent) {
    Point portPt = event.where;
    window->GlobalToPortPoint(portPt);
    // The deepest pane under the point is told the mouse is over it only if it is an
    // LMouseTracker; otherwise nil is passed.
    LMouseTracker::MouseIsOver(dynamic_cast<LMouseTracker*>(window->FindDeepSubPaneContaining(portPt.h, portPt.v)),
                               portPt, event);
    window->AdjustContentMouse(portPt, event, mMouseRgn);
  } else {
    LMouseTracker::MouseIsOver(nullptr, event.where, event);
    window->AdjustStructureMouse(part, event, mMouseRgn);
  }
}
