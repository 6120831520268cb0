/*
 * Tests the TIFF writer by writing images at depths 1, 8 and 24 and checking the bytes it
 * produces. The files are checked against the fixed header layout, the in-house recognizer and,
 * where installed, outside TIFF tools. Each test sets WENDRIX_ROOT to its own scratch folder
 * before any file is written. Rows come from Row, so expected bytes can be rebuilt for comparison.
 * Writes go through WriteHeader and then WriteImage, in the exporter's order. An fsync wrapper
 * counts disk waits, which separates working copies from kept files.
 */
#include "output/formats/mtTIFF.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "output/formats/tiffRecognition.h"
#include "support/TestEnv.h"
#include "toolbox/Files.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"
#include "toolbox/RecordAccess.h"

namespace fs = std::filesystem;

namespace {
std::atomic<int> gSyncs{0};
}  // namespace

// Counts the writers' waits for the disk.
extern "C" int fsync(int fd) {
  // The real fsync is looked up once through RTLD_NEXT, so this wrapper counts every fsync in the
  // process and still performs it.
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  ++gSyncs;
  return real(fd);
}

namespace {

class MTTIFF : public ::testing::Test {
 protected:
  // Every path the writer resolves lands inside this test's scratch folder.
  void SetUp() override { setenv("WENDRIX_ROOT", dir.path().c_str(), 1); }
  void TearDown() override {
    // Undoes a write limit left behind when a test stops at a failed assertion before its own
    // reset.
    FSTestSetWriteLimit(-1);
    unsetenv("WENDRIX_ROOT");
  }
  wxtest::ScratchDir dir;
};

struct Image {
  uint32_t width, height;
  int depth;  // 1, 8 or 24
};

// Bytes in one row: width 37 gives 5 bytes at depth 1 ((37+7)/8), 37 at depth 8 and 111 at depth
// 24.
long RowBytes(const Image& im) { return im.depth == 1 ? (im.width + 7) / 8 : im.depth == 8 ? im.width : 3 * im.width; }

std::vector<uint8_t> Row(const Image& im, uint32_t y) {
  std::vector<uint8_t> row(RowBytes(im));
  // Byte i of row y is i*13 + y*7, kept to 8 bits, so every row differs and a shifted or swapped
  // row fails the comparison.
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 13 + y * 7);
  return row;
}

// The exporter's sequence of calls; false as soon as one fails.
bool WriteHeader(MTHandle h, const Image& im, unsigned long dpi) {
  const bool color = im.depth == 24;
  // The && chain stops at the first field the writer refuses, and RowsPerStrip equals the height
  // so the image is one strip.
  return MTSetField(h, kMTImageWidth, im.width) && MTSetField(h, kMTImageLength, im.height) &&
         MTSetField(h, kMTBitsPerSample, im.depth == 1 ? 1 : 8) && MTSetField(h, kMTCompression, 1) &&
         MTSetField(h, kMTPhotometric, color ? 2 : 0) && MTSetField(h, kMTOrientation, 1) &&
         MTSetField(h, kMTSamplesPerPixel, color ? 3 : 1) && MTSetField(h, kMTRowsPerStrip, im.height) &&
         MTSetField(h, kMTXResolution, dpi) && MTSetField(h, kMTYResolution, dpi) &&
         MTSetField(h, kMTPlanarConfig, 1) && MTSetField(h, kMTResolutionUnit, 2);
}

bool WriteImage(const fs::path& file, const Image& im, const char* mode = "w") {
  MTHandle h = MTOpen(file.c_str(), mode);
  if (!h) return false;
  bool ok = WriteHeader(h, im, 300);
  for (uint32_t y = 0; ok && y < im.height; ++y) ok = MTWriteScanline(h, Row(im, y).data(), y) == 1;
  // MTClose comes first so the file is closed even when the header or a row failed.
  return MTClose(h) != 0 && ok;
}

