/*
 * Exercises the scan export paths of CWXUtility end to end. The Export fixture writes synthetic
 * raw pages into the temporary folder and fills a CTWAIN and a CThreadChecker with them. It then
 * calls an export entry point and checks the files in the Out folder with outside tools such as
 * exiftool, pdfinfo, djpeg, convert, qpdf and tiffinfo. Each scan must come before the run that
 * uses it, because Run reads the checker that Scan builds, and looping tests clear Out and raws
 * first so that names and raw lists start afresh. Full-disk failures are simulated with
 * FSTestSetWriteLimit, which TearDown lifts again, and with a write stop hook in a forked child;
 * the Preview fixture keeps the per-page ScanDataPlus and EXIF_PREF arrays that the preview write
 * fills and the final save reads.
 */
#include "output/export/WXExport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <map>
#include <sstream>

#include "framework/LApplication.h"
#include "framework/LException.h"
#include "framework/LWindow.h"
#include "output/glue/CAddPDFFile.h"
#include "output/hub/WXExif.h"
#include "output/hub/WXFolders.h"
#include "prefs/CPreferences.h"
#include "scanner/CThreadChecker.h"
#include "scanner/CTWAIN.h"
#include "scanner/Scanner.h"
#include "support/ChildProcess.h"
#include "support/ReferenceJpeg.h"
#include "support/TestEnv.h"
#include "tests/prefs/PrefsTestEnv.h"
#include "tests/output/DialogTestEnv.h"
#include "tests/output/export/Alerts.h"
#include "tests/output/export/RawPages.h"
#include "toolbox/Files.h"
#include "toolbox/TextUtils.h"

namespace fs = std::filesystem;
using wxtest::PagePattern;
using wxtest::RawPage;

namespace {

// Turns the Pascal-string name of an FSSpec into a std::string for comparisons.
std::string NameOf(const FSSpec& spec) { return PStrToString(spec.name); }

// The kept sample of a kind of file.
void Keep(const fs::path& file, const std::string& name) {
  // Replaces any sample of the same name kept by an earlier run.
  fs::copy_file(file, wxtest::OutputDir("export") / name, fs::copy_options::overwrite_existing);
}

// Fixture for ExportToFile runs: SetUp makes the Out folder and records it as the export target,
// Scan stages the pages, and Run exports them with the four dialog settings held below.
class Export : public wxtest::DialogTest {
 public:  // the fault rows check through a helper of their own
  void SetUp() override {
    wxtest::DialogTest::SetUp();
    // The folder is created before its FSSpec is taken on the next line.
    fs::create_directories(Out());
    folder = wxtest::SpecOf(Out());
    // Raw page files from Scan go here, and several tests check that it is empty, or holds only
    // the raws that were kept, after an export.
    tempDir = wxtest::PathOf(wxtest::TemporaryFolder());
  }
  void TearDown() override {
    // The write and read limits are lifted whatever the test did, so a test that failed inside a
    // limited run does not affect the next one.
    FSTestSetWriteLimit(-1);
    FSTestSetReadLimit(-1);
    // The checker was built from twain.get(), so it is released before the TWAIN object it was
    // given.
    checker.reset();
    twain.reset();
    wxtest::DialogTest::TearDown();
  }

  // Export target under the test environment's root; looping tests remove and recreate it.
  fs::path Out() const { return env.root() / "Out"; }

  // A finished TWAIN scan of these pages: raw files in the temporary folder.
  void Scan(const std::vector<RawPage>& pages, long dpi = 100, long caller = 5, long imageMode = 2) {
    // Each call replaces the TWAIN object and, at the end, the checker, so every run sees only the
    // pages of the latest scan; raws keeps growing unless the test clears it.
    twain = std::make_unique<CTWAIN>();
    Rect area{0, 0, 100, 100};
    twain->Setup_Parameter(caller, 'JPEG', 0, 0, imageMode, dpi, area, 0, 0);
    for (size_t i = 0; i < pages.size(); ++i) {
      // Raw names are tmp0000 plus the page index, so pages 0, 1 and 2 land in tmp00000.dat,
      // tmp00001.dat and tmp00002.dat, in scan order.
      const fs::path raw = tempDir / ("tmp0000" + std::to_string(i) + ".dat");
      wxtest::WriteRaw(raw, pages[i]);
      raws.push_back(raw);
      // The file array and the image info array are filled in step, so item i of each describes
      // the same page.
      twain->GetTempFileArray()->AddItem(wxtest::SpecOf(raw));
      TW_IMAGEINFO info{};
      info.XResolution.Whole = TW_INT16(dpi);
      info.YResolution.Whole = TW_INT16(dpi);
      info.ImageWidth = pages[i].width;
      info.ImageLength = pages[i].height;
      // A 32-bit page is reported as 24 bits per pixel; 8-bit and 1-bit pages report their own
      // depth.
      info.BitsPerPixel = TW_INT16(pages[i].bits == 32 ? 24 : pages[i].bits);
      twain->GetImageInfoArray()->AddItem(info);
    }
    // Built last so that it is given the filled arrays; every test here passes a null first
    // argument.
    checker = std::make_unique<CThreadChecker>(nullptr, twain.get());
  }

  // Exports the current scan with base name Base into Out and returns the list of files written.
  // The caller owns the list, and the tests hold it in a unique_ptr. Several tests expect null
  // when nothing was written or the format is unknown.
  TArray<FSSpec>* Run(OSType format, unsigned char numberFlag = 0, long mailLimit = 0, unsigned char adobe = 0) {
    Str255 base;
    PStrFromString("Base", base);
    return CWXUtility::ExportToFile(1, checker.get(), format, base, folder, 0, pdf, jpeg, pict, tiff, 0, 'QlWX',
                                    numberFlag, mailLimit, adobe);
  }

  // Answers up to `most` alerts; the number shown.
  size_t CountAlerts(const std::function<void()>& run, int most = 3) { return wxtest::AnswerAlerts(run, most).size(); }

  std::vector<std::string> Names(TArray<FSSpec>* list) {
    std::vector<std::string> names;
    FSSpec spec;
    // TArray indices start at 1, and the loop ends at the first failed fetch; a null list gives an
    // empty vector.
    for (ArrayIndexT i = 1; list && list->FetchItemAt(i, spec); ++i) names.push_back(NameOf(spec));
    return names;
  }

  // Returns exiftool's raw output for a file in Out, trailing newline included.
  std::string Exif(const std::string& name, const std::string& tags) {
    std::string out;
    // -s3 makes exiftool print bare values, one per line in tag order, so asking for width and
    // height of a 30 by 20 page gives "30\n20\n".
    wxtest::Run("exiftool -s3 " + tags + " '" + (Out() / name).string() + "'", &out);
    return out;
  }

