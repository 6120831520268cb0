#include "printing/pmPrinters.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "quickdraw/qdBusyCursor.h"
#include "toolbox/TextUtils.h"

namespace {

constexpr char kFolderPrinterName[] = "PDF Folder";
constexpr double kDefaultDpi = 300;
constexpr double kMaxDpi = 600;

double gFolderDpi = kDefaultDpi;
bool (*gWaitHook)() = nullptr;

using Clock = std::chrono::steady_clock;

// The server's answer to one look for printers, written by the thread that asks.
struct pmLook {
  std::mutex lock;
  std::condition_variable done;
  bool answered = false;
  bool taken = false;  // a session has the answer: the next one asks afresh
  pmPrinterList list;
  Clock::time_point deadline;  // when the server counts as silent
  Clock::time_point answeredAt;
};

// The look under way, the last one answered, or the one the server has not answered in
// time: until it does, the server counts as silent.
std::shared_ptr<pmLook> gLook;
// While a wait calls the hook: a session opened from the hook waits without calling it.
bool gInHook = false;

struct StInHook {
  StInHook() { gInHook = true; }
  ~StInHook() { gInHook = false; }
  StInHook(const StInHook&) = delete;
  StInHook& operator=(const StInHook&) = delete;
};

// A job's connection is asked after each step of silence whether to wait on.
constexpr int kSilenceStepMs = 250;

int WaitAgain(http_t*, void*) { return 1; }

double Points(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

pmPaper PaperOf(const cups_size_t& size) {
  return pmPaper{size.media,        Points(size.width), Points(size.length), Points(size.left),
                 Points(size.top), Points(size.right), Points(size.bottom)};
}

// The PWG name of a paper as a queue's settings may give it: by its PWG, IPP or PPD name
// ("na_letter_8.5x11in", "na-letter", "Letter"); null for none CUPS knows.
const char* PwgName(const char* name) {
  const pwg_media_t* media = pmCups().pwgMediaForPWG(name);
  if (!media) media = pmCups().pwgMediaForLegacy(name);
  if (!media) media = pmCups().pwgMediaForPPD(name);
  return media ? media->pwg : nullptr;
}

// The queue's own default paper (media-default), which lpadmin keeps as it was typed; where
// the queue names none it lists, the locale's paper if the queue has it.
bool CupsDefaultPaper(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t* size) {
  ipp_attribute_t* media = pmCups().cupsFindDestDefault(http, dest, info, "media");
  const char* named = media ? pmCups().ippGetString(media, 0, nullptr) : nullptr;
  const char* pwg = named ? PwgName(named) : nullptr;
  if (pwg && pmCups().cupsGetDestMediaByName(http, dest, info, pwg, 0, size)) return true;
  const char* local = PaperIsMetric() ? "iso_a4_210x297mm" : "na_letter_8.5x11in";
  return pmCups().cupsGetDestMediaByName(http, dest, info, local, 0, size);
}

// CUPS writes inches with the double prime, which the menus' script lacks: a quote says the same.
std::string InchMarks(std::string label) {
  static const std::string kDoublePrime = "\u2033";
  for (size_t at; (at = label.find(kDoublePrime)) != std::string::npos;) label.replace(at, kDoublePrime.size(), 1, '"');
  return label;
}

// The name CUPS gives the size in the user's language. CUPS marks every size without margins
// "(Borderless)", which tells two papers apart only where the queue has the size with margins
// too: a size it has only without is named as CUPS names the size itself.
std::string CupsLabel(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t size, bool marked) {
  if (!marked && size.left == 0 && size.top == 0 && size.right == 0 && size.bottom == 0) size.left = 1;
  const char* label = pmCups().cupsLocalizeDestMedia(http, dest, info, 0, &size);
  return label ? InchMarks(label) : std::string();
}

// The queue's papers, each once under the name CUPS gives it in the user's language, the
// default first.
std::vector<pmPaper> CupsPapers(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  std::vector<cups_size_t> sizes;
  cups_size_t size;
  if (CupsDefaultPaper(http, dest, info, &size)) sizes.push_back(size);
  const int count = pmCups().cupsGetDestMediaCount(http, dest, info, 0);
  for (int i = 0; i < count; ++i)
    if (pmCups().cupsGetDestMediaByIndex(http, dest, info, i, 0, &size)) sizes.push_back(size);
  std::vector<pmPaper> all;
  for (const cups_size_t& s : sizes) all.push_back(PaperOf(s));
  std::vector<pmPaper> papers;
  for (size_t i = 0; i < sizes.size(); ++i) {
    pmPaper paper = all[i];
    paper.label = CupsLabel(http, dest, info, sizes[i], pmHasPlainForm(paper, all));
    const bool listed = std::any_of(papers.begin(), papers.end(), [&](const pmPaper& p) {
      return p.name == paper.name || (!paper.label.empty() && p.label == paper.label);
    });
    if (!listed) papers.push_back(paper);
  }
  return papers.empty() ? pmStandardPapers(PaperIsMetric()) : pmBorderlessBesidePlain(papers);
}

double CupsResolution(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  ipp_attribute_t* attr = pmCups().cupsFindDestDefault(http, dest, info, "printer-resolution");
  if (!attr) return kDefaultDpi;
  int yres = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  double dpi = pmCups().ippGetResolution(attr, 0, &yres, &units);
  if (units == IPP_RES_PER_CM) dpi *= 2.54;
  return dpi < 1 ? kDefaultDpi : std::min(dpi, kMaxDpi);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void pmSetFolderPrinterResolution(double dpi) { gFolderDpi = std::clamp(dpi, 1.0, kMaxDpi); }

void pmSetWaitHook(bool (*hook)()) { gWaitHook = hook; }

namespace {

// A step of silence on a job's connection: drawn from the job's allowance, the windows drawn
// meanwhile. The call fails once the allowance is spent or the hook ends the wait.
int SpendSilence(http_t*, void* data) {
  auto* silence = static_cast<pmSilence*>(data);
  silence->spentMs += kSilenceStepMs;
  bool goOn = silence->spentMs < kPMAnswerMs;
  if (goOn && gWaitHook && !gInHook) {
    StInHook inHook;
    goOn = gWaitHook();
  }
  if (!goOn) silence->spentMs = kPMAnswerMs;
  return goOn ? 1 : 0;
}

}  // namespace

pmHttp pmConnectCups(pmSilence* silence) {
  if (!pmCupsLoad()) return nullptr;
  // Forget the server of an earlier call, so CUPS_SERVER is read as it is now.
  pmCups().cupsSetServer(nullptr);
  pmHttp http(pmCups().httpConnect2(pmCups().cupsServer(), pmCups().ippPort(), nullptr, AF_UNSPEC, pmCups().cupsEncryption(), 1, kPMAnswerMs, nullptr));
  if (http && silence)
    pmCups().httpSetTimeout(http.get(), kSilenceStepMs / 1000.0, SpendSilence, silence);
  else if (http)
    pmCups().httpSetTimeout(http.get(), kPMAnswerMs / 1000.0, WaitAgain, nullptr);
  return http;
}

namespace {

pmPrinterList CupsPrinters() {
  pmPrinterList list;
  // Waits as long as the server takes: a caller waits for this thread at most kPMAnswerMs.
  if (pmHttp http = pmConnectCups(nullptr)) {
    list.cupsReachable = true;
    cups_dest_t* dests = nullptr;
    const int count = pmCups().cupsGetDests2(http.get(), &dests);
    for (int i = 0; i < count; ++i) {
      cups_dest_t* dest = &dests[i];
      if (dest->instance) continue;
      pmPrinterInfo printer;
      printer.name = dest->name;
      cups_dinfo_t* info = pmCups().cupsCopyDestInfo(http.get(), dest);
      printer.papers = CupsPapers(http.get(), dest, info);
      printer.dpi = info ? CupsResolution(http.get(), dest, info) : kDefaultDpi;
      pmCups().cupsFreeDestInfo(info);
      if (dest->is_default) list.defaultIndex = list.printers.size();
      list.printers.push_back(std::move(printer));
    }
    pmCups().cupsFreeDests(count, dests);
  }
  list.cupsAnswered = true;
  return list;
}

std::shared_ptr<pmLook> StartLook() {
  auto look = std::make_shared<pmLook>();
  look->deadline = Clock::now() + std::chrono::milliseconds(kPMAnswerMs);
  gLook = look;
  std::thread([look] {
    pmPrinterList list = CupsPrinters();
    std::lock_guard<std::mutex> hold(look->lock);
    look->list = std::move(list);
    look->answered = true;
    look->answeredAt = Clock::now();
    look->done.notify_all();
  }).detach();
  return look;
}

// The look a session opened now goes by: the one under way, an answer no session has taken
// yet while it is new, or the one that has outlasted its bound unanswered (the server is
// silent until it answers); otherwise a new one.
std::shared_ptr<pmLook> CurrentLook() {
  std::shared_ptr<pmLook> look = gLook;
  if (!look) return StartLook();
  std::lock_guard<std::mutex> hold(look->lock);
  const bool stale = look->answered && (look->taken || Clock::now() >= look->answeredAt + std::chrono::milliseconds(kPMAnswerMs));
  return stale ? StartLook() : look;
}

// CUPS's printers, asked on a thread of its own so that a silent server holds the caller at
// most kPMAnswerMs (calling the wait hook meanwhile, which may end the wait sooner). The
// thread of a silent look ends when the server answers, or with the program.
pmPrinterList AskCups() {
  const pmPrinterList silent{{}, 0, true, false, false};
  std::shared_ptr<pmLook> look = CurrentLook();
  qdBusyCursor watch;
  std::unique_lock<std::mutex> hold(look->lock);
  while (!look->answered && Clock::now() < look->deadline) {
    watch.Waiting();
    look->done.wait_for(hold, std::chrono::milliseconds(50));
    if (look->answered || !gWaitHook || gInHook) continue;
    hold.unlock();
    bool goOn = true;
    {
      StInHook inHook;
      goOn = gWaitHook();
    }
    hold.lock();
    if (!goOn) break;
  }
  if (!look->answered) return silent;
  look->taken = true;
  return look->list;
}

}  // namespace

bool pmPrintersKnown(int waitMs) {
  std::shared_ptr<pmLook> look = CurrentLook();
  std::unique_lock<std::mutex> hold(look->lock);
  look->done.wait_until(hold, std::min(look->deadline, Clock::now() + std::chrono::milliseconds(waitMs)),
                        [&] { return look->answered; });
  return look->answered || Clock::now() >= look->deadline;
}

pmPrinterList pmFindPrinters() {
  pmPrinterList list = AskCups();
  list.cupsHasPrinters = !list.printers.empty();

  const char* folder = getenv("WX_PRINT_FOLDER");
  if (folder && *folder && IsFolder(folder))
    list.printers.push_back(pmPrinterInfo{kFolderPrinterName, true, folder, pmStandardPapers(PaperIsMetric()), gFolderDpi});
  return list;
}
