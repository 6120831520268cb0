// The Printing Manager through its calls: printers listed from CUPS and the folder printer,
// page geometry, and jobs drawn through QuickDraw that come out as PDFs (checked with qpdf and
// poppler) in the folder printer's folder or through a private cupsd's file queue.
#include "printing/Printing.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "PageFixtures.h"
#include "PrintFixtures.h"
#include "printing/pmGeometry.h"
#include "printing/pmJob.h"
#include "printing/pmPrinters.h"
#include "quickdraw/QDOffscreen.h"
#include "support/CuttingProxy.h"
#include "support/TestEnv.h"
#include "toolbox/Files.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;
using namespace paginortest;
using namespace printtest;

namespace {

std::string Utf8(CFStringRef s) { return CFStringGetCStringPtr(s, kCFStringEncodingUTF8); }

// An environment variable set (null: unset) for the scope, then put back.
class ScopedVariable {
 public:
  // Records whether `name` was set and copies its value before changing it, since the pointer
  // getenv returned may not survive setenv; a null `value` unsets the variable.
  ScopedVariable(const char* name, const char* value) : mName(name), mHad(std::getenv(name) != nullptr) {
    if (mHad) mOld = std::getenv(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Puts back the old value, or unsets a variable that was not set before.
  ~ScopedVariable() {
    if (mHad)
      setenv(mName, mOld.c_str(), 1);
    else
      unsetenv(mName);
  }
  // Not copyable, so the variable is put back once.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* mName;
  bool mHad;
  std::string mOld;
};

// What PMSessionCreatePrinterList tells: the names, the current one's index and printer.
struct PrinterList {
  std::vector<std::string> names;
  // The index and printer start at values the call must overwrite: a test expecting -1 and nullptr
  // fails if PMSessionCreatePrinterList leaves them.
  CFIndex index = 7;
  PMPrinter current = reinterpret_cast<PMPrinter>(1);
};

// Expects the call to succeed; the names are copied out and the array released, and a null array
// gives an empty list.
PrinterList ListPrinters(PMPrintSession session) {
  PrinterList list;
  CFArrayRef names = nullptr;
  EXPECT_EQ(PMSessionCreatePrinterList(session, &names, &list.index, &list.current), noErr);
  for (CFIndex i = 0; names && i < CFArrayGetCount(names); ++i)
    list.names.push_back(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names, i))));
  if (names) CFRelease(names);
  return list;
}

// The folder's entries, not recursing; their order is whatever the directory gives, so tests count
// them or take the only one.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

// A 32-bit world, left half red, right half blue; `speckled`, its green a noise that no
// compression shrinks.
struct TwoColourImage {
  // Rect fields run top, left, bottom, right, so `bounds` is `height` rows of `width` pixels.
  // Bytes 1 to 3 of each pixel are red, green and blue; byte 0 is left as NewGWorld made it. For
  // width 300, columns 0 to 149 are red and 150 to 299 blue.
  explicit TwoColourImage(int width, int height, bool speckled = false) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0);
    PixMapHandle pixels = GetGWorldPixMap(world);
    auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
    UInt32 noise = 2463534242u;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Rows are GetPixRowBytes apart, which can be more than width * 4.
        UInt8* p = base + y * GetPixRowBytes(pixels) + x * 4;
        // The noise steps by shifts and xors at every pixel; only a speckled image stores it, as
        // green.
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        p[1] = x < width / 2 ? 255 : 0;
        p[2] = speckled ? UInt8(noise) : 0;
        p[3] = x < width / 2 ? 0 : 255;
      }
  }
  ~TwoColourImage() { DisposeGWorld(world); }
  // Copies the whole world into `dst` of `port`, scaled to fit, with srcCopy replacing what was
  // there.
  void CopyTo(GrafPtr port, const Rect& dst) const {
    Rect src;
    GetPortBounds(world, &src);
    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &src, &dst, srcCopy, nullptr);
  }
  GWorldPtr world = nullptr;
};

class Printing : public ::testing::Test {
 protected:
  // Each test gets its own empty print folder and a folder printer at 300 dpi, which the
  // resolution and geometry checks below rely on.
  void SetUp() override {
    fs::create_directories(folder);
    pmSetFolderPrinterResolution(300);
    // The documents and temporary folders lie in the scratch folder.
    setenv("WENDRIX_ROOT", (dir / "root").c_str(), 1);
  }
  void TearDown() override { unsetenv("WENDRIX_ROOT"); }
  // No CUPS server answers on this socket.
  std::string NoServer() const { return (dir / "no-cups.sock").string(); }

  wxtest::ScratchDir dir;
  fs::path folder = dir / "prints";
};

// ---- printers -----------------------------------------------------------------------------

