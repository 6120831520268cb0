/*
 * Turns the raw pages of a finished scan, from the scanner plug-in (kind 0) or from TWAIN, into
 * output files through CFileExporter. PagesOf pairs each raw file with its page record; the public
 * entry points build a PageRequest carrying format, correction, mail and Exif choices; ExportPages
 * or SavePreviewPages then hand each page to WritePage, which may straighten or turn it through a
 * TIFF copy (EditPage) and writes it with WriteFitting, smaller each pass, until a mail JPEG fits
 * its byte limit. A PDF shared by all pages stays open in one exporter across the loop and is
 * closed by FinishSharedPDF. The preview entry points instead write temporary TIFFs with page and
 * Exif records for a later save.
 */
#include "output/export/WXExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/LCommander.h"
#include "framework/LException.h"
#include "output/export/CFileExporter.h"
#include "output/export/CSaveImage.h"
#include "prefs/WXExifInit.h"
#include "output/hub/WXExif.h"
#include "output/hub/WXFolders.h"
#include "output/hub/WXNaming.h"
#include "output/hub/WXText.h"
#include "output/hubdialogs/WXAlert.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/RawScanPage.h"
#include "scanner/Scanner.h"
#include "toolbox/Clock.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/QuitSignals.h"
#include "toolbox/StageLog.h"
#include "toolbox/TextUtils.h"

namespace CWXUtility {

namespace {

// The TWAIN caller code for which a colour page gets a mail budget estimate of its own.
constexpr long kMailCallerCode = 3;
// Upper bound on probes for a free temporary name in FreeDateTimeName and FreeTemporaryBase.
constexpr int kNameAttempts = 1000;

// One page of a finished scan as the export sees it.
struct ScanPage {
  FSSpec raw;
  long bits;
  long width;
  long height;
  Fixed resolution;
};

// The generic write alert, for failures with no file to name.
void ShowWriteError() { Show_Error(kAlertLayout, LCommander::GetTarget(), 400, 3, 0, 1, nullptr, 0); }

// The page's file could not be written: the alert says why where the user can act on it.
void ShowWriteError(const CFileExporter& exporter, const FSSpec& file) {
  // PageBytes gives the alert the page's raw size, as much as any of its files takes.
  Show_WriteError(LCommander::GetTarget(), file, exporter.PageBytes());
}

ScanPage PageOf(const FSSpec& raw, const RawScanPage& layout, Fixed resolution) {
  // A bilevel layout gives 1 bit, grey 8, and any other layout 32, the three depths the exporter
  // takes.
  const long bits = layout.layout == kRawScanBilevel ? 1 : layout.layout == kRawScanGray ? 8 : 32;
  return ScanPage{raw, bits, long(layout.width), long(layout.height), resolution};
}

// The pages of the watched scan, raw files and records walked together. A page whose record
// describes no page the scanner writes is left where it is, with the error alert.
std::vector<ScanPage> PagesOf(long kind, CThreadChecker* checker) {
  // Throws when there is no checker, or no source object of the kind asked for.
  ThrowIf_(!checker || (kind == 0 ? !checker->GetScanner() : !checker->GetTWAIN()));
  std::vector<ScanPage> pages;
  if (kind == 0) {
    Scanner* scanner = checker->GetScanner();
    TArray<FSSpec>* files = scanner->GetTempFileArray();
    TArray<OstrelScannerRecord>* records = scanner->GetAcquireOstrelArray();
    // Both arrays are walked by 1-based index up to the shorter one, so extra files or records are
    // ignored.
    for (ArrayIndexT i = 1; i <= files->GetCount() && i <= records->GetCount(); ++i) {
      FSSpec raw{};
      OstrelScannerRecord record;
      files->FetchItemAt(i, raw);
      records->FetchItemAt(i, record);
      RawScanPage layout;
      // A record that cannot be read as a raw page layout is skipped with the alert, and its raw
      // file stays.
      if (!RawScanPage_FromOstrelRecord(record, &layout)) {
        ShowWriteError();
        continue;
      }
      // The record's horizontal resolution field becomes the page's Fixed resolution.
      pages.push_back(PageOf(raw, layout, Fixed(record.view().u32(OstrelField::kHResolution))));
    }
    return pages;
  }
  CTWAIN* twain = checker->GetTWAIN();
  TArray<FSSpec>* files = twain->GetTempFileArray();
  TArray<TW_IMAGEINFO>* infos = twain->GetImageInfoArray();
  for (ArrayIndexT i = 1; i <= files->GetCount() && i <= infos->GetCount(); ++i) {
    FSSpec raw{};
    TW_IMAGEINFO info{};
    files->FetchItemAt(i, raw);
    infos->FetchItemAt(i, info);
    RawScanPage layout;
    if (!RawScanPage_FromImageInfo(info, &layout)) {
      ShowWriteError();
      continue;
    }
    // TWAIN's whole part only: 300 becomes IntToFixed(300), that is 300 << 16.
    pages.push_back(PageOf(raw, layout, IntToFixed(info.XResolution.Whole)));
  }
  return pages;
}

// Whether the TWAIN scan's pages are to be written at all.
bool TWAINScanEnded(CTWAIN* twain, bool multiPagePDF) {
  const short result = twain->GetResult();
  // A multipage PDF is written whatever the result; otherwise only results 0 and 3, or 1 when the
  // driver's own interface was shown.
  return result == 0 || result == 3 || multiPagePDF || (result == 1 && twain->GetShowDriverUI() == 1);
}

// The settings of each format and what they ask of a page.
struct Formats {
  StPDFDialog* pdf;
  StJPEGDialog* jpeg;
  StOtherDialog* pict;
  StOtherDialog* tiff;

