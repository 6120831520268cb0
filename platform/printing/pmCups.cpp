#include "printing/pmCups.h"

const pmCupsCalls* pmCupsLoad() {
  // Printers are looked for on a thread of their own while the main thread may lay out paper.
  static const pmCupsCalls* const loaded = [] {
    static pmCupsCalls calls;
    static LazyLibrary library(WX_CUPS_SONAME, "Printing");
    return library.Load([](LazyLibrary& library) { return true WX_CUPS_CALLS(WX_LAZY_FIND); }) ? &calls : nullptr;
  }();
  return loaded;
}
