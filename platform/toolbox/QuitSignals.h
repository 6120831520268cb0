// The requests to quit that come as signals (SIGTERM from a logout, a shutdown or `kill`,
// SIGINT, SIGHUP), taken in one place that no library can undo.
//
// Once taken, the three are blocked in every thread and wait, pending, to be read through a
// descriptor by the event loop, which also wakes on it. Scanner libraries set SIGTERM back to
// its default action and unblock it in their reader threads, which would let it end the
// process on the spot; from then on such calls leave the three as they are (a forked child is
// free again, and gets them unblocked). Every quit ends within five seconds: where the program
// has not ended four seconds after a request came, or after the loop began to quit of its own
// (the close box, the Quit command), whatever holds it (a call into a driver that never
// returns, long work), a watchdog thread runs the program's last rites and ends the process.
#pragma once

// Takes the signals. Called once, before any thread starts (threads inherit the mask); a
// signal ignored from the start (nohup) stays ignored.
void QSTakeQuitSignals();

// Whether a quit request came and has not been obeyed; reads what waits on the descriptor.
bool QSQuitRequested();
// The loop has started on the Quit road: the request is answered.
void QSQuitObeyed();
// The program has begun to quit (whatever asked it to): it ends within the limit.
void QSQuitStarted();

// Held while pages the user scanned are being written: a quit waits for them, and its limit
// counts again from their end. A driver call that never returns is still ended.
void QSQuitHold();
void QSQuitRelease();
struct StQuitWaitsForPages {
  StQuitWaitsForPages() { QSQuitHold(); }
  ~StQuitWaitsForPages() { QSQuitRelease(); }
  StQuitWaitsForPages(const StQuitWaitsForPages&) = delete;
  StQuitWaitsForPages& operator=(const StQuitWaitsForPages&) = delete;
};

// Readable while a request waits to be read; -1 before the signals are taken.
int QSDescriptor();

// What the watchdog runs, on its own thread, before it ends the process with status 0 (save
// what can be saved, remove the run's temporary files), with the calling thread (the loop's)
// held still meanwhile; the watchdog starts with it. Null once the loop has ended: from then
// the watchdog only ends the process.
void QSSetLastRites(void (*lastRites)());
