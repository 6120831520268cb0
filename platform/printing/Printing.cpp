/*
 * Implements the Printing Manager calls over reference-counted objects that all derive from
 * pmObject, with printer discovery and the actual output left to pmFindPrinters and pmJob. A
 * session owns one reference to each listed printer plus one more to the current printer, and
 * holds at most one pmJob at a time. Page formats carry paper, orientation and dpi as a
 * pmGeometry, and the rectangle calls derive from that. Print settings carry copies, collation and
 * a page range. A job runs BeginDocument, then BeginPage/EndPage pairs, then EndDocument; the
 * session's first error is kept and makes EndDocument cancel.
 */
#include "printing/Printing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "printing/pmJob.h"
#include "printing/pmPrinters.h"
#include "toolbox/MacErrors.h"

// Every opaque type starts with one reference from its creator; PMRelease deletes through the
// virtual destructor so the derived type's own cleanup runs.
struct pmObject {
  int refs = 1;
  virtual ~pmObject() = default;
};

namespace {
// Raised and lowered only by OpaquePMPrinter's constructor and destructor, so tests can check that
// every printer was freed.
int gLivePrinters = 0;  // printer objects alive, for tests
}  // namespace

struct OpaquePMPrinter : pmObject {
  explicit OpaquePMPrinter(pmPrinterInfo printer)
      : info(std::move(printer)), id(CFStringCreateWithCString(nullptr, info.name.c_str(), kCFStringEncodingUTF8)) {
    ++gLivePrinters;
  }
  ~OpaquePMPrinter() override {
    CFRelease(id);
    --gLivePrinters;
  }
  pmPrinterInfo info;
  CFStringRef id;
};

struct OpaquePMPageFormat : pmObject {
  ~OpaquePMPageFormat() override {
    if (paperName) CFRelease(paperName);
  }
  void SetPaper(const pmPaper& paper) {
    geometry.paper = paper;
    if (paperName) CFRelease(paperName);
    // A non-null paperName marks the format as filled; PMSessionValidatePageFormat and
    // PMSessionBeginDocument test for it.
    paperName = CFStringCreateWithCString(nullptr, paper.name.c_str(), kCFStringEncodingUTF8);
  }
  pmGeometry geometry;
  CFStringRef paperName = nullptr;  // null while the format is empty
};

struct OpaquePMPrintSettings : pmObject {
  UInt32 copies = 1;
  bool collate = true;
  UInt32 first = 1;
  UInt32 last = kPMPrintAllPages;
};

struct OpaquePMPrintSession : pmObject {
  ~OpaquePMPrintSession() override {
    job.reset();
    // Each listed printer holds the reference it was created with, and the current one holds an
    // extra one from SetCurrent, so both are released.
    for (PMPrinter printer : printers) PMRelease(printer);
    if (current) PMRelease(current);
  }
  std::vector<PMPrinter> printers;
  PMPrinter current = nullptr;
  bool cupsHasPrinters = false;
  // Only the first error is kept, through Remember; PMSessionSetError and PMSessionBeginDocument
  // overwrite it directly.
  OSStatus error = noErr;
  std::unique_ptr<pmJob> job;
};

namespace {

std::string Utf8(CFStringRef string) {
  // Empty for a null string, and also when CFStringGetCStringPtr offers no direct UTF-8 pointer.
  const char* text = string ? CFStringGetCStringPtr(string, kCFStringEncodingUTF8) : nullptr;
  return text ? std::string(text) : std::string();
}

OSStatus Remember(PMPrintSession session, OSStatus err) {
  // A later error is still returned but not stored: a failing BeginPage followed by a failing
  // EndPage leaves the session holding the BeginPage error.
  if (err != noErr && session->error == noErr) session->error = err;
  return err;
}

const pmPaper* FindPaper(const pmPrinterInfo& printer, const std::string& name) {
  const auto found =
      std::find_if(printer.papers.begin(), printer.papers.end(), [&](const pmPaper& p) { return p.name == name; });
  return found == printer.papers.end() ? nullptr : &*found;
}

void SetCurrent(PMPrintSession session, PMPrinter printer) {
  // Retaining before releasing keeps a printer alive when it is made current again while already
  // current.
  PMRetain(printer);
  if (session->current) PMRelease(session->current);
  session->current = printer;
}

}  // namespace

OSStatus PMRetain(PMObject object) {
  if (!object) return kPMInvalidParameter;
  // PMObject is a const pointer, so the count is reached by casting the constness away.
  ++const_cast<pmObject*>(static_cast<const pmObject*>(object))->refs;
  return noErr;
}