  // Any format not named here, TIFF included, reads the TIFF settings.
  RecordBytes Of(OSType format) const {
    switch (format) {
      case 'PDF ': return pdf->view();
      case 'JPEG': return jpeg->view();
      case 'PICT': return pict->view();
      default: return tiff->view();
    }
  }
  // PDF settings keep skew and orientation at other offsets than the three other formats, which
  // share theirs; any value other than 1 counts as off.
  long Skew(OSType format) const { return Of(format).u32(format == 'PDF ' ? 96 : 8) == 1 ? 1 : 0; }
  long Orientation(OSType format) const { return Of(format).u32(format == 'PDF ' ? 100 : 0) == 1 ? 1 : 0; }
  // The language item handed to the correction, from the format's own settings.
  long LanguageItem(OSType format) const { return long(Of(format).u32(format == 'PDF ' ? 12 : 4)); }
  long QualityCode() const { return long(jpeg->view().u32(16)); }
  // Word 1 (offset 4) of the PDF settings set to 1 puts all pages into one file.
  bool MultiPagePDF(OSType format) const { return format == 'PDF ' && pdf->view().u32(4) == 1; }
};

// A page at most 4 inches wide and 3 high.
bool SmallPage(const ScanPage& page) {
  // Whole dpi from the 16.16 Fixed; at 300 dpi a page up to 1200 x 900 pixels is small. A zero
  // resolution is never small.
  const long dpi = page.resolution >> 16;
  return dpi > 0 && page.width <= 4 * dpi && page.height <= 3 * dpi;
}

// What one page is to become.
struct PageRequest {
  OSType format = 0;
  Formats formats{};
  long skew = 0, orientation = 0, languageItem = 0;
  bool correct = false;       // straighten the page before any output is open
  long mailLimit = 0;         // bytes a JPEG may take; 0: no limit
  long mailResolution = 0;    // the first estimate; 0: the page's own
  bool mailBudget = false;    // estimate it for each colour page
  bool sharedPDF = false;     // every page into the one PDF the exporter keeps open
  unsigned char smallPDF = 0;
  OSType creator = 0;
  bool exif = false;          // TWAIN pages: the Exif segment on JPEG files
  unsigned char adobeRGB = 0;
  short lightPath = 0;
  bool deleteRaw = true;      // once its output is complete (a shared PDF: once it is closed)
  RecordBytes* exifRecord = nullptr;  // the page's own Exif record (final save)
  bool exifFromRecord = false;        // the whole record, not only its size and resolution
};

// Opens the format's job for the page (a shared PDF only once); false when a PDF cannot
// be opened.
bool OpenOutput(CFileExporter& exporter, const PageRequest& req, bool* pdfOpen) {
  if (req.format == 'PDF ') {
    // A shared PDF's job, opened for an earlier page, is reused.
    if (*pdfOpen) return true;
    // A copy carries the page's skew and orientation into the job without changing the caller's
    // settings.
    StPDFDialog copy = *req.formats.pdf;
    copy.view().setU32(96, uint32_t(req.skew));
    copy.view().setU32(100, uint32_t(req.orientation));
    *pdfOpen = exporter.PDF_Open(copy, req.smallPDF) == 1;
    return *pdfOpen;
  }
  if (req.format == 'JPEG') {
    StJPEGDialog copy = *req.formats.jpeg;
    copy.view().setU32(8, uint32_t(req.skew));
    copy.view().setU32(0, uint32_t(req.orientation));
    // The answers of the JPEG, PICT and TIFF opens are not checked; DoExport decides the page.
    exporter.JPEG_Open(copy, 0);
  } else if (req.format == 'PICT' || req.format == 'TIFF') {
    StOtherDialog copy = req.format == 'PICT' ? *req.formats.pict : *req.formats.tiff;
    copy.view().setU32(8, uint32_t(req.skew));
    copy.view().setU32(0, uint32_t(req.orientation));
    if (req.format == 'PICT') exporter.PICT_Open(copy, 0);
    else exporter.TIFF_Open(copy, 0);
  }
  return true;
}

// Closes what one page opened; false when a single-page PDF did not come out complete.
bool CloseOutput(CFileExporter& exporter, const PageRequest& req, bool* pdfOpen) {
  switch (req.format) {
    case 'PDF ':
      // A shared PDF stays open for the next page; FinishSharedPDF closes it after the run.
      if (req.sharedPDF || !*pdfOpen) return true;
      *pdfOpen = false;
      return exporter.PDF_Close() == 1;
    case 'JPEG': exporter.JPEG_Close(); return true;
    case 'PICT': exporter.PICT_Close(); return true;
    case 'TIFF': exporter.TIFF_Close(); return true;
    default: return true;
  }
}

// The next resolution for a mail JPEG of `size` bytes written at `written` dpi, or 0 when
// it cannot get smaller.
long SmallerMailResolution(long written, long size, long limit) {
  // Nothing smaller is tried once the resolution is at the floor.
  if (written <= kMailMinimumResolution) return 0;
  // The pixel count goes with the square of the resolution, so the scale is the root of the byte
  // ratio: 300 dpi at 2,000,000 bytes against 500,000 gives 300 x 0.5 = 150.
  long next = long(written * std::sqrt(double(limit) / double(size)));
  // Each retry lowers the resolution by at least one dpi and never below the floor, so
  // WriteFitting's loop always ends.
  if (next >= written) next = written - 1;
  return next < kMailMinimumResolution ? kMailMinimumResolution : next;
}

// The page's Exif segment: from its own record where it has one, else from what was written.
long AddPageExif(const FSSpec& out, const PageRequest& req, CFileExporter& exporter, long bits) {
  FSSpec jpeg = out;
  const CThumbnailSampler* thumbnail = exporter.Thumbnail();
  // A record marked whole supplies every Exif field.
  if (req.exifRecord && req.exifFromRecord) return AddExifInfo(jpeg, *req.exifRecord, req.adobeRGB, thumbnail);
  if (req.exifRecord) {
    const RecordBytes e = *req.exifRecord;
    // Otherwise only the record's size, horizontal resolution, colour flag and source are used.
    return AddExifInfoMainOnly(jpeg, long(EXIF_PREF::kWidth.get(e)), long(EXIF_PREF::kHeight.get(e)),
                               EXIF_PREF::kXResolution.get(e), EXIF_PREF::kColourPage.get(e) != 1, req.adobeRGB,
                               long(EXIF_PREF::kSource.get(e)), thumbnail);
  }
  // Without a record the exporter's last page is described; bits other than 32 set the same flag
  // that a colour-page value other than 1 sets above.
  return AddExifInfoMainOnly(jpeg, exporter.GetImageWidth(), exporter.GetImageLength(),
                             exporter.GetResolution() >> 16, bits != 32, req.adobeRGB, req.lightPath, thumbnail);
}

// Writes the (corrected) page into `file`, reduced for mail until the file fits, with its Exif
// segment. The page's alert has been shown when it answers false.
bool WriteFitting(CFileExporter& exporter, const ScanPage& work, const FSSpec& file, const PageRequest& req,
                  bool* pdfOpen) {
  const long dpi = work.resolution >> 16;
  // Mail reduction starts from the request's estimate only when it is below the page's own dpi; 0
  // writes at full resolution.
  long target = req.mailResolution > 0 && req.mailResolution < dpi ? req.mailResolution : 0;
  for (;;) {
    // Reset each pass, since SetParamForMail may point source at a reduced temporary copy.
    FSSpec source = work.raw;
    if (target > 0) {
      if (exporter.SetParamForMail(req.format, source, file, work.bits, work.width, work.height, work.resolution,
                                   target, req.creator, req.formats.QualityCode()) != noErr)
        return false;
    } else {
      exporter.SetParam(req.format, source, file, work.bits, work.width, work.height, work.resolution,
                        req.formats.QualityCode(), req.creator, 0);
    }
    // A changed spec means a reduced copy was made, which this pass then deletes.
    const bool reduced = std::memcmp(&source, &work.raw, sizeof source) != 0;
    bool ok = OpenOutput(exporter, req, pdfOpen);
    // A failed open gets its alert here; the exporter's own failures show theirs.
    if (!ok) ShowWriteError(exporter, file);
    ok = ok && exporter.DoExport() == 1;
    // Closing runs even after a failed export so no job stays open; a single-page PDF that did not
    // close complete after a good export is removed here.
    if (!CloseOutput(exporter, req, pdfOpen) && ok) {
      FSpDelete(&file);
      ShowWriteError(exporter, file);
      ok = false;
    }
    // The reduced copy goes whatever the outcome of the pass.
    if (reduced) DeleteFileWithRetry(source);
    if (!ok) return false;
    // The limit holds on the file as sent: Exif segment included. A page whose Exif segment
    // could not be written is not a finished page.
    if (req.format == 'JPEG' && req.exif && AddPageExif(file, req, exporter, work.bits) != noErr) {
      FSpDelete(&file);
      ShowWriteError(exporter, file);
      return false;
    }
    long size = 0;
    // Done unless a mail JPEG is measurably over its limit; a size that cannot be read is
    // accepted.
    if (req.format != 'JPEG' || req.mailLimit <= 0 || FileSize(file, &size) != noErr || size <= req.mailLimit)
      return true;
    // Over the limit: written again, smaller, from the same page.
    FSpDelete(&file);
    // The next try starts from the resolution just written: 150 dpi at 800,000 bytes against
    // 500,000 gives 150 x 0.79 = 118.
    target = SmallerMailResolution(target > 0 ? target : dpi, size, req.mailLimit);
    if (target == 0) {
      // Still too big at the floor: the page fails with the generic alert, its file already
      // deleted.
      ShowWriteError();
      return false;
    }
  }
}

// Writes one page into `out`: corrected first where asked, reduced for mail until its file
// fits, with its Exif segment. Deletes the page's copies in every case and its raw file
// once the output is complete (unless the caller defers that). The page's alert has been
// shown when it answers false.
bool WritePage(CFileExporter& exporter, const ScanPage& page, const FSSpec& out, const PageRequest& req,
               bool* pdfOpen) {
  const StQuitWaitsForPages waits;
  ScanPage work = page;
  bool corrected = false;
  // Correction runs only while no PDF job is open, so pages after the first of a shared PDF are
  // handed over uncorrected.
  if (req.correct && !*pdfOpen) {
    long newWidth = 0, newHeight = 0;
    FSSpec copy{};
    // EditPage answers 1 only when a corrected copy was written; otherwise the raw page is written
    // as it is.
    if (ExportToFile_EditFileForQSRC(page.raw, &copy, page.bits, page.width, page.height, page.resolution,
                                     req.format, req.skew, req.orientation, req.languageItem, 0, req.creator,
                                     &newWidth, &newHeight) == 1) {
      work.raw = copy;
      corrected = true;
      // New dimensions are taken only when both are non-zero and at least one differs.
      if (newWidth != 0 && newHeight != 0 && (newWidth != page.width || newHeight != page.height)) {
        work.width = newWidth;
        work.height = newHeight;
      }
    }
  }

  bool written = false;
  // Without Exif, or for other formats, the page is written straight to its own name.
  if (req.format != 'JPEG' || !req.exif) {
    written = WriteFitting(exporter, work, out, req, pdfOpen);
  } else {
    // A JPEG is made whole, Exif segment and all, in a hidden working file that then takes the
    // page's name in one step: a JPEG without its segment never stands there.
    FSReplacement whole;
    FSSpec working{};
    // If the working file cannot be prepared the page fails with the alert and nothing is written.
    if (FSpBeginReplacement(&out, req.creator, 'JPEG', &whole, &working) != noErr) {
      ShowWriteError(exporter, out);
    } else if (WriteFitting(exporter, work, working, req, pdfOpen)) {
      written = FSCommitReplacement(&whole) == noErr;
      if (!written) ShowWriteError(exporter, out);
    }
    // Called on every path, committed or not.
    FSAbandonReplacement(&whole);
  }

  if (written) StageLog("page written");
  // The corrected copy belongs to this page only and always goes.
  if (corrected) DeleteFileWithRetry(work.raw);
  // A page of a shared PDF keeps its raw file until FinishSharedPDF knows the PDF closed complete.
  if (written && req.deleteRaw && !req.sharedPDF) DeleteFileWithRetry(page.raw);
  return written;
}

// Closes the PDF that several pages went into: a complete one is listed (once) and lets the
// raw files of its pages go; one that did not close is removed and keeps them all.
void FinishSharedPDF(CFileExporter& exporter, bool pdfOpen, FSSpec file, const std::vector<FSSpec>& raws,
                     bool unicodeNames, bool deleteRaws, TArray<FSSpec>* list) {
  if (!pdfOpen) return;
  // A failed close removes the file, with the alert, only when some page was written into it.
  if (exporter.PDF_Close() != 1) {
    if (!raws.empty()) {
      FSpDelete(&file);
      ShowWriteError(exporter, file);
    }
    return;
  }
  // A PDF with no written page is closed but not listed.
  if (raws.empty()) return;
  // Renamed before listing, so the list holds the spec of the final name.
  if (unicodeNames) RenameFSSpecFile2UniFile(&file);
  list->AddItem(file);
  if (deleteRaws)
    for (const FSSpec& raw : raws) DeleteFileWithRetry(raw);
}

TArray<FSSpec>* ListOrNull(std::unique_ptr<TArray<FSSpec>> list) {
  // An empty list is freed here and the caller gets null; otherwise the caller owns the list.
  if (!list || list->GetCount() == 0) return nullptr;
  return list.release();
}

// Every page of a scan into numbered files; a shared PDF is closed here, and only a
// complete one lets its pages' raw files go.
TArray<FSSpec>* ExportPages(const std::vector<ScanPage>& pages, PageRequest req, ConstStr255Param baseName,
                            const FSSpec& folder, long datedFolder, unsigned char numberFlag, unsigned char underscore,
                            bool unicodeNames) {
  // No pages: nothing is opened and null is returned.
  if (pages.empty()) return nullptr;
  auto list = std::make_unique<TArray<FSSpec>>();
  CFileExporter exporter;
  bool pdfOpen = false;
  // Decided once for the run; one exporter and one pdfOpen flag then span every page.
  req.sharedPDF = req.formats.MultiPagePDF(req.format);
  if (req.sharedPDF) {
    req.smallPDF = 1;
    // The shared PDF is small only if every page is: two 4 x 3 inch cards qualify, a card and a
    // letter page do not.
    for (const ScanPage& p : pages) req.smallPDF = req.smallPDF && SmallPage(p);
  }
  std::vector<FSSpec> shared;
  FSSpec sharedFile{};
  for (const ScanPage& page : pages) {
    FSSpec out{};
    // A numbered name is made for each page, even for a shared PDF, whose file takes the name made
    // for its first written page.
    create_finalfile_spec(baseName, folder, &out, datedFolder, &req.format, numberFlag, underscore);
    if (!req.sharedPDF) req.smallPDF = req.format == 'PDF ' && SmallPage(page);
    // Only colour pages get an estimate, from 24 bits per pixel compressed to 8 percent; grey and
    // bilevel pages start at their own resolution.
    if (req.mailBudget)
      req.mailResolution = page.bits == 32 ? MailBudgetResolution(req.mailLimit, 24, 0.08, page.width, page.height,
                                                                 page.resolution >> 16)
                                           : 0;
    // A failed page is skipped, its alert already shown, and the run goes on.
    if (!WritePage(exporter, page, out, req, &pdfOpen)) continue;
    if (!req.sharedPDF) {
      if (req.format == 'PDF ' && unicodeNames) RenameFSSpecFile2UniFile(&out);
      list->AddItem(out);
      continue;
    }
    if (shared.empty()) sharedFile = out;
    // The raw files of shared pages wait until the PDF has closed.
    shared.push_back(page.raw);
  }
  // Closes the shared PDF, if one opened, after the last page.
  FinishSharedPDF(exporter, pdfOpen, sharedFile, shared, unicodeNames, req.deleteRaw, list.get());
  return ListOrNull(std::move(list));
}

// Names "<seconds x 100 + n>" in the temporary folder that nothing has yet.
OSErr FreeDateTimeName(FSSpec* spec) {
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
  // dirNFErr when the temporary folder cannot be found.
  if (!FindTempFolder(&vRefNum, &dirID)) return dirNFErr;
  UInt32 seconds = 0;
  GetDateTime(&seconds);
  for (int n = 0; n < kNameAttempts; ++n) {
    // At 3,000,000,000 seconds the names run 300000000000, 300000000001 and on, up to 999 added.
    const std::string name = std::to_string(uint64_t(seconds) * 100 + uint64_t(n));
    Str255 pname;
    PStrFromString(name, pname);
    const OSErr err = FSMakeFSSpec(vRefNum, dirID, pname, spec);
    // fnfErr means the name is free and spec already names it; any other error ends the search.
    if (err == fnfErr) return noErr;
    if (err != noErr) return err;
  }
  // Every attempt taken: reported as a duplicate name.
  return dupFNErr;
}

// The correction or rotation of one page through a TIFF copy.
long EditPage(const FSSpec& raw, FSSpec* out, long bits, long width, long height, Fixed resolution, OSType format,
              long skew, long orientation, long languageItem, long angle, bool rotate, OSType creator,
              long* newWidth, long* newHeight) {
  // Nothing to do answers 0, so callers keep the original page.
  if (!rotate && !skew && !orientation) return 0;
  FSSpec tiff{};
  if (FreeDateTimeName(&tiff) != noErr) return 0;
  CFileExporter exporter;
  // A working copy fails quietly; the page then goes on uncorrected.
  exporter.SetWorkingCopy(true);
  // The raw page is first written as a TIFF, which the correction and CSaveImage work on.
  exporter.SetParam('TIFF', raw, tiff, bits, width, height, resolution, 0, creator, 0);
  if (exporter.DoExport() != 1) return 0;
  // The rotation path skips the framework correction and only turns the image by angle.
  if (!rotate) exporter.SlantCorrectTIFF(format, skew, orientation, languageItem);
  long done = 0;
  CSaveImage image;
  FSSpec copy{};
  try {
    if (image.SetImage(&tiff) == noErr) {
      if (rotate) image.RotateImage(angle);
      Rect bounds;
      // The image's bounds after any turn give the new width and height.
      image.GetImageRect(&bounds);
      if (FreeDateTimeName(&copy) == noErr) {
        if (image.SaveImage(&copy) == noErr) {
          *out = copy;
          *newWidth = bounds.right - bounds.left;
          *newHeight = bounds.bottom - bounds.top;
          done = 1;
        } else {
          // A save that failed leaves no partial copy.
          FSpDelete(&copy);
        }
      }
    }
  } catch (const LException&) {
    done = 0;  // no memory for the turn: the page stays as it was
  }
  // The intermediate TIFF is removed on every path past its export.
  FSpDelete(&tiff);
  return done;
}

// Copies the length byte and that many characters; the target must hold 256 bytes.
void CopyPString(ConstStr255Param from, Str255 to) { std::memcpy(to, from, size_t(from[0]) + 1); }

OSErr TempFolderSpec(FSSpec* folder) {
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
  if (!FindTempFolder(&vRefNum, &dirID)) return dirNFErr;
  // A null name makes the spec name the folder itself.
  return FSMakeFSSpec(vRefNum, dirID, nullptr, folder);
}

// The pages a preview shows: a TWAIN scan's, or a plug-in scan's (no source name then).
std::vector<ScanPage> PreviewPagesOf(long kind, CThreadChecker* checker, bool multiPagePDF, Str255 sourceName) {
  std::vector<ScanPage> pages = PagesOf(kind, checker);
  sourceName[0] = 0;
  // A plug-in scan gives pages only once its last page is saved, and never a source name.
  if (kind == 0) return checker->GetScanner()->LastPageSaved() ? pages : std::vector<ScanPage>{};
  CTWAIN* twain = checker->GetTWAIN();
  if (!TWAINScanEnded(twain, multiPagePDF)) return {};
  // The TWAIN model string becomes each record's source name.
  CopyPString(twain->GetModelString(), sourceName);
  return pages;
}

// Each page as a TIFF in the temporary folder, straightened where asked, with its page and
// Exif records; the raw files stay.
void WritePreviewPages(const std::vector<ScanPage>& pages, ConstStr255Param baseName, ConstStr255Param sourceName,
                       short lightPath, const Formats& formats, OSType format, bool correct, OSType creator,
                       TArray<ScanDataPlus>* records, TArray<EXIF_PREF>* exifs) {
  FSSpec temp{};
  // No temporary folder: nothing is written and no record is added.
  if (TempFolderSpec(&temp) != noErr) return;
  const OSType tiffType = 'TIFF';
  for (const ScanPage& page : pages) {
    FSSpec out{};
    // Numbered TIFF names in the temporary folder.
    create_finalfile_spec(baseName, temp, &out, 0, &tiffType, 1, 0);
    CFileExporter exporter;
    exporter.SetParam('TIFF', page.raw, out, page.bits, page.width, page.height, page.resolution, 0, creator, 0);
    // A page that fails to export gets no records at all.
    if (exporter.DoExport() != 1) continue;
    // Straightened only when asked and the chosen format's settings turn on skew or orientation.
    if (correct && (formats.Skew(format) || formats.Orientation(format)))
      exporter.SlantCorrectTIFF(format, formats.Skew(format), formats.Orientation(format), formats.LanguageItem(format));
    ScanDataPlus record;
    record.width = page.width;
    record.height = page.height;
    record.resolution = page.resolution;
    record.imageFile = out;
    CopyPString(sourceName, record.sourceName);
    record.bitsPerPixel = page.bits;
    record.rawFile = page.raw;
    record.written = 1;
    CopyPString(out.name, record.displayName);
    // The shown name drops the last four characters: a 12-character name shows 8, and four or
    // fewer show as empty.
    record.displayName[0] = out.name[0] > 4 ? uint8_t(out.name[0] - 4) : 0;
    // No turn yet; a rotation the user sets later is applied at the final save.
    record.rotation = 0;
    records->AddItem(record);

    EXIF_PREF exif;
    InitExifInfo(exif.view());
    // Pages other than colour are marked with colour value 2.
    if (page.bits != 32) EXIF_PREF::kColourPage.set(exif.view(), 2);
    EXIF_PREF::kWidth.set(exif.view(), uint32_t(page.width));
    EXIF_PREF::kHeight.set(exif.view(), uint32_t(page.height));
    // Whole dpi goes into both Exif resolutions.
    EXIF_PREF::kXResolution.set(exif.view(), int16_t(page.resolution >> 16));
    EXIF_PREF::kYResolution.set(exif.view(), int16_t(page.resolution >> 16));
    EXIF_PREF::kSource.set(exif.view(), uint32_t(lightPath));
    DateTimeRec now{};
    GetTime(&now);
    char text[64];
    // The Exif date layout, year first, colons throughout.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    Str255 ptext;
    PStrFromString(text, ptext);
    EXIF_PREF::kDateTime.set(exif.view(), ptext);
    exifs->AddItem(exif);
  }
}

// Plug-in scans have light path 0.
short LightPathOf(long kind, CThreadChecker* checker) { return kind == 0 ? 0 : checker->GetTWAIN()->GetLightPath(); }

// A free "tmp%05d" base name in the temporary folder (no file of it with the PDF extension).
bool FreeTemporaryBase(Str255 base) {
  FSSpec temp{};
  if (TempFolderSpec(&temp) != noErr) return false;
  SInt32 dirID = 0;
  Boolean isFolder = false;
  if (FSpGetDirectoryID(&temp, &dirID, &isFolder) != noErr) return false;
  // The search starts at a tick-derived number and wraps within five digits: starting at 99999,
  // the next probe is 00000.
  const UInt32 first = TickCount() % 100000;
  for (UInt32 n = 0; n < UInt32(kNameAttempts); ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "tmp%05u", unsigned((first + n) % 100000));
    Str255 pdfName;
    PStrFromString(std::string(name) + ".PDF", pdfName);
    FSSpec probe{};
    // A base is taken only when its PDF name is reported missing; any other answer skips it.
    if (FSMakeFSSpec(temp.vRefNum, dirID, pdfName, &probe) != fnfErr) continue;
    PStrFromString(name, base);
    return true;
  }
  return false;
}

// The final save of the preview's pages: corrected and turned copies first, then each page
// into its file. A failing page ends the save and keeps its sources; every copy goes.
TArray<FSSpec>* SavePreviewPages(TArray<ScanDataPlus>* pages, PageRequest req, const FSSpec& folder,
                                 long datedFolder, TArray<EXIF_PREF>* exifs, bool deleteSources, long skew,
                                 long orientation) {
  struct Work {
    ScanDataPlus page;
    EditDataPlus edit;
    ArrayIndexT index;
    bool copy;
  };
  std::vector<Work> work;
  for (ArrayIndexT i = 1; i <= pages->GetCount(); ++i) {
    Work w{};
    pages->FetchItemAt(i, w.page);
    // Only pages marked written are saved.
    if (w.page.written != 1) continue;
    w.index = i;
    // The edit starts from the raw file at the page's own size.
    w.edit = EditDataPlus{w.page.rawFile, w.page.height, w.page.width};
    long newWidth = 0, newHeight = 0;
    FSSpec copy{};
    // Skew and orientation come from the caller; a failed correction keeps the previous work file.
    if ((skew || orientation) &&
        ExportToFile_EditFileForQSRC(w.edit.workFile, &copy, w.page.bitsPerPixel, w.edit.width, w.edit.height,
                                     w.page.resolution, req.format, skew, orientation, req.languageItem, 0,
                                     req.creator, &newWidth, &newHeight) == 1) {
      w.edit = EditDataPlus{copy, SInt32(newHeight ? newHeight : w.edit.height), SInt32(newWidth ? newWidth : w.edit.width)};
      w.copy = true;
    }
    // The user's turn is applied after correction, to the corrected copy when there is one.
    if (w.page.rotation != 0 &&
        ExportToFile_EditFileForUSER(w.edit.workFile, &copy, w.page.bitsPerPixel, w.edit.width, w.edit.height,
                                     w.page.resolution, req.format, 0, 0, req.languageItem, w.page.rotation,
                                     req.creator, &newWidth, &newHeight) == 1) {
      // The corrected copy is replaced by the turned one and deleted.
      if (w.copy) DeleteFileWithRetry(w.edit.workFile);
      w.edit = EditDataPlus{copy, SInt32(newHeight), SInt32(newWidth)};
      w.copy = true;
      EXIF_PREF exif;
      // A quarter turn swaps the Exif width and height in that page's record, found by its
      // original index.
      if ((w.page.rotation == 90 || w.page.rotation == 270) && exifs->FetchItemAt(i, exif)) {
        const uint32_t width = EXIF_PREF::kWidth.get(exif.view());
        EXIF_PREF::kWidth.set(exif.view(), EXIF_PREF::kHeight.get(exif.view()));
        EXIF_PREF::kHeight.set(exif.view(), width);
        exifs->AssignItemsAt(1, i, exif);
      }
    }
    work.push_back(w);
  }

  auto list = std::make_unique<TArray<FSSpec>>();
  CFileExporter exporter;
  bool pdfOpen = false;
  req.sharedPDF = req.formats.MultiPagePDF(req.format);
  // Correction already happened above and sources are handled through deleteSources, so the
  // request straightens nothing and deletes no raw file.
  req.deleteRaw = false;
  req.skew = req.orientation = 0;
  if (req.sharedPDF) {
    req.smallPDF = 1;
    for (const Work& w : work)
      req.smallPDF = req.smallPDF && SmallPage(ScanPage{w.edit.workFile, w.page.bitsPerPixel, w.edit.width,
                                                        w.edit.height, w.page.resolution});
  }
  std::vector<FSSpec> shared;
  std::vector<const Work*> sharedPages;
  FSSpec sharedFile{};
  for (const Work& w : work) {
    const ScanPage page{w.edit.workFile, w.page.bitsPerPixel, w.edit.width, w.edit.height, w.page.resolution};
    FSSpec out{};
    // Each file is named after the page's display name, without numbering.
    create_finalfile_spec(w.page.displayName, folder, &out, datedFolder, &req.format, 0, 0);
    if (!req.sharedPDF) req.smallPDF = req.format == 'PDF ' && SmallPage(page);
    EXIF_PREF exif;
    // The Exif record is found by the page's original index, not its position among written pages.
    const bool haveExif = exifs && exifs->FetchItemAt(w.index, exif);
    RecordBytes exifView = exif.view();
    req.exifRecord = haveExif ? &exifView : nullptr;
    req.exifFromRecord = haveExif && EXIF_PREF::kIsDefault.get(exifView) == 1;
    // The first failing page ends the save; later pages keep their sources.
    if (!WritePage(exporter, page, out, req, &pdfOpen)) break;
    if (req.sharedPDF) {
      if (shared.empty()) sharedFile = out;
      shared.push_back(w.page.rawFile);
      // Pointers into work stay valid because work is not changed after this loop starts.
      sharedPages.push_back(&w);
      continue;
    }
    // Single-page PDFs here always take their Unicode names.
    if (req.format == 'PDF ') RenameFSSpecFile2UniFile(&out);
    list->AddItem(out);
    if (deleteSources) {
      DeleteFileWithRetry(w.page.imageFile);
      DeleteFileWithRetry(w.page.rawFile);
    }
  }
  // A shared PDF keeps the pages added before a failure.
  FinishSharedPDF(exporter, pdfOpen, sharedFile, shared, true, false, list.get());
  // Shared pages' sources go when the list holds anything, which a complete shared PDF ensures.
  if (deleteSources && list->GetCount() > 0) {
    for (const Work* w : sharedPages) {
      DeleteFileWithRetry(w->page.imageFile);
      DeleteFileWithRetry(w->page.rawFile);
    }
  }
  // Every corrected or turned copy goes, written or not.
  for (const Work& w : work)
    if (w.copy) DeleteFileWithRetry(w.edit.workFile);
  return ListOrNull(std::move(list));
}

// One temporary PDF of every page, named by a free "tmp%05d" base in the temporary folder;
// the pages' files stay until the caller's append has succeeded.
struct TemporaryPDF {
  Str255 base{};
  FSSpec folder{};
  StPDFDialog all;
  StJPEGDialog jpeg;
  StOtherDialog other;
  PageRequest req;
  bool ready = false;

