// wendrix-sane-search: lists the devices of every SANE backend, the network's included, one
// a line as "name<TAB>vendor<TAB>model". The bridge runs it beside the program, so that a
// search however long never holds the program's own SANE, and ends it with the program.
#include <sane/sane.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "../sbProgram.h"

// Read by the leak checker of a sanitizer build only: the backends keep blocks until the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane\n"; }

// A field on one line: tabs and line ends would split it.
static std::string sbField(const char* text) {
  std::string field = text ? text : "";
  for (char& c : field) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return field;
}

int main(int argc, char** argv) {
  sbTakeConfigDirs(argc, argv);
  // A program that stops reading fails the print below instead of ending the search unheard.
  std::signal(SIGPIPE, SIG_IGN);
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return 1;
  const SANE_Device** list = nullptr;
  const bool listed = sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD;
  for (int i = 0; listed && list[i]; ++i) {
    std::printf("%s\t%s\t%s\n", sbField(list[i]->name).c_str(), sbField(list[i]->vendor).c_str(),
                sbField(list[i]->model).c_str());
  }
  // No sane_exit: the backends it would unload keep nothing the system does not take back.
  return std::fflush(stdout) == 0 && listed ? 0 : 1;
}
