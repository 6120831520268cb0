/*
 * Runs one print job of one page on a session, building its format and settings from the session's
 * defaults, letting the caller change the format and draw into the page's QuickDraw port, and
 * returning the first error any step gave.
 */
#include "PrintFixtures.h"

namespace printtest {

OSStatus PrintOnePage(PMPrintSession session, const std::function<void(PMPageFormat)>& setUp,
                      const std::function<void(GrafPtr)>& draw, UInt32 copies, bool collate) {
  PMPageFormat format = nullptr;
  PMPrintSettings settings = nullptr;
  PMCreatePageFormat(&format);
  PMCreatePrintSettings(&settings);
  OSStatus err = PMSessionDefaultPageFormat(session, format);
  if (err == noErr) {
    setUp(format);
    PMSessionDefaultPrintSettings(session, settings);
    PMSetCopies(settings, copies, false);
    PMSetCollate(settings, collate);
    err = PMSessionBeginDocument(session, settings, format);
  }
  // Once the document has begun, the page and document are ended even if the page or its port
  // failed, and their errors count only when nothing failed before.
  if (err == noErr) {
    err = PMSessionBeginPage(session, format, nullptr);
    void* port = nullptr;
    if (err == noErr) err = PMSessionGetGraphicsContext(session, kPMGraphicsContextQuickDraw, &port);
    if (err == noErr) draw(static_cast<GrafPtr>(port));
    const OSStatus pageErr = PMSessionEndPage(session);
    if (err == noErr) err = pageErr;
    const OSStatus endErr = PMSessionEndDocument(session);
    if (err == noErr) err = endErr;
  }
  PMRelease(format);
  PMRelease(settings);
  return err;
}

}  // namespace printtest
