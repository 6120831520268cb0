// CUPS, opened when printing first needs it: a program that only scans and writes files never
// loads it, nor the network, encryption and directory libraries it pulls in.
#pragma once

#include <cups/cups.h>
#include <cups/pwg.h>

#include "toolbox/LazyLibrary.h"

#define WX_CUPS_CALLS(X)                                                                                           \
  X(cupsSetServer) X(cupsServer) X(ippPort) X(cupsEncryption) X(httpConnect2) X(httpSetTimeout) X(httpClose)       \
  X(cupsGetDests2) X(cupsGetNamedDest) X(cupsFreeDests) X(cupsCopyDestInfo) X(cupsFreeDestInfo)                    \
  X(cupsFindDestDefault) X(ippGetString) X(ippGetResolution) X(cupsGetDestMediaByName) X(cupsGetDestMediaDefault) \
  X(cupsGetDestMediaCount) X(cupsGetDestMediaByIndex) X(cupsLocalizeDestMedia) X(cupsAddOption)                   \
  X(cupsAddIntegerOption) X(cupsFreeOptions) X(cupsCreateDestJob) X(cupsStartDestDocument)                        \
  X(cupsWriteRequestData) X(cupsFinishDestDocument) X(cupsCancelDestJob) X(cupsCancelJob2) X(pwgMediaForPWG)      \
  X(pwgMediaForLegacy) X(pwgMediaForPPD)

struct pmCupsCalls {
  WX_CUPS_CALLS(WX_LAZY_CALL)
};

// The calls, loaded on the first use from whichever thread comes first; null when CUPS is not
// installed (the reason is written once on the standard error).
const pmCupsCalls* pmCupsLoad();
// The calls once pmCupsLoad() has loaded them, as every holder of a connection has.
inline const pmCupsCalls& pmCups() { return *pmCupsLoad(); }