TEST_F(Printing, WithoutCupsAndFolderThereIsNoPrinter) {
  // No folder and a socket with no server behind it: nothing to list.
  PrinterEnvironment env("", NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  // Creating the session still succeeds; the failure to reach the server is kept as the session's
  // error.
  EXPECT_EQ(PMSessionError(session), kPMServerCommunicationFailed) << "the server was not reached";
  const PrinterList list = ListPrinters(session);
  EXPECT_TRUE(list.names.empty());
  EXPECT_EQ(list.index, -1);
  EXPECT_EQ(list.current, nullptr);
  PMPrinter printer;
  EXPECT_EQ(PMSessionGetCurrentPrinter(session, &printer), kPMNoDefaultPrinter);
  PMPageFormat format;
  PMCreatePageFormat(&format);
  EXPECT_EQ(PMSessionDefaultPageFormat(session, format), kPMNoDefaultPrinter);
  PMRelease(format);
  PMRelease(session);
}

// A print server that takes connections and never answers (a stopped cupsd): a session says
// so within a bound, calling the wait hook meanwhile, and lists the folder printer alone; a
// session the hook opens (a window drawn that asks for its page) waits for the same question
// without calling the hook again; one opened while the server stays silent says so too; once
// the server is gone, sessions look afresh.
int gWaitHookCalls = 0, gHookDepth = 0, gDeepestHook = 0;
OSStatus gNestedError = noErr;
// Counts calls and the deepest nesting; the first call opens a session from inside the hook and
// keeps its error. gDeepestHook stays 1 only if that nested session does not call the hook while
// it waits.
bool CountWaitHookCall() {
  ++gWaitHookCalls;
  gDeepestHook = std::max(gDeepestHook, ++gHookDepth);
  if (gWaitHookCalls == 1) {
    PMPrintSession nested;
    PMCreateSession(&nested);
    gNestedError = PMSessionError(nested);
    PMRelease(nested);
  }
  --gHookDepth;
  return true;
}

TEST_F(Printing, AServerThatNeverAnswersIsSaidNotToAnswer) {
  // In the temporary folder itself: a socket's path holds at most 107 bytes.
  const fs::path socketPath = fs::temp_directory_path() / ("wx-silent-" + std::to_string(getpid()) + ".sock");
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // strncpy stops one byte short of sun_path and the address was zeroed, so the path stays
  // terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(0, bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address));
  // Listened on but never accepted: the kernel completes connections into the backlog of 8, so a
  // client connects and then waits for an answer that never comes.
  ASSERT_EQ(0, listen(listener, 8));
  {
    PrinterEnvironment env(folder.string(), socketPath.string());
    gWaitHookCalls = 0;
    PMSetWaitHook(&CountWaitHookCall);
    // Two sessions in a row, so the second's wait and result are checked as well as the first's.
    for (int session = 0; session < 2; ++session) {
      SCOPED_TRACE(session);
      PMPrintSession s;
      ASSERT_EQ(PMCreateSession(&s), noErr);
      EXPECT_EQ(PMSessionError(s), kPMServerNotAnswering);
      EXPECT_EQ(ListPrinters(s).names, std::vector<std::string>{"PDF Folder"});
      PMRelease(s);
    }
    // Cleared before the checks, so no later session calls the counting hook.
    PMSetWaitHook(nullptr);
    EXPECT_GT(gWaitHookCalls, 0) << "the program drew its windows while it waited";
    EXPECT_EQ(gNestedError, kPMServerNotAnswering);
    EXPECT_EQ(gDeepestHook, 1) << "a session opened from the hook called it again";
  }
  close(listener);
  unlink(socketPath.c_str());
  // The listener is closed and unlinked, and the environment now points to a socket nobody serves.
  PrinterEnvironment env(folder.string(), NoServer());
  const auto refused = [] {
    PMPrintSession s;
    PMCreateSession(&s);
    const bool seen = PMSessionError(s) == kPMServerCommunicationFailed;
    PMRelease(s);
    return seen;
  };
  // Polled every 100 ms up to kWaitSeconds rather than checked once, so the result need not change
  // at the very first session after the server went.
  EXPECT_TRUE(wxtest::WaitUntil(refused, wxtest::kWaitSeconds, std::chrono::milliseconds(100)))
      << "a server gone is no longer taken as silent";
}

TEST_F(Printing, TheFolderPrinterAloneIsCurrentAndPrintsToItsFolder) {
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  // With only the folder, its printer is current at index 0 and its ID is its listed name.
  const PrinterList list = ListPrinters(session);
  ASSERT_EQ(list.names.size(), 1u);
  EXPECT_EQ(list.index, 0);
  PMPrinter current = list.current;
  EXPECT_TRUE(PMPrinterIsFolderPrinter(current));
  EXPECT_EQ(list.names[0], Utf8(PMPrinterGetID(current)));
  PMDestinationType type;
  ASSERT_EQ(PMSessionGetDestinationType(session, nullptr, &type), noErr);
  // Without CUPS the folder printer counts as a printer destination; beside CUPS queues it is a
  // file destination, as a CUPS test below checks.
  EXPECT_EQ(type, kPMDestinationPrinter);
  PMResolution res;
  ASSERT_EQ(PMPrinterGetPrinterResolution(current, kPMCurrentValue, &res), noErr);
  // 300 comes from pmSetFolderPrinterResolution in SetUp.
  EXPECT_EQ(res.hRes, 300);
  EXPECT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("no such printer")), kPMInvalidPrinter);
  PMRelease(session);
}