  TemporaryPDF(OSType format, const StPDFDialog& pdf, OSType creator) : all(pdf) {
    // ready only when a free base and the temporary folder are both found.
    ready = FreeTemporaryBase(base) && TempFolderSpec(&folder) == noErr;
    // Word 1 of the PDF copy is set to 1, so a PDF format puts every page into one file.
    all.view().setU32(4, 1);
    req.format = format;
    // The PDF settings are the copy; JPEG and other settings are default records, and PICT and
    // TIFF share one.
    req.formats = Formats{&all, &jpeg, &other, &other};
    req.languageItem = req.formats.LanguageItem(format);
    req.creator = creator;
    // Raw files stay; the caller decides once the append has succeeded.
    req.deleteRaw = false;
  }
  TemporaryPDF(const TemporaryPDF&) = delete;
  TemporaryPDF& operator=(const TemporaryPDF&) = delete;
};

}  // namespace

// Correction only: EditPage ignores angle without rotate, and with neither skew nor orientation
// answers 0.
long ExportToFile_EditFileForQSRC(const FSSpec& raw, FSSpec* out, long bits, long width, long height,
                                  Fixed resolution, OSType format, long skew, long orientation, long languageItem,
                                  long angle, OSType creator, long* newWidth, long* newHeight) {
  return EditPage(raw, out, bits, width, height, resolution, format, skew, orientation, languageItem, angle, false,
                  creator, newWidth, newHeight);
}

