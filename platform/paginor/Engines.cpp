#include "paginor/Engines.h"

#include "paginor/Paginor.h"
#include "toolbox/LibraryVariables.h"

const LeptonicaCalls& Leptonica() {
  static LeptonicaCalls calls;
  static LazyLibrary library(WX_LEPT_SONAME, "Page correction");
  if (!library.Load([](LazyLibrary& library) { return true WX_LEPTONICA_CALLS(WX_LAZY_FIND); }))
    throw EngineMissing(library.Error());
  return calls;
}

void PaginorLimitEngineThreads() {
  // One page at a time runs fastest on one thread: the engine's OpenMP threads spin while they
  // wait, costing many times the processor time and, on a busy machine, the time as well
  // (bench/text_threads.sh). Read when the library loads; a limit the user set is kept.
  LVSetForLibraries("OMP_THREAD_LIMIT", "1");
}

const TesseractCalls& Tesseract() {
  // Where `main` did not already (a program of its own on the layer).
  PaginorLimitEngineThreads();
  static TesseractCalls calls;
  static LazyLibrary library(WX_TESSERACT_SONAME, "Text recognition");
  if (!library.Load([](LazyLibrary& library) { return true WX_TESSERACT_CALLS(WX_LAZY_FIND); }))
    throw EngineMissing(library.Error());
  return calls;
}
