// The requests to quit that come as signals (SIGTERM from a logout, a shutdown or `kill`,
// SIGINT, SIGHUP), taken in one place that no library can undo.
//
// Once taken, the three are blocked in every thread and wait, pending, to be read through a
// descriptor by the event loop, which also wakes on it. Scanner libraries set SIGTERM back to
// its default action and unblock it in their reader threads, which would let it end the
// process on the spot; from then on such calls leave the three as they are (a forked child is
// free again, and gets them unblocked). Every quit ends within five seconds: a signal the
// program has not read four seconds after it came (its loop's thread stuck), or a quit whose
// pages make no progress for four seconds while they are written, ends it with status 1 and a
// line on the standard error saying where it was; a quit under way of its own (the close box,
// the Quit command, a signal read) that has not ended four seconds after it began, or after its
// pages were written, ends it with status 1 and a line too: the quit did not run its course.
// Either way a watchdog thread runs the program's last rites first. These limits count only
// the time the program had a processor when it wanted one: on a machine busy with others, the
// time it waits for one holds nothing against it, so a slow page is not cut short.
#pragma once

// Takes the signals. Called once, before any thread starts (threads inherit the mask); a
// signal ignored from the start (nohup) stays ignored.
void QSTakeQuitSignals();

// Whether a quit request came and has not been obeyed; reads what waits on the descriptor.
bool QSQuitRequested();
// The loop has started on the Quit road: the request is answered.
void QSQuitObeyed();
// Whether a signal asked the program to quit: from then on nobody answers a window.
bool QSQuitBySignal();
// The program has begun to quit (whatever asked it to): it ends within the limit.
void QSQuitStarted();

// Held while pages the user scanned are being written (`what` says so): a quit waits for them
// as long as they move on (something is written, a stage is passed, QSQuitProgress is called,
// a thread waits on a disk, or one inside a `StQuitWorksInCall` spends processor time; not the
// processor time any other thread spends), and its limit counts again from their end.
void QSQuitHold(const char* what);
void QSQuitRelease();
// A step of the pages being written that writes nothing yet (a word read for the text layer).
// Any thread; safe in a signal handler.
void QSQuitProgress();
// Held by a thread around a library call that ends of its own but tells nothing on its way (a
// page's text and orientation being read): the processor time the thread spends inside is
// work on the pages. A thread that spins elsewhere (in a window system gone) is none.
struct StQuitWorksInCall {
  StQuitWorksInCall();
  ~StQuitWorksInCall();
  StQuitWorksInCall(const StQuitWorksInCall&) = delete;
  StQuitWorksInCall& operator=(const StQuitWorksInCall&) = delete;

 private:
  int mSlot;
};
struct StQuitWaitsForPages {
  StQuitWaitsForPages() { QSQuitHold("writing the scanned pages"); }
  ~StQuitWaitsForPages() { QSQuitRelease(); }
  StQuitWaitsForPages(const StQuitWaitsForPages&) = delete;
  StQuitWaitsForPages& operator=(const StQuitWaitsForPages&) = delete;
};

// The quit has run its course, its files written: the process ends with `status`, also where the
// watchdog must end what is left of it.
void QSQuitDone(int status);

// Readable while a request waits to be read; -1 before the signals are taken.
int QSDescriptor();

// The last stage the loop's thread went through (a literal), named if a quit finds it stuck; a
// stage on any thread is a step of the pages.
void QSNoteStage(const char* stage);

// What the watchdog runs, on its own thread, before it ends the process with status 0 (save
// what can be saved, remove the run's temporary files), with the calling thread (the loop's)
// held still meanwhile; the watchdog starts with it. Null once the loop has ended: from then
// the watchdog only ends the process.
void QSSetLastRites(void (*lastRites)());
