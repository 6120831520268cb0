/*
 * Straightens a TIFF page and puts the result in its place. Run reads the whole file into a
 * temporary handle, accepts only layouts the framework takes, and converts the page to a PATIMG.
 * The framework then detects and corrects skew and orientation, and the result is converted back
 * to TIFF and written under a "_correct.tif" name beside the input, which then replaces the input.
 * One Correction holds every resource: each step returns at its first failure, and the destructor
 * releases what is still marked held. A failure names an item of string list 129 and, optionally,
 * a framework status for the stop alert.
 */
#include "output/glue/SkewCorrection.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "framework/Dialogs.h"
#include "framework/LStr255.h"
#include "output/formats/InitMakeTIFF.h"
#include "output/hub/WXFolders.h"
#include "output/glue/GlueLanguages.h"
#include "output/glue/PATIMGConvert.h"
#include "paginor/Paginor.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/StageLog.h"
#include "toolbox/TextConvert.h"

namespace {

constexpr SInt16 kStopAlert = 129;  // and its string list
constexpr SInt16 kNoteAlert = 130;  // and its string list
constexpr SInt16 kDoneItem = 2;

// Items of string list 129.
enum : SInt16 {
  kOpenItem = 1,
  kLengthItem = 2,
  kMemoryItem = 3,
  kReadItem = 4,
  kNotATIFFItem = 5,
  kFrameworkItem = 7,
  kCorrectItem = 12,
  kWriteItem = 13,
  kReplaceItem = 14,
};

// One failure: the item to show and, for framework calls, the status they returned.
struct Failure {
  explicit Failure(SInt16 failedItem, std::optional<OSErr> frameworkStatus = std::nullopt)
      : item(failedItem), status(frameworkStatus) {}
  SInt16 item;
  std::optional<OSErr> status;  // the framework's, shown beside the item
};

// Everything one correction holds; whatever is still held is released when it ends, so a
// failure at any step leaves no open job, file or block behind.
struct Correction {
  SInt16 input = 0;
  Handle fileCopy = nullptr;
  PATIMG source{};
  PATIMG corrected{};
  unsigned char* tiffCopy = nullptr;
  bool jobOpen = false;
  SInt16 output = 0;
  std::optional<FSSpec> partialOutput;  // deleted unless it took the input's place

