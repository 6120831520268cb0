// Printing one scanned image, fitted to the paper, at 100 % or at another magnification, on
// the printer the user chose.
#pragma once

#include "framework/LPrintSetup.h"
#include "output/export/PageRecords.h"

constexpr ResIDT kCopyPrintoutLayout = 1101;
constexpr PaneIDT kCopyPrintoutPlace = 'PHLD';

namespace CWXUtility {

// Prints `page` with `spec` on `printer` (null: the session's current one). paramErr before
// any job for an image without pixels or below 1 dpi; 'nilP' for a missing printout or
// placeholder; the import's and the print job's errors as they come. The hold on the printer
// ends with the call.
void PrintScanImage(const ScanData& page, LPrintSpec* spec, const unsigned char& fitToPaper, long magnification,
                    PMPrinter printer);
// Makes `printer` current in `session`; a null printer changes nothing and errors are ignored.
void SetCurrentPrinter(PMPrintSession session, PMPrinter printer);

// Items of the error list that say why printing cannot go on.
enum : SInt32 {
  kItemPrintServiceSilent = 61,
  kItemPrintServiceDown = 62,
  kItemPrintServiceLost = 63,
  kItemPrintLostServiceSilent = 71,
  kItemPrintLostServiceDown = 72,
};
// 0 when a session of `spec` finds a printer to print on; else why not, asked of that same
// session: the print service cannot be reached or does not answer, or `noPrinterItem`.
SInt32 MissingPrinterItem(LPrintSpec& spec, SInt32 noPrinterItem);
// Inside a catch block, why a print failed: the connection was lost on the way (the job could
// not reach the print service, or its printer went with it), told with the service named only
// when, asked again, it is not running or does not answer; else `otherItem`.
SInt32 PrintFailureItem(SInt32 otherItem);

}  // namespace CWXUtility
