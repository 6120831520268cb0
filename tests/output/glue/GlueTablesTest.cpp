// The glues' tables and call order, checked against a recording stand-in of the framework.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prefs/LanguageTables.h"
#include "output/glue/GlueLanguages.h"
#include "output/glue/LibraryLoad.h"
#include "output/glue/jpegGlue.h"
#include "output/glue/pdfGlue.h"
#include "support/TestEnv.h"
#include "tests/output/glue/FakePaginor.h"
#include "toolbox/Files.h"
#include "toolbox/Folders.h"
#include "toolbox/RecordAccess.h"

namespace fs = std::filesystem;
using fakepaginor::CallsNamed;

namespace {

// Each test starts with an empty call record, the non-J tables (IS_J 0) and the library flag set
// by pdf_init. TearDown unloads the library and puts IS_J back, so a test that switches tables or
// terminates the library leaves nothing behind for the next one.
class GlueTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing the record first lets tests assert exact call counts, such as a single exmodeset.
    fakepaginor::Reset();
    mSavedJ = IS_J;
    IS_J = 0;
    pdf_init();
  }
  void TearDown() override {
    unload_library();
    IS_J = mSavedJ;
  }
  // Writes each setting as a big-endian 32-bit word at its own fixed offset in the dialog record.
  // Every other byte stays as StPDFDialog's default construction leaves it. Skew and orientation
  // default to 0, which adds no open flags.
  static StPDFDialog Settings(uint32_t option, uint32_t item, uint32_t compression, uint32_t skew = 0,
                              uint32_t orientation = 0) {
    StPDFDialog s;
    BEPutU32(s.bytes.data() + 0, option);
    BEPutU32(s.bytes.data() + 12, item);
    BEPutU32(s.bytes.data() + 16, compression);
    BEPutU32(s.bytes.data() + 96, skew);
    BEPutU32(s.bytes.data() + 100, orientation);
    return s;
  }
  FSSpec Destination(const std::string& name) {
    FSSpec spec{};
    // The file must not exist yet, so the conversion is expected to answer fnfErr. The spec still
    // names the destination, and Listing later shows that the glue never created the file.
    EXPECT_EQ(FSpMakeFromPOSIXPath((dir / name).string(), &spec), fnfErr);
    return spec;
  }
  // Names in the scratch folder, used to prove that opening a job creates no file.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    return names;
  }
  wxtest::ScratchDir dir;
  int32_t mSavedJ = 0;
};

TEST_F(GlueTables, LanguageItemsGiveValueAndClassInEitherBuild) {
  // Items 1 to 11 of the non-J popup each have their own value and class. Every other item,
  // including 0, 12, -1 and the largest long, falls back to item 1 (value 2, class 0). In the J
  // build only item 2 differs, giving 2. Every other item there, even 0 and 11, gives item 1's 3,
  // with class 0.
  struct Case {
    int32_t isJ;
    long item;
    uint32_t value;
    int32_t cls;
  } cases[] = {
      {0, 1, 2, 0},   {0, 2, 8, 0},    {0, 3, 16, 0},  {0, 4, 32, 0},  {0, 5, 64, 0},  {0, 6, 128, 0},
      {0, 7, 256, 0}, {0, 8, 8, 3},    {0, 9, 64, 1},  {0, 10, 16, 1}, {0, 11, 32, 1},
      {0, 0, 2, 0},   {0, 12, 2, 0},   {0, -1, 2, 0},  {0, 0x7FFFFFFF, 2, 0},  // outside: item 1
      {1, 1, 3, 0},   {1, 2, 2, 0},    {1, 0, 3, 0},   {1, 3, 3, 0},   {1, 11, 3, 0},
  };
  for (const Case& c : cases) {
    // IS_J is read at each lookup, so switching it between rows switches tables without reloading
    // anything.
    IS_J = c.isJ;
    const GlueLanguage got = GlueLanguageForItem(c.item);
    EXPECT_EQ(got.value, c.value) << "J " << c.isJ << " item " << c.item;
    EXPECT_EQ(got.codePageClass, c.cls) << "J " << c.isJ << " item " << c.item;
  }
  for (long code : {32L, 25L, 26L, 38L, 39L, 0L, -1L}) {
    // Only code 32 gives class 3, and only 25, 26 and 38 give class 1. Neighbours such as 39, and
    // also 0 and -1, give 0.
    const int32_t want = code == 32 ? 3 : (code == 25 || code == 26 || code == 38) ? 1 : 0;
    EXPECT_EQ(GlueCodePageClass(code), want) << code;
  }
}