  // Non-zero refnums, non-null pointers, jobOpen and partialOutput mark what is still held; the
  // steps clear them when they release things themselves.
  ~Correction() {
    if (input) FSClose(input);
    if (fileCopy) {
      OSErr ignored;
      TempDisposeHandle(fileCopy, &ignored);
    }
    QSRF_spfreeimage(&corrected);
    FreeTiffBuffer(tiffCopy);
    FreePATIMGBuffer(&source);
    // Reached only on a failure path, since Run clears jobOpen before its own close.
    if (jobOpen) QSRC_close();
    if (output) FSClose(output);
    if (partialOutput) CWXUtility::DeleteFileWithRetry(*partialOutput);
  }
};

void ShowFailure(const Failure& failure) {
  const LStr255 item(kStopAlert, failure.item);
  // The second parameter is empty when no framework status applies.
  const LStr255 status = failure.status ? LStr255(static_cast<SInt32>(*failure.status)) : LStr255();
  ParamText(item, status, nullptr, nullptr);
  StopAlert(kStopAlert, nullptr);
}

// The layouts the framework takes: 1-bit bilevel, 8-bit grey, three 8-bit samples (whose
// BitsPerSample entry holds an offset, so the strip's length, checked by Recognition_TIFF,
// vouches for it), uncompressed (0: no Compression entry).
bool IsCorrectable(const tagIMAGEINFO& info) {
  if (info.Compression > 1) return false;
  switch (info.Kind) {
    case kTIFFKindBilevel: return true;
    case kTIFFKindGray: return info.BitsPerSample == 8;
    case kTIFFKindColor: return info.SamplesPerPixel == 3;
    default: return false;
  }
}

std::optional<Failure> ReadInput(const FSSpec& file, Correction& c, tagIMAGEINFO* info) {
  // The refnum is zeroed on failure so the destructor does not close it.
  if (FSpOpenDF(&file, fsRdPerm, &c.input) != noErr) {
    c.input = 0;
    return Failure{kOpenItem};
  }
  long length = 0;
  // An empty file, or one whose length cannot be read, fails before any allocation.
  if (GetEOF(c.input, &length) != noErr || length <= 0) return Failure{kLengthItem};
  OSErr err = noErr;
  c.fileCopy = TempNewHandle(length, &err);
  if (!c.fileCopy) return Failure{kMemoryItem};
  // Locked so the pointer handed to FSRead and the converters stays put.
  TempHLock(c.fileCopy, &err);
  long count = length;
  // A short read counts as a failure.
  if (FSRead(c.input, &count, *c.fileCopy) != noErr || count != length) return Failure{kReadItem};
  FSClose(c.input);
  // The refnum is zeroed so the destructor does not close the input a second time.
  c.input = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(*c.fileCopy);
  // Recognition_TIFF must answer exactly 1; the info it fills later sizes the output rows.
  if (Recognition_TIFF(bytes, static_cast<unsigned long>(length), info) != 1 || !IsCorrectable(*info))
    return Failure{kNotATIFFItem};
  if (!FromTIFFToPATIMG(bytes, info, &c.source)) return Failure{kMemoryItem};
  // The file copy is freed as soon as the page is converted.
  TempDisposeHandle(c.fileCopy, &err);
  c.fileCopy = nullptr;
  return std::nullopt;
}

std::optional<Failure> Correct(bool skew, bool orientation, long codePage, Correction& c, tagIMAGEINFO* info) {
  OSErr err = QSRC_exmodeset(kPaginorModeNormal, 3, GlueCodePageClass(codePage));
  if (err != noErr) return Failure{kFrameworkItem, err};
  // jobOpen is set only after a successful open, so a job that failed to open is never closed.
  err = QSRC_exopen(nullptr, (skew ? kPaginorFlagSkew : 0) | (orientation ? kPaginorFlagOrientation : 0), 0);
  if (err != noErr) return Failure{kFrameworkItem, err};
  c.jobOpen = true;
  SInt32 turn = 0;
  double angle = 0.0;
  // A null pointer skips that detection, leaving turn or angle at 0. Only negative statuses fail,
  // so positive ones go on to the correction.
  err = QSRD_spdetect(&c.source, orientation ? &turn : nullptr, skew ? &angle : nullptr);
  if (err < 0) return Failure{kCorrectItem, err};
  err = QSRF_spcorrect(&c.source, &c.corrected, turn, angle);
  if (err != noErr) return Failure{kCorrectItem, err};
  // The page is not needed again: its memory goes to the file's copy.
  FreePATIMGBuffer(&c.source);
  if (!FromPATIMGToTIFF(&c.corrected, &c.tiffCopy, info)) return Failure{kMemoryItem};
  return std::nullopt;
}

std::optional<Failure> WriteOutput(const FSSpec& outSpec, Correction& c, const tagIMAGEINFO& info) {
  // An existing file under the output name is deleted and the create is tried once more.
  OSErr err = FSpCreate(&outSpec, '8BIM', 'TIFF', smSystemScript);
  if (err == dupFNErr && CWXUtility::DeleteFileWithRetry(outSpec) == noErr)
    err = FSpCreate(&outSpec, '8BIM', 'TIFF', smSystemScript);
  if (err != noErr) return Failure{kOpenItem};
  // From here on, the destructor deletes the file unless Run keeps it.
  c.partialOutput = outSpec;
  if (FSpOpenDF(&outSpec, fsWrPerm, &c.output) != noErr) {
    c.output = 0;
    return Failure{kOpenItem};
  }
  if (Init_Make_TIFF(c.output, &info) != noErr) return Failure{kWriteItem};
  // 1-bit rows round up to whole bytes (width 100 gives 13); other rows take bits × samples ×
  // width / 8, so 8 × 3 × 100 / 8 = 300.
  const long rowLength = info.BitsPerSample == 1 && info.SamplesPerPixel == 1
                             ? (static_cast<long>(info.ImageWidth) + 7) / 8
                             : static_cast<long>(info.BitsPerSample) * info.SamplesPerPixel * info.ImageWidth / 8;
  for (uint32_t y = 0; y < info.ImageLength; ++y) {
    long count = rowLength;
    // Rows are taken from tiffCopy packed rowLength apart, after the header Init_Make_TIFF wrote,
    // and a short write fails.
    if (FSWrite(c.output, &count, c.tiffCopy + static_cast<size_t>(y) * rowLength) != noErr || count != rowLength)
      return Failure{kWriteItem};
  }
  err = FSClose(c.output);
  // Zeroed before the status is checked, so the destructor never closes the output again.
  c.output = 0;
  if (err != noErr) return Failure{kWriteItem};
  return std::nullopt;
}

std::optional<Failure> Run(FSSpec& tiffFile, bool skew, bool orientation, long codePage) {
  Correction c;
  tagIMAGEINFO info{};
  StageLog("straightening");
  if (auto failure = ReadInput(tiffFile, c, &info)) return failure;
  if (auto failure = Correct(skew, orientation, codePage, c, &info)) return failure;
  StageLog("page straightened");
  Str255 outName;
  Change_File_Name(outName, tiffFile.name);
  FSSpec outSpec{};
  const OSErr err = FSMakeFSSpec(tiffFile.vRefNum, tiffFile.parID, outName, &outSpec);
  // fnfErr only means that no file has the output name yet.
  if (err != noErr && err != fnfErr) return Failure{kOpenItem};
  if (auto failure = WriteOutput(outSpec, c, info)) return failure;
  // Everything but the output file is released here. jobOpen is cleared before the close so the
  // destructor does not repeat it after a failed close.
  QSRF_spfreeimage(&c.corrected);
  FreeTiffBuffer(c.tiffCopy);
  c.tiffCopy = nullptr;
  FreePATIMGBuffer(&c.source);
  c.jobOpen = false;
  const OSErr closed = QSRC_close();
  if (closed != noErr) return Failure{kFrameworkItem, closed};
  // The note comes before the replace, so a failed replace shows a stop alert after it.
  ParamText(LStr255(kNoteAlert, kDoneItem), nullptr, nullptr, nullptr);
  NoteAlert(kNoteAlert, nullptr);
  // One rename over the input: the page's name always holds a whole file.
  if (FSpReplaceFile(&outSpec, &tiffFile) != noErr) return Failure{kReplaceItem};
  // The output now holds the input's place, so the destructor must not delete it.
  c.partialOutput.reset();
  return std::nullopt;
}

}  // namespace