OSStatus PMRelease(PMObject object) {
  if (!object) return kPMInvalidParameter;
  auto* counted = const_cast<pmObject*>(static_cast<const pmObject*>(object));
  if (--counted->refs == 0) delete counted;
  return noErr;
}

int PMTestRetainCount(PMObject object) { return object ? static_cast<const pmObject*>(object)->refs : 0; }

int PMTestLivePrinters() { return gLivePrinters; }

// ---- sessions and printers ----------------------------------------------------------------

OSStatus PMCreateSession(PMPrintSession* session) {
  if (!session) return kPMInvalidParameter;
  // The session opens even when the server cannot be reached; the failure is only recorded in
  // error.
  auto* s = new OpaquePMPrintSession;
  pmPrinterList list = pmFindPrinters();
  s->cupsHasPrinters = list.cupsHasPrinters;
  if (!list.cupsReachable) s->error = kPMServerCommunicationFailed;
  else if (!list.cupsAnswered) s->error = kPMServerNotAnswering;
  for (pmPrinterInfo& info : list.printers) s->printers.push_back(new OpaquePMPrinter(std::move(info)));
  // Printers start with the session's reference, and the default one gets a second reference as
  // current.
  if (!s->printers.empty()) SetCurrent(s, s->printers[list.defaultIndex]);
  *session = s;
  return noErr;
}

void PMSetWaitHook(PMWaitHook hook) { pmSetWaitHook(hook); }

Boolean PMPrintersAnswered(UInt32 waitMs) { return pmPrintersKnown(int(waitMs)); }

OSStatus PMSessionError(PMPrintSession session) { return session ? session->error : kPMInvalidParameter; }

OSStatus PMSessionSetError(PMPrintSession session, OSStatus error) {
  if (!session) return kPMInvalidParameter;
  session->error = error;
  return noErr;
}

OSStatus PMSessionCreatePrinterList(PMPrintSession session, CFArrayRef* printerList, CFIndex* currentIndex,
                                    PMPrinter* currentPrinter) {
  if (!session || !printerList) return kPMInvalidParameter;
  std::vector<const void*> names;
  CFIndex index = -1;
  for (PMPrinter printer : session->printers) {
    // Stays -1 when there is no current printer.
    if (printer == session->current) index = CFIndex(names.size());
    names.push_back(printer->id);
  }
  *printerList = CFArrayCreate(nullptr, names.data(), CFIndex(names.size()), &kCFTypeArrayCallBacks);
  if (currentIndex) *currentIndex = index;
  if (currentPrinter) *currentPrinter = session->current;
  return noErr;
}

OSStatus PMSessionGetCurrentPrinter(PMPrintSession session, PMPrinter* printer) {
  if (!session || !printer) return kPMInvalidParameter;
  *printer = session->current;
  return session->current ? OSStatus(noErr) : OSStatus(kPMNoDefaultPrinter);
}

OSStatus PMSessionSetCurrentPMPrinter(PMPrintSession session, PMPrinter printer) {
  if (!session || !printer) return kPMInvalidParameter;
  // A printer of another session counts by its name, as long as this session lists it.
  return PMSessionSetCurrentPrinter(session, printer->id);
}

OSStatus PMSessionSetCurrentPrinter(PMPrintSession session, CFStringRef printerName) {
  if (!session || !printerName) return kPMInvalidParameter;
  const std::string name = Utf8(printerName);
  for (PMPrinter printer : session->printers) {
    if (printer->info.name != name) continue;
    SetCurrent(session, printer);
    return noErr;
  }
  return kPMInvalidPrinter;
}

CFStringRef PMPrinterGetID(PMPrinter printer) { return printer ? printer->id : nullptr; }

Boolean PMPrinterIsFolderPrinter(PMPrinter printer) { return printer && printer->info.folder; }

OSStatus PMSessionGetDestinationType(PMPrintSession session, PMPrintSettings, PMDestinationType* destType) {
  if (!session || !destType) return kPMInvalidParameter;
  if (!session->current) return kPMNoDefaultPrinter;
  *destType = session->current->info.folder && session->cupsHasPrinters ? kPMDestinationFile : kPMDestinationPrinter;
  return noErr;
}

OSStatus PMPrinterGetPrinterResolution(PMPrinter printer, PMTag, PMResolution* res) {
  if (!printer || !res) return kPMInvalidParameter;
  *res = PMResolution{printer->info.dpi, printer->info.dpi};
  return noErr;
}

OSStatus PMPrinterGetIndexedPrinterResolution(PMPrinter printer, UInt32 index, PMResolution* res) {
  // Each printer has exactly one resolution, at index 1.
  if (index != 1) return kPMInvalidParameter;
  return PMPrinterGetPrinterResolution(printer, kPMDefaultValue, res);
}