// The folder printer's default paper is the locale's paper (LC_PAPER), whatever it measures in.
TEST_F(Printing, TheFolderPrintersPaperIsTheLocalesPaper) {
  PrinterEnvironment env(folder.string(), NoServer());
  // LC_ALL is unset since it would override LC_PAPER.
  unsetenv("LC_ALL");
  struct Case {
    const char* lcPaper;
    const char* lcMeasurement;
    const char* lang;
    const char* paper;
  };
  // The cases cross the variables: German LC_PAPER gives A4 under an American LANG, American
  // LC_PAPER gives Letter under German LANG and LC_MEASUREMENT, so the paper follows LC_PAPER
  // alone.
  for (const Case& c : {Case{"de_DE.UTF-8", "", "en_US.UTF-8", "iso_a4_210x297mm"},
                        Case{"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "na_letter_8.5x11in"}}) {
    setenv("LC_PAPER", c.lcPaper, 1);
    setenv("LC_MEASUREMENT", c.lcMeasurement, 1);
    setenv("LANG", c.lang, 1);
    PMPrintSession session;
    ASSERT_EQ(PMCreateSession(&session), noErr);
    PMPageFormat format;
    PMCreatePageFormat(&format);
    ASSERT_EQ(PMSessionDefaultPageFormat(session, format), noErr);
    EXPECT_EQ(Utf8(PMPageFormatGetPaperName(format)), c.paper) << c.lcPaper;
    PMRelease(format);
    PMRelease(session);
  }
  for (const char* variable : {"LC_PAPER", "LC_MEASUREMENT", "LANG"}) unsetenv(variable);
}

TEST_F(Printing, AFolderThatIsNotThereGivesNoPrinter) {
  PrinterEnvironment env((dir / "missing").string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  PMPrinter printer;
  EXPECT_EQ(PMSessionGetCurrentPrinter(session, &printer), kPMNoDefaultPrinter);
  PMRelease(session);
}

TEST_F(Printing, TheCurrentPrinterOutlivesItsSessionWhileHeld) {
  PrinterEnvironment env(folder.string(), NoServer());
  // Counts printers alive before the session, so the one the session makes can be told.
  const int before = PMTestLivePrinters();
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  PMPrinter printer;
  ASSERT_EQ(PMSessionGetCurrentPrinter(session, &printer), noErr);
  // `held` is the count before the test's own retain; after PMRetain it is one more, and once the
  // session is released only the test's hold is left, so the count is 1 and one printer more than
  // `before` is alive.
  const int held = PMTestRetainCount(printer);
  PMRetain(printer);
  EXPECT_EQ(PMTestRetainCount(printer), held + 1);
  PMRelease(session);
  EXPECT_EQ(PMTestRetainCount(printer), 1) << "only the hold is left";
  EXPECT_EQ(PMTestLivePrinters(), before + 1);
  EXPECT_EQ(Utf8(PMPrinterGetID(printer)), "PDF Folder");
  PMPrintSession next;
  ASSERT_EQ(PMCreateSession(&next), noErr);
  // Handing the held printer to a second session, then releasing both, brings the live count back
  // to `before`.
  EXPECT_EQ(PMSessionSetCurrentPMPrinter(next, printer), noErr);
  PMRelease(printer);
  PMRelease(next);
  EXPECT_EQ(PMTestLivePrinters(), before);
}

// ---- geometry -----------------------------------------------------------------------------

struct GeometryCase {
  const char* name;
  pmPaper paper;
  bool landscape;
  double dpi;
  PMRect page, paperRect;
};

class PageGeometry : public ::testing::TestWithParam<GeometryCase> {};

// The page rectangle starts at the origin; the paper rectangle reaches past it by the margins, so
// its top and left are negative when the paper has margins.
TEST_P(PageGeometry, PageStartsAtZeroAndPaperReachesOutByTheMargins) {
  const GeometryCase& c = GetParam();
  const pmGeometry g{c.paper, c.landscape, c.dpi};
  const PMRect page = pmPageRect(g), paper = pmPaperRect(g);
  EXPECT_EQ(page.top, c.page.top);
  EXPECT_EQ(page.left, c.page.left);
  EXPECT_EQ(page.bottom, c.page.bottom);
  EXPECT_EQ(page.right, c.page.right);
  EXPECT_EQ(paper.top, c.paperRect.top);
  EXPECT_EQ(paper.left, c.paperRect.left);
  EXPECT_EQ(paper.bottom, c.paperRect.bottom);
  EXPECT_EQ(paper.right, c.paperRect.right);
}

// 210 by 297 mm in points (mm * 72 / 25.4). At 300 dpi the height is 841.8898 / 72 * 300 =
// 3507.87, so 3508 pixels, and the width 2480.31, so 2480; at 600 dpi 7015.7 and 4960.6 round to
// 7016 and 4961.
const pmPaper kA4{"iso_a4_210x297mm", 595.2756, 841.8898};
// Letter, 612 by 792 points, with margins of 18 pt at left and right and 36 pt at top and bottom,
// as the expected rectangles show. At 300 dpi the paper is 3300 by 2550 pixels; 150 pixels (36 pt)
// off top and bottom leave a 3000-pixel page, 75 pixels (18 pt) off each side leave 2400, and the
// paper rectangle is -150, -75, 3150, 2475.
const pmPaper kLetterMargins{"na_letter_8.5x11in", 612, 792, 18, 36, 18, 36};

INSTANTIATE_TEST_SUITE_P(
    Table, PageGeometry,
    ::testing::Values(GeometryCase{"A4At300", kA4, false, 300, {0, 0, 3508, 2480}, {0, 0, 3508, 2480}},
                      GeometryCase{"A4At600", kA4, false, 600, {0, 0, 7016, 4961}, {0, 0, 7016, 4961}},
                      GeometryCase{"A4Landscape", kA4, true, 300, {0, 0, 2480, 3508}, {0, 0, 2480, 3508}},
                      GeometryCase{"LetterMargins", kLetterMargins, false, 300, {0, 0, 3000, 2400},
                                   {-150, -75, 3150, 2475}},
                      GeometryCase{"LetterMarginsLandscape", kLetterMargins, true, 300, {0, 0, 2400, 3000},
                                   {-75, -150, 2475, 3150}},
                      GeometryCase{"LetterAt72", kLetterMargins, false, 72, {0, 0, 720, 576}, {-36, -18, 756, 594}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintingPapers, TheFolderPrinterListsA4OrLetterFirst) {
  // The metric list starts with A4 and the American one with Letter; the metric order is checked
  // whole.
  const auto metric = pmStandardPapers(true), us = pmStandardPapers(false);
  ASSERT_EQ(metric.size(), 6u);
  EXPECT_EQ(pmPaperDisplayName(metric[0]), "A4");
  EXPECT_EQ(pmPaperDisplayName(us[0]), "Letter");
  std::vector<std::string> names;
  for (const pmPaper& p : metric) names.push_back(pmPaperDisplayName(p));
  EXPECT_EQ(names, (std::vector<std::string>{"A4", "Letter", "A3", "A5", "B5", "Legal"}));
  EXPECT_NEAR(metric[0].width, 595.28, 0.01);
  EXPECT_NEAR(metric[0].height, 841.89, 0.01);
}

// ---- jobs to the folder printer -----------------------------------------------------------

struct FolderJobCase {
  const char* name;
  const char* paper;
  double dpi;
  double width, height;  // points
  Rect dst;              // where the 300 x 200 image is copied
  int imageWidth, imageHeight;
  int probeX, probeY;  // a pixel of the image's red half, at the job's resolution
};

// The Printing fixture's scratch folder and environment, with one row of the table below as
// parameter.
class FolderJob : public Printing, public ::testing::WithParamInterface<FolderJobCase> {};

TEST_P(FolderJob, OnePageWithOneImageOfItsPrintedSizeWhereItWasDrawn) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdfimages");
  const FolderJobCase& c = GetParam();
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  const TwoColourImage image(300, 200);
  // setUp chooses the row's paper by name and sets its resolution before the document begins.
  const OSStatus err = PrintOnePage(
      session,
      [&](PMPageFormat format) {
        CFStringRef paper = CFStringCreateWithCString(nullptr, c.paper, kCFStringEncodingUTF8);
        EXPECT_EQ(PMSessionSetPaper(session, format, paper), noErr);
        CFRelease(paper);
        const PMResolution res{c.dpi, c.dpi};
        PMSetResolution(format, &res);
      },
      [&](GrafPtr port) { image.CopyTo(port, c.dst); });
  PMRelease(session);
  ASSERT_EQ(err, noErr);
  const auto files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  const fs::path pdf = files[0];
  // The first job into an empty folder is named "Print 1.pdf".
  EXPECT_EQ(pdf.filename(), "Print 1.pdf");
  EXPECT_TRUE(QpdfCheck(pdf));
  const auto sizes = PageSizes(pdf);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_NEAR(sizes[0][0], c.width, 0.01);
  EXPECT_NEAR(sizes[0][1], c.height, 0.01);
  const auto images = ListImages(pdf);
  ASSERT_EQ(images.size(), 1u);
  // The image is stored at its printed size in device pixels, clipped to the page: A4Overhanging's
  // dst runs to row 3600 and column 2600 on a 3508 by 2480 page, so 108 rows from 3400 and 180
  // columns from 2300 remain.
  EXPECT_EQ(images[0].width, c.imageWidth);
  EXPECT_EQ(images[0].height, c.imageHeight);
  EXPECT_EQ(images[0].colour, "rgb");
  // One image pixel per device pixel, so its resolution equals the job's.
  EXPECT_EQ(images[0].xppi, int(c.dpi));
  std::vector<uint8_t> rgb;
  int w, h;
  ASSERT_TRUE(RenderPDFPage(pdf, 1, int(c.dpi), &rgb, &w, &h));
  // `rgb` holds `w` pixels of three bytes per row; `at` gives a pixel's red byte, followed by
  // green and blue.
  const auto at = [&](int x, int y) { return &rgb[(size_t(y) * w + x) * 3]; };
  EXPECT_GT(at(c.probeX, c.probeY)[0], 200);
  EXPECT_LT(at(c.probeX, c.probeY)[2], 60);
  // Three pixels left of the image, on the probe's row, must be white; skipped where the image
  // starts at the page's left edge.
  if (c.dst.left >= 3) {
    EXPECT_GT(at(c.dst.left - 3, c.probeY)[1], 200) << "white left of the image";
  }
  // Kept in the output folder to look at; not checked.
  fs::copy_file(pdf, wxtest::OutputDir("printing") / (std::string("folder-") + c.name + ".pdf"),
                fs::copy_options::overwrite_existing);
}

// In A5At600, dst's left 20 and width 300 put the red half in columns 20 to 169, which holds the
// probe at column 30 of row 20.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderJob,
    ::testing::Values(
        FolderJobCase{"A4Natural", "iso_a4_210x297mm", 300, 595.28, 841.89, {150, 100, 350, 400}, 300, 200, 110, 160},
        FolderJobCase{"LetterDoubled", "na_letter_8.5x11in", 300, 612, 792, {0, 0, 400, 600}, 600, 400, 10, 10},
        FolderJobCase{"A4Overhanging", "iso_a4_210x297mm", 300, 595.28, 841.89, {3400, 2300, 3600, 2600}, 180, 108,
                      2310, 3450},
        FolderJobCase{"A5At600", "iso_a5_148x210mm", 600, 419.53, 595.28, {10, 20, 210, 320}, 300, 200, 30, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Printing, DrawingBesideTheImageGoesOverItAsItsOwnLayer) {
  WX_REQUIRE_TOOL("pdftoppm");
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  const TwoColourImage image(300, 200);
  ASSERT_EQ(PrintOnePage(
                session, [](PMPageFormat) {},
                [&](GrafPtr port) {
                  image.CopyTo(port, Rect{100, 100, 300, 400});
                  const Rect bar{150, 50, 170, 600};
                  // The bar covers rows 150 to 169 and columns 50 to 599, a 20 by 550 strip
                  // crossing the image, and becomes the second, drawn image.
                  PaintRect(&bar);
                }),
            noErr);
  PMRelease(session);
  const fs::path pdf = folder / "Print 1.pdf";
  const auto images = ListImages(pdf);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].width, 550);
  EXPECT_EQ(images[1].height, 20);
  std::vector<uint8_t> rgb;
  int w, h;
  ASSERT_TRUE(RenderPDFPage(pdf, 1, 300, &rgb, &w, &h));
  const auto at = [&](int x, int y) { return &rgb[(size_t(y) * w + x) * 3]; };
  // (200,160) lies in the bar over the image; (200,120) in the image's red left half, columns 100
  // to 249; (500,120) right of the image, which ends at column 400.
  EXPECT_LT(at(200, 160)[0], 60) << "the black bar over the image";
  EXPECT_GT(at(200, 120)[0], 200) << "the image's red beside the bar";
  EXPECT_GT(at(500, 120)[0], 200) << "white beside the image";
  fs::copy_file(pdf, wxtest::OutputDir("printing") / "folder-layer.pdf", fs::copy_options::overwrite_existing);
}

// An importer draws a page into the port row by row: rows copied straight below each other
// are one image, the same document to the byte as the image copied whole, and a page of
// images alone never makes the pixels of a drawn layer. Rows that do not continue the image
// (moved, narrower) start an image of their own.
TEST_F(Printing, RowsCopiedOneByOneAreOneImageAsTheImageCopiedWhole) {
  WX_REQUIRE_TOOL("pdfimages");
  PrinterEnvironment env(folder.string(), NoServer());
  const TwoColourImage image(300, 200);
  const Rect dst{100, 100, 300, 400};
  // Each way draws the same image: whole with one CopyBits, row by row, or row by row with rows
  // from 120 on moved one pixel right, which splits it in two.
  struct Way {
    const char* name;
    bool rows;
    int shiftAfter;  // rows from here are moved right by one pixel (0: none)
    size_t images;
  } ways[] = {{"whole", false, 0, 1}, {"rows", true, 0, 1}, {"rows-moved", true, 120, 2}};
  std::vector<std::vector<UInt8>> documents;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    PMPrintSession session;
    ASSERT_EQ(PMCreateSession(&session), noErr);
    bool blank = false;
    ASSERT_EQ(PrintOnePage(
                  session, [](PMPageFormat) {},
                  [&](GrafPtr port) {
                    if (!way.rows) {
                      image.CopyTo(port, dst);
                    } else {
                      for (SInt16 y = 0; y < 200; ++y) {
                        const SInt16 shift = way.shiftAfter && y >= way.shiftAfter ? 1 : 0;
                        const Rect src{y, 0, SInt16(y + 1), 300};
                        // Row y of the world goes to row dst.top + y unscaled, moved right by
                        // `shift` when it applies.
                        const Rect row{SInt16(dst.top + y), SInt16(dst.left + shift), SInt16(dst.top + y + 1),
                                       SInt16(dst.right + shift)};
                        CopyBits(GetPortBitMapForCopyBits(image.world), GetPortBitMapForCopyBits(port), &src, &row,
                                 srcCopy, nullptr);
                      }
                    }
                    // A null base address means no pixel buffer was made for the port's drawn
                    // layer.
                    blank = (*GetPortPixMap(port))->baseAddr == nullptr;
                  }),
              noErr);
    PMRelease(session);
    const fs::path pdf = folder / "Print 1.pdf";
    EXPECT_TRUE(blank) << "no pixels made for the drawn layer";
    EXPECT_EQ(ListImages(pdf).size(), way.images);
    documents.push_back(wxtest::ReadBytes(pdf));
    // Removed so the next way's job is again "Print 1.pdf"; the folder printer would otherwise
    // name it "Print 2.pdf".
    fs::remove(pdf);
  }
  // Only the whole and the row-by-row documents are compared byte for byte; the moved one is not.
  EXPECT_EQ(documents[0], documents[1]);
}

// Rows arriving in bands of any height come out as the very pixels copied, each row told
// from the one above it whichever band that was in.
TEST_F(Printing, AnImageCopiedInBandsKeepsEveryPixel) {
  WX_REQUIRE_TOOL("pdfimages");
  PrinterEnvironment env(folder.string(), NoServer());
  constexpr int kWidth = 301, kHeight = 200;
  const Rect bounds{0, 0, kHeight, kWidth};
  GWorldPtr world = nullptr;
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  PixMapHandle pixels = GetGWorldPixMap(world);
  auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
  std::vector<UInt8> expected;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      UInt8* p = base + y * GetPixRowBytes(pixels) + x * 4;
      // Each pixel gets a product of x and y whose different bytes go to red, green and blue, so
      // neighbouring pixels and rows differ.
      const unsigned mix = unsigned(x * 7919 + y * 104729) * 2654435761u;
      // Channel bytes 1 to 3 are stored in the world and kept in RGB order, the order of a P6
      // file's pixels.
      for (int c = 1; c <= 3; ++c) expected.push_back(p[c] = UInt8(mix >> (8 * c)));
    }
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  ASSERT_EQ(PrintOnePage(
                session, [](PMPageFormat) {},
                [&](GrafPtr port) {
                  // Band edges 0, 1, 6, 70, 71, 199, 200 give bands of 1, 5, 64, 1, 128 and 1
                  // rows, with one-row bands at the top, the middle and the last row.
                  const int bands[] = {0, 1, 6, 70, 71, 199, kHeight};
                  for (size_t b = 0; b + 1 < std::size(bands); ++b) {
                    const Rect src{SInt16(bands[b]), 0, SInt16(bands[b + 1]), kWidth};
                    Rect dst = src;
                    // Every band moves by the same 40 pixels right and 30 down, so the bands stack
                    // into one image.
                    OffsetRect(&dst, 40, 30);
                    CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &src, &dst, srcCopy,
                             nullptr);
                  }
                }),
            noErr);
  PMRelease(session);
  DisposeGWorld(world);
  const fs::path pdf = folder / "Print 1.pdf";
  ASSERT_EQ(ListImages(pdf).size(), 1u);
  // pdfimages writes the page's single image as image-000.ppm in the scratch folder.
  ASSERT_EQ(wxtest::Run("pdfimages '" + pdf.string() + "' '" + (dir / "image").string() + "'"), 0);
  const std::vector<UInt8> ppm = wxtest::ReadBytes(dir / "image-000.ppm");
  // A binary PPM header of width, height and maximum 255, then the pixels, which must equal
  // `expected` exactly.
  const std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  ASSERT_GE(ppm.size(), header.size());
  EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + long(header.size())), header);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ppm.begin() + long(header.size()), ppm.end()));
}