// Turns by angle; on this path skew and orientation are not applied.
long ExportToFile_EditFileForUSER(const FSSpec& raw, FSSpec* out, long bits, long width, long height,
                                  Fixed resolution, OSType format, long skew, long orientation, long languageItem,
                                  long angle, OSType creator, long* newWidth, long* newHeight) {
  return EditPage(raw, out, bits, width, height, resolution, format, skew, orientation, languageItem, angle, true,
                  creator, newWidth, newHeight);
}

long MailBudgetResolution(long mailLimit, double bitsPerPixel, double ratio, long width, long height, long resolution) {
  const double pixels = double(width) * double(height);
  // No limit, no pixels or no resolution: the page's own resolution.
  if (mailLimit <= 0 || pixels <= 0 || resolution <= 0) return resolution;
  // The pixel budget is the limit in bits over bits per pixel and ratio: 1,000,000 bytes at 24
  // bits and 0.08 gives 4,166,666 pixels.
  const double budget = std::trunc(double(mailLimit) * 8 / bitsPerPixel / ratio);
  // A 2550 x 3300 page at 300 dpi (8,415,000 pixels) then gives 300 x sqrt(0.495) = 211 dpi.
  const long reduced = long(double(resolution) * std::sqrt(budget / pixels));
  // The floor applies; a result at or above the page's dpi is not used by WriteFitting.
  return reduced < kMailMinimumResolution ? kMailMinimumResolution : reduced;
}