void Change_File_Name(unsigned char* out, unsigned char* name) {
  static constexpr char kSuffix[] = "_correct.tif";
  constexpr size_t kSuffixLength = sizeof kSuffix - 1;
  // Pascal strings carry their length in byte 0. The stem ends at the first dot, or is the whole
  // name when there is none.
  const unsigned char* dot = static_cast<const unsigned char*>(std::memchr(name + 1, '.', name[0]));
  // Capped so the stem plus the 12-byte suffix fits in 255 bytes: "scan.tif" gives
  // "scan_correct.tif", length 16.
  const size_t stem = std::min<size_t>(dot ? static_cast<size_t>(dot - (name + 1)) : name[0], 255 - kSuffixLength);
  // memmove is used because `out` may overlap `name`.
  std::memmove(out + 1, name + 1, stem);
  std::memcpy(out + 1 + stem, kSuffix, kSuffixLength);
  out[0] = static_cast<unsigned char>(stem + kSuffixLength);
}

long Func_QSRC_Check(FSSpec& tiffFile, unsigned char option1, unsigned char option2, long codePage) {
  // Any non-zero option byte turns on skew (first) or orientation (second).
  const std::optional<Failure> failure = Run(tiffFile, option1 != 0, option2 != 0, codePage);
  if (!failure) return 1;
  ShowFailure(*failure);
  return 0;
}