  // Environment whose root holds Out and whose PrefsFolder the preferences row writes into.
  wxtest::PrefsEnv env;
  // FSSpec of Out, set in SetUp and passed to every export as the target.
  FSSpec folder{};
  fs::path tempDir;
  // Raw files of the scans, in order; tests index it by page to see which raw files an export
  // removed.
  std::vector<fs::path> raws;
  std::unique_ptr<CTWAIN> twain;
  std::unique_ptr<CThreadChecker> checker;
  // Dialog settings handed to every export. Tests switch options by setting words in their views:
  // offset 4 of pdf, for example, puts all pages in one PDF.
  StPDFDialog pdf;
  StJPEGDialog jpeg;
  StOtherDialog pict, tiff;
};

// Each case runs a fresh three-page scan of mixed depths (32, 8 and 1 bit) and expects the names
// in scan order. With numberFlag 0 the first file is Base.JPG and the rest take serials from 0001;
// with numberFlag 1 every file has a serial, starting at Base0001.
TEST_F(Export, EveryFormatGivesNumberedFilesInScanOrderAndTheRawFilesGo) {
  WX_REQUIRE_TOOL("exiftool");
  struct Case {
    OSType format;
    unsigned char numberFlag;
    std::vector<std::string> names;
  } cases[] = {
      {'JPEG', 0, {"Base.JPG", "Base0001.JPG", "Base0002.JPG"}},
      {'JPEG', 1, {"Base0001.JPG", "Base0002.JPG", "Base0003.JPG"}},
      {'TIFF', 0, {"Base.TIF", "Base0001.TIF", "Base0002.TIF"}},
      {'PICT', 1, {"Base0001.PIC", "Base0002.PIC", "Base0003.PIC"}},
      {'PDF ', 0, {"Base.PDF", "Base0001.PDF", "Base0002.PDF"}},
  };
  for (const Case& c : cases) {
    // Clearing Out and raws keeps names from colliding with the previous case and limits the raw
    // check to this scan.
    fs::remove_all(Out());
    fs::create_directories(Out());
    raws.clear();
    Scan({wxtest::MakePage(32, 30, 20), wxtest::MakePage(8, 31, 21), wxtest::MakePage(1, 33, 22)});
    std::unique_ptr<TArray<FSSpec>> list(Run(c.format, c.numberFlag));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list.get()), c.names);
    // A successful export removes each raw file it consumed.
    for (const auto& raw : raws) EXPECT_FALSE(fs::exists(raw)) << raw;
    if (c.format == 'JPEG') {
      // The first page was made 30 by 20 and scanned at 100 dpi, so exiftool prints 30, 20 and
      // 100.
      EXPECT_EQ(Exif(c.names[0], "-ExifImageWidth -ExifImageHeight -XResolution"), "30\n20\n100\n");
      EXPECT_EQ(Exif(c.names[1], "-ExifImageWidth -ExifImageHeight"), "31\n21\n");
      std::string out;
      // The third page is 1-bit; its Exif block must pass exiftool's validation with no warning,
      // and the tool's output is shown on failure.
      EXPECT_EQ(wxtest::Run("exiftool -validate -warning -a '" + (Out() / c.names[2]).string() + "'", &out), 0) << out;
    }
  }
}

TEST_F(Export, AllPagesInOnePDFGiveOneFile) {
  WX_REQUIRE_TOOL("pdfinfo");
  Scan({wxtest::MakePage(32, 30, 20), wxtest::MakePage(8, 31, 21), wxtest::MakePage(1, 33, 22)});
  // With offset 4 of the PDF settings set to 1, the three pages must go into a single Base.PDF.
  pdf.view().setU32(4, 1);
  std::unique_ptr<TArray<FSSpec>> list(Run('PDF '));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list.get()), std::vector<std::string>{"Base.PDF"});
  std::string out;
  ASSERT_EQ(wxtest::Run("pdfinfo '" + (Out() / "Base.PDF").string() + "'", &out), 0) << out;
  // pdfinfo pads the value with spaces, so the search matches its line for exactly three pages.
  EXPECT_NE(out.find("Pages:           3\n"), std::string::npos) << out;
  for (const auto& raw : raws) EXPECT_FALSE(fs::exists(raw)) << raw;
}

// For each single-image format, the middle page of three is truncated. Exactly one alert must
// appear and the other two pages are still written. Only the broken page's raw file survives,
// unchanged.
TEST_F(Export, AFailingPageKeepsItsRawFileAndTheOthersGoOn) {
  for (OSType format : {'JPEG', 'TIFF', 'PICT'}) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    raws.clear();
    const RawPage bad = wxtest::MakePage(8, 20, 20);
    Scan({wxtest::MakePage(8, 20, 20), bad, wxtest::MakePage(8, 20, 20)});
    // Seven bytes short of the page's row data, so reading the whole page fails.
    fs::resize_file(raws[1], bad.rows.size() - 7);  // a page cut short
    // Snapshot taken after the cut, to prove the failed export leaves the file untouched.
    const auto cut = wxtest::ReadBytes(raws[1]);
    std::unique_ptr<TArray<FSSpec>> list;
    EXPECT_EQ(CountAlerts([&] { list.reset(Run(format, 1)); }), 1u);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_FALSE(fs::exists(raws[0]));
    EXPECT_EQ(wxtest::ReadBytes(raws[1]), cut) << "the failed page's raw file stays as it was";
    EXPECT_FALSE(fs::exists(raws[2]));
    for (const auto& name : Names(list.get())) EXPECT_TRUE(fs::exists(Out() / name));
  }
}

// A page whose image info claims 16 bits is refused with one alert and left in place, while the
// other page is exported.
TEST_F(Export, APageOfAnUnknownDepthIsLeftWhereItIs) {
  Scan({wxtest::MakePage(8, 20, 20), wxtest::MakePage(8, 20, 20)});
  TW_IMAGEINFO info{};
  // Index 1 is the first page, so raws[0] is the one expected to stay, and the second page becomes
  // Base.TIF.
  twain->GetImageInfoArray()->FetchItemAt(1, info);
  info.BitsPerPixel = 16;
  twain->GetImageInfoArray()->AssignItemsAt(1, 1, info);
  std::unique_ptr<TArray<FSSpec>> list;
  EXPECT_EQ(CountAlerts([&] { list.reset(Run('TIFF')); }), 1u);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list.get()), std::vector<std::string>{"Base.TIF"});
  EXPECT_TRUE(fs::exists(raws[0]));
  EXPECT_FALSE(fs::exists(raws[1]));
}

TEST_F(Export, NothingWrittenGivesNull) {
  Scan({wxtest::MakePage(8, 20, 20)});
  // Ten bytes is far too short for a 20 by 20 page, so nothing is written and the result is null
  // after one alert.
  fs::resize_file(raws[0], 10);
  std::unique_ptr<TArray<FSSpec>> list;
  EXPECT_EQ(CountAlerts([&] { list.reset(Run('JPEG')); }), 1u);
  EXPECT_EQ(list, nullptr);
  // After an empty scan the two remaining runs have no pages to write, and both expect null.
  Scan({});
  EXPECT_EQ(Run('JPEG'), nullptr);
  EXPECT_EQ(Run('GIFf'), nullptr) << "an unknown format writes nothing";
}

// A checker built without a TWAIN object must make ExportToFile throw an assertion failure, rather
// than return, for both first-argument values 0 and 1.
TEST_F(Export, ACheckerWithoutScannerIsAnError) {
  CThreadChecker empty(nullptr, static_cast<CTWAIN*>(nullptr));
  Str255 base;
  PStrFromString("Base", base);
  for (long kind : {0L, 1L}) {
    try {
      CWXUtility::ExportToFile(kind, &empty, 'JPEG', base, folder, 0, pdf, jpeg, pict, tiff, 0, 'QlWX', 0, 0, 0);
      FAIL() << "no exception";
    } catch (const LException& e) {
      EXPECT_EQ(e.GetErrorCode(), err_AssertFailed);
    }
  }
}

