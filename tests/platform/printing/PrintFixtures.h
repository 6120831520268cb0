// What printing tests share: a private cupsd (tests/support) and a job printed from start to
// end.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "printing/Printing.h"
#include "quickdraw/QuickDraw.h"
#include "support/PrinterEnvironment.h"
#include "support/PrivateCupsd.h"

namespace printtest {

using wxtest::PrinterEnvironment;
using wxtest::PrivateCupsd;

// Prints one page at the session's current printer with its default format changed by
// `setUp`, drawing with `draw` into the page's port; the error of the first failing step.
OSStatus PrintOnePage(PMPrintSession session, const std::function<void(PMPageFormat)>& setUp,
                      const std::function<void(GrafPtr)>& draw, UInt32 copies = 1, bool collate = true);

}  // namespace printtest
