#include "output/export/WXPrintScan.h"

#include <memory>

#include "framework/LException.h"
#include "framework/LPlaceHolder.h"
#include "framework/LPrintout.h"
#include "framework/StPrintSession.h"
#include "framework/UEnvironment.h"
#include "output/export/CCopyImagePane.h"

namespace CWXUtility {

namespace {

// The first system version whose Printing Manager takes a printer object.
constexpr SInt32 kPrinterObjectSystem = 0x1030;

// Holds a printer for the length of a print.
class StPrinterHold {
 public:
  explicit StPrinterHold(PMPrinter printer) : mPrinter(printer) {
    if (mPrinter) PMRetain(mPrinter);
  }
  ~StPrinterHold() {
    if (mPrinter) PMRelease(mPrinter);
  }
  StPrinterHold(const StPrinterHold&) = delete;
  StPrinterHold& operator=(const StPrinterHold&) = delete;

 private:
  PMPrinter mPrinter;
};

// Why a session finds no printer when the print service is to blame: it cannot be reached,
// or it does not answer; 0 otherwise.
SInt32 PrintServiceItem(PMPrintSession session) {
  switch (PMSessionError(session)) {
    case kPMServerCommunicationFailed:
      return kItemPrintServiceDown;
    case kPMServerNotAnswering:
      return kItemPrintServiceSilent;
    default:
      return 0;
  }
}

// The same asked of a session opened now.
SInt32 PrintServiceItem() {
  PMPrintSession session = nullptr;
  if (PMCreateSession(&session) != noErr) return 0;
  const SInt32 item = PrintServiceItem(session);
  PMRelease(session);
  return item;
}

}  // namespace

SInt32 PrintFailureItem(SInt32 otherItem) {
  OSStatus err = noErr;
  try {
    throw;
  } catch (const LException& e) {
    err = OSStatus(e.GetErrorCode());
  } catch (...) {
    return otherItem;
  }
  const bool cut = err == kPMServerCommunicationFailed;
  if (!cut && err != kPMNoDefaultPrinter && err != kPMInvalidPrinter) return otherItem;
  // A cut job, or a printer gone with its service: the service itself is named only when it
  // fails to answer now.
  switch (PrintServiceItem()) {
    case kItemPrintServiceDown: return kItemPrintLostServiceDown;
    case kItemPrintServiceSilent: return kItemPrintLostServiceSilent;
    default: return cut ? kItemPrintServiceLost : otherItem;
  }
}

void SetCurrentPrinter(PMPrintSession session, PMPrinter printer) {
  if (!printer) return;
  if (UEnvironment::GetOSVersion() >= kPrinterObjectSystem) {
    PMSessionSetCurrentPMPrinter(session, printer);
    return;
  }
  if (CFStringRef name = PMPrinterGetID(printer)) PMSessionSetCurrentPrinter(session, name);
}

SInt32 MissingPrinterItem(LPrintSpec& spec, SInt32 noPrinterItem) {
  try {
    StPrintSession session(spec);
    const PMPrintSession open = spec.GetPrintSession();
    CFArrayRef printers = nullptr;
    CFIndex current = -1;
    PMPrinter printer = nullptr;
    const bool found = PMSessionCreatePrinterList(open, &printers, &current, &printer) == noErr && printer;
    if (printers) CFRelease(printers);
    if (found) return 0;
    const SInt32 service = PrintServiceItem(open);
    return service ? service : noPrinterItem;
  } catch (...) {
    // A session that cannot begin has no printer either.
    const SInt32 service = PrintServiceItem();
    return service ? service : noPrinterItem;
  }
}

void PrintScanImage(const ScanData& page, LPrintSpec* spec, const unsigned char& fitToPaper, long magnification,
                    PMPrinter printer) {
  ThrowIfNil_(spec);
  // The sizing divides by both; such a page has nothing to print.
  if (page.width <= 0 || page.height <= 0 || page.resolution < 0x10000) ThrowOSErr_(paramErr);
  auto pane = std::make_unique<CCopyImagePane>(page.imageFile);

  StPrintSession session(*spec);
  SetCurrentPrinter(spec->GetPrintSession(), printer);
  StPrinterHold hold(printer);

  std::unique_ptr<LPrintout> printout(LPrintout::CreatePrintout(kCopyPrintoutLayout));
  printout->SetPrintSpec(*spec);
  auto* place = dynamic_cast<LPlaceHolder*>(printout->FindPaneByID(kCopyPrintoutPlace));
  ThrowIfNil_(place);

  spec->GetPageFormat();
  Rect pageRect, paperRect;
  spec->GetPageRect(pageRect);
  spec->GetPaperRect(paperRect);
  const SInt16 width = SInt16(pageRect.right - pageRect.left), height = SInt16(pageRect.bottom - pageRect.top);
  place->ResizeFrameTo(width, height, false);
  place->ResizeImageTo(width, height, false);
  place->PlaceInSuperFrameAt(pageRect.left - paperRect.left, pageRect.top - paperRect.top, false);
  place->InstallOccupant(pane.get());

  if (fitToPaper)
    pane->DoAdjustPaperSize(page, *spec);
  else if (magnification == 100)
    pane->DoSameRateSize(page, *spec);
  else
    pane->DoOtherRateSize(page, *spec, magnification);

  printout->DoPrintJob();
  place->RemoveOccupant();
}

}  // namespace CWXUtility