// The cases pin MailBudgetResolution at 24 bits and a 0.08 factor. A 1000 by 1000 page at 300 dpi
// within 100000 bytes starts at 193 dpi, and a limit too small to meet gives 75. A huge limit
// returns a value above the scan's 300, which the caller ignores. Zero width or a zero limit
// return the scan dpi unchanged, and a zero dpi returns 0.
TEST(MailBudget, GivesTheFirstResolutionToTry) {
  struct Case {
    long limit, width, height, dpi, expected;
  } cases[] = {
      {100000, 1000, 1000, 300, 193},
      {10, 1000, 1000, 300, 75},
      {100000000, 1000, 1000, 300, 6123},  // not below R: the caller keeps R
      {100000, 0, 1000, 300, 300},
      {100000, 1000, 1000, 0, 0},
      {0, 1000, 1000, 300, 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CWXUtility::MailBudgetResolution(c.limit, 24, 0.08, c.width, c.height, c.dpi), c.expected) << c.limit;
}

// Each case exports one page under a mail limit. It needs no alert, a file no larger than the
// limit, and a resolution below the scan's 300 but not under 75; only smooth colour must land
// exactly on the first estimate.
TEST_F(Export, AMailPageIsWrittenAtTheResolutionWhoseFileFits) {
  WX_REQUIRE_TOOL("exiftool");
  // Smooth colour fits at the first estimate; noisy pages and grey ones are written again
  // lower until they fit (the Exif thumbnail takes some 7 KB of each file).
  struct Case {
    long bits, width, height;
    PagePattern pattern;
    long limit;
  } cases[] = {{32, 600, 400, PagePattern::Smooth, 30000},
               {32, 300, 200, PagePattern::Noisy, 20000},
               {8, 300, 200, PagePattern::Noisy, 14000},
               {1, 300, 200, PagePattern::Smooth, 25000}};
  for (const Case& c : cases) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    raws.clear();
    // The same 300 dpi, caller 3 and mode 5 as every other mail test in this file.
    Scan({wxtest::MakePage(c.bits, c.width, c.height, c.pattern)}, 300, 3, 5);
    std::unique_ptr<TArray<FSSpec>> list;
    EXPECT_EQ(CountAlerts([&] { list.reset(Run('JPEG', 0, c.limit)); }), 0u) << c.bits;
    ASSERT_NE(list, nullptr);
    EXPECT_LE(fs::file_size(Out() / "Base.JPG"), uintmax_t(c.limit));
    const long dpi = std::stol(Exif("Base.JPG", "-XResolution"));
    const long estimate = CWXUtility::MailBudgetResolution(c.limit, 24, 0.08, c.width, c.height, 300);
    // A colour page may not exceed its estimate, capped at 299; grey and 1-bit pages need only be
    // below the scan resolution.
    EXPECT_LE(dpi, c.bits == 32 ? std::min(estimate, 299L) : 299) << c.bits;
    if (c.pattern == PagePattern::Smooth && c.bits == 32) {
      EXPECT_EQ(dpi, estimate);
    }
    EXPECT_GE(dpi, 75);
    // The written width scales with the chosen dpi by integer division: a 600-wide page at 150 dpi
    // must be 300 pixels wide.
    EXPECT_EQ(Exif("Base.JPG", "-ExifImageWidth"), std::to_string(c.width * dpi / 300) + "\n");
    EXPECT_FALSE(fs::exists(raws[0]));
    // Any file left in the temporary folder, such as a reduced copy, fails the test.
    for (const auto& entry : fs::directory_iterator(tempDir)) ADD_FAILURE() << "left behind: " << entry.path();
  }
}

// The thumbnail sampled from a page's rows while its JPEG is written looks like the one
// drawn by decoding the written file: same box, same black bands, no shift in brightness.
TEST_F(Export, TheSampledThumbnailLooksLikeTheDecodedFile) {
  WX_REQUIRE_TOOL("exiftool");
  WX_REQUIRE_TOOL("djpeg");
  struct Case {
    long bits, width, height;
    PagePattern pattern;
  } cases[] = {{32, 400, 300, PagePattern::Smooth}, {32, 301, 517, PagePattern::Noisy},
               {8, 700, 90, PagePattern::Smooth}, {1, 90, 70, PagePattern::Smooth}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.bits) + " bits " + std::to_string(c.width) + " x " + std::to_string(c.height);
    fs::remove_all(Out());
    fs::create_directories(Out());
    // raws is not cleared between cases here, since only the files written into Out matter for
    // this check.
    Scan({wxtest::MakePage(c.bits, c.width, c.height, c.pattern)});
    std::unique_ptr<TArray<FSSpec>> list(Run('JPEG'));
    ASSERT_NE(list, nullptr) << what;
    const fs::path file = Out() / "Base.JPG";
    // The embedded thumbnail is extracted as a JPEG of its own, so both thumbnails can be decoded
    // the same way.
    ASSERT_EQ(wxtest::Run("exiftool -b -ThumbnailImage '" + file.string() + "' > '" + (Out() / "sampled.jpg").string() + "'"), 0);
    FSSpec jpeg = wxtest::SpecOf(file), decodedThumb{};
    // CreateThumbnailtempFile builds a second thumbnail from the finished JPEG; it is the
    // reference the sampled one is compared with.
    ASSERT_EQ(CWXUtility::CreateThumbnailtempFile(jpeg, &decodedThumb), noErr) << what;
    wxtest::RGBPicture sampled, decoded;
    ASSERT_TRUE(wxtest::DjpegRead(Out() / "sampled.jpg", &sampled)) << what;
    ASSERT_TRUE(wxtest::DjpegRead(wxtest::PathOf(decodedThumb), &decoded)) << what;
    FSpDelete(&decodedThumb);
    // The thumbnail is 160 by 120 in every case, even for the tall 301 by 517 page and the wide
    // 700 by 90 one.
    ASSERT_EQ(sampled.width, 160);
    ASSERT_EQ(sampled.height, 120);
    ASSERT_EQ(sampled.rgb.size(), decoded.rgb.size()) << what;
    double bias = 0, squares = 0;
    for (size_t i = 0; i < sampled.rgb.size(); ++i) {
      const int d = int(sampled.rgb[i]) - int(decoded.rgb[i]);
      // bias sums the signed differences, so a uniform brightening or darkening shows; squares
      // feeds the mean squared error.
      bias += d;
      squares += double(d) * d;
    }
    const double n = double(sampled.rgb.size());
    EXPECT_LT(std::fabs(bias / n), 1.5) << what << ": no shift in brightness";
    // A noisy page's cells average what the JPEG partly dropped: a little further apart.
    const double floor = c.pattern == PagePattern::Noisy ? 27.0 : 30.0;
    // PSNR in decibels is 10 log10(255² / MSE), with the MSE floored at 1e-9 so identical pictures
    // do not divide by zero; an MSE of 65 gives about 30.0 dB.
    EXPECT_GT(10 * std::log10(255.0 * 255.0 / std::max(squares / n, 1e-9)), floor) << what << ": PSNR";
  }
}

// A noisy colour page cannot fit 500 bytes at any allowed resolution. The export must give one
// alert, a null result and no file in Out, and the raw file stays unchanged.
TEST_F(Export, AMailPageThatCannotFitIsNotWritten) {
  Scan({wxtest::MakePage(32, 300, 200, PagePattern::Noisy)}, 300, 3, 5);
  const auto before = wxtest::ReadBytes(raws[0]);
  std::unique_ptr<TArray<FSSpec>> list;
  EXPECT_EQ(CountAlerts([&] { list.reset(Run('JPEG', 0, 500)); }), 1u);
  EXPECT_EQ(list, nullptr);
  EXPECT_FALSE(fs::exists(Out() / "Base.JPG"));
  EXPECT_EQ(wxtest::ReadBytes(raws[0]), before);
  size_t left = 0;
  // Counts entries other than the raw file; a reduced copy left behind would be one of them.
  for (const auto& entry : fs::directory_iterator(tempDir)) left += entry.path() != raws[0];
  EXPECT_EQ(left, 0u) << "no reduced copy is left";
}

// A colour page as large as an A4 scan at 200 dpi, noisy, is still written within the limit.
TEST_F(Export, AMailPageOfAFullSheetIsWrittenWithinTheLimit) {
  WX_REQUIRE_TOOL("djpeg");
  WX_REQUIRE_TOOL("exiftool");
  const long limit = 307200;
  Scan({wxtest::MakePage(32, 1654, 2339, PagePattern::Noisy)}, 200, 3, 5);
  std::unique_ptr<TArray<FSSpec>> list;
  EXPECT_EQ(CountAlerts([&] { list.reset(Run('JPEG', 0, limit)); }), 0u);
  ASSERT_NE(list, nullptr);
  const fs::path file = Out() / "Base.JPG";
  EXPECT_LE(fs::file_size(file), uintmax_t(limit));
  wxtest::RGBPicture decoded;
  ASSERT_TRUE(wxtest::DjpegRead(file, &decoded));
  const long dpi = std::stol(Exif("Base.JPG", "-XResolution"));
  EXPECT_GE(dpi, 75);
  EXPECT_LT(dpi, 200);
  // The decoded size follows the same integer scaling as the Exif width: at 150 dpi, 1654 * 150 /
  // 200 gives 1240.
  EXPECT_EQ(decoded.width, 1654 * dpi / 200);
  EXPECT_EQ(decoded.height, 2339 * dpi / 200);
  EXPECT_FALSE(fs::exists(raws[0]));
}