TEST_F(Printing, TheFolderPrinterNeverReplacesADocument) {
  PrinterEnvironment env(folder.string(), NoServer());
  // A document already named "Print 1.pdf"; two jobs must go to "Print 2.pdf" and "Print 3.pdf"
  // and leave its four bytes as they were.
  wxtest::WriteBytes(folder / "Print 1.pdf", {'k', 'e', 'e', 'p'});
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  const TwoColourImage image(30, 20);
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(PrintOnePage(
                  session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{0, 0, 20, 30}); }),
              noErr);
  PMRelease(session);
  EXPECT_EQ(wxtest::ReadBytes(folder / "Print 1.pdf"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_TRUE(fs::exists(folder / "Print 2.pdf"));
  EXPECT_TRUE(fs::exists(folder / "Print 3.pdf"));
  EXPECT_EQ(FilesIn(folder).size(), 3u);
}

TEST_F(Printing, AFullDiskFailsTheJobAndLeavesNothing) {
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  const TwoColourImage image(300, 200);
  // File writes fail past a limit of 100 bytes; the limit is set back with -1 straight after the
  // job, so the checks and later tests write freely.
  FSTestSetWriteLimit(100);
  const OSStatus err = PrintOnePage(
      session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{0, 0, 200, 300}); });
  FSTestSetWriteLimit(-1);
  EXPECT_EQ(err, dskFulErr);
  // The job's error is returned and also kept as the session's error.
  EXPECT_EQ(PMSessionError(session), dskFulErr);
  EXPECT_TRUE(FilesIn(folder).empty());
  PMRelease(session);
}