TEST_F(GlueTables, PDFModeLanguageAndClassReachTheFramework) {
  // Mode is 0 for compression 1 and 2 for compression 2, but a small page gives 23 whatever the
  // compression. Value and class come from the language table. Bit 31 is set on the value when the
  // text option is 0.
  struct Case {
    uint32_t option, item, compression;
    unsigned char small;
    long mode, value, cls;
  } cases[] = {
      {1, 1, 1, 0, 0, 2, 0},
      {1, 8, 2, 0, 2, 8, 3},                                     // high compression, Russian
      {1, 9, 2, 1, 23, 64, 1},                                   // a small page wins
      {0, 10, 1, 0, 0, static_cast<long>(0x80000000u | 16), 1},  // text option off: bit 31
      {1, 13, 1, 0, 0, 2, 0},                                    // outside the table: item 1
  };
  for (const Case& c : cases) {
    // Reset per row so that calls[0] is this row's only call.
    fakepaginor::Reset();
    const StPDFDialog s = Settings(c.option, c.item, c.compression);
    EXPECT_EQ(pdf_modeset(&s, c.small), 1);
    const auto calls = CallsNamed("exmodeset");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<long>{c.mode, c.value, c.cls})) << "item " << c.item;
  }
}

// The arguments are the popup item and the small-page flag, and the calls accumulate in order.
// Item 8 gives {0, 8, 3}, item 2 with small gives {23, 8, 0}, and item 0 falls back to item 1. No
// JPEG call carries bit 31.
TEST_F(GlueTables, JPEGModeAndLanguageReachTheFramework) {
  EXPECT_EQ(jpeg_modeset(8, 0), 1);
  EXPECT_EQ(jpeg_modeset(2, 1), 1);
  EXPECT_EQ(jpeg_modeset(0, 0), 1);
  // From here on the J table applies: item 2 maps to 2 and any other item to 3.
  IS_J = 1;
  EXPECT_EQ(jpeg_modeset(2, 0), 1);
  EXPECT_EQ(jpeg_modeset(5, 0), 1);
  const auto calls = CallsNamed("exmodeset");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].args, (std::vector<long>{0, 8, 3}));
  EXPECT_EQ(calls[1].args, (std::vector<long>{23, 8, 0}));
  EXPECT_EQ(calls[2].args, (std::vector<long>{0, 2, 0}));
  EXPECT_EQ(calls[3].args, (std::vector<long>{0, 2, 0}));  // J item 2: English
  EXPECT_EQ(calls[4].args, (std::vector<long>{0, 3, 0}));  // outside the J table: item 1
}