// The last flag of Run turns on Adobe RGB labelling, expected as a leading underscore in the name,
// an Uncalibrated ColorSpace and a Gamma tag; with the flag off, ColorSpace is sRGB.
TEST_F(Export, AdobeRGBPagesAreLabelledSo) {
  WX_REQUIRE_TOOL("exiftool");
  Scan({wxtest::MakePage(32, 30, 20)});
  std::unique_ptr<TArray<FSSpec>> list(Run('JPEG', 0, 0, 1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list.get()), std::vector<std::string>{"_Base.JPG"});
  EXPECT_EQ(Exif("_Base.JPG", "-ColorSpace"), "Uncalibrated\n");
  EXPECT_NE(Exif("_Base.JPG", "-Gamma"), "");
  // A new scan is needed because the first export removed its raw file.
  Scan({wxtest::MakePage(32, 30, 20)});
  list.reset(Run('JPEG', 0, 0, 0));
  EXPECT_EQ(Exif("Base.JPG", "-ColorSpace"), "sRGB\n");
}

// For 1, 8 and 32 bits, a 13 by 7 noisy page rotated by 90 through ExportToFile_EditFileForUSER
// must match ImageMagick's -rotate 90 of the same page byte for byte, with its size swapped to 7
// by 13.
TEST_F(Export, ARotatedPageEqualsTheOutsideRotation) {
  WX_REQUIRE_TOOL("convert");
  for (long bits : {1L, 8L, 32L}) {
    const RawPage page = wxtest::MakePage(bits, 13, 7, PagePattern::Noisy);
    wxtest::WriteRaw(env.root() / "page.dat", page);
    FSSpec out{};
    long width = 0, height = 0;
    // The call returns 1 when it has written the rotated page to out, and it reports the new width
    // and height.
    ASSERT_EQ(CWXUtility::ExportToFile_EditFileForUSER(wxtest::SpecOf(env.root() / "page.dat"), &out, bits, 13, 7,
                                                       IntToFixed(100), 'JPEG', 0, 0, 1, 90, 'QlWX', &width, &height),
              1);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 13);
    std::string path;
    FSpGetPOSIXPath(&out, &path);
    // The Netpbm kind follows the depth: 1-bit pages go to PBM, 8-bit to PGM and 32-bit to PPM, so
    // convert reads each as its own kind.
    const std::string ext = bits == 32 ? ".ppm" : bits == 8 ? ".pgm" : ".pbm";
    wxtest::WritePnm(env.root() / ("page" + ext), wxtest::ToPnm(page));
    ASSERT_EQ(wxtest::Run("convert '" + (env.root() / ("page" + ext)).string() + "' -rotate 90 '" +
                          (env.root() / ("turned" + ext)).string() + "'"),
              0);
    wxtest::Pnm turned;
    ASSERT_TRUE(wxtest::ReadPnm(env.root() / ("turned" + ext), &turned));
    // convert's rotated image is turned back into raw rows of the same depth and compared with the
    // bytes of out.
    EXPECT_EQ(wxtest::ReadBytes(path), wxtest::FromPnm(turned, bits).rows) << bits;
    FSpDelete(&out);
    EXPECT_TRUE(fs::is_empty(tempDir)) << "the TIFF copy is gone";
  }
}

}  // namespace

namespace {

// Adds the preview flow. Write runs the preview export over the current scan to fill pages and
// exifs, a test may then edit the records, and Save runs the final export from them.
class Preview : public Export {
 protected:
  void Write() {
    Str255 base;
    PStrFromString("Page", base);
    CWXUtility::ExportToFileForPreview(1, checker.get(), base, &pages, &exifs, &pdf, &jpeg, &pict, &tiff, 0, 'JPEG',
                                       'QlWX');
  }
  TArray<FSSpec>* Save(OSType format, unsigned char deleteSources) {
    // deleteSources is passed through; the tests pass 1 and then check which raw files were
    // removed.
    return CWXUtility::ExportToFileUseScanDataPlus(&pages, format, folder, 0, pdf, jpeg, pict, tiff, &exifs, 0,
                                                   deleteSources, 0, 0, 0, 'QlWX');
  }
  // Returns a copy, so any change must be written back with AssignItemsAt.
  ScanDataPlus Page(ArrayIndexT i) {
    ScanDataPlus p;
    pages.FetchItemAt(i, p);
    return p;
  }
  TArray<ScanDataPlus> pages;
  TArray<EXIF_PREF> exifs;
};

// Each page must come out written and unrotated, with its own depth. Its preview file is named
// after its display name plus .TIF, and it links to its raw file, which the preview leaves in
// place.
TEST_F(Preview, EachPageGetsItsTIFFAndRecords) {
  Scan({wxtest::MakePage(32, 30, 20), wxtest::MakePage(8, 31, 21)});
  Write();
  ASSERT_EQ(pages.GetCount(), 2);
  ASSERT_EQ(exifs.GetCount(), 2);
  for (ArrayIndexT i = 1; i <= 2; ++i) {
    const ScanDataPlus p = Page(i);
    EXPECT_EQ(p.written, 1);
    EXPECT_EQ(p.rotation, 0);
    EXPECT_EQ(p.bitsPerPixel, i == 1 ? 32 : 8);
    EXPECT_EQ(NameOf(p.imageFile), PStrToString(p.displayName) + ".TIF");
    EXPECT_EQ(NameOf(p.rawFile), raws[size_t(i - 1)].filename().string());
    EXPECT_TRUE(fs::exists(raws[size_t(i - 1)])) << "the raw files stay";
    EXIF_PREF e;
    exifs.FetchItemAt(i, e);
    // Only the 8-bit second page is expected to carry the value 2 in kColourPage.
    EXPECT_EQ(EXIF_PREF::kColourPage.get(e.view()) == 2, i == 2);
    Str255 time;
    EXIF_PREF::kDateTime.get(e.view(), time);
    EXPECT_EQ(PStrToString(time), "2026:12:10 09:30:00");
  }
  EXPECT_EQ(PStrToString(Page(1).displayName), "Page0001");
}

// Asking ExportToFileForStitch for page 2 of a one-page scan throws an assertion failure, while
// asking for page 1 adds exactly one record.
TEST_F(Preview, AStitchPageMustExist) {
  Scan({wxtest::MakePage(8, 20, 20)});
  Str255 base;
  PStrFromString("Page", base);
  try {
    CWXUtility::ExportToFileForStitch(1, checker.get(), base, &pages, &exifs, &pdf, &jpeg, &pict, &tiff, 0, 'JPEG',
                                      'QlWX', 2);
    FAIL() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_AssertFailed);
  }
  CWXUtility::ExportToFileForStitch(1, checker.get(), base, &pages, &exifs, &pdf, &jpeg, &pict, &tiff, 0, 'JPEG',
                                    'QlWX', 1);
  EXPECT_EQ(pages.GetCount(), 1);
}

// Page 2 is marked as turned by 90 and page 3 is unflagged. The save must write only the flagged
// pages, with fresh serials, and turn page 2; page 3's raw file stays.
TEST_F(Preview, TheFinalSaveWritesTheFlaggedPagesTurnedAsRecorded) {
  WX_REQUIRE_TOOL("exiftool");
  Scan({wxtest::MakePage(32, 30, 20), wxtest::MakePage(8, 31, 21), wxtest::MakePage(8, 10, 10)});
  Write();
  ASSERT_EQ(pages.GetCount(), 3);
  ScanDataPlus p = Page(2);
  p.rotation = 90;
  // AssignItemsAt(1, 2, p) stores one item at index 2, putting the edited copy back.
  pages.AssignItemsAt(1, 2, p);
  p = Page(3);
  p.written = 0;
  pages.AssignItemsAt(1, 3, p);
  std::unique_ptr<TArray<FSSpec>> list(Save('JPEG', 1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"Page0001.JPG", "Page0002.JPG"}));
  // The 31 by 21 page turned by 90 reports 21 by 31.
  EXPECT_EQ(Exif("Page0002.JPG", "-ExifImageWidth -ExifImageHeight"), "21\n31\n");
  std::string out;
  // The first bytes of djpeg's PNM header hold the width and height, so "21 31" shows that the
  // pixels themselves were turned, not just a tag.
  wxtest::Run("djpeg -pnm '" + (Out() / "Page0002.JPG").string() + "' | head -c 12", &out);
  EXPECT_NE(out.find("21 31"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(raws[0]));
  EXPECT_FALSE(fs::exists(raws[1]));
  EXPECT_TRUE(fs::exists(raws[2])) << "an unflagged page is not saved";
  size_t left = 0;
  // Counts entries other than the unflagged raw file and the preview TIFFs; a turned working copy
  // left behind would be counted.
  for (const auto& entry : fs::directory_iterator(tempDir)) left += entry.path() != raws[2] && entry.path().extension() != ".TIF";
  EXPECT_EQ(left, 0u) << "no turned copy is left";
}

