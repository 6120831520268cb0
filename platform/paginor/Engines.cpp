/*
 * Each engine's call table and library are function statics, so the library is opened on the first
 * call. Every call runs Load and throws EngineMissing, carrying the library's error, when it
 * fails.
 */
#include "paginor/Engines.h"

#include "paginor/Paginor.h"

const LeptonicaCalls& Leptonica() {
  static LeptonicaCalls calls;
  static LazyLibrary library(WX_LEPT_SONAME, "Page correction");
  if (!library.Load([](LazyLibrary& library) { return true WX_LEPTONICA_CALLS(WX_LAZY_FIND); }))
    throw EngineMissing(library.Error());
  return calls;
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