TArray<FSSpec>* ExportToFile(long kind, CThreadChecker* checker, OSType format, ConstStr255Param baseName,
                             const FSSpec& folder, long datedFolder, StPDFDialog& pdf, StJPEGDialog& jpeg,
                             StOtherDialog& pict, StOtherDialog& tiff, unsigned char noCorrection, OSType creator,
                             unsigned char numberFlag, long mailLimit, unsigned char adobeRGB) {
  const std::vector<ScanPage> pages = PagesOf(kind, checker);
  PageRequest req;
  req.format = format;
  req.formats = Formats{&pdf, &jpeg, &pict, &tiff};
  // noCorrection leaves skew and orientation 0, so no page is straightened.
  if (!noCorrection) {
    req.skew = req.formats.Skew(format);
    req.orientation = req.formats.Orientation(format);
  }
  req.languageItem = req.formats.LanguageItem(format);
  req.correct = req.skew || req.orientation;
  req.creator = creator;
  req.mailLimit = mailLimit;
  if (kind == 0) {
    // A plug-in scan whose last page is not saved exports nothing.
    if (!checker->GetScanner()->LastPageSaved()) return nullptr;
    // Plug-in pages get no Exif and no Unicode PDF names.
    return ExportPages(pages, req, baseName, folder, datedFolder, numberFlag, 0, false);
  }
  CTWAIN* twain = checker->GetTWAIN();
  if (!TWAINScanEnded(twain, req.formats.MultiPagePDF(format))) return nullptr;
  req.exif = true;
  req.adobeRGB = adobeRGB;
  req.lightPath = twain->GetLightPath();
  // Per-page budgets only for a scan without the driver's interface, in image mode 5 or 6, from
  // the mail caller.
  req.mailBudget = twain->GetShowDriverUI() == 0 && (twain->GetImageMode() == 5 || twain->GetImageMode() == 6) &&
                   twain->GetCallerCode() == kMailCallerCode;
  return ExportPages(pages, req, baseName, folder, datedFolder, numberFlag, adobeRGB, true);
}