// The second page, also set to turn by 180, is truncated. The TIFF save alerts once, keeps the
// first page's file and then stops, so the second and third pages keep their raw files and the
// second keeps its preview.
TEST_F(Preview, AFailureEndsTheSaveAndKeepsThatPage) {
  Scan({wxtest::MakePage(8, 20, 20), wxtest::MakePage(8, 20, 20), wxtest::MakePage(8, 20, 20)});
  Write();
  ASSERT_EQ(pages.GetCount(), 3);
  ScanDataPlus p = Page(2);
  p.rotation = 180;
  pages.AssignItemsAt(1, 2, p);
  // Thirty bytes is far less than a 20 by 20 page needs.
  fs::resize_file(raws[1], 30);  // the second page cannot be read whole
  std::unique_ptr<TArray<FSSpec>> list;
  EXPECT_EQ(CountAlerts([&] { list.reset(Save('TIFF', 1)); }), 1u);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Names(list.get()), std::vector<std::string>{"Page0001.TIF"});
  EXPECT_FALSE(fs::exists(raws[0]));
  EXPECT_TRUE(fs::exists(raws[1]));
  std::string preview;
  const FSSpec previewFile = Page(2).imageFile;
  FSpGetPOSIXPath(&previewFile, &preview);
  EXPECT_TRUE(fs::exists(preview)) << "its preview stays";
  EXPECT_TRUE(fs::exists(raws[2]));
  for (const auto& entry : fs::directory_iterator(tempDir)) {
    const bool known = entry.path() == raws[1] || entry.path() == raws[2] || entry.path().extension() == ".TIF";
    EXPECT_TRUE(known) << "left behind: " << entry.path();
  }
}