TEST_F(Printing, ACancelledJobLeavesNothing) {
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  const TwoColourImage image(30, 20);
  const OSStatus err = PrintOnePage(
      session, [](PMPageFormat) {},
      [&](GrafPtr port) {
        image.CopyTo(port, Rect{0, 0, 20, 30});
        // Setting kPMCancel from inside the drawing makes the job end with that error and write no
        // file.
        PMSessionSetError(session, kPMCancel);
      });
  EXPECT_EQ(err, kPMCancel);
  EXPECT_TRUE(FilesIn(folder).empty());
  PMRelease(session);
}

// Tests of a failed print ask for it: jobs after the first fail until asked no more.
TEST_F(Printing, JobsMadeToFailLeaveNothingAndLaterJobsPrintAgain) {
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  const TwoColourImage image(30, 20);
  const auto print = [&] {
    return PrintOnePage(session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{0, 0, 20, 30}); });
  };
  // The first job after this prints and the ones after it fail with kPMGeneralError; (0, noErr)
  // stops the failing.
  pmFailJobsAfter(1, kPMGeneralError);
  EXPECT_EQ(print(), noErr);
  EXPECT_EQ(print(), kPMGeneralError);
  EXPECT_EQ(print(), kPMGeneralError);
  EXPECT_EQ(FilesIn(folder).size(), 1u) << "a failed job leaves no file";
  pmFailJobsAfter(0, noErr);
  EXPECT_EQ(print(), noErr);
  EXPECT_EQ(FilesIn(folder).size(), 2u);
  PMRelease(session);
}

