// The device a source has open lives in a program of its own, the driver
// (wendrix-sane-driver, beside this module), so that a backend that blocks, crashes or leaves
// a lock held in its own threads stops that program, never the application. The bridge asks
// the driver one thing at a time and waits for each answer only a while: a driver that stops
// answering is let go (ended), and the next open starts another. While it waits long (an
// open, an option, the end of a page), the host serves its user, who may stop the wait.
#pragma once

#include "sbWire.h"

// What a call is, so that a call asked again while it runs is not asked twice.
enum class SbCallKind { kStart, kRead, kDrain, kCancel };

enum class SbOpened {
  kOpened,
  kRefused,     // the device could not be opened
  kStopped,     // the user stopped the wait (Cancel, a quit)
  kNoAnswer,    // nothing came within the limit
};

// How long an open may be waited for: longer than a scanner takes to load its firmware.
constexpr int kSbOpenLimitSeconds = 30;

// Starts a driver and has it open the device `name`, waiting for it up to the limit.
SbOpened sbDriverOpen(const std::string& name);

// Sends `request` unless a call of that kind is under way; a call of another kind still under
// way is waited for first, its reply dropped. True with the reply once it came; false while the
// call runs after waiting up to `waitMs`. A driver gone answers with a failed status.
bool sbDriverRun(SbCallKind kind, const SbFrame& request, long waitMs, SbFrame* reply);

// Asks `request` and waits for its reply, serving the user meanwhile; false when none came (the
// driver is then let go).
bool sbDriverCall(const SbFrame& request, SbFrame* reply);

// Ends the page under way: cancelled once the call under way has ended. False when the driver
// did not answer in a moment and has been let go.
bool sbDriverCancel();

// Closes the device and ends the driver, waiting a moment at most (then it is let go).
void sbDriverClose();

// Whether the driver has been let go: nothing more is asked of it.
bool sbDriverLost();