TEST_F(GlueTables, OpenFlagsAndPathsWithoutTouchingTheFolder) {
  // The flags add up per row: option 1 adds 1, skew 1 adds 2 and orientation 1 adds 4, so {1, 1,
  // 1} gives 7. The last row shows that skew 5 still adds 2 while orientation 2 adds nothing.
  struct Case {
    uint32_t option, skew, orientation;
    long flags;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 3}, {1, 1, 1, 7}, {0, 5, 2, 2}};
  FSSpec dest = Destination("Scan 0001.pdf");
  for (const Case& c : cases) {
    fakepaginor::Reset();
    const StPDFDialog s = Settings(c.option, 1, 1, c.skew, c.orientation);
    EXPECT_EQ(pdf_open(&dest, &s), 1);
    const auto opens = CallsNamed("exopen");
    ASSERT_EQ(opens.size(), 1u);
    // The second argument is 0 in every row, and the path is the destination's full POSIX path.
    EXPECT_EQ(opens[0].args, (std::vector<long>{c.flags, 0}));
    EXPECT_EQ(opens[0].path, (dir / "Scan 0001.pdf").string());
    // No frameworks folder beside the test program: an empty path.
    ASSERT_EQ(CallsNamed("changepath").size(), 1u);
    EXPECT_EQ(CallsNamed("changepath")[0].path, "");
  }
  // jpeg_open's first number adds 2 only when it is 1, and its second adds 4: (1,1) gives 6, (1,0)
  // gives 2 and (2,1) gives 4. Bit 1 never appears.
  fakepaginor::Reset();
  EXPECT_EQ(jpeg_open(&dest, 1, 1), 1);
  EXPECT_EQ(jpeg_open(&dest, 1, 0), 1);
  EXPECT_EQ(jpeg_open(&dest, 2, 1), 1);
  const auto opens = CallsNamed("exopen");
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_EQ(opens[0].args[0], 6);
  EXPECT_EQ(opens[1].args[0], 2);
  EXPECT_EQ(opens[2].args[0], 4);
  // Neither glue's open wrote anything into the destination folder.
  EXPECT_TRUE(Listing().empty());
}

// The engines started ahead are the ones the job opened with the same settings will want.
TEST_F(GlueTables, EnginesAreStartedForTheFlagsAndLanguageTheJobWillHave) {
  // pdf_prepare's flags follow pdf_open's rule, except that a nonzero noCorrection drops the skew
  // and orientation bits. Row two gives 1 instead of 7, and row four gives 0 instead of 6.
  struct Case {
    uint32_t option, item, skew, orientation;
    unsigned char noCorrection;
    long flags;
  } cases[] = {{1, 1, 1, 1, 0, 7}, {1, 2, 1, 1, 1, 1}, {0, 1, 1, 1, 0, 6}, {0, 1, 1, 1, 1, 0}, {1, 8, 0, 0, 0, 1}};
  for (const Case& c : cases) {
    fakepaginor::Reset();
    const StPDFDialog s = Settings(c.option, c.item, 1, c.skew, c.orientation);
    EXPECT_EQ(pdf_prepare(&s, c.noCorrection), 1);
    // The job's own modeset call gives the language value and class that the prepared engine must
    // match.
    ASSERT_EQ(pdf_modeset(&s, 0), 1);
    const auto prepared = CallsNamed("prepare"), mode = CallsNamed("exmodeset");
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].args[0], c.flags) << c.item;
    // The job's language, less the bit that turns it off.
    EXPECT_EQ(prepared[0].args[1], mode[0].args[1] & ~long(kPaginorLanguageOff)) << c.item;
    EXPECT_EQ(prepared[0].args[2], mode[0].args[2]) << c.item;
    // There is no Frameworks folder beside the program here either, so prepare also gets an empty
    // path.
    EXPECT_EQ(prepared[0].path, "");
  }
}

TEST_F(GlueTables, TheFrameworksFolderBesideTheProgramIsHandedOn) {
  // The application folder is set to the scratch folder, which holds a Frameworks folder. The glue
  // then hands on that folder's path with a trailing slash.
  fs::create_directories(dir / "Frameworks");
  FolderSetApplicationDir(dir.path().string());
  FSSpec dest = Destination("page.tif");
  EXPECT_EQ(jpeg_open(&dest, 0, 0), 1);
  // Cleared so that later tests again see no Frameworks folder and an empty changepath.
  FolderSetApplicationDir("");
  ASSERT_EQ(CallsNamed("changepath").size(), 1u);
  EXPECT_EQ(CallsNamed("changepath")[0].path, (dir / "Frameworks").string() + "/");
}