TArray<FSSpec>* ExportToFileRawFileNoDelete(long kind, CThreadChecker* checker, OSType format,
                                            ConstStr255Param baseName, const FSSpec& folder, long datedFolder,
                                            StPDFDialog& pdf, StJPEGDialog& jpeg, StOtherDialog& other,
                                            OSType creator) {
  const std::vector<ScanPage> pages = PagesOf(kind, checker);
  if (kind == 0 ? !checker->GetScanner()->LastPageSaved()
                : !TWAINScanEnded(checker->GetTWAIN(), format == 'PDF ' && pdf.view().u32(4) == 1))
    return nullptr;
  PageRequest req;
  req.format = format;
  req.formats = Formats{&pdf, &jpeg, &other, &other};
  req.languageItem = req.formats.LanguageItem(format);
  req.creator = creator;
  // The raw files stay for the caller; no correction, mail limit or Exif is asked.
  req.deleteRaw = false;
  return ExportPages(pages, req, baseName, folder, datedFolder, 0, 0, false);
}

void ExportToFileForPreview(long kind, CThreadChecker* checker, ConstStr255Param baseName,
                            TArray<ScanDataPlus>* pages, TArray<EXIF_PREF>* exifs, StPDFDialog* pdf,
                            StJPEGDialog* jpeg, StOtherDialog* pict, StOtherDialog* tiff, unsigned char noCorrection,
                            OSType format, OSType creator) {
  const Formats formats{pdf, jpeg, pict, tiff};
  Str255 source;
  const std::vector<ScanPage> scanned = PreviewPagesOf(kind, checker, formats.MultiPagePDF(format), source);
  // Straightened unless noCorrection is set.
  WritePreviewPages(scanned, baseName, source, LightPathOf(kind, checker), formats, format, !noCorrection, creator,
                    pages, exifs);
}

