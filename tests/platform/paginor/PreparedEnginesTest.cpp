// Engines started ahead, and a straightened page read while its note waits: the job that
// wants the page's text takes what was read only when it is the same page in the same
// language, and its PDF is the one it would have written reading the page itself.
#include "paginor/PreparedEngines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "PageFixtures.h"
#include "paginor/Paginor.h"
#include "support/TestEnv.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;
using namespace paginortest;

namespace {

constexpr UInt32 kEnglish = 2, kGerman = 32;

class ReadAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row in a fresh process: the stage log is named once, at its first line.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  // A colour page of text turned clockwise by `degrees`.
  TestPage Page(const std::vector<std::string>& lines, double degrees, const std::string& name) {
    const fs::path pnm = dir / (name + ".ppm");
    EXPECT_TRUE(RenderText(lines, kLatinFont, 40, 1300, 420,
                           "-type truecolor -background white -rotate " + std::to_string(degrees), pnm));
    return ReadPNM(pnm, 300);
  }
  // The page straightened by a correction job, as the glue straightens a page before its
  // note; `skew` as given, or as detected when absent.
  static PATIMG Straightened(const TestPage& page, std::optional<double> skew = std::nullopt) {
    double angle = 0.0;
    PATIMG corrected{};
    const bool ok = QSRC_exmodeset(kPaginorModeNormal, 3, 0) == noErr && QSRC_exopen(nullptr, kPaginorFlagSkew, 0) == noErr &&
                    (skew || QSRD_spdetect(&page.image, nullptr, &angle) >= 0) &&
                    QSRF_spcorrect(&page.image, &corrected, 0, skew ? *skew : angle) == noErr && QSRC_close() == noErr;
    return ok ? corrected : PATIMG{};
  }
  // A one-page PDF of `page` in `language`, straightened and read as File's factory options ask.
  static bool WritePDF(const fs::path& pdf, const PATIMG& page, UInt32 language) {
    QSRC_exmodeset(kPaginorModeNormal, language, 0);
    return QSRC_exopen(pdf.c_str(), kPaginorFlagText | kPaginorFlagSkew, 0) == noErr && QSRC_spmake(&page, 0) == noErr &&
           QSRC_close() == noErr;
  }
  static void Prepare(UInt32 language) { PaginorPrepareEngines(kPaginorFlagText | kPaginorFlagSkew, language, 0, ""); }
  // How many times the stage log says `stage`.
  int Stages(const std::string& stage) const {
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.size() > stage.size() && line.compare(line.size() - stage.size(), stage.size(), stage) == 0) ++count;
    return count;
  }
  // Runs `body` in a process of its own with the stage log on; the row passes when it answers true.
  void InChild(const std::function<bool()>& body) {
    EXPECT_EXIT(
        {
          setenv("WX_STAGE_LOG", log.c_str(), 1);
          const bool ok = body();
          wxtest::RemoveScratchFolders();
          std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  wxtest::ScratchDir dir;
  fs::path log = dir / "stages.log";
};

const std::vector<std::string> kFox = {"The quick brown fox jumps over the lazy dog.",
                                       "Pack my box with five dozen liquor jugs."};
const std::vector<std::string> kSphinx = {"Sphinx of black quartz, judge my vow today.",
                                          "How vexingly quick daft zebras jump."};

bool SamePixels(const fs::path& a, const fs::path& b) {
  std::vector<uint8_t> first, second;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  return RenderPDFPage(a, 1, 72, &first, &w1, &h1) && RenderPDFPage(b, 1, 72, &second, &w2, &h2) && w1 == w2 &&
         h1 == h2 && first == second;
}

TEST_F(ReadAhead, AStraightenedPageIsReadOnceAndItsPDFIsTheOneReadingItLaterMakes) {
  WX_REQUIRE_TOOL("pdftotext");
  WX_REQUIRE_TOOL("pdftoppm");
  const TestPage page = Page(kFox, 2.5, "fox");
  InChild([&] {
    PATIMG later = Straightened(page);
    const bool readLater = later.data && WritePDF(dir / "later.pdf", later, kEnglish) && Stages("text recognised") == 1;
    QSRF_spfreeimage(&later);

    Prepare(kEnglish);
    PATIMG ahead = Straightened(page);
    const bool readAhead = ahead.data && WritePDF(dir / "ahead.pdf", ahead, kEnglish) && Stages("text read ahead") == 1;
    QSRF_spfreeimage(&ahead);
    const std::string text = PdfText(dir / "ahead.pdf");
    const bool same = text == PdfText(dir / "later.pdf") && SamePixels(dir / "ahead.pdf", dir / "later.pdf");
    std::fprintf(stderr, "read later %d, ahead %d, recognised %d times, same %d, text: %s\n", readLater, readAhead,
                 Stages("text recognised"), same, text.c_str());
    return readLater && readAhead && Stages("text recognised") == 1 && same && text.find("lazy dog") != std::string::npos;
  });
}

// Lines read of one page never stand for another's, nor for the page in another language.
TEST_F(ReadAhead, AnotherPageOrLanguageIsReadAfresh) {
  WX_REQUIRE_TOOL("pdftotext");
  const TestPage fox = Page(kFox, 2.5, "fox");
  const TestPage sphinx = Page(kSphinx, 0, "sphinx");
  InChild([&] {
    Prepare(kEnglish);
    PATIMG ahead = Straightened(fox);
    const bool otherPage = ahead.data && WritePDF(dir / "sphinx.pdf", sphinx.image, kEnglish);
    const std::string sphinxText = PdfText(dir / "sphinx.pdf");

    Prepare(kEnglish);
    QSRF_spfreeimage(&ahead);
    ahead = Straightened(fox);
    const bool otherLanguage = ahead.data && WritePDF(dir / "german.pdf", ahead, kGerman);
    QSRF_spfreeimage(&ahead);
    std::fprintf(stderr, "other page %d (%s), other language %d, recognised %d times\n", otherPage,
                 sphinxText.c_str(), otherLanguage, Stages("text recognised"));
    return otherPage && otherLanguage && sphinxText.find("black quartz") != std::string::npos &&
           sphinxText.find("fox") == std::string::npos && Stages("text read ahead") == 2 &&
           Stages("text recognised") == 2 && PdfText(dir / "german.pdf").find("lazy dog") != std::string::npos;
  });
}

// A quit at the note leaves the engine that read the page untaken: it ends with the program.
TEST_F(ReadAhead, AnEngineNeverTakenEndsWithTheProgram) {
  const TestPage page = Page(kFox, 2.5, "fox");
  InChild([&] {
    Prepare(kEnglish);
    PATIMG ahead = Straightened(page);
    QSRF_spfreeimage(&ahead);
    return true;
  });
}

// The page a correction made is upright by its own measure: its output job stores it as it is
// rather than sampling it a second time.
TEST_F(ReadAhead, APageACorrectionMadeIsNotTurnedAgain) {
  WX_REQUIRE_TOOL("pdftoppm");
  const TestPage page = Page(kFox, 0, "upright");
  InChild([&] {
    // Turned on purpose, so that a second measure would find it askew.
    PATIMG turned = Straightened(page, 4.0);
    const bool written = turned.data && WritePDF(dir / "turned.pdf", turned, kEnglish);
    const bool again = WritePDF(dir / "again.pdf", turned, kEnglish);
    QSRF_spfreeimage(&turned);
    // Only once: the same page given again is measured and straightened.
    return written && again && !SamePixels(dir / "turned.pdf", dir / "again.pdf");
  });
}

}  // namespace