// The append variant writes both preview pages into one temporary PDF, whose name begins with tmp
// and has .PDF after an eight-character stem, and it keeps both raw files.
TEST_F(Preview, PagesForAppendingGoIntoOneTemporaryPDF) {
  WX_REQUIRE_TOOL("pdfinfo");
  Scan({wxtest::MakePage(8, 20, 20), wxtest::MakePage(32, 20, 20)});
  Write();
  std::unique_ptr<TArray<FSSpec>> list(
      CWXUtility::ExportToFileUseScanDataPlus_AddPDFFile(&pages, 'PDF ', folder, 0, pdf, &exifs, 0, 0, 'QlWX'));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 1);
  FSSpec file;
  list->FetchItemAt(1, file);
  EXPECT_EQ(NameOf(file).substr(0, 3), "tmp");
  EXPECT_EQ(NameOf(file).substr(8), ".PDF");
  std::string path, out;
  FSpGetPOSIXPath(&file, &path);
  ASSERT_EQ(wxtest::Run("pdfinfo '" + path + "'", &out), 0);
  EXPECT_NE(out.find("Pages:           2\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(raws[0]) && fs::exists(raws[1])) << "the pages stay until the append succeeded";
}

// A copy to add pages to is hidden beside the chosen PDF, as private as it, until it is named:
// then it takes the free name, else the next serial.
TEST_F(Export, ACopyOfAPDFIsHiddenUntilNamedThenTakesTheFreeNameOrTheNextSerial) {
  const FSSpec original = env.MakeFile(Out() / "Old.pdf", "%PDF-1.4 test");
  // Owner-only read and write, so the permission check below proves each copy gets the same mode.
  fs::permissions(Out() / "Old.pdf", fs::perms::owner_read | fs::perms::owner_write);
  // The PDF settings point at the file to append to, which CreatePDFCopy copies.
  StPDFDialog::kAppendTo.set(pdf.view(), original);
  Str255 base;
  PStrFromString("Report", base);
  for (const char* expected : {"Report.PDF", "Report0001.PDF", "Report0002.PDF"}) {
    FSSpec made = CWXUtility::CreatePDFCopy(pdf);
    ASSERT_TRUE(CWXUtility::IsUnnamedPDFCopy(made)) << NameOf(made);
    EXPECT_TRUE(NameOf(made).starts_with(".wx-new-")) << NameOf(made);
    EXPECT_FALSE(fs::exists(Out() / expected));
    ASSERT_EQ(CWXUtility::NamePDFCopy(made, base), noErr);
    EXPECT_EQ(NameOf(made), expected);
    EXPECT_FALSE(CWXUtility::IsUnnamedPDFCopy(made));
    // Each named copy holds the same bytes as the original.
    EXPECT_EQ(wxtest::ReadBytes(Out() / expected), wxtest::ReadBytes(Out() / "Old.pdf"));
    EXPECT_EQ(fs::status(Out() / expected).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  // No hidden working copy may remain once every copy is named.
  for (const auto& entry : fs::directory_iterator(Out()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// From a fresh scan, ExportToFile_AddPDFFile with first argument 1 writes all three pages into one
// temporary PDF and leaves every raw file in place; with 0 it returns null.
TEST_F(Export, PagesForAppendingFromAScanGoIntoOneTemporaryPDF) {
  WX_REQUIRE_TOOL("pdfinfo");
  Scan({wxtest::MakePage(8, 20, 20), wxtest::MakePage(1, 20, 20), wxtest::MakePage(32, 20, 20)});
  std::unique_ptr<TArray<FSSpec>> list(CWXUtility::ExportToFile_AddPDFFile(1, checker.get(), 'PDF ', pdf, 0, 0, 'QlWX'));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 1);
  FSSpec file;
  list->FetchItemAt(1, file);
  std::string path, out;
  FSpGetPOSIXPath(&file, &path);
  ASSERT_EQ(wxtest::Run("pdfinfo '" + path + "'", &out), 0);
  EXPECT_NE(out.find("Pages:           3\n"), std::string::npos) << out;
  for (const auto& raw : raws) EXPECT_TRUE(fs::exists(raw));
  EXPECT_EQ(CWXUtility::ExportToFile_AddPDFFile(0, checker.get(), 'PDF ', pdf, 0, 0, 'QlWX'), nullptr);
}

}  // namespace

namespace {

// Three lines of text turned by `degrees`, as a raw grey page.
bool TurnedTextPage(const fs::path& dir, double degrees, RawPage* page) {
  // The PGM is left in dir, where DeskewAngle can measure the turned input itself.
  const fs::path pnm = dir / "turned.pgm";
  std::ostringstream command;
  command << "convert -size 1300x420 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 40"
          << " -fill black -annotate +40+80 'The quick brown fox jumps over the lazy dog.'"
          << " -annotate +40+160 'Pack my box with five dozen liquor jugs.'"
          << " -annotate +40+240 'Sphinx of black quartz, judge my vow today.'"
          << " -background white -rotate " << degrees << " -colorspace gray -depth 8 '" << pnm.string() << "' 2>&1";
  wxtest::Pnm image;
  if (wxtest::Run(command.str()) != 0 || !wxtest::ReadPnm(pnm, &image)) return false;
  *page = wxtest::FromPnm(image, 8);
  return true;
}

// Measures the skew ImageMagick detects with a 40% threshold and returns its size in degrees,
// dropping the direction; if convert prints nothing, atof gives 0.
double DeskewAngle(const fs::path& file) {
  std::string out;
  wxtest::Run("convert '" + file.string() + "' -deskew 40% -format '%[deskew:angle]' info: 2>/dev/null", &out);
  return std::fabs(std::atof(out.c_str()));
}

TEST_F(Export, AStraightenedPageComesOutStraight) {
  WX_REQUIRE_TOOL("convert");
  // The text is drawn with this font file, so the test is skipped where the file is missing.
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu font";
  RawPage page;
  ASSERT_TRUE(TurnedTextPage(env.root(), 3, &page));
  // The input must itself measure more than 2 degrees off, so the later check for under half a
  // degree shows real straightening.
  ASSERT_GT(DeskewAngle(env.root() / "turned.pgm"), 2.0);
  Scan({page}, 300);
  jpeg.view().setU32(8, 1);  // skew option
  std::unique_ptr<TArray<FSSpec>> list;
  // The straightening tells of its success in a note.
  EXPECT_EQ(CountAlerts([&] { list.reset(Run('JPEG')); }), 1u);
  ASSERT_NE(list, nullptr);
  EXPECT_LT(DeskewAngle(Out() / "Base.JPG"), 0.5);
  EXPECT_FALSE(fs::exists(raws[0]));
  EXPECT_TRUE(fs::is_empty(tempDir)) << "no corrected copy is left";
  // The straightened file is kept as straightened.jpg.
  Keep(Out() / "Base.JPG", "straightened.jpg");
}

// Two pages turned opposite ways go through the straightening PDF path; both must be in Base.PDF,
// and the temporary folder must end empty.
TEST_F(Export, EveryPageOfAStraightenedPDFIsThere) {
  WX_REQUIRE_TOOL("pdfinfo");
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu font";
  RawPage a, b;
  ASSERT_TRUE(TurnedTextPage(env.root(), 2, &a));
  ASSERT_TRUE(TurnedTextPage(env.root(), -3, &b));
  Scan({a, b}, 300);
  pdf.view().setU32(4, 1);
  pdf.view().setU32(96, 1);  // skew option
  std::unique_ptr<TArray<FSSpec>> list;
  // Up to one note per page is allowed.
  EXPECT_LE(CountAlerts([&] { list.reset(Run('PDF ')); }), 2u);
  ASSERT_NE(list, nullptr);
  std::string out;
  ASSERT_EQ(wxtest::Run("pdfinfo '" + (Out() / "Base.PDF").string() + "'", &out), 0);
  EXPECT_NE(out.find("Pages:           2\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(tempDir));
}

}  // namespace

namespace {

// A disk that fills while the pages go into one PDF: either the PDF holds the pages that
// were written, or it is gone and every page keeps its raw file.
TEST_F(Export, ASharedPDFThatCannotBeFinishedIsRemovedAndThePagesStay) {
  // Each limit stops the three-page PDF at a different point. The raw bytes are saved first, so
  // that when the PDF is removed the untouched pages can be checked against them.
  for (long limit : {200L, 3000L, 6000L}) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    raws.clear();
    Scan({wxtest::MakePage(8, 60, 40, PagePattern::Noisy), wxtest::MakePage(8, 60, 40, PagePattern::Noisy),
          wxtest::MakePage(8, 60, 40, PagePattern::Noisy)});
    std::vector<std::vector<uint8_t>> before;
    for (const auto& raw : raws) before.push_back(wxtest::ReadBytes(raw));
    pdf.view().setU32(4, 1);
    std::unique_ptr<TArray<FSSpec>> list;
    // The limit is set and lifted inside the callback, so it covers only the export; up to four
    // alerts are answered.
    const size_t alerts = CountAlerts([&] {
      FSTestSetWriteLimit(limit);
      list.reset(Run('PDF '));
      FSTestSetWriteLimit(-1);
    }, 4);
    EXPECT_GE(alerts, 1u) << limit;
    if (!list) {
      EXPECT_TRUE(fs::is_empty(Out())) << limit << ": no partial PDF";
      for (size_t i = 0; i < raws.size(); ++i) EXPECT_EQ(wxtest::ReadBytes(raws[i]), before[i]) << limit;
    } else {
      EXPECT_EQ(Names(list.get()), std::vector<std::string>{"Base.PDF"}) << limit;
      // A surviving PDF must pass qpdf's structural check.
      EXPECT_EQ(wxtest::Run("qpdf --check '" + (Out() / "Base.PDF").string() + "' >/dev/null 2>&1"), 0) << limit;
    }
    // A new export without a limit must still succeed, showing the failure left nothing behind
    // that blocks it.
    Scan({wxtest::MakePage(8, 20, 20)});
    std::unique_ptr<TArray<FSSpec>> next(Run('PDF '));
    EXPECT_NE(next, nullptr) << limit << ": the next export works";
  }
}

}  // namespace

namespace {

// The write limit falls inside the second of two like pages: that page's alert shows
// once, nothing of it is left or listed and its raw file stays byte for byte; the first
// page is whole (`firstSize` bytes) and the next export works.
void ExpectSecondPageFails(Export& t, OSType format, long limit, size_t firstSize, const std::function<RawPage()>& page,
                           const std::string& first, long mailLimit = 0) {
  // Mail runs use the same 300 dpi, caller 3 and mode 5 as the mail tests; other runs use Scan's
  // defaults.
  const long dpi = mailLimit ? 300 : 100, caller = mailLimit ? 3 : 5, imageMode = mailLimit ? 5 : 2;
  // Every failure message is tagged with the format's four bytes and the limit.
  SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&format), 4) + " limit " + std::to_string(limit));
  fs::remove_all(t.Out());
  fs::create_directories(t.Out());
  t.raws.clear();
  t.Scan({page(), page()}, dpi, caller, imageMode);
  // The second raw file's bytes before the export, to prove afterwards that it is left exactly as
  // it was.
  const auto second = wxtest::ReadBytes(t.raws[1]);
  std::unique_ptr<TArray<FSSpec>> list;
  EXPECT_EQ(t.CountAlerts([&] {
    FSTestSetWriteLimit(limit);
    list.reset(t.Run(format, 0, mailLimit));
    FSTestSetWriteLimit(-1);
  }), 1u);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(t.Names(list.get()), std::vector<std::string>{first});
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(t.Out())) left.push_back(entry.path().filename().string());
  // Only the first page's file may be in Out: no partial second file and no working file.
  EXPECT_EQ(left, std::vector<std::string>{first}) << "no partial or working file";
  EXPECT_EQ(wxtest::ReadBytes(t.Out() / first).size(), firstSize);
  EXPECT_FALSE(fs::exists(t.raws[0]));
  EXPECT_EQ(wxtest::ReadBytes(t.raws[1]), second) << "the failed page's raw file stays";
  t.Scan({page()}, dpi, caller, imageMode);
  std::unique_ptr<TArray<FSSpec>> next(t.Run(format, 1, mailLimit));
  EXPECT_NE(next, nullptr) << "the next export works";
}

// A disk that fills in the middle of a page's file, for every writer.
TEST_F(Export, AWriterFailingAtTheSecondPageKeepsTheFirstAndTheSecondsRawFile) {
  // Fresh noisy 60 by 40 colour pages, made the same way on every call.
  const auto page = [] { return wxtest::MakePage(32, 60, 40, PagePattern::Noisy); };
  struct Case {
    OSType format;
    const char* first;
  } cases[] = {{'TIFF', "Base.TIF"}, {'PICT', "Base.PIC"}, {'PDF ', "Base.PDF"}};
  for (const Case& c : cases) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    Scan({page()});
    // A probe export of one page gives the size of one finished file in this format.
    std::unique_ptr<TArray<FSSpec>> probe(Run(c.format));
    ASSERT_NE(probe, nullptr);
    const long size = long(fs::file_size(Out() / c.first));
    // One and a half files lets the first page finish and runs out halfway through the second: for
    // a 10000-byte file the limit is 15000.
    ExpectSecondPageFails(*this, c.format, size + size / 2, size_t(size), page, c.first);
  }
}

// A disk that fills while a page's Exif segment is made (its thumbnail) or written: that
// page is not finished, so nothing of it is left or listed and its raw file stays; the page
// before it is whole and the next export works.
TEST_F(Export, APageWhoseExifSegmentCannotBeWrittenIsNotKept) {
  WX_REQUIRE_TOOL("exiftool");
  const auto page = [] { return wxtest::MakePage(8, 60, 40, PagePattern::Noisy); };
  // What one page writes: the encoded file, its thumbnail, then the file with its segment.
  Scan({page()});
  std::unique_ptr<TArray<FSSpec>> probe(Run('JPEG'));
  ASSERT_NE(probe, nullptr);
  const auto whole = wxtest::ReadBytes(Out() / "Base.JPG");
  // The JPEG segments after the two-byte start marker are walked. Each begins with 0xFF and a
  // marker byte, then a big-endian length that counts itself but not the marker. The walk stops at
  // the APP1 marker 0xE1, which holds the Exif data.
  size_t at = 2;  // the segments before the image data, up to the Exif one
  while (at + 4 <= whole.size() && whole[at] == 0xFF && whole[at + 1] != 0xE1)
    at += 2 + size_t(whole[at + 2] << 8 | whole[at + 3]);
  // The walk must stop on an APP1 segment inside the file, not run off its end.
  ASSERT_LT(at + 4, whole.size());
  ASSERT_EQ(whole[at + 1], 0xE1);
  // The size of the file without its Exif segment, that is, the encoded image as first written.
  const long encoded = long(whole.size()) - 2 - long(whole[at + 2] << 8 | whole[at + 3]);
  const long thumbnail = std::stol(Exif("Base.JPG", "-ThumbnailLength"));
  // What the first page writes in all: its encoded file, its thumbnail and the final file with the
  // segment. Limits beyond this total fall inside the second page.
  const long first = encoded + thumbnail + long(whole.size());
  // Inside the encoded file, inside the thumbnail, inside the rewritten file.
  for (long limit : {first + encoded / 2, first + encoded + 16, first + encoded + thumbnail + 16})
    ExpectSecondPageFails(*this, 'JPEG', limit, whole.size(), page, "Base.JPG");
}

// A disk that fills inside the TIFF working copy that straightening makes: the page cannot
// be written either, so it shows the write error once, leaves no working copy and no
// partial file, and keeps its raw file; the next export, still straightened, works and
// shows only the straightening's own note.
TEST_F(Export, ADiskFillingInsideTheStraighteningCopyKeepsThePage) {
  const RawPage page = wxtest::MakePage(32, 60, 40, PagePattern::Noisy);
  Scan({page});
  const auto before = wxtest::ReadBytes(raws[0]);
  jpeg.view().setU32(8, 1);  // skew option
  std::unique_ptr<TArray<FSSpec>> list;
  const auto alerts = wxtest::AnswerAlerts([&] {
    // Half the raw page's bytes, so the limit is hit inside the TIFF working copy made from it.
    FSTestSetWriteLimit(page.RowBytes() * page.height / 2);
    list.reset(Run('JPEG'));
    FSTestSetWriteLimit(-1);
  });
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(alerts.size(), 1u);
  // The one alert must be the write error text the test reads from the resources.
  EXPECT_EQ(alerts[0], wxtest::ResourceText(400, 3));
  EXPECT_TRUE(fs::is_empty(Out())) << "no partial file";
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(tempDir)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<fs::path>{raws[0]}) << "no working copy";
  EXPECT_EQ(wxtest::ReadBytes(raws[0]), before) << "the raw file stays";
  Scan({wxtest::MakePage(32, 20, 20)});
  std::unique_ptr<TArray<FSSpec>> next;
  const auto notes = wxtest::AnswerAlerts([&] { next.reset(Run('JPEG', 1)); });
  // The straightening's note is answered as one alert with empty text.
  EXPECT_EQ(notes, std::vector<std::string>{""}) << "only the straightening's note";
  EXPECT_NE(next, nullptr) << "the next export works";
}

