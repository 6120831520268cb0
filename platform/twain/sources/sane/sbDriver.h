// The device a source has open lives in a program of its own, the driver
// (wendrix-sane-driver, beside this module), so that a backend that blocks, crashes or leaves
// a lock held in its own threads stops that program, never the application. Each open has a
// driver of its own, started ahead while the program waits for the user, so an open costs no
// program start. The bridge asks the driver one thing at a time and waits for each answer only
// a while, however little of it has come: a driver that stops answering is let go (ended), and
// the next open takes another. While it waits long (an open), the host serves its user, who
// may stop the wait. A driver that ends is reaped at once; one that closed the device and still
// runs a few seconds later (a backend hung in its exit) is ended then, and whatever a driver
// forked ends with it (sbProgram.h).
#pragma once

#include "sbWire.h"

enum class SbOpened {
  kOpened,
  kRefused,     // the device could not be opened
  kStopped,     // the user stopped the wait (Cancel, a quit)
  kNoAnswer,    // nothing came within the limit
};

// How long an open may be waited for: longer than a scanner takes to load its firmware.
constexpr int kSbOpenLimitSeconds = 30;

// Has a driver open the device as `request` (SbOp::kOpen) asks, waiting for it up to the limit;
// its reply in `reply` once opened.
SbOpened sbDriverOpen(const SbFrame& request, SbFrame* reply);

// Sends `request` unless that same request is under way; another call still under way is
// waited for first, its reply dropped. True with the reply once it came; false while the call
// runs after waiting up to `waitMs`. A driver gone answers with a failed status.
bool sbDriverRun(const SbFrame& request, long waitMs, SbFrame* reply);

// Ends the page under way: cancelled once the call under way has ended. False when the driver
// did not answer in a moment and has been let go.
bool sbDriverCancel();

// Closes the device and ends the driver, waiting a moment at most (then it is let go); a driver
// is started ahead for the next open.
void sbDriverClose();

// Lets the driver go, as one that sent what cannot be: nothing more is asked of it.
void sbDriverLetGo();

// Whether the driver has been let go: nothing more is asked of it.
bool sbDriverLost();

// Starts a driver ahead for the next open, unless one is waiting already. Only from the
// program's main thread: a driver ends with the thread that started it.
void sbDriverStartAhead();
