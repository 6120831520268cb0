// Append jobs over qpdf: real PDFs from Debian packages get two pages written by the PDF
// writer; damaged ones are recovered; encrypted, unreadable and missing ones are refused;
// a failure never leaves the target changed.
#include "paginor/Paginor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <set>

#include "PageFixtures.h"
#include "support/TestEnv.h"
#include "toolbox/FilePaths.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;
using namespace paginortest;

namespace {

const char kLcmsManual[] = "/usr/share/doc/liblcms2-dev/LittleCMS2.14 API.pdf.gz";
const char kMieSpecification[] = "/usr/share/doc/libimage-exiftool-perl/html/MIE1.1-20070121.pdf";

// Each test starts from added.pdf, a two-page PDF written fresh into its own scratch folder.
class PDFAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two pages to append, written by the PDF writer.
    const TestPage grey = MakePage(kPATIMGGrey, 121, 80, 100, 1, [](int x, int y) {
      // The first channel grows as 2x and the second as y.
      return std::array<uint8_t, 3>{uint8_t(2 * x), uint8_t(y), 0};
    });
    const TestPage bilevel = MakePage(kPATIMGBilevel, 90, 61, 150, 0, [](int x, int y) {
      // A checkerboard of 5-pixel squares: for x = 7 and y = 2, 7/5 + 2/5 = 1 + 0 is odd, so the
      // pixel is 255.
      return std::array<uint8_t, 3>{uint8_t((x / 5 + y / 5) % 2 ? 255 : 0), 0, 0};
    });
    // Opening, two page calls and closing write added.pdf; any failure stops the test before it
    // runs.
    ASSERT_EQ(QSRC_exopen(added.c_str(), 0, 0), noErr);
    ASSERT_EQ(QSRC_spmake(&grey.image, 0), noErr);
    ASSERT_EQ(QSRC_spmake(&bilevel.image, 0), noErr);
    ASSERT_EQ(QSRC_close(), noErr);
  }
  // Sets both limits back to -1, the value these tests use to lift a limit, so that a limit does
  // not carry into the next test.
  void TearDown() override { FSTestSetReadLimit(-1), FSTestSetWriteLimit(-1); }

  // Appends the two pages to `target`; the first failing status.
  OSErr Append(const fs::path& target, const fs::path& source) {
    UInt32 handle = 0;
    // If open fails there is nothing to close, so its error is returned at once.
    OSErr err = VESK_open(target.c_str(), 0, &handle);
    if (err != noErr) return err;
    EXPECT_NE(handle, 0u);
    err = VESK_addPDF(handle, source.c_str());
    // Close runs even after a failed add so the handle is always released. An add error then wins
    // over the close status.
    const OSErr closed = VESK_close(&handle);
    EXPECT_EQ(handle, 0u);
    return err != noErr ? err : closed;
  }
  // The folder holds only the names given.
  void ExpectOnly(const std::set<std::string>& names) {
    // Lists the scratch folder's top level, so a temporary file left behind shows up as an extra
    // name.
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, names);
  }

  wxtest::ScratchDir dir;
  // Declared after dir because it is built from dir.
  const fs::path added = dir / "added.pdf";
};

struct PackageCase {
  const char* name;
  const char* file;
  // A gzipped file is decompressed into the scratch folder before use.
  bool gzipped;
};

class PDFAppendPackages : public PDFAppend, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(PDFAppendPackages, TwoPagesFollowTheOriginalPages) {
  WX_REQUIRE_TOOL("qpdf");
  WX_REQUIRE_TOOL("pdftoppm");
  const PackageCase c = GetParam();
  if (!fs::exists(c.file)) GTEST_SKIP() << c.file << " is missing (scripts/setup installs its package)";
  // The package's bytes are kept to show at the end that it was only read.
  const auto packageBefore = wxtest::ReadBytes(c.file);
  const fs::path original = dir / "original.pdf", target = dir / "target.pdf";
  // original is the untouched decompressed copy and target a second copy, so the first page can be
  // compared before and after.
  ASSERT_EQ(wxtest::Run(std::string(c.gzipped ? "gzip -dc '" : "cat '") + c.file + "' > '" + original.string() + "'"), 0);
  fs::copy_file(original, target);
  const size_t pagesBefore = PageSizes(original).size();
  ASSERT_GT(pagesBefore, 0u);
  // Finder info and mode 0640 are set on the target so the test can check that the append keeps
  // them.
  uint8_t info[kFinderInfoSize] = {'P', 'D', 'F', ' ', 'p', 'r', 'v', 'w'};
  ASSERT_EQ(FpSetFinderInfo(target.string(), info), noErr);
  chmod(target.c_str(), 0640);