// A disk that fills while the second page's reduced copy for mail is written.
TEST_F(Export, AMailCopyFailingAtTheSecondPageKeepsTheFirstAndTheSecondsRawFile) {
  WX_REQUIRE_TOOL("exiftool");
  const long mailLimit = 30000;
  const auto page = [] { return wxtest::MakePage(32, 600, 400, PagePattern::Smooth); };
  Scan({page()}, 300, 3, 5);
  std::unique_ptr<TArray<FSSpec>> probe(Run('JPEG', 0, mailLimit));
  ASSERT_NE(probe, nullptr);
  const auto whole = wxtest::ReadBytes(Out() / "Base.JPG");
  const long dpi = std::stol(Exif("Base.JPG", "-XResolution"));
  // Reduced page size at the chosen dpi: 600 by 400 at 150 dpi gives 300 by 200.
  const long width = 600 * dpi / 300, height = 400 * dpi / 300;
  // Bytes in a reduced copy: three per pixel, with rows padded to an even length, so 300 by 200
  // gives 900 * 200 = 180000.
  const long copy = (3 * width + (3 * width & 1)) * height;
  // Page 1 writes its copy and less than three times its file (encoded, thumbnail,
  // rewritten): with a copy this much larger, page 2's copy is what runs out.
  ASSERT_GT(copy, 8 * long(whole.size()));
  // The limit covers the first page's copy and its three writes, then half of the second page's
  // copy, so that copy is the write that runs out.
  ExpectSecondPageFails(*this, 'JPEG', copy / 2 + copy + long(whole.size()) * 3, whole.size(), page, "Base.JPG",
                        mailLimit);
}

// ---- Writers killed half way ----------------------------------------------------------------

int gStoppedPipe = -1;
// The signal StopHalfway will send; WaitForSignal reads it in the child to choose between waiting
// to be killed and waiting for a quit.
int gStopSignal = SIGKILL;

// The write hook's stop in the child: tell the parent, then wait for its signal. A SIGKILL
// ends the child there; a SIGTERM, noted as the program's quit request, lets the write go on.
void WaitForSignal() {
  // SIGTERM is blocked before the parent is told. A SIGTERM sent just after the parent reads the
  // byte then stays pending until sigsuspend, instead of arriving before the wait begins.
  sigset_t term, unblocked;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &unblocked);
  const char stopped = 's';
  // If the parent cannot be told, the child gives up with exit code 2.
  if (write(gStoppedPipe, &stopped, 1) != 1) _exit(2);
  if (gStopSignal != SIGTERM) {
    // Under SIGKILL the child simply waits to be killed mid-write.
    for (;;) pause();
  }
  // unblocked holds the mask from before the block. Removing SIGTERM from it lets sigsuspend wake
  // on that signal, and the loop keeps waiting if a wake-up was not the quit request.
  sigdelset(&unblocked, SIGTERM);
  while (!LApplication::QuitRequested()) sigsuspend(&unblocked);
  // Unblocked again, so the rest of the write runs as usual.
  sigprocmask(SIG_UNBLOCK, &term, nullptr);
}

// Runs `run` in a child process sent `signal` once `bytes` of what it writes are on the disk;
// false when it never got that far, or did not end as that signal asks (a SIGTERM as the
// program takes it: the run goes on, then the child quits).
bool StopHalfway(const std::function<void()>& run, SInt64 bytes, int signal) {
  // The pipe carries a single byte from the child to the parent once the write hook fires.
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    gStoppedPipe = fds[1];
    gStopSignal = signal;
    // Only the SIGTERM run installs the program's quit handlers, so that there SIGTERM becomes a
    // quit request.
    if (signal == SIGTERM) LApplication::InstallQuitSignalHandlers();
    FSTestSetWriteStop(bytes, WaitForSignal);
    run();
    // Exits with 0 only when a quit was requested, which the SIGTERM check below needs.
    _exit(LApplication::QuitRequested() ? 0 : 1);
  }
  close(fds[1]);
  pollfd stopped{fds[0], POLLIN, 0};
  char byte = 0;
  // Waits up to 120 seconds for the stop. If the child finishes or dies without reaching the byte
  // count, the read gets no byte and reached is false.
  const bool reached = poll(&stopped, 1, 120000) == 1 && read(fds[0], &byte, 1) == 1;
  int status = 0;
  // A child that never stopped is sent SIGKILL instead, so it does not outlive the test.
  const bool ended = wxtest::EndChild(child, reached ? signal : SIGKILL, wxtest::kChildBodySeconds, &status);
  close(fds[0]);
  // A SIGTERM run counts only if the child stopped, ended in time and exited normally with 0.
  if (signal == SIGTERM) return reached && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return reached;
}

