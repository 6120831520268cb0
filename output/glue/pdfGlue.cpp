/*
 * Maps the export's settings record onto the framework's calls. Words of the record choose the
 * mode, the language and the job flags, and each wrapper turns the framework's status into 1 or 0.
 * pdf_init installs the JPEG encoder and loads the library; pdf_prepare runs without checking the
 * library flag.
 */
#include "output/glue/pdfGlue.h"

#include "output/glue/FrameworkJPEGEncoder.h"
#include "output/glue/FrameworkPaths.h"
#include "output/glue/GlueLanguages.h"
#include "output/glue/LibraryLoad.h"
#include "paginor/Paginor.h"
#include "toolbox/RecordAccess.h"

namespace {

// Word n of the record: the 32-bit field at byte 4n.
uint32_t Word(const StPDFDialog* settings, size_t n) { return BEGetU32(settings->bytes.data() + 4 * n); }

// The job's options: the text flag (word 0), skew (word 24) and orientation (word 25 = 1).
SInt32 JobFlags(const StPDFDialog* settings) {
  SInt32 flags = 0;
  if (Word(settings, 0) != 0) flags |= kPaginorFlagText;
  // Any non-zero word turns skew on, while orientation needs exactly 1.
  if (Word(settings, 24) != 0) flags |= kPaginorFlagSkew;
  if (Word(settings, 25) == 1) flags |= kPaginorFlagOrientation;
  return flags;
}

SInt32 TypeOfKind(int32_t kind) {
  switch (kind) {
    // Kinds outside 1 to 3 give type 0.
    case 1: return kPATIMGBilevel;
    case 2: return kPATIMGGrey;
    case 3: return kPATIMGColour;
    default: return 0;
  }
}

}  // namespace

long pdf_init() {
  PaginorSetJPEGEncoder(FrameworkJPEGEncoder);
  return load_library(kFrameworkPlugInName);
}

// Unloads only a loaded library and answers 0 otherwise.
long pdf_terminate() { return IsLibraryLoad() ? unload_library() : 0; }

long pdf_modeset(const StPDFDialog* settings, unsigned char smallPage) {
  if (!IsLibraryLoad()) return 0;
  // A small page takes precedence over word 4.
  const SInt32 mode = smallPage == 1           ? kPaginorModeSmallPage
                      : Word(settings, 4) == 2 ? kPaginorModeHighCompression
                                               : kPaginorModeNormal;
  const GlueLanguage language = GlueLanguageForItem(static_cast<int32_t>(Word(settings, 3)));
  // With the text flag (word 0) off, the language is passed with the off bit set.
  const uint32_t value = language.value | (Word(settings, 0) == 0 ? uint32_t(kPaginorLanguageOff) : 0u);
  return QSRC_exmodeset(mode, value, language.codePageClass) == 0 ? 1 : 0;
}

long pdf_open(FSSpec* destination, const StPDFDialog* settings) {
  if (!IsLibraryLoad()) return 0;
  return OpenFrameworkJob(*destination, JobFlags(settings)) == 0 ? 1 : 0;
}

long pdf_prepare(const StPDFDialog* settings, unsigned char noCorrection) {
  // With noCorrection the mask keeps only the text flag; otherwise every flag passes.
  const SInt32 flags = JobFlags(settings) & (noCorrection ? kPaginorFlagText : ~0);
  const GlueLanguage language = GlueLanguageForItem(static_cast<int32_t>(Word(settings, 3)));
  return PaginorPrepareEngines(flags, language.value, language.codePageClass, PrivateFrameworksPath().c_str()) == 0
             ? 1
             : 0;
}

long pdf_make(tagRAWBITMAP* page) {
  if (!IsLibraryLoad()) return 0;
  // Both resolutions take the page's single dots-per-inch value.
  const PATIMG image{page->pixels,     page->rowBytes,   page->width, page->height, page->resolution,
                     page->resolution, TypeOfKind(page->kind), 0,           0};
  return QSRC_spmake(&image, 0) == 0 ? 1 : 0;
}

long pdf_close() {
  if (!IsLibraryLoad()) return 0;
  return QSRC_close() == 0 ? 1 : 0;
}