  ASSERT_EQ(Append(target, added), noErr);
  EXPECT_TRUE(QpdfCheck(target));
  const auto sizes = PageSizes(target);
  ASSERT_EQ(sizes.size(), pagesBefore + 2);
  // Page sizes are in points. 121 pixels at 100 per inch is 121 * 72 / 100 = 87.12 points wide,
  // and the bilevel page is 61 * 72 / 150 = 29.28 points high.
  EXPECT_NEAR(sizes[pagesBefore][0], 121 * 72.0 / 100, 0.01);
  EXPECT_NEAR(sizes[pagesBefore + 1][1], 61 * 72.0 / 150, 0.01);
  // The old pages first, unchanged.
  std::vector<uint8_t> before, after;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  // The first page, rendered at 30 from both files, must match pixel for pixel and in size.
  ASSERT_TRUE(RenderPDFPage(original, 1, 30, &before, &w1, &h1));
  ASSERT_TRUE(RenderPDFPage(target, 1, 30, &after, &w2, &h2));
  EXPECT_TRUE(before == after && w1 == w2 && h1 == h2);
  const auto images = ListImages(target);
  ASSERT_GE(images.size(), 2u);
  // The last two images listed are the appended pages, in page order.
  const ListedImage& grey = images[images.size() - 2];
  const ListedImage& bilevel = images.back();
  EXPECT_EQ(grey.page, int(pagesBefore) + 1);
  EXPECT_EQ(grey.width, 121);
  EXPECT_EQ(grey.colour, "gray");
  EXPECT_EQ(grey.xppi, 100);
  EXPECT_EQ(bilevel.page, int(pagesBefore) + 2);
  EXPECT_EQ(bilevel.bpc, 1);
  EXPECT_EQ(bilevel.yppi, 150);
  // Finder info and permissions stay; nothing else is left in the folder.
  uint8_t kept[kFinderInfoSize];
  FpGetFinderInfo(target.string(), kept);
  EXPECT_EQ(std::memcmp(kept, info, kFinderInfoSize), 0);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ExpectOnly({"added.pdf", "original.pdf", "target.pdf"});
  EXPECT_EQ(wxtest::ReadBytes(c.file), packageBefore);
  // Keeps the result in the output folder, replacing one from an earlier run.
  fs::copy_file(target, wxtest::OutputDir("paginor") / (std::string("appended-") + c.name + ".pdf"),
                fs::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Debian, PDFAppendPackages,
                         ::testing::Values(PackageCase{"lcms", kLcmsManual, true},
                                           PackageCase{"mie", kMieSpecification, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Open and close with no add must leave the file's inode, nanosecond mtime and bytes as they were,
// so the file is neither rewritten nor replaced.
TEST_F(PDFAppend, OpenAndCloseLeaveTheFileAsItWas) {
  const fs::path target = dir / "target.pdf";
  fs::copy_file(added, target);
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  UInt32 handle = 0;
  ASSERT_EQ(VESK_open(target.c_str(), 0, &handle), noErr);
  EXPECT_EQ(VESK_close(&handle), noErr);
  EXPECT_EQ(handle, 0u);
  // close has set the handle to 0, so both a second close and an add on it report a bad handle.
  EXPECT_EQ(VESK_close(&handle), kPaginorBadHandleErr);
  EXPECT_EQ(VESK_addPDF(handle, added.c_str()), kPaginorBadHandleErr);
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(wxtest::ReadBytes(target), wxtest::ReadBytes(added));
}

TEST_F(PDFAppend, FilesItCannotAppendToAreRefused) {
  WX_REQUIRE_TOOL("qpdf");
  const fs::path userPassword = dir / "user.pdf", ownerOnly = dir / "owner.pdf", garbage = dir / "garbage.pdf";
  // Both the user and the owner password are set, so the file cannot be read without one.
  ASSERT_EQ(wxtest::Run("qpdf --encrypt secret secret 256 -- '" + added.string() + "' '" + userPassword.string() + "'"), 0);
  // An empty user password with only an owner password; the file is refused all the same.
  ASSERT_EQ(wxtest::Run("qpdf --encrypt '' owner 256 -- '" + added.string() + "' '" + ownerOnly.string() + "'"), 0);
  // 3000 identical bytes and no PDF header.
  wxtest::WriteBytes(garbage, std::vector<uint8_t>(3000, 0x5A));
  struct Row {
    fs::path path;
    OSErr expected;
  };
  // A missing path gives fnfErr and a directory gives ioErr.
  for (const Row& row : {Row{userPassword, kPaginorCannotAppendErr}, Row{ownerOnly, kPaginorCannotAppendErr},
                         Row{garbage, kPaginorCannotAppendErr}, Row{dir / "missing.pdf", fnfErr},
                         Row{dir.path(), ioErr}}) {
    // Regular files are read first so the refusal can be shown to leave them unchanged.
    const auto bytes = fs::is_regular_file(row.path) ? wxtest::ReadBytes(row.path) : std::vector<uint8_t>{};
    // Starts non-zero so the check below shows that a failed open sets the handle to 0.
    UInt32 handle = 7;
    EXPECT_EQ(VESK_open(row.path.c_str(), 0, &handle), row.expected) << row.path;
    EXPECT_EQ(handle, 0u);
    if (fs::is_regular_file(row.path)) {
      EXPECT_EQ(wxtest::ReadBytes(row.path), bytes);
    }
  }
  // A read that fails part way is a read error.
  FSTestSetReadLimit(100);
  UInt32 handle = 0;
  // The limit stays set until TearDown.
  EXPECT_EQ(VESK_open(added.c_str(), 0, &handle), ioErr);
}

TEST_F(PDFAppend, AFileWithoutAPDFHeaderIsRefusedUnread) {
  // Far more than the header is there to read: reading it is what the refusal must not do.
  const fs::path big = dir / "big.pdf";
  wxtest::WriteBytes(big, std::vector<uint8_t>(1 << 20, 0x5A));
  // The file is 1 MiB and reads stop at 4096 bytes, so refusing by the header has to happen within
  // that limit, or open would end in a read error instead.
  FSTestSetReadLimit(4096);
  UInt32 handle = 7;
  EXPECT_EQ(VESK_open(big.c_str(), 0, &handle), kPaginorCannotAppendErr);
  EXPECT_EQ(handle, 0u);
}

TEST_F(PDFAppend, DamagedFilesQpdfRecoversAreAppendedTo) {
  WX_REQUIRE_TOOL("qpdf");
  const auto whole = wxtest::ReadBytes(added);
  const std::string text(whole.begin(), whole.end());
  // The cross-reference table at the wrong offset.
  std::string brokenOffset = text;
  // "startxref\n" is 10 characters, so start is the offset's first digit; the digits up to the
  // next newline become 17.
  const size_t start = brokenOffset.rfind("startxref\n") + 10;
  brokenOffset.replace(start, brokenOffset.find('\n', start) - start, "17");
  // Every object moved, so no entry of the table points at its object.
  std::string shifted = text;
  // Inserted after the header line, this shifts every object by the 16 bytes of "% inserted
  // line\n".
  shifted.insert(shifted.find('\n') + 1, "% inserted line\n");
  int n = 0;
  for (const std::string& damaged : {brokenOffset, shifted}) {
    const fs::path target = dir / ("damaged" + std::to_string(n++) + ".pdf");
    wxtest::WriteBytes(target, std::vector<uint8_t>(damaged.begin(), damaged.end()));
    // qpdf's check fails before the append and passes after it. The 4 pages are added.pdf's two
    // plus the two appended.
    EXPECT_FALSE(QpdfCheck(target)) << target;
    ASSERT_EQ(Append(target, added), noErr) << target;
    EXPECT_TRUE(QpdfCheck(target)) << target;
    EXPECT_EQ(PageSizes(target).size(), 4u) << target;
  }
}

// A sound file is settled from its ends; a damaged one is said to need the recovery after a
// look at them, however long it is, and a stopped open reads nothing more.
TEST_F(PDFAppend, TheSoundCheckReadsLittleAndAStoppedOpenEndsAtOnce) {
  WX_REQUIRE_TOOL("qpdf");
  const fs::path longDamaged = dir / "long damaged.pdf";
  fs::copy_file(added, longDamaged);
  // Growing the file adds 1 GiB of zero bytes, so its end no longer holds a trailer.
  fs::resize_file(longDamaged, fs::file_size(added) + (uintmax_t(1) << 30));
  // With reads limited to 1 MiB, checkSound must decide from far less than the whole file.
  FSTestSetReadLimit(1 << 20);
  EXPECT_EQ(VESK_checkSound(added.c_str()), noErr);
  EXPECT_EQ(VESK_checkSound(longDamaged.c_str()), kPaginorNeedsRepairErr);
  FSTestSetReadLimit(-1);
  // The check leaves the damaged file's size as it was.
  EXPECT_EQ(fs::file_size(longDamaged), fs::file_size(added) + (uintmax_t(1) << 30));

  // While opens are cancelled, both open and checkSound return userCanceledErr and the handle
  // stays 0; after that, open works again.
  VESK_cancelOpens(true);
  UInt32 handle = 0;
  EXPECT_EQ(VESK_open(longDamaged.c_str(), 0, &handle), userCanceledErr);
  EXPECT_EQ(VESK_checkSound(added.c_str()), userCanceledErr);
  VESK_cancelOpens(false);
  EXPECT_EQ(handle, 0u);
  ASSERT_EQ(VESK_open(added.c_str(), 0, &handle), noErr);
  EXPECT_EQ(VESK_close(&handle), noErr);
}

TEST_F(PDFAppend, ACopyCutAfterItsLastPageHasNoTrailerToRecoverFrom) {
  WX_REQUIRE_TOOL("qpdf");
  if (!fs::exists(kMieSpecification)) GTEST_SKIP() << kMieSpecification << " is missing";
  const auto whole = wxtest::ReadBytes(kMieSpecification);
  const std::string text(whole.begin(), whole.end());
  // The last "/Type /Page" found marks the last page object.
  const size_t lastPage = text.rfind("/Type /Page");
  ASSERT_NE(lastPage, std::string::npos);
  // + 7 keeps the 6 characters of "endobj" and the one byte after them; nothing past that, trailer
  // included, is kept.
  const std::string cut = text.substr(0, text.find("endobj", lastPage) + 7);
  const fs::path target = dir / "cut.pdf";
  wxtest::WriteBytes(target, std::vector<uint8_t>(cut.begin(), cut.end()));
  // With no trailer to recover from, the append is refused and the cut file keeps its bytes.
  EXPECT_EQ(Append(target, added), kPaginorCannotAppendErr);
  EXPECT_EQ(wxtest::ReadBytes(target), std::vector<uint8_t>(cut.begin(), cut.end()));
}

// Three failures, and none of them may change the target: a bad add after a good one, a missing
// source, and a write that runs out of space on close.
TEST_F(PDFAppend, AFailedAddOrWriteLeavesTheTargetAsItWas) {
  const fs::path target = dir / "target.pdf", garbage = dir / "garbage.pdf";
  fs::copy_file(added, target);
  wxtest::WriteBytes(garbage, {'%', 'P', 'D', 'F'});
  const auto before = wxtest::ReadBytes(target);

  UInt32 handle = 0;
  ASSERT_EQ(VESK_open(target.c_str(), 0, &handle), noErr);
  EXPECT_EQ(VESK_addPDF(handle, added.c_str()), noErr);
  // garbage.pdf holds just %PDF. After this failed add the close succeeds, but the target still
  // matches before, so the earlier good add is not written either.
  EXPECT_EQ(VESK_addPDF(handle, garbage.c_str()), kPaginorCannotAppendErr);
  EXPECT_EQ(VESK_close(&handle), noErr);
  EXPECT_EQ(wxtest::ReadBytes(target), before);

  ASSERT_EQ(VESK_open(target.c_str(), 0, &handle), noErr);
  EXPECT_EQ(VESK_addPDF(handle, (dir / "missing.pdf").c_str()), fnfErr);
  EXPECT_EQ(VESK_close(&handle), noErr);
  EXPECT_EQ(wxtest::ReadBytes(target), before);

  ASSERT_EQ(VESK_open(target.c_str(), 0, &handle), noErr);
  EXPECT_EQ(VESK_addPDF(handle, added.c_str()), noErr);
  // Writes stop at 500 bytes, so close reports dskFulErr; it still sets the handle to 0.
  FSTestSetWriteLimit(500);
  EXPECT_EQ(VESK_close(&handle), dskFulErr);
  FSTestSetWriteLimit(-1);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(wxtest::ReadBytes(target), before);
  // No temporary file from the failed write is left in the folder.
  ExpectOnly({"added.pdf", "garbage.pdf", "target.pdf"});
}

}  // namespace