// Snapshot of the regular files directly in folder, keyed by name; subfolders are skipped.
std::map<std::string, std::vector<uint8_t>> FolderBytes(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = wxtest::ReadBytes(entry.path());
  return files;
}

// A whole file of its kind, checked by the outside tools.
bool Whole(const fs::path& file) {
  // A hidden name is never whole. Each extension goes to the tool that can check it, and any other
  // name counts only as the preferences file at its exact full size.
  const std::string name = file.filename().string(), quoted = "'" + file.string() + "'";
  if (name.starts_with(".")) return false;
  if (name.ends_with(".PDF") || name.ends_with(".pdf")) return wxtest::Run("qpdf --check " + quoted + " >/dev/null 2>&1") == 0;
  if (name.ends_with(".TIF")) {
    std::string errors;
    return wxtest::Run("tiffinfo -D " + quoted + " 2>&1 >/dev/null", &errors) == 0 && errors.empty();
  }
  // A JPEG must decode and also carry an Exif version.
  if (name.ends_with(".JPG")) {
    std::string version;
    return wxtest::Run("djpeg " + quoted + " >/dev/null 2>&1") == 0 &&
           wxtest::Run("exiftool -s3 -ExifVersion " + quoted, &version) == 0 && !version.empty();
  }
  if (name.ends_with(".PIC")) return wxtest::Run("convert 'PICT:" + file.string() + "' ppm:- >/dev/null 2>&1") == 0;
  return name == wxtest::FromP(PREFS_FILE_NAME) && fs::file_size(file) == PREF_ALL::kSize;
}

// Every file in `folder` is one of `old` byte for byte, or whole; hidden temporary files are
// let be when `temporaries`.
void ExpectOldOrWhole(const fs::path& folder, const std::map<std::string, std::vector<uint8_t>>& old,
                      const std::string& when, bool temporaries) {
  // A file that matches the old snapshot byte for byte passes at once; any new or changed file
  // must be whole.
  for (const auto& [name, bytes] : FolderBytes(folder)) {
    if (temporaries && name.starts_with(".")) continue;
    const auto was = old.find(name);
    if (was != old.end() && was->second == bytes) continue;
    EXPECT_TRUE(Whole(folder / name)) << when << ": " << name << " is neither the old file nor a whole one";
  }
}

// Each kind of long write is killed on its way (the hook stops it once a share of what a whole
// run writes into its file is on the disk: half of it, and for a JPEG with its Exif segment
// half again, once the page is encoded). Every file under its final name is then the old one
// or whole, and the next write into the folder leaves only such files. Sent SIGTERM there
// instead, the write is finished before the quit and leaves no temporary file.
TEST_F(Export, AWriterKilledHalfwayLeavesOldOrWholeFilesAndTheNextWriteTidiesUp) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("tiffinfo");
  WX_REQUIRE_TOOL("djpeg");
  WX_REQUIRE_TOOL("exiftool");
  WX_REQUIRE_TOOL("convert");
  const fs::path appendFolder = env.root() / "Append";
  fs::create_directories(appendFolder);
  // Bumped before each preferences save, so every save differs from the one before.
  UInt8 prefsChange = 0;
  struct Row {
    const char* name;
    fs::path folder;
    std::function<void()> write;
    // Where the write is stopped, as shares of its file.
    std::vector<double> stops = {0.5};
  };
  // Each row writes into its own folder: Out for the four exporters, then the Append folder and
  // the preferences folder.
  const std::vector<Row> rows = {
      {"multi-page PDF", Out(),
       [&] {
         std::vector<RawPage> pages;
         for (int i = 0; i < 6; ++i) pages.push_back(wxtest::MakePage(32, 300, 200, PagePattern::Noisy));
         Scan(pages);
         pdf.view().setU32(4, 1);
         // The list is released when the lambda returns; only the files written matter here.
         std::unique_ptr<TArray<FSSpec>> list(Run('PDF '));
       }},
      {"TIFF", Out(),
       [&] {
         Scan({wxtest::MakePage(32, 900, 700, PagePattern::Noisy)});
         std::unique_ptr<TArray<FSSpec>> list(Run('TIFF'));
       }},
      {"JPEG with Exif", Out(),
       [&] {
         Scan({wxtest::MakePage(32, 900, 700, PagePattern::Noisy)});
         // This row is also stopped at one and a half files, past the encoded image.
         std::unique_ptr<TArray<FSSpec>> list(Run('JPEG'));
       },
       {0.5, 1.5}},
      {"PICT", Out(),
       [&] {
         Scan({wxtest::MakePage(32, 900, 700, PagePattern::Noisy)});
         std::unique_ptr<TArray<FSSpec>> list(Run('PICT'));
       }},
      {"PDF append", appendFolder,
       [&] {
         FSSpec target = wxtest::SpecOf(appendFolder / "Target.pdf"), source = wxtest::SpecOf(appendFolder / "Pages.pdf");
         // The append joins the two PDFs prepared before the loop.
         CAddPDFFile(target, source).AddToSourceFile();
       }},
      {"preferences", env.PrefsFolder(),
       [&] {
         CPreferences prefs(PREFS_FILE_NAME, 0);
         // Changes the last byte of the preferences block.
         prefs.PrefAll().setU8(PREF_ALL::kSize - 1, ++prefsChange);
         prefs.Save();
       }},
  };
  // The append's target and pages, from the PDF writer.
  Scan({wxtest::MakePage(32, 300, 200, PagePattern::Noisy), wxtest::MakePage(8, 300, 200, PagePattern::Noisy)});
  pdf.view().setU32(4, 1);
  std::unique_ptr<TArray<FSSpec>> made(Run('PDF '));
  // The two-page PDF becomes Target.pdf, and a copy of it becomes Pages.pdf, both in the Append
  // folder.
  fs::rename(Out() / "Base.PDF", appendFolder / "Target.pdf");
  fs::copy_file(appendFolder / "Target.pdf", appendFolder / "Pages.pdf");
  { CPreferences prefs(PREFS_FILE_NAME, 0); }

  for (const Row& row : rows) {
    // A whole run gives the size of what one writes.
    auto before = FolderBytes(row.folder);
    // A full, uninterrupted run comes first.
    row.write();
    size_t written = 0;
    for (const auto& [name, bytes] : FolderBytes(row.folder))
      if (!before.count(name) || before[name] != bytes) written = std::max(written, bytes.size());
    ASSERT_GT(written, 0u) << row.name;

    for (const double stop : row.stops) {
      const std::string where = std::string(row.name) + " stopped at " + std::to_string(stop) + " of its file";
      before = FolderBytes(row.folder);
      // The child stops once this share is on disk: for a 100000-byte file at 0.5 that is 50000
      // bytes, and then SIGKILL ends it.
      ASSERT_TRUE(StopHalfway(row.write, SInt64(double(written) * stop), SIGKILL)) << where << ": never got there";
      // Hidden temporaries from the killed write are allowed only here.
      ExpectOldOrWhole(row.folder, before, where + ", killed", true);

      // The next full write must tidy up, so now no hidden file may remain.
      row.write();
      ExpectOldOrWhole(row.folder, before, where + ", written again", false);

      // A quit request there: the write ends whole, nothing of it left aside.
      before = FolderBytes(row.folder);
      // The same stop with SIGTERM must let the write finish and the child exit with 0.
      ASSERT_TRUE(StopHalfway(row.write, SInt64(double(written) * stop), SIGTERM)) << where << ": no quit after SIGTERM";
      ExpectOldOrWhole(row.folder, before, where + ", asked to quit", false);
    }
  }
}

}  // namespace
