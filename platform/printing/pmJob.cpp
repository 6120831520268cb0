/*
 * Writes a job's pages into a scratch PDF, then hands the finished file over, either by renaming
 * it into the folder printer's folder or by streaming it to a CUPS queue. Start has to come first.
 * BeginPage and EndPage then alternate, each page drawing through a pmPrintPort that writes into
 * this job's PDFWriter. Finish closes any page still open and delivers. The destructor always
 * unlinks the scratch path, which after a folder delivery no longer names the file. A failure
 * countdown, shared by every job, lets tests make a hand-over fail.
 */
#include "printing/pmJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

#include "toolbox/FileForks.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"

namespace {

// Bytes read from the scratch file and written to the server per step.
constexpr size_t kSendChunk = 65536;

// Set only by pmFailJobsAfter and read by ForcedFailure.
int gJobsBeforeFailure = 0;
OSStatus gJobFailure = noErr;

// The hand-over's error that a test asked for, noErr otherwise.
OSStatus ForcedFailure() {
  if (gJobFailure == noErr) return noErr;
  // With a failure set, the first calls count down and pass: after pmFailJobsAfter(2, err), calls
  // 1 and 2 return noErr and every later one returns err.
  if (gJobsBeforeFailure > 0) {
    --gJobsBeforeFailure;
    return noErr;
  }
  return gJobFailure;
}

bool Exists(const std::string& path) {
  // lstat, so a dangling link also counts as a taken name.
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A name in `folder` that nothing has, for the document while it is written.
std::string ScratchPath(const std::string& folder) {
  // The counter persists across jobs, and any name that already exists is skipped.
  static int counter = 0;
  std::string path;
  do {
    path = FSTempPath(folder, "job" + std::to_string(++counter));
  } while (Exists(path));
  return path;
}

OSStatus CupsError(ipp_status_t status) {
  // Any status not listed here reads as an unavailable printer.
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_NOT_POSSIBLE:
      return kPMInvalidPrinter;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
      return kPMServerCommunicationFailed;
    default:
      return kPMPrinterNotAvailable;
  }
}

// A job the server did not hear cancelled is cancelled again from a thread of its own, on a
// connection that waits as long as the server takes: a server that comes back runs no stale
// job. The thread ends with the answer, or with the program.
void CancelWhenHeard(const std::string& printer, int jobId) {
  // The printer name is copied into the thread because the thread can outlive this call; it is
  // detached, so nothing waits for it.
  std::thread([printer, jobId] {
    if (pmHttp http = pmConnectCups(nullptr)) pmCups().cupsCancelJob2(http.get(), printer.c_str(), jobId, 0);
  }).detach();
}

}  // namespace

std::string pmFolderDocumentName(int number) { return "Print " + std::to_string(number) + ".pdf"; }

void pmFailJobsAfter(int delivered, OSStatus error) {
  gJobsBeforeFailure = delivered;
  gJobFailure = error;
}

pmJob::pmJob(const pmPrinterInfo& printer, const pmJobTicket& ticket, std::string scratch)
    : mPrinter(printer), mTicket(ticket), mScratch(std::move(scratch)), mWriter(std::make_unique<PDFWriter>(mScratch)) {}

pmJob::~pmJob() {
  // The page goes before the writer because the page holds the writer's raw pointer.
  mPage.reset();
  mWriter.reset();
  unlink(mScratch.c_str());
}

OSStatus pmJob::Start(const pmPrinterInfo& printer, const pmJobTicket& ticket, std::unique_ptr<pmJob>* job) {
  std::string folder = printer.folderPath;
  // A folder printer's scratch file lies in its own folder, so the final rename stays within one
  // directory; CUPS jobs use the user's temporary folder, created if missing.
  if (!printer.folder) {
    const OSErr err = FindFolderPath(kUserDomain, kTemporaryFolderType, kCreateFolder, &folder);
    if (err != noErr) return err;
  }
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
  job->reset(new pmJob(printer, ticket, ScratchPath(folder)));
  return noErr;
}

OSStatus pmJob::BeginPage(const pmGeometry& geometry) {
  // Only one page is open at a time.
  if (mPage) return kPMOutOfScope;
  return pmPrintPort::Open(geometry, mWriter.get(), &mPage);
}

OSStatus pmJob::EndPage() {
  if (!mPage) return kPMOutOfScope;
  const OSErr err = mPage->Close();
  // The page is dropped even when Close fails, so the job is back between pages.
  mPage.reset();
  return err;
}

