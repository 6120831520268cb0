// Hand-offs to the desktop's opener: the program named by WX_OPENER (default xdg-open) runs
// beside this one with a page or an item to show, and is never waited for. Its end is
// watched from the event loop: an opener that could not start, or that ended with an error
// (no browser, no file manager), leaves a failure naming what it was to show, so the user
// can be told and open it by hand.
#pragma once

#include <string>

#include "toolbox/MacTypes.h"

enum class OpenerKind : UInt8 { kPage, kItem };

// Starts the opener with `argument` (a URL or a path); `shown` names it to the user.
void OpenerStart(OpenerKind kind, const std::string& argument, const std::string& shown);
// The oldest failure of an opener that has ended, taken off the list; false when none has
// failed. Collects the openers that have ended, without waiting for the others.
bool OpenerTakeFailure(OpenerKind* kind, std::string* shown);
// How many openers are still running (tests).
size_t OpenerCountRunning();