TEST_F(MTTIFF, WritesTheFixedLayoutForEveryDepth) {
  // Odd widths give odd row lengths for 1 and 8 bits.
  const Image images[] = {{37, 5, 1}, {9, 3, 1}, {37, 5, 8}, {1, 1, 8}, {37, 5, 24}, {2, 1, 24}};
  for (const auto& im : images) {
    const fs::path file = dir / ("image" + std::to_string(im.depth) + "-" + std::to_string(im.width) + ".tif");
    ASSERT_TRUE(WriteImage(file, im)) << im.depth;
    auto bytes = wxtest::ReadBytes(file);
    // The file is exactly the fixed header plus the unpadded rows, e.g. 204 + 5*5 = 229 bytes for
    // a 37x5 bilevel image.
    ASSERT_EQ(bytes.size(), size_t(kMTStripOffset + RowBytes(im) * im.height)) << "rows start exactly at 204";
    for (uint32_t y = 0; y < im.height; ++y) {
      const auto row = Row(im, y);
      ASSERT_TRUE(std::equal(row.begin(), row.end(), bytes.begin() + kMTStripOffset + y * RowBytes(im))) << y;
    }
    // Directory entries are 12 bytes long and start at offset 10, after the entry count at offset
    // 8. An entry's value lies 8 bytes into it, so these read the value fields of the sixth and
    // tenth entries.
    EXPECT_EQ(BEGetU16(bytes.data() + 8), 14);
    EXPECT_EQ(BEGetU32(bytes.data() + 10 + 12 * 5 + 8), 204u) << "StripOffsets";
    EXPECT_EQ(BEGetU32(bytes.data() + 10 + 12 * 9 + 8), uint32_t(RowBytes(im) * im.height)) << "StripByteCounts";
    // Only depths 1 and 8 are checked here; the 24-bit header is not checked in this range.
    if (im.depth != 24) {
      for (int i = 198; i < 204; ++i) EXPECT_EQ(bytes[i], 0) << "unreferenced bytes stay zero";
    }

    tagIMAGEINFO info{};
    ASSERT_EQ(Recognition_TIFF(bytes.data(), bytes.size(), &info), 1);
    EXPECT_EQ(info.ImageWidth, im.width);
    EXPECT_EQ(info.Kind, im.depth == 1 ? kTIFFKindBilevel : im.depth == 8 ? kTIFFKindGray : kTIFFKindColor);
    EXPECT_EQ(info.XResolutionNumerator, 300u);
    EXPECT_EQ(info.XResolutionDenominator, 1u);
  }
}

// A working copy is the same file, put in its place without waiting for the disk.
TEST_F(MTTIFF, AWorkingCopyIsTheSameFileAndWaitsForNoDisk) {
  const Image im{37, 5, 24};
  gSyncs = 0;
  // Mode "wt" writes a working copy; it must make no fsync call yet give the same bytes as "w".
  ASSERT_TRUE(WriteImage(dir / "working.tif", im, "wt"));
  EXPECT_EQ(gSyncs, 0);
  ASSERT_TRUE(WriteImage(dir / "kept.tif", im, "w"));
  EXPECT_GT(gSyncs, 0) << "a file the user keeps is on the disk before it takes its name";
  EXPECT_EQ(wxtest::ReadBytes(dir / "working.tif"), wxtest::ReadBytes(dir / "kept.tif"));
}