void ExportToFileForStitch(long kind, CThreadChecker* checker, ConstStr255Param baseName, TArray<ScanDataPlus>* pages,
                           TArray<EXIF_PREF>* exifs, StPDFDialog* pdf, StJPEGDialog* jpeg, StOtherDialog* pict,
                           StOtherDialog* tiff, unsigned char noCorrection, OSType format, OSType creator,
                           long index) {
  const Formats formats{pdf, jpeg, pict, tiff};
  Str255 source;
  const std::vector<ScanPage> all = PreviewPagesOf(kind, checker, formats.MultiPagePDF(format), source);
  // index is 1-based; one outside the scan's pages throws.
  ThrowIf_(index < 1 || size_t(index) > all.size());
  WritePreviewPages({all[size_t(index - 1)]}, baseName, source, LightPathOf(kind, checker), formats, format,
                    !noCorrection, creator, pages, exifs);
}

void ExportToFileForPreviewForMail(long kind, CThreadChecker* checker, ConstStr255Param baseName,
                                   TArray<ScanDataPlus>* pages, TArray<EXIF_PREF>* exifs, long, StPDFDialog* pdf,
                                   StJPEGDialog* jpeg, StOtherDialog* pict, StOtherDialog* tiff, OSType format,
                                   OSType creator) {
  // Preview pages keep their full size; only JPEG and PDF pages are straightened.
  const Formats formats{pdf, jpeg, pict, tiff};
  Str255 source;
  const std::vector<ScanPage> scanned = PreviewPagesOf(kind, checker, formats.MultiPagePDF(format), source);
  WritePreviewPages(scanned, baseName, source, LightPathOf(kind, checker), formats, format,
                    format == 'JPEG' || format == 'PDF ', creator, pages, exifs);
}