TEST_F(Printing, AFolderGoneBeforeTheJobFailsIt) {
  PrinterEnvironment env(folder.string(), NoServer());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  // The folder goes after the session chose its printer, so the job itself finds it gone.
  fs::remove(folder);
  EXPECT_EQ(PrintOnePage(session, [](PMPageFormat) {}, [](GrafPtr) {}), dirNFErr);
  PMRelease(session);
}

// ---- jobs through a private cupsd ---------------------------------------------------------

class CupsJob : public Printing {
 protected:
  // Each test gets a private cupsd in the scratch folder, or is skipped with the reason it did not
  // start, and a queue "raw-file" that writes its jobs to `output`.
  void SetUp() override {
    Printing::SetUp();
    cupsd = std::make_unique<PrivateCupsd>(dir / "cupsd");
    if (!cupsd->Started()) GTEST_SKIP() << cupsd->Why();
    ASSERT_TRUE(cupsd->AddFileQueue("raw-file", output));
  }
  std::unique_ptr<PrivateCupsd> cupsd;
  fs::path output = dir / "queue-output.pdf";
};

// The folder printer comes last, as the file destination, and only where WX_PRINT_FOLDER
// names its folder.
TEST_F(CupsJob, ItsPrintersComeFirstAndTheFolderPrinterOnlyWhereItsFolderIsNamed) {
  {
    // Without a folder named, only the CUPS queue is listed.
    PrinterEnvironment env("", cupsd->Socket());
    PMPrintSession session;
    ASSERT_EQ(PMCreateSession(&session), noErr);
    EXPECT_EQ(PMSessionError(session), noErr) << "the server answered";
    EXPECT_EQ(ListPrinters(session).names, std::vector<std::string>{"raw-file"});
    PMRelease(session);
  }
  PrinterEnvironment env(folder.string(), cupsd->Socket());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  EXPECT_EQ(ListPrinters(session).names, (std::vector<std::string>{"raw-file", "PDF Folder"}));
  PMDestinationType type;
  ASSERT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("PDF Folder")), noErr);
  ASSERT_EQ(PMSessionGetDestinationType(session, nullptr, &type), noErr);
  // Beside CUPS queues the folder printer is a file destination, while a CUPS queue is a printer
  // destination.
  EXPECT_EQ(type, kPMDestinationFile);
  ASSERT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("raw-file")), noErr);
  ASSERT_EQ(PMSessionGetDestinationType(session, nullptr, &type), noErr);
  EXPECT_EQ(type, kPMDestinationPrinter);
  PMRelease(session);
}