// The files open in TIFF tools nobody here wrote, without a warning.
TEST_F(MTTIFF, OutsideToolsReadTheFiles) {
  WX_REQUIRE_TOOL("tiffinfo");
  WX_REQUIRE_TOOL("tiffdump");
  WX_REQUIRE_TOOL("exiftool");
  // Widths 37 and 40 give bilevel rows that do and do not end on a byte boundary.
  for (const Image im : {Image{37, 5, 1}, Image{40, 5, 1}, Image{37, 5, 8}, Image{37, 5, 24}}) {
    const std::string name = "mt-" + std::to_string(im.depth) + "bit-" + std::to_string(im.width) + ".tif";
    const fs::path file = dir / name;
    ASSERT_TRUE(WriteImage(file, im));
    std::string out;
    EXPECT_EQ(wxtest::Run("tiffinfo -D '" + file.string() + "'", &out), 0) << out;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    EXPECT_NE(out.find("Image Width: " + std::to_string(im.width) + " Image Length: 5"), std::string::npos) << out;
    EXPECT_NE(out.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << out;
    EXPECT_NE(out.find(im.depth == 24 ? "Samples/Pixel: 3" : "Samples/Pixel: 1"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(wxtest::Run("tiffdump '" + file.string() + "'", &out), 0) << out;
    EXPECT_NE(out.find("StripOffsets (273) LONG (4) 1<204>"), std::string::npos) << out;
    // exiftool sizes a bilevel strip without the per-row padding TIFF asks for, so it
    // validates bilevel files whose rows end on a byte.
    if (im.depth != 1 || im.width % 8 == 0) {
      out.clear();
      EXPECT_EQ(wxtest::Run("exiftool -validate -warning -a '" + file.string() + "'", &out), 0);
      EXPECT_NE(out.find(": OK"), std::string::npos) << out;
    }
    // Each written file is kept in the output folder so it can be opened by hand.
    fs::copy_file(file, wxtest::OutputDir("formats") / name, fs::copy_options::overwrite_existing);
  }
}

TEST_F(MTTIFF, StripByteCountsFollowRowsPerStrip) {
  struct Case {
    Image im;
    unsigned long rowsPerStrip;
    uint32_t want;
  };
  // Expected counts are rows per strip times row bytes: 125*1400 = 175000, 3000*2 = 6000, 640*1 =
  // 640.
  const Case cases[] = {{{1000, 1400, 1}, 1400, 175000}, {{1000, 2, 24}, 2, 6000}, {{640, 1, 8}, 1, 640}};
  for (const auto& c : cases) {
    const fs::path file = dir / "counts.tif";
    MTHandle h = MTOpen(file.c_str(), "w");
    ASSERT_NE(h, nullptr);
    Image im = c.im;
    // The height is set to the strip's row count because WriteHeader writes the height as
    // RowsPerStrip.
    im.height = static_cast<uint32_t>(c.rowsPerStrip);
    ASSERT_TRUE(WriteHeader(h, im, 200));
    EXPECT_EQ(MTScanlineSize(h), RowBytes(im));
    ASSERT_NE(MTClose(h), 0);
    auto bytes = wxtest::ReadBytes(file);
    EXPECT_EQ(BEGetU32(bytes.data() + 10 + 12 * 9 + 8), c.want);
  }
}

TEST_F(MTTIFF, UnknownTagsWriteNothing) {
  const fs::path a = dir / "a.tif", b = dir / "b.tif";
  const Image im{20, 2, 8};
  for (const auto& file : {a, b}) {
    MTHandle h = MTOpen(file.c_str(), "w");
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(MTSetField(h, kMTImageWidth, im.width));
    if (file == b) {
      // The unknown tag is accepted (returns 1), but files a and b must still be byte-identical.
      EXPECT_EQ(MTSetField(h, 305, 7), 1) << "Software is not one of the writer's tags";
    }
    ASSERT_TRUE(MTSetField(h, kMTImageLength, im.height));
    ASSERT_NE(MTClose(h), 0);
  }
  EXPECT_EQ(wxtest::ReadBytes(a), wxtest::ReadBytes(b));
}

TEST_F(MTTIFF, UnsupportedDepthsFail) {
  const fs::path file = dir / "sixteen.tif";
  MTHandle h = MTOpen(file.c_str(), "w");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(MTSetField(h, kMTImageWidth, 10) && MTSetField(h, kMTImageLength, 2) &&
              MTSetField(h, kMTBitsPerSample, 16) && MTSetField(h, kMTCompression, 1) &&
              MTSetField(h, kMTPhotometric, 1) && MTSetField(h, kMTOrientation, 1) &&
              MTSetField(h, kMTSamplesPerPixel, 1));
  // A 16-bit depth passes the earlier fields but is refused once RowsPerStrip completes the
  // layout. After that the row size is 0 and rows are refused.
  EXPECT_EQ(MTSetField(h, kMTRowsPerStrip, 2), 0);
  EXPECT_EQ(MTScanlineSize(h), 0);
  const uint8_t row[40] = {};
  EXPECT_EQ(MTWriteScanline(h, row, 0), 0);
  MTClose(h);
}

// A full disk makes the row write fail, and the writer says so.
TEST_F(MTTIFF, AFailedRowWriteIsReported) {
  const Image im{100, 50, 8};
  const fs::path file = dir / "full.tif";
  MTHandle h = MTOpen(file.c_str(), "w");
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(WriteHeader(h, im, 300));
  // With 100-byte rows, a 1000-byte limit is reached well before all 50 rows are written, and the
  // loop stops at the first result other than 1.
  FSTestSetWriteLimit(1000);
  long result = 1;
  for (uint32_t y = 0; y < im.height && result == 1; ++y) result = MTWriteScanline(h, Row(im, y).data(), y);
  EXPECT_EQ(result, 0);
  FSTestSetWriteLimit(-1);
  MTClose(h);
}

TEST_F(MTTIFF, RowBufferCoversTheEvenRawRow) {
  const fs::path file = dir / "odd.tif";
  MTHandle h = MTOpen(file.c_str(), "w");
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(WriteHeader(h, {37, 3, 8}, 300));
  EXPECT_EQ(MTScanlineSize(h), 37);
  // In these two cases the buffer is the larger of the scanline size and the raw row length.
  EXPECT_EQ(MTRowBufferSize(h, 38), 38) << "the raw row is read at its even length";
  EXPECT_EQ(MTRowBufferSize(h, 36), 37);
  MTClose(h);
}

TEST_F(MTTIFF, OpensAnExistingFile) {
  const fs::path file = dir / "existing.tif";
  ASSERT_TRUE(WriteImage(file, {12, 4, 24}));
  MTHandle h = MTOpen(file.c_str(), "r");
  ASSERT_NE(h, nullptr);
  // 12 pixels at 3 bytes each is 36, read back from the existing file's header.
  EXPECT_EQ(MTScanlineSize(h), 36);
  MTClose(h);
  EXPECT_EQ(MTOpen((dir / "missing.tif").c_str(), "r"), nullptr);
}

TEST_F(MTTIFF, ARelativeNameLiesInThePreferencesFolder) {
  ASSERT_TRUE(WriteImage("calibration.tif", {8, 2, 8}));
  std::string prefs;
  ASSERT_EQ(FindFolderPath(kUserDomain, kPreferencesFolderType, kDontCreateFolder, &prefs), noErr);
  // 8x2 at 8 bits gives 16 row bytes after the fixed header.
  EXPECT_EQ(wxtest::ReadBytes(fs::path(prefs) / "calibration.tif").size(), size_t(kMTStripOffset + 16));
}

}  // namespace
