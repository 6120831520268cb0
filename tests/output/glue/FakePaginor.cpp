/*
 * Records each call the glue makes to the PDF and correction framework in one process-wide State,
 * and answers with results a test sets beforehand. Reset replaces the whole State, so tests call
 * it before use. The openJobs field pairs exopen with close, and imagesAllocated pairs spcorrect
 * with spfreeimage. Together they show whether the glue keeps the call order and frees every
 * corrected image.
 */
#include "tests/output/glue/FakePaginor.h"

#include <cstdlib>
#include <cstring>

#include "output/glue/PATIMGConvert.h"
#include "toolbox/MacErrors.h"

namespace fakepaginor {

State& Get() {
  // A function-local static makes the state exist on first use, whichever fake is called first.
  static State state;
  return state;
}

void Reset() { Get() = State{}; }

std::vector<Call> CallsNamed(const std::string& name) {
  std::vector<Call> found;
  for (const Call& c : Get().calls)
    if (c.name == name) found.push_back(c);
  return found;
}

}  // namespace fakepaginor

using fakepaginor::Get;

namespace {
std::optional<std::string> PathOf(const char* path) {
  return path ? std::optional<std::string>(path) : std::nullopt;
}
}  // namespace

void PaginorSetJPEGEncoder(PaginorJPEGEncoderProc) {}

OSErr PaginorPrepareEngines(SInt32 flags, UInt32 languageValue, SInt32 codePageClass, const char* frameworksPath) {
  // Numeric arguments are stored as longs, so an unsigned language value is converted on the way
  // in.
  Get().calls.push_back({"prepare", {flags, static_cast<long>(languageValue), codePageClass}, PathOf(frameworksPath)});
  return noErr;
}

OSErr QSRC_exmodeset(SInt32 mode, UInt32 languageValue, SInt32 codePageClass) {
  Get().calls.push_back({"exmodeset", {mode, static_cast<long>(languageValue), codePageClass}, std::nullopt});
  return noErr;
}

OSErr QSRC_changepath(const char* path) {
  Get().calls.push_back({"changepath", {}, PathOf(path)});
  return noErr;
}

OSErr QSRC_exopen(const char* outputPath, SInt32 flags, SInt32 reserved) {
  Get().calls.push_back({"exopen", {flags, reserved}, PathOf(outputPath)});
  // Only a successful open counts as an open job that close may end.
  if (Get().exopenResult == noErr) ++Get().openJobs;
  return Get().exopenResult;
}

OSErr QSRC_spmake(const PATIMG* image, SInt32 reserved) {
  Get().calls.push_back({"spmake", {image->type, reserved}, std::nullopt});
  Get().pages.push_back(*image);
  // Only grey, bilevel and colour images are accepted; the image is recorded even when refused.
  return image->type == kPATIMGGrey || image->type == kPATIMGBilevel || image->type == kPATIMGColour
             ? OSErr(noErr)
             : OSErr(kPaginorBadImageErr);
}

OSErr QSRC_close(void) {
  Get().calls.push_back({"close", {}, std::nullopt});
  // Close without an open job gives a sequence error and leaves the count at zero.
  if (Get().openJobs == 0) return kPaginorSequenceErr;
  --Get().openJobs;
  return Get().closeResult;
}

OSErr QSRD_spdetect(const PATIMG*, SInt32* orientation, double* skew) {
  Get().calls.push_back({"spdetect", {orientation != nullptr, skew != nullptr}, std::nullopt});
  if (orientation) *orientation = Get().orientation;
  if (skew) *skew = Get().skew;
  return Get().detectResult;
}

// An exact copy with unpadded rows, as the framework gives for no turn.
OSErr QSRF_spcorrect(const PATIMG* source, PATIMG* result, SInt32 orientation, double skew) {
  // Skew is recorded in thousandths, truncated, e.g. 0.25 becomes 250.
  Get().calls.push_back({"spcorrect", {orientation, static_cast<long>(skew * 1000)}, std::nullopt});
  if (Get().correctResult != noErr) return Get().correctResult;
  // The copy uses the unpadded row length, so each source row is copied separately, skipping its
  // padding.
  const long row = PATIMGRowLength(source->type, source->width);
  *result = *source;
  result->rowBytes = static_cast<SInt32>(row);
  result->data = static_cast<UInt8*>(std::malloc(static_cast<size_t>(row) * source->height));
  for (SInt32 y = 0; y < source->height; ++y)
    std::memcpy(result->data + y * row, source->data + y * source->rowBytes, static_cast<size_t>(row));
  ++Get().imagesAllocated;
  return noErr;
}

OSErr QSRF_spfreeimage(PATIMG* image) {
  // Only a non-null buffer is counted down, so freeing the same image twice does not unbalance
  // imagesAllocated.
  if (image->data) {
    std::free(image->data);
    --Get().imagesAllocated;
  }
  image->data = nullptr;
  return noErr;
}

OSErr VESK_checkHeader(const char* path) {
  Get().calls.push_back({"VESK_checkHeader", {}, PathOf(path)});
  return noErr;
}

OSErr VESK_checkSound(const char* path) {
  Get().calls.push_back({"VESK_checkSound", {}, PathOf(path)});
  return Get().veskSoundResult;
}

void VESK_cancelOpens(Boolean cancel) { Get().calls.push_back({"VESK_cancelOpens", {cancel}, std::nullopt}); }

OSErr VESK_open(const char* targetPath, SInt32 mode, UInt32* handle) {
  Get().calls.push_back({"VESK_open", {mode}, PathOf(targetPath)});
  *handle = Get().veskOpenResult == noErr ? 1 : 0;
  return Get().veskOpenResult;
}

OSErr VESK_addPDF(UInt32 handle, const char* sourcePath) {
  Get().calls.push_back({"VESK_addPDF", {static_cast<long>(handle)}, PathOf(sourcePath)});
  return Get().veskAddResult;
}

OSErr VESK_close(UInt32* handle) {
  // The handle is recorded before it is cleared.
  Get().calls.push_back({"VESK_close", {static_cast<long>(*handle)}, std::nullopt});
  *handle = 0;
  return Get().veskCloseResult;
}
