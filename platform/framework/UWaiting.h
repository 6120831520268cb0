// While the program waits on a service outside it that may take long (the print service, a
// scanner), its user is still served: the windows are drawn and another launch's events are
// taken into the queue, where other input waits its turn.
#pragma once

#include "windows/Events.h"

class UWaiting {
 public:
  enum Answer { kGoOn, kCancelled, kQuitting };

  // One turn of a wait; kQuitting once a quit is under way or asked (by a signal). With
  // `stoppable` the user may also end the wait: Cancel, Escape or Ctrl+. (kCancelled, the press
  // taken), or Ctrl+Q, a window's close box and a press that quits (LWindow::ClickQuits:
  // kQuitting, left for the loop to obey).
  static Answer Serve(bool stoppable);

  // Escape or Ctrl+.
  static bool IsCancelKey(const EventRecord& event);
  // A press on the Cancel button of the dialog it lands in.
  static bool IsCancelClick(const EventRecord& event);
};
