/*
 * One turn of waiting on an outside service. Serve peeks at the display first. When the wait is
 * stoppable, Asked then scans the queued input for a quit or a cancel. Serve then drains pending
 * update events into the application's drawing and reports whether a quit is under way. AsEvent
 * turns display input into EventRecords, so one set of key and click tests serves both queued
 * input and ordinary events. A cancel is removed from the queue, while a quit stays for the main
 * loop. ActedOnAtOnce holds the drawing back for one turn when a close or a file drop comes next.
 */
#include "framework/UWaiting.h"

#include "display/Display.h"
#include "framework/LApplication.h"
#include "framework/LDialogBox.h"
#include "toolbox/QuitSignals.h"
#include "windows/MacWindows.h"

namespace {

EventRecord AsEvent(const DpyInput& input) {
  EventRecord event{};
  // Every kind other than MouseDown becomes keyDown; Asked passes in only KeyDown and MouseDown
  // input.
  event.what = input.kind == DpyInputKind::MouseDown ? mouseDown : keyDown;
  event.message = input.message;
  event.where = input.where;
  event.modifiers = input.modifiers;
  return event;
}

bool IsQuitKey(const EventRecord& event) {
  // The character code sits in the low bits of message, so Cmd with 'q' or 'Q' counts as a quit.
  const char c = static_cast<char>(event.message & charCodeMask);
  return event.what == keyDown && (event.modifiers & cmdKey) && (c == 'q' || c == 'Q');
}

bool IsQuitClick(const EventRecord& event) {
  WindowRef window = nullptr;
  // Only a press in a window's content area can quit; a press on the title bar or the desktop
  // gives false.
  if (event.what != mouseDown || FindWindow(event.where, &window) != inContent) return false;
  const LWindow* w = LWindow::FetchWindowObject(window);
  return w && w->ClickQuits(event);
}

// What the user asked with the input waiting: a quit (left for the loop) or a cancel (taken),
// whatever input came before it.
UWaiting::Answer Asked() {
  DpyInput input;
  // Input is scanned in queue order, so the first quit or cancel decides; inputs of other kinds
  // before it are passed over and stay queued.
  for (size_t i = 0; DpyPeekInputAt(i, &input); ++i) {
    if (input.kind == DpyInputKind::CloseWindow || input.kind == DpyInputKind::Quit) return UWaiting::kQuitting;
    if (input.kind != DpyInputKind::KeyDown && input.kind != DpyInputKind::MouseDown) continue;
    const EventRecord event = AsEvent(input);
    if (IsQuitKey(event) || IsQuitClick(event)) return UWaiting::kQuitting;
    if (UWaiting::IsCancelKey(event) || UWaiting::IsCancelClick(event)) {
      // The cancelling press is taken from the queue so nothing else acts on it; a quit is
      // returned without removing anything.
      DpyRemoveInputAt(i);
      return UWaiting::kCancelled;
    }
  }
  return UWaiting::kGoOn;
}

// Whether the input that comes next would be acted on at once on the way to the drawing (a
// window closed, files dropped).
bool ActedOnAtOnce() {
  DpyInput input;
  // Mouse moves are passed over; the first input of any other kind decides.
  for (size_t i = 0; DpyPeekInputAt(i, &input); ++i)
    if (input.kind != DpyInputKind::MouseMove)
      return input.kind == DpyInputKind::CloseWindow || input.kind == DpyInputKind::FileDrop;
  return false;
}

}  // namespace

UWaiting::Answer UWaiting::Serve(bool stoppable) {
  LApplication* app = LApplication::GetApplication();
  DpyInput polled;
  // The peeked input itself is not used; the peek comes before the scans below.
  DpyPeekInput(&polled);
  if (stoppable) {
    const Answer asked = Asked();
    if (asked != kGoOn) return asked;
  }
  EventRecord event;
  // When a close or a drop is next, the update events are not drained this turn.
  if (!(stoppable && ActedOnAtOnce()))
    while (app && GetNextEvent(updateMask, &event)) app->DrawUpdate(event);
  // A quit from a signal or the application's state is reported even when the wait is not
  // stoppable.
  return QSQuitRequested() || (app && app->GetState() == programState_Quitting) ? kQuitting : kGoOn;
}

bool UWaiting::IsCancelKey(const EventRecord& event) {
  const char c = static_cast<char>(event.message & charCodeMask);
  // Escape counts whatever the modifiers are; '.' counts only with Cmd.
  return event.what == keyDown && (c == kEscapeCharCode || ((event.modifiers & cmdKey) && c == '.'));
}

bool UWaiting::IsCancelClick(const EventRecord& event) {
  WindowRef window = nullptr;
  if (event.what != mouseDown || FindWindow(event.where, &window) != inContent) return false;
  // Only an LDialogBox has a Cancel button, so a press in any other window gives null here and
  // false below.
  auto* dialog = dynamic_cast<LDialogBox*>(LWindow::FetchWindowObject(window));
  LPane* cancel = dialog ? dialog->FindPaneByID(dialog->GetCancelButtonID()) : nullptr;
  // A hidden Cancel button takes no clicks.
  if (!cancel || !cancel->IsVisible()) return false;
  Point where = event.where;
  // event.where is in global coordinates; it is moved into the dialog's port before being tested
  // against the button's frame.
  dialog->GlobalToPortPoint(where);
  return cancel->PointIsInFrame(where.h, where.v);
}