TEST_F(CupsJob, TheQueueWritesThePDFWithCopiesAndCollate) {
  WX_REQUIRE_TOOL("qpdf");
  PrinterEnvironment env("", cupsd->Socket());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  ASSERT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("raw-file")), noErr);
  const TwoColourImage image(300, 200);
  // Three copies, not collated; the server keeps them as job attributes, read back below.
  ASSERT_EQ(PrintOnePage(
                session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{100, 100, 300, 400}); }, 3,
                false),
            noErr);
  PMRelease(session);
  // The queue writes its file when the job has been processed.
  wxtest::WaitUntilWritten(output);
  ASSERT_TRUE(fs::exists(output));
  EXPECT_TRUE(QpdfCheck(output));
  const auto images = ListImages(output);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 300);
  EXPECT_EQ(cupsd->NewestJobAttribute("copies"), "3");
  EXPECT_EQ(cupsd->NewestJobAttribute("multiple-document-handling"), "separate-documents-uncollated-copies");
  fs::copy_file(output, wxtest::OutputDir("printing") / "cups-queue.pdf", fs::copy_options::overwrite_existing);
}

// The names CUPS gives the papers of the session's current printer, in the menu's order.
std::vector<std::string> PaperNames(PMPrintSession session) {
  PMPrinter printer = nullptr;
  EXPECT_EQ(PMSessionGetCurrentPrinter(session, &printer), noErr);
  CFArrayRef papers = nullptr;
  if (!printer || PMPrinterCreatePaperList(printer, &papers) != noErr) return {};
  std::vector<std::string> names;
  for (CFIndex i = 0; i < CFArrayGetCount(papers); ++i) {
    CFStringRef name = PMPaperCreateDisplayName(printer, static_cast<CFStringRef>(CFArrayGetValueAtIndex(papers, i)));
    names.push_back(Utf8(name));
    CFRelease(name);
  }
  CFRelease(papers);
  return names;
}

// The paper a page format of the session's current printer starts with.
std::string DefaultPaper(PMPrintSession session) {
  PMPageFormat format;
  PMCreatePageFormat(&format);
  EXPECT_EQ(PMSessionDefaultPageFormat(session, format), noErr);
  const std::string paper = Utf8(PMPageFormatGetPaperName(format));
  PMRelease(format);
  return paper;
}

// Each queue offers its own default paper first (as lpadmin keeps it: "Letter", or a PWG
// name), then its other papers, each by the name CUPS gives it in the locale's language;
// "(Borderless)" tells the two forms of a size apart and marks no size that has only one.
TEST_F(CupsJob, EachQueueOffersItsOwnDefaultFirstByTheNamesCupsGivesThem) {
  // One queue's default is kept as "Letter", the other's as a PWG name; both come back as PWG
  // names from DefaultPaper.
  ASSERT_TRUE(cupsd->AddPaperQueue("desk-letter", dir / "letter.pdf", "Letter"));
  ASSERT_TRUE(cupsd->AddPaperQueue("desk-a4", dir / "a4.pdf", "iso_a4_210x297mm"));
  PrinterEnvironment env("", cupsd->Socket());
  // LC_ALL and LC_MESSAGES are unset and LANG set to American English, so CUPS gives English
  // names; each is put back when the test ends.
  const ScopedVariable all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "en_US.UTF-8");
  struct Case {
    CFStringRef queue;
    const char* paper;
    std::vector<std::string> names;
  };
  // The default paper heads each list, and A4's borderless form stands right after A4 in both,
  // whichever paper leads.
  const Case cases[] = {
      {CFSTR("desk-letter"), "na_letter_8.5x11in", {"US Letter", "A4", "A4 (Borderless)", "US Legal"}},
      {CFSTR("desk-a4"), "iso_a4_210x297mm", {"A4", "A4 (Borderless)", "US Letter", "US Legal"}},
  };
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.queue));
    ASSERT_EQ(PMSessionSetCurrentPrinter(session, c.queue), noErr);
    EXPECT_EQ(DefaultPaper(session), c.paper);
    EXPECT_EQ(PaperNames(session), c.names);
  }
  PMRelease(session);
}

// A cups-pdf queue lists every size without margins only: each is named as its size, the
// queue's default first.
TEST_F(CupsJob, ABorderlessQueuesPapersGoByTheNamesOfTheirSizes) {
  // Skipped when the cups-pdf queue cannot be added; the process id keeps the queue's name apart
  // from other runs'.
  if (!cupsd->AddPdfQueue("wendrix-test-" + std::to_string(getpid()), dir / "pdf", "Letter"))
    GTEST_SKIP() << cupsd->Why();
  PrinterEnvironment env("", cupsd->Socket());
  const ScopedVariable all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "en_US.UTF-8");
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  // A starts-with check: anything may follow the PWG name of Letter.
  EXPECT_EQ(DefaultPaper(session).rfind("na_letter_8.5x11in", 0), 0u) << DefaultPaper(session);
  const std::vector<std::string> names = PaperNames(session);
  PMRelease(session);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "US Letter") << "the queue's default first";
  for (const char* known : {"A4", "US Legal", "8 x 10\""})
    EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
  // Turning the names into a set keeps the count only if no name repeats.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "each size once";
  for (const std::string& name : names) {
    EXPECT_EQ(name.find("Borderless"), std::string::npos) << name;
    // No PWG name such as "iso_a4_210x297mm" appears where a display name should.
    EXPECT_EQ(name.find("x297mm"), std::string::npos) << name;
  }
}