OSStatus PMPrinterCreatePaperList(PMPrinter printer, CFArrayRef* paperList) {
  if (!printer || !paperList) return kPMInvalidParameter;
  std::vector<CFStringRef> names;
  for (const pmPaper& paper : printer->info.papers)
    names.push_back(CFStringCreateWithCString(nullptr, paper.name.c_str(), kCFStringEncodingUTF8));
  std::vector<const void*> values(names.begin(), names.end());
  *paperList = CFArrayCreate(nullptr, values.data(), CFIndex(values.size()), &kCFTypeArrayCallBacks);
  // The array retained each name, so the references from creation are dropped here.
  for (CFStringRef name : names) CFRelease(name);
  return noErr;
}

CFStringRef PMPaperCreateDisplayName(PMPrinter printer, CFStringRef paperName) {
  const pmPaper* listed = printer ? FindPaper(printer->info, Utf8(paperName)) : nullptr;
  // A name the printer does not list still gets a display name, built from a paper holding only
  // that name.
  pmPaper paper = listed ? *listed : pmPaper{Utf8(paperName)};
  CFStringRef name = CFStringCreateWithCString(nullptr, pmPaperDisplayName(paper).c_str(), kCFStringEncodingUTF8);
  // A label in a script the menus cannot show (a Japanese one in an English run) gives way.
  Str255 shown;
  // The conversion fails when the name does not fit a Str255 in the system encoding, and the name
  // is then rebuilt without the label.
  if (!paper.label.empty() && !CFStringGetPascalString(name, shown, sizeof shown, CFStringGetSystemEncoding())) {
    CFRelease(name);
    paper.label.clear();
    name = CFStringCreateWithCString(nullptr, pmPaperDisplayName(paper).c_str(), kCFStringEncodingUTF8);
  }
  return name;
}

// ---- page formats -------------------------------------------------------------------------

OSStatus PMCreatePageFormat(PMPageFormat* format) {
  if (!format) return kPMInvalidParameter;
  *format = new OpaquePMPageFormat;
  return noErr;
}

OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format) {
  if (!session || !format) return kPMInvalidParameter;
  if (!session->current) return kPMNoDefaultPrinter;
  // The printer's first paper is taken as its default paper.
  format->SetPaper(session->current->info.papers.front());
  format->geometry.landscape = false;
  format->geometry.dpi = session->current->info.dpi;
  return noErr;
}

OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, Boolean* changed) {
  if (!session || !format) return kPMInvalidParameter;
  if (changed) *changed = false;
  if (!session->current) return kPMNoDefaultPrinter;
  if (!format->paperName) {
    if (changed) *changed = true;
    return PMSessionDefaultPageFormat(session, format);
  }
  // A paper the printer lists stays as it is, and changed stays false.
  if (FindPaper(session->current->info, format->geometry.paper.name)) return noErr;
  // Only the paper is replaced; orientation and dpi are kept.
  format->SetPaper(session->current->info.papers.front());
  if (changed) *changed = true;
  return noErr;
}

OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* paperRect) {
  if (!format || !paperRect) return kPMInvalidParameter;
  *paperRect = pmPaperRect(format->geometry);
  return noErr;
}

OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* pageRect) {
  if (!format || !pageRect) return kPMInvalidParameter;
  *pageRect = pmPageRect(format->geometry);
  return noErr;
}

OSStatus PMGetResolution(PMPageFormat format, PMResolution* res) {
  if (!format || !res) return kPMInvalidParameter;
  *res = PMResolution{format->geometry.dpi, format->geometry.dpi};
  return noErr;
}

OSStatus PMSetResolution(PMPageFormat format, const PMResolution* res) {
  if (!format || !res || res->hRes < 1) return kPMInvalidParameter;
  // Only hRes is read: 1200 becomes 600, and 0.5 is rejected.
  format->geometry.dpi = std::min(res->hRes, 600.0);
  return noErr;
}

OSStatus PMGetOrientation(PMPageFormat format, PMOrientation* orientation) {
  if (!format || !orientation) return kPMInvalidParameter;
  *orientation = format->geometry.landscape ? kPMLandscape : kPMPortrait;
  return noErr;
}

OSStatus PMSetOrientation(PMPageFormat format, PMOrientation orientation, Boolean) {
  if (!format || (orientation != kPMPortrait && orientation != kPMLandscape)) return kPMInvalidParameter;
  format->geometry.landscape = orientation == kPMLandscape;
  return noErr;
}

CFStringRef PMPageFormatGetPaperName(PMPageFormat format) { return format ? format->paperName : nullptr; }