OSStatus pmJob::Finish(bool cancel) {
  OSStatus err = mPage ? EndPage() : noErr;
  // A cancel or a failure leaves the PDF unfinished, and the destructor removes it; a job with no
  // pages delivers nothing and succeeds.
  if (cancel || err != noErr) return err;
  if (mWriter->PageCount() == 0) return noErr;
  err = mWriter->Finish();
  // Checked only after the PDF is complete, so a forced failure still has every page drawn.
  if (err == noErr) err = ForcedFailure();
  if (err == noErr) err = mPrinter.folder ? DeliverToFolder() : DeliverToCups();
  return err;
}

OSStatus pmJob::DeliverToFolder() {
  // The data reaches the disk before the file gets its visible name.
  if (const OSErr err = FSSyncFile(mScratch); err != noErr) return err;
  for (int number = 1;; ++number) {
    const std::string target = mPrinter.folderPath + "/" + pmFolderDocumentName(number);
    // RENAME_NOREPLACE fails with EEXIST on a taken name: with "Print 1.pdf" and "Print 2.pdf"
    // present, the file lands as "Print 3.pdf"; any other error ends the loop.
    if (renameat2(AT_FDCWD, mScratch.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return FSSyncFolderOf(target);
    if (errno != EEXIST) return FpErrno(errno);
  }
}

OSStatus pmJob::DeliverToCups() {
  pmSilence silence;
  pmHttp http = pmConnectCups(&silence);
  if (!http) return kPMServerCommunicationFailed;
  cups_dest_t* dest = pmCups().cupsGetNamedDest(http.get(), mPrinter.name.c_str(), nullptr);
  if (!dest) return kPMInvalidPrinter;
  cups_dinfo_t* info = pmCups().cupsCopyDestInfo(http.get(), dest);

  cups_option_t* options = nullptr;
  int count = 0;
  count = pmCups().cupsAddIntegerOption("copies", int(mTicket.copies), count, &options);
  count = pmCups().cupsAddOption("multiple-document-handling",
                        mTicket.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                        count, &options);
  count = pmCups().cupsAddOption("media", mTicket.geometry.paper.name.c_str(), count, &options);
  // IPP orientation 4 is landscape and 3 is portrait.
  count = pmCups().cupsAddIntegerOption("orientation-requested", mTicket.geometry.landscape ? 4 : 3, count, &options);

  int jobId = 0;
  OSStatus err = noErr;
  const ipp_status_t created =
      pmCups().cupsCreateDestJob(http.get(), dest, info, &jobId, mTicket.title.c_str(), count, options);
  // Statuses above IPP_STATUS_OK_CONFLICTING are errors, and a job id of 0 means no job was made.
  if (created > IPP_STATUS_OK_CONFLICTING || jobId == 0) err = CupsError(created);
  // The final 1 marks this as the job's last document.
  if (err == noErr && pmCups().cupsStartDestDocument(http.get(), dest, info, jobId, mTicket.title.c_str(), CUPS_FORMAT_PDF, 0,
                                            nullptr, 1) != HTTP_STATUS_CONTINUE)
    err = kPMServerCommunicationFailed;
  if (err == noErr) {
    const int fd = open(mScratch.c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open sets err, so the read loop never runs.
    if (fd < 0) err = FpErrno(errno);
    std::vector<char> chunk(kSendChunk);
    for (off_t at = 0; err == noErr;) {
      size_t got = 0;
      err = ForkReadAt(fd, chunk.data(), chunk.size(), at, &got);
      // A read of zero bytes is the end of the file.
      if (err != noErr || got == 0) break;
      at += off_t(got);
      if (pmCups().cupsWriteRequestData(http.get(), chunk.data(), got) != HTTP_STATUS_CONTINUE) err = kPMServerCommunicationFailed;
    }
    if (fd >= 0) close(fd);
    // A document cut short is left unfinished: its end mark would have the server print what came.
    if (err == noErr) {
      const ipp_status_t finished = pmCups().cupsFinishDestDocument(http.get(), dest, info);
      if (finished > IPP_STATUS_OK_CONFLICTING) err = CupsError(finished);
    }
  }
  // A job created on the server is cancelled on any failure; if the server refuses the cancel, it
  // is retried in the background.
  if (err != noErr && jobId != 0 && pmCups().cupsCancelDestJob(http.get(), dest, jobId) > IPP_STATUS_OK_CONFLICTING)
    CancelWhenHeard(mPrinter.name, jobId);
  // Freed on every path once the destination was found.
  pmCups().cupsFreeOptions(count, options);
  pmCups().cupsFreeDestInfo(info);
  pmCups().cupsFreeDests(1, dest);
  return err;
}