TArray<FSSpec>* ExportToFileUseScanDataPlus(TArray<ScanDataPlus>* pages, OSType format, FSSpec& folder,
                                            long datedFolder, StPDFDialog& pdf, StJPEGDialog& jpeg,
                                            StOtherDialog& pict, StOtherDialog& tiff, TArray<EXIF_PREF>* exifs,
                                            unsigned char exifFlag, unsigned char deleteSources, long, long skew,
                                            long orientation, OSType creator) {
  PageRequest req;
  req.format = format;
  req.formats = Formats{&pdf, &jpeg, &pict, &tiff};
  req.languageItem = req.formats.LanguageItem(format);
  req.creator = creator;
  req.exif = true;
  req.adobeRGB = exifFlag;
  // Sources are deleted only when deleteSources is exactly 1.
  return SavePreviewPages(pages, req, folder, datedFolder, exifs, deleteSources == 1, skew, orientation);
}

TArray<FSSpec>* ExportToFileUseScanDataPlus_AddPDFFile(TArray<ScanDataPlus>* pages, OSType format, FSSpec&,
                                                       long, StPDFDialog& pdf, TArray<EXIF_PREF>* exifs, long skew,
                                                       long orientation, OSType creator) {
  TemporaryPDF job(format, pdf, creator);
  if (!job.ready) return nullptr;
  TArray<ScanDataPlus> named;
  ScanDataPlus page;
  // Every page takes the temporary base as its display name; with a PDF format they share one file
  // under it. The loop ends where fetching fails.
  for (ArrayIndexT i = 1; pages->FetchItemAt(i, page); ++i) {
    CopyPString(job.base, page.displayName);
    named.AddItem(page);
  }
  // Sources are never deleted here; the caller keeps them until the append succeeds.
  return SavePreviewPages(&named, job.req, job.folder, 0, exifs, false, skew, orientation);
}

TArray<FSSpec>* ExportToFile_AddPDFFile(long kind, CThreadChecker* checker, OSType format, StPDFDialog& pdf, long,
                                        unsigned char numberFlag, OSType creator) {
  // Plug-in scans are not appended: null.
  if (kind == 0) return nullptr;
  const std::vector<ScanPage> pages = PagesOf(kind, checker);
  const short result = checker->GetTWAIN()->GetResult();
  // Only TWAIN results 0 and 3 are appended.
  if (result != 0 && result != 3) return nullptr;
  TemporaryPDF job(format, pdf, creator);
  if (!job.ready) return nullptr;
  job.req.skew = job.req.formats.Skew(format);
  job.req.orientation = job.req.formats.Orientation(format);
  job.req.correct = job.req.skew || job.req.orientation;
  // Pages are numbered under the temporary base in the temporary folder.
  return ExportPages(pages, job.req, job.base, job.folder, 0, numberFlag, 0, false);
}

FSSpec CreatePDFCopy(StPDFDialog& pdf) {
  const FSSpec source = StPDFDialog::kAppendTo.get(pdf.view());
  FSSpec copy{};
  // An empty spec when the copy fails.
  return FSpFileCopyBeside(&source, false, &copy) == noErr ? copy : FSSpec{};
}

bool IsUnnamedPDFCopy(const FSSpec& copy) {
  std::string path;
  // True only for a named copy whose path lies in a temporary location.
  return copy.name[0] != 0 && FSpGetPOSIXPath(&copy, &path) == noErr && FSIsTempPath(path);
}

OSErr NamePDFCopy(FSSpec& copy, ConstStr255Param baseName) {
  const std::string stem = PStrToString(baseName);
  // Tries the plain stem, then stem0001 to stem9999: a taken Scan.PDF moves on to Scan0001.PDF.
  for (int serial = 0; serial <= 9999; ++serial) {
    char digits[8] = "";
    if (serial > 0) std::snprintf(digits, sizeof digits, "%04d", serial);
    Str255 name;
    PStrFromString(stem + digits + ".PDF", name);
    const OSErr err = FSpRename(&copy, name);
    if (err == dupFNErr) continue;
    if (err != noErr) return err;
    // copy follows the rename, so it still names the file.
    std::memcpy(copy.name, name, size_t(name[0]) + 1);
    return noErr;
  }
  return dupFNErr;
}

}  // namespace CWXUtility
