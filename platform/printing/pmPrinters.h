// The printers there are: CUPS's destinations, then the folder printer.
#pragma once


#include <memory>
#include <string>
#include <vector>

#include "printing/pmCups.h"
#include "printing/pmGeometry.h"

struct pmPrinterInfo {
  std::string name;
  bool folder = false;  // the folder printer, writing into `folderPath`
  std::string folderPath;
  std::vector<pmPaper> papers;  // the default first
  double dpi = 300;
};

struct pmPrinterList {
  std::vector<pmPrinterInfo> printers;
  size_t defaultIndex = 0;
  bool cupsReachable = false;  // the print server took the connection
  bool cupsAnswered = false;   // and answered within kPMAnswerMs
  bool cupsHasPrinters = false;
};

// How long the print server may stay silent before it counts as not answering.
constexpr int kPMAnswerMs = 4000;

struct pmHttpCloser {
  void operator()(http_t* http) const { pmCups().httpClose(http); }
};
using pmHttp = std::unique_ptr<http_t, pmHttpCloser>;

// A job's allowance of silence from the server: kPMAnswerMs for the whole job, whatever
// calls it takes.
struct pmSilence {
  int spentMs = 0;
};

// A connection to CUPS's server as the environment names it now; null when none answers.
// With `silence`, every wait on it for the server draws on that allowance (calling the wait
// hook meanwhile), and calls fail once it is spent or the hook ends a wait; without, a call
// waits until the server answers or hangs up.
pmHttp pmConnectCups(pmSilence* silence);
// Waits at most kPMAnswerMs for the server.
pmPrinterList pmFindPrinters();
// Whether pmFindPrinters called now has the server's answer, or its silence, without waiting,
// once the question has had at most `waitMs` more; asks the server when no question is under
// way. A new answer is kept for the next call.
bool pmPrintersKnown(int waitMs);
// Called every twentieth of a second while the program waits for the server (null: none);
// false ends the wait as if the server were silent.
void pmSetWaitHook(bool (*hook)());

// The folder printer's resolution (300 dpi; tests change it).
void pmSetFolderPrinterResolution(double dpi);