TEST_F(GlueTables, PageKindsBecomeImageTypes) {
  uint8_t pixels[8] = {};
  const struct {
    int32_t kind;
    long type;
    long result;
  } cases[] = {{1, 33, 1}, {2, 8, 1}, {3, 136, 1}, {4, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    fakepaginor::Reset();
    // The fields in order: pixels, row bytes, width, height, resolution, kind.
    tagRAWBITMAP page{pixels, 4, 1, 2, 300, c.kind};
    EXPECT_EQ(pdf_make(&page), c.result) << c.kind;
    ASSERT_EQ(fakepaginor::Get().pages.size(), 1u);
    const PATIMG& image = fakepaginor::Get().pages[0];
    EXPECT_EQ(image.type, c.type);
    // The page's pixel pointer is handed on rather than copied. The single resolution fills both
    // axes, and the reserved fields are zeroed.
    EXPECT_EQ(image.data, pixels);
    EXPECT_EQ(image.rowBytes, 4);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.xResolution, 300);
    EXPECT_EQ(image.yResolution, 300);
    EXPECT_EQ(image.reserved1, 0);
    EXPECT_EQ(image.reserved2, 0);
  }
  // jpeg_make answers 1 even with no page.
  EXPECT_EQ(jpeg_make(nullptr), 1);
}

TEST_F(GlueTables, WithTheLibraryFlagClearNothingReachesTheFramework) {
  // The first terminate clears the flag and answers 1. A second terminate, from either glue,
  // answers 0 because the flag is shared.
  EXPECT_EQ(pdf_terminate(), 1);
  EXPECT_EQ(IsLibraryLoad(), 0u);
  EXPECT_EQ(pdf_terminate(), 0);
  EXPECT_EQ(jpeg_terminate(), 0);
  fakepaginor::Reset();
  const StPDFDialog s = Settings(1, 1, 1);
  FSSpec dest = Destination("x.pdf");
  uint8_t pixels[2] = {};
  tagRAWBITMAP page{pixels, 2, 1, 1, 300, 2};
  EXPECT_EQ(pdf_modeset(&s, 0), 0);
  EXPECT_EQ(pdf_open(&dest, &s), 0);
  EXPECT_EQ(pdf_make(&page), 0);
  EXPECT_EQ(pdf_close(), 0);
  EXPECT_EQ(jpeg_modeset(1, 0), 0);
  EXPECT_EQ(jpeg_open(&dest, 1, 1), 0);
  EXPECT_EQ(jpeg_close(), 0);
  // With the flag clear, each call answers 0 before anything is recorded or written.
  EXPECT_TRUE(fakepaginor::Get().calls.empty());
  EXPECT_TRUE(Listing().empty());
  // Either glue loads the one shared flag.
  EXPECT_EQ(jpeg_init(), 1);
  EXPECT_EQ(IsLibraryLoad(), 1u);
  EXPECT_EQ(gLibraryLoaded, 1);
  EXPECT_EQ(jpeg_terminate(), 1);
  // Leaves the flag set again before TearDown runs.
  EXPECT_EQ(pdf_init(), 1);
  EXPECT_EQ(IsLibraryLoad(), 1u);
}

TEST_F(GlueTables, CloseAnswersTheFramework) {
  FSSpec dest = Destination("y.pdf");
  const StPDFDialog s = Settings(0, 1, 1);
  EXPECT_EQ(pdf_close(), 0);  // no job
  ASSERT_EQ(pdf_open(&dest, &s), 1);
  EXPECT_EQ(pdf_close(), 1);
  // A failing exopen makes jpeg_open answer 0. With no job open, jpeg_close answers 0 too.
  fakepaginor::Get().exopenResult = kPaginorSequenceErr;
  EXPECT_EQ(jpeg_open(&dest, 0, 0), 0);
  EXPECT_EQ(jpeg_close(), 0);
}

}  // namespace