OSStatus PMSessionSetPaper(PMPrintSession session, PMPageFormat format, CFStringRef paperName) {
  if (!session || !format || !paperName) return kPMInvalidParameter;
  if (!session->current) return kPMNoDefaultPrinter;
  const pmPaper* paper = FindPaper(session->current->info, Utf8(paperName));
  // An unlisted name leaves the format unchanged.
  if (!paper) return kPMInvalidParameter;
  format->SetPaper(*paper);
  return noErr;
}

// ---- print settings -----------------------------------------------------------------------

OSStatus PMCreatePrintSettings(PMPrintSettings* settings) {
  if (!settings) return kPMInvalidParameter;
  *settings = new OpaquePMPrintSettings;
  return noErr;
}

OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings) {
  if (!session || !settings) return kPMInvalidParameter;
  *settings = OpaquePMPrintSettings{};
  return noErr;
}

OSStatus PMSetCopies(PMPrintSettings settings, UInt32 copies, Boolean) {
  if (!settings || copies < 1) return kPMInvalidParameter;
  settings->copies = copies;
  return noErr;
}

OSStatus PMGetCopies(PMPrintSettings settings, UInt32* copies) {
  if (!settings || !copies) return kPMInvalidParameter;
  *copies = settings->copies;
  return noErr;
}

OSStatus PMSetCollate(PMPrintSettings settings, Boolean collate) {
  if (!settings) return kPMInvalidParameter;
  settings->collate = collate;
  return noErr;
}

OSStatus PMGetCollate(PMPrintSettings settings, Boolean* collate) {
  if (!settings || !collate) return kPMInvalidParameter;
  *collate = settings->collate;
  return noErr;
}

OSStatus PMSetFirstPage(PMPrintSettings settings, UInt32 first, Boolean) {
  if (!settings || first < 1) return kPMInvalidParameter;
  settings->first = first;
  return noErr;
}

OSStatus PMGetFirstPage(PMPrintSettings settings, UInt32* first) {
  if (!settings || !first) return kPMInvalidParameter;
  *first = settings->first;
  return noErr;
}

OSStatus PMSetLastPage(PMPrintSettings settings, UInt32 last, Boolean) {
  if (!settings || last < 1) return kPMInvalidParameter;
  settings->last = last;
  return noErr;
}

OSStatus PMGetLastPage(PMPrintSettings settings, UInt32* last) {
  if (!settings || !last) return kPMInvalidParameter;
  *last = settings->last;
  return noErr;
}

// ---- a job --------------------------------------------------------------------------------

OSStatus PMSessionBeginDocument(PMPrintSession session, PMPrintSettings settings, PMPageFormat format) {
  if (!session || !settings || !format) return kPMInvalidParameter;
  // A second BeginDocument while a job is open is refused.
  if (session->job) return Remember(session, kPMOutOfScope);
  if (!session->current) return Remember(session, kPMNoDefaultPrinter);
  if (!format->paperName) return Remember(session, kPMInvalidParameter);
  // Any earlier error, including one from opening the session, is cleared so only this job's
  // errors count.
  session->error = noErr;
  // The job ticket takes copies, collation and the format's geometry at the moment the job starts.
  const pmJobTicket ticket{"Wendrix", settings->copies, settings->collate, format->geometry};
  return Remember(session, pmJob::Start(session->current->info, ticket, &session->job));
}

OSStatus PMSessionBeginPage(PMPrintSession session, PMPageFormat format, const PMRect*) {
  if (!session || !format) return kPMInvalidParameter;
  if (!session->job) return Remember(session, kPMOutOfScope);
  // After any error in the job, no further page is begun; that error is returned again.
  if (session->error != noErr) return session->error;
  return Remember(session, session->job->BeginPage(format->geometry));
}

OSStatus PMSessionGetGraphicsContext(PMPrintSession session, CFStringRef, void** context) {
  if (!session || !context) return kPMInvalidParameter;
  *context = session->job ? session->job->Port() : nullptr;
  // Without an open job there is no port, and the caller gets kPMOutOfScope.
  return *context ? OSStatus(noErr) : OSStatus(kPMOutOfScope);
}

OSStatus PMSessionEndPage(PMPrintSession session) {
  if (!session) return kPMInvalidParameter;
  if (!session->job) return Remember(session, kPMOutOfScope);
  return Remember(session, session->job->EndPage());
}

OSStatus PMSessionEndDocument(PMPrintSession session) {
  if (!session) return kPMInvalidParameter;
  if (!session->job) return Remember(session, kPMOutOfScope);
  const OSStatus prior = session->error;
  // Finish is told to cancel when any step has already failed.
  const OSStatus err = session->job->Finish(prior != noErr);
  session->job.reset();
  // The first error wins over Finish's own result, and either way the job has been dropped.
  return prior != noErr ? prior : Remember(session, err);
}