// A borderless size stands right after its plain size; the default keeps the first place.
TEST(PrintingPapers, ABorderlessSizeStandsBesideItsPlainSize) {
  // Papers with four 18-point margins are the plain sizes; those given no margins are borderless,
  // and postcard-b has no plain size beside it.
  const pmPaper a4{"a4", 595, 842, 18, 18, 18, 18}, a4Borderless{"a4-b", 595, 842};
  const pmPaper letter{"letter", 612, 792, 18, 18, 18, 18}, letterBorderless{"letter-b", 612, 792};
  const pmPaper postcard{"postcard-b", 283, 420};
  struct Case {
    const char* name;
    std::vector<pmPaper> papers;
    std::vector<std::string> order;
  };
  // In "before its plain size" a4-b comes ahead of a4 and is moved after it; in "the default
  // first" a4-b heads the list and keeps first place, so a4 stays where it was; papers with no
  // plain partner keep their order.
  const Case cases[] = {
      {"after its plain size", {a4, letter, postcard, a4Borderless, letterBorderless}, {"a4", "a4-b", "letter", "letter-b", "postcard-b"}},
      {"before its plain size", {letter, a4Borderless, a4}, {"letter", "a4", "a4-b"}},
      {"the default first", {a4Borderless, letter, a4}, {"a4-b", "letter", "a4"}},
      {"borderless alone", {postcard, a4Borderless}, {"postcard-b", "a4-b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> order;
    for (const pmPaper& p : pmBorderlessBesidePlain(c.papers)) order.push_back(p.name);
    EXPECT_EQ(order, c.order) << c.name;
  }
}

// A server that stops after the session found its printer fails the job as a server lost.
TEST_F(CupsJob, AServerStoppedBeforeTheJobFailsItAsLost) {
  PrinterEnvironment env("", cupsd->Socket());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  ASSERT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("raw-file")), noErr);
  // The server stops after the printer was chosen, so only the job finds it gone.
  cupsd->Stop();
  const TwoColourImage image(30, 20);
  EXPECT_EQ(PrintOnePage(
                session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{0, 0, 20, 30}); }),
            kPMServerCommunicationFailed);
  PMRelease(session);
}

// A server that falls silent in the middle of the job's upload (it stops, as with SIGSTOP)
// fails the job as lost within one limit for the whole job, not one for each call still to
// come (the upload, its end, the cancel); once it goes on, it runs no job.
TEST_F(CupsJob, AServerSilentMidJobFailsItWithinOneLimitAndLeavesNoJob) {
  // In the temporary folder itself: a socket's path holds at most 107 bytes.
  wxtest::CuttingProxy proxy(fs::temp_directory_path() / ("wx-mute-" + std::to_string(getpid()) + ".sock"),
                             cupsd->Socket(), 1 << 18, wxtest::CuttingProxy::Past::kFallSilent);
  ASSERT_TRUE(proxy.Started());
  PrinterEnvironment env("", proxy.Socket());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  ASSERT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("raw-file")), noErr);
  // A speckled image, whose green noise does not shrink under compression, keeps the upload large.
  const TwoColourImage image(1200, 1200, true);
  std::atomic<bool> ended{false};
  // Once the proxy has cut, cupsd is held too, so the server is silent as well; `ended` lets the
  // thread stop if the job ends without a cut.
  std::thread stopper([&] {
    while (proxy.Cuts() == 0 && !ended) usleep(10000);
    cupsd->Hold();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintOnePage(
                session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{0, 0, 500, 500}); }),
            kPMServerCommunicationFailed);
  const auto waited = std::chrono::steady_clock::now() - start;
  ended = true;
  stopper.join();
  // cupsd goes on only after the job failed and the time was taken.
  cupsd->Release();
  PMRelease(session);
  EXPECT_GT(proxy.Cuts(), 0) << "the upload reached the silence";
  // Liveness bound: one wait of the limit for each call would outlast it.
  EXPECT_LT(waited, std::chrono::milliseconds(2 * kPMAnswerMs));
  // Once released, the server must hold no job from the failed upload.
  EXPECT_TRUE(wxtest::WaitUntil([&] { return cupsd->PendingJobs() == 0; }, wxtest::kWaitSeconds,
                                std::chrono::milliseconds(100)))
      << "a job waits at the server";
}

TEST_F(CupsJob, APrinterRemovedBeforeTheJobFailsItAndLeavesNoFile) {
  PrinterEnvironment env("", cupsd->Socket());
  PMPrintSession session;
  ASSERT_EQ(PMCreateSession(&session), noErr);
  ASSERT_EQ(PMSessionSetCurrentPrinter(session, CFSTR("raw-file")), noErr);
  // The queue is removed after the session chose it, so the job finds its printer gone.
  ASSERT_TRUE(cupsd->RemoveQueue("raw-file"));
  const TwoColourImage image(30, 20);
  EXPECT_EQ(PrintOnePage(
                session, [](PMPageFormat) {}, [&](GrafPtr port) { image.CopyTo(port, Rect{0, 0, 20, 30}); }),
            kPMInvalidPrinter);
  PMRelease(session);
  // The queue's file stays empty, and the user's temporary folder keeps no ".wx-new-" file from
  // the job.
  EXPECT_EQ(fs::file_size(output), 0u);
  std::string temp;
  FindFolderPath(kUserDomain, kTemporaryFolderType, kCreateFolder, &temp);
  for (const auto& f : FilesIn(temp)) EXPECT_EQ(f.filename().string().find(".wx-new-"), std::string::npos) << f;
}

}  // namespace
