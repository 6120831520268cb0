/*
 * Tests that the Exif writer builds a JPEG whose APP1 segment a standard reader accepts, and that
 * it refuses input it cannot rewrite. The fixture encodes a main picture and a thumbnail with
 * cjpeg. ExifBuildJPEG then assembles the result in memory, exiftool reads back the tags and the
 * thumbnail, and djpeg confirms that the main image's pixels are unchanged. Byte-level tests walk
 * the little-endian TIFF structure behind the APP1 header by hand. The on-disk fixture drives
 * writeExifToJPEGHeader through FSSpecs with injected read and write limits, and checks that the
 * file is either replaced whole or left as it was.
 */
#include "output/formats/ExifWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>
#include <sstream>

#include "output/formats/ExifSettings.h"
#include "support/ReferenceJpeg.h"
#include "support/TestEnv.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace {

// A JPEG made by the reference encoder from a small colour picture.
std::vector<uint8_t> MakeJPEG(const fs::path& dir, const std::string& name, int w, int h) {
  const fs::path jpg = dir / (name + ".jpg");
  // Red rises left to right, green rises top to bottom and blue cycles with x+y, so the picture is
  // not flat; e.g. at x=160 in a 320-wide picture red is 160*255/320 = 127.
  const auto picture = wxtest::MakeRGBPicture(w, h, [w, h](int x, int y) {
    return std::array<int, 3>{x * 255 / w, y * 255 / h, (x + y) % 256};
  });
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_TRUE(wxtest::CjpegWrite(picture, jpg, "-quality 85"));
  return wxtest::ReadBytes(jpg);
}

// Turns on every optional tag and fills every field so that each one reaches the segment.
// ThumbnailLength is decimal text and must equal the thumbnail's byte count, or ExifBuildJPEG
// refuses the values.
ExifTagValues EveryTag(uint64_t thumbnailLength) {
  ExifTagValues v{};
  v.ImageDescriptionEnable = true;
  v.ImageDescription = "Harbour at dawn";
  v.Make = "Dremlo";
  v.Model = "WX-9000";
  v.XResolution = "300/1";
  v.YResolution = "300/1";
  v.ResolutionUnit = kResolutionUnit;
  v.Software = "Wendrix 5.0";
  v.DateTime = "2026:12:10 09:08:07";
  v.ArtistEnable = true;
  v.Artist = "Ann";
  v.AdobeRGB = true;
  v.WhitePoint = kWhitePoint;
  v.PrimaryChromaticities = kPrimary_Chromaticities;
  v.YCbCrPositioning = kPixel_Composition;
  v.ExposureTimeEnable = true;
  // Written as a rational; with -n exiftool reports 1/60 as 0.01666666667.
  v.ExposureTime = "1/60";
  v.FNumberEnable = true;
  v.FNumber = "28/10";
  v.ISOSpeedRatingsEnable = true;
  v.ISOSpeedRatings = "400";
  v.ExifVersion = kExifVersion;
  v.DateTimeOriginalEnable = true;
  v.DateTimeOriginal = "2026:12:01 10:00:00";
  v.DateTimeDigitized = "2026:12:10 09:08:07";
  v.ComponentsConfiguration = kComponentsConfiguration;
  v.ShutterSpeedValueEnable = true;
  // The signed rational -1 in APEX units; exiftool with -n converts it to 2^1 = 2 seconds, which
  // is the value the want table expects.
  v.ShutterSpeedValue = "-4096/4096";
  v.ApertureValueEnable = true;
  // 6084/2048 = 2.9707 in APEX units; exiftool with -n reports it as an f-number of sqrt(2)^2.9707
  // ≈ 2.79985.
  v.ApertureValue = "6084/2048";
  v.FlashEnable = true;
  v.Flash = "1";
  v.UserCommentEnable = true;
  v.UserComment = "first light";
  v.FlashpixVersion = kFlashPixVersion;
  // The want table expects 65535 here, while the Basic set writes 1.
  v.ColorSpace = kColorSpace_Uncalibrated;
  v.PixelXDimension = "320";
  v.PixelYDimension = "240";
  v.FileSource = "2";
  v.ExposureModeEnable = true;
  v.ExposureMode = "1";
  v.WhiteBalance = kWhitebalance;
  v.SceneCaptureTypeEnable = true;
  v.SceneCaptureType = "2";
  v.Gamma = kGamma;
  v.Compression = kCompression;
  v.ThumbnailLength = std::to_string(thumbnailLength);
  return v;
}

// The minimal tag set for a 320x240 picture at 300 dpi. BasicSegmentHasTheFixedDirectories expects
// it to leave out WhitePoint and Gamma and to write ColorSpace and FileSource as 1.
ExifTagValues Basic(uint64_t thumbnailLength) {
  auto v = ExifTagValuesMainOnly(320, 240, 300, 0, 0, 1, {"Dremlo", "Wendrix 5.0", "WX-9000", "2026:12:10 09:08:07"},
                                 thumbnailLength);
  return v;
}

std::map<std::string, std::string> ExifToolTags(const fs::path& file) {
  std::string out;
  // -a keeps duplicate tags, -G1 prefixes each name with its directory such as [IFD0], -s prints
  // tag names rather than descriptions, and -n prints raw numbers.
  EXPECT_EQ(wxtest::Run("exiftool -a -G1 -s -n '" + file.string() + "'", &out), 0) << out;
  std::map<std::string, std::string> tags;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // Each line reads "[group] name   : value". Splitting at the first " : " keeps any colons
    // inside the value, such as those in a date.
    const size_t colon = line.find(" : ");
    if (colon == std::string::npos) continue;
    std::istringstream words(line.substr(0, colon));
    std::string group, name;
    // The >> operator skips the padding spaces that exiftool puts before the colon. Keying by
    // group and name keeps IFD0 and IFD1 XResolution apart; a later line with the same key
    // overwrites an earlier one.
    words >> group >> name;
    tags[group + " " + name] = line.substr(colon + 3);
  }
  return tags;
}

std::string Decode(const fs::path& jpg) {
  std::string out;
  // Hashes the decoded pixels, so two JPEGs compare equal exactly when they decode to the same
  // image, whatever their metadata segments hold.
  EXPECT_EQ(wxtest::Run("djpeg -pnm '" + jpg.string() + "' | md5sum", &out), 0);
  return out;
}

class ExifWriterFiles : public ::testing::Test {
 protected:
  // A missing tool skips every test of this fixture. Otherwise main and thumb hold fresh 320x240
  // and 160x120 JPEGs from the scratch folder.
  void SetUp() override {
    if (!wxtest::HaveTool("cjpeg") || !wxtest::HaveTool("djpeg") || !wxtest::HaveTool("exiftool"))
      GTEST_SKIP() << "cjpeg, djpeg and exiftool are needed (scripts/setup installs them)";
    main = MakeJPEG(dir.path(), "main", 320, 240);
    thumb = MakeJPEG(dir.path(), "thumb", 160, 120);
  }
  wxtest::ScratchDir dir;
  std::vector<uint8_t> main, thumb;
};

TEST_F(ExifWriterFiles, EveryTagReachesAStandardReader) {
  std::vector<uint8_t> out;
  ASSERT_EQ(ExifBuildJPEG(main, thumb, EveryTag(thumb.size()), &out), kExifNoErr);
  const fs::path file = dir / "every.jpg";
  wxtest::WriteBytes(file, out);

  std::string report;
  EXPECT_EQ(wxtest::Run("exiftool -validate -warning -a '" + file.string() + "'", &report), 0);
  // The run of spaces matches exiftool's padded column layout, so the search finds the validation
  // line only when it reads OK.
  EXPECT_NE(report.find("Validate                        : OK"), std::string::npos) << report;

  auto tags = ExifToolTags(file);
  const std::map<std::string, std::string> want = {
      {"[IFD0] ImageDescription", "Harbour at dawn"},
      {"[IFD0] Make", "Dremlo"},
      {"[IFD0] Model", "WX-9000"},
      {"[IFD0] Orientation", "1"},
      {"[IFD0] XResolution", "300"},
      {"[IFD0] YResolution", "300"},
      {"[IFD0] ResolutionUnit", "2"},
      {"[IFD0] Software", "Wendrix 5.0"},
      {"[IFD0] ModifyDate", "2026:12:10 09:08:07"},
      {"[IFD0] Artist", "Ann"},
      {"[IFD0] WhitePoint", "0.313 0.329"},
      {"[IFD0] PrimaryChromaticities", "0.64 0.33 0.21 0.71 0.15 0.06"},
      {"[IFD0] YCbCrPositioning", "1"},
      {"[ExifIFD] ExposureTime", "0.01666666667"},
      {"[ExifIFD] FNumber", "2.8"},
      {"[ExifIFD] ISO", "400"},
      {"[ExifIFD] ExifVersion", "0221"},
      {"[ExifIFD] DateTimeOriginal", "2026:12:01 10:00:00"},
      {"[ExifIFD] CreateDate", "2026:12:10 09:08:07"},
      {"[ExifIFD] ComponentsConfiguration", "1 2 3 0"},
      {"[ExifIFD] ShutterSpeedValue", "2"},
      {"[ExifIFD] ApertureValue", "2.79985392922713"},
      {"[ExifIFD] Flash", "1"},
      {"[ExifIFD] UserComment", "first light"},
      {"[ExifIFD] FlashpixVersion", "0100"},
      {"[ExifIFD] ColorSpace", "65535"},
      {"[ExifIFD] ExifImageWidth", "320"},
      {"[ExifIFD] ExifImageHeight", "240"},
      {"[ExifIFD] FileSource", "2"},
      {"[ExifIFD] ExposureMode", "1"},
      {"[ExifIFD] WhiteBalance", "0"},
      {"[ExifIFD] SceneCaptureType", "2"},
      {"[ExifIFD] Gamma", "2.2"},
      {"[IFD1] Compression", "6"},
      {"[IFD1] XResolution", "300"},
      {"[IFD1] YResolution", "300"},
      {"[IFD1] ResolutionUnit", "2"},
      {"[IFD1] ThumbnailLength", std::to_string(thumb.size())},
  };
  for (const auto& [key, value] : want) {
    // count is checked first, because operator[] on a missing key inserts an empty string and the
    // EXPECT_EQ would then report a mismatch instead of an absence.
    EXPECT_TRUE(tags.count(key)) << key << " missing";
    EXPECT_EQ(tags[key], value) << key;
  }

  const fs::path extracted = dir / "extracted.jpg";
  // -b writes the raw thumbnail bytes, which the shell redirects into a file.
  ASSERT_EQ(wxtest::Run("exiftool -b -ThumbnailImage '" + file.string() + "' > '" + extracted.string() + "'"), 0);
  EXPECT_EQ(wxtest::ReadBytes(extracted), thumb) << "the embedded thumbnail is the thumbnail file, byte for byte";

  wxtest::WriteBytes(dir / "before.jpg", main);
  // main is written out so that djpeg can decode it. Equal hashes show that the writer changed
  // only header segments.
  EXPECT_EQ(Decode(file), Decode(dir / "before.jpg")) << "the main image decodes to the same pixels";
  fs::copy_file(file, wxtest::OutputDir("formats") / "exif-every-tag.jpg", fs::copy_options::overwrite_existing);
}

TEST_F(ExifWriterFiles, BasicSegmentHasTheFixedDirectories) {
  std::vector<uint8_t> out;
  ASSERT_EQ(ExifBuildJPEG(main, thumb, Basic(thumb.size()), &out), kExifNoErr);
  const fs::path file = dir / "basic.jpg";
  wxtest::WriteBytes(file, out);
  std::string report;
  EXPECT_EQ(wxtest::Run("exiftool -validate -warning -a '" + file.string() + "'", &report), 0);
  EXPECT_NE(report.find("Validate                        : OK"), std::string::npos) << report;

  // APP1 right behind APP0; entry counts 10, 9 and 7 with every option off.
  const size_t app1 = 2 + 2 + ((main[4] << 8) | main[5]);
  ASSERT_EQ(out[app1], 0xFF);
  ASSERT_EQ(out[app1 + 1], 0xE1);
  // Past the FF E1 marker, the 2-byte length and the 6-byte Exif header, the TIFF header begins at
  // app1 + 10. All directory offsets are relative to this point.
  const uint8_t* tiff = out.data() + app1 + 10;
  // The first directory is expected right after the 8-byte TIFF header, read in little-endian
  // order.
  EXPECT_EQ(LEGetU16(tiff + 8), 10);
  // IFD0's link to the next directory follows its count and ten 12-byte entries, at 8 + 2 + 120 =
  // 130.
  const uint32_t ifd1 = LEGetU32(tiff + 8 + 2 + 12 * 10);
  uint32_t exifIfd = 0;
  for (int i = 0; i < 10; ++i)
    if (LEGetU16(tiff + 10 + 12 * i) == 0x8769) exifIfd = LEGetU32(tiff + 10 + 12 * i + 8);
  EXPECT_EQ(LEGetU16(tiff + exifIfd), 9);
  EXPECT_EQ(LEGetU16(tiff + ifd1), 7);
  // The segment length covers the TIFF structure plus 8.
  const size_t length = (out[app1 + 2] << 8) | out[app1 + 3];
  // The length field counts itself and the rest of the segment, so app1 + 2 + length must land on
  // the next marker.
  EXPECT_EQ(out[app1 + 2 + length], 0xFF);
  EXPECT_EQ(out[app1 + 2 + length + 1], 0xDB) << "the tables follow the segment";

  auto tags = ExifToolTags(file);
  // With the Basic values, ColorSpace and FileSource come out as 1, and the colour tags are
  // absent.
  EXPECT_EQ(tags["[ExifIFD] ColorSpace"], "1");
  EXPECT_EQ(tags["[ExifIFD] FileSource"], "1");
  EXPECT_EQ(tags.count("[IFD0] WhitePoint"), 0u);
  EXPECT_EQ(tags.count("[ExifIFD] Gamma"), 0u);
  fs::copy_file(file, wxtest::OutputDir("formats") / "exif-basic.jpg", fs::copy_options::overwrite_existing);
}

TEST_F(ExifWriterFiles, ASecondSegmentReplacesTheFirst) {
  std::vector<uint8_t> once, twice;
  ASSERT_EQ(ExifBuildJPEG(main, thumb, Basic(thumb.size()), &once), kExifNoErr);
  // Feeding the output back in must give identical bytes: an existing APP1 is replaced, not
  // stacked in front of the old one.
  ASSERT_EQ(ExifBuildJPEG(once, thumb, Basic(thumb.size()), &twice), kExifNoErr);
  EXPECT_EQ(once, twice);
}

TEST_F(ExifWriterFiles, BytesAfterTheLastEOIAreDropped) {
  auto padded = main;
  // Three bytes after EOI, none of them 0xFF, so none of them can form a marker.
  padded.insert(padded.end(), {0x00, 0x11, 0x22});
  std::vector<uint8_t> a, b;
  ASSERT_EQ(ExifBuildJPEG(padded, thumb, Basic(thumb.size()), &a), kExifNoErr);
  ASSERT_EQ(ExifBuildJPEG(main, thumb, Basic(thumb.size()), &b), kExifNoErr);
  EXPECT_EQ(a, b);
}

TEST_F(ExifWriterFiles, RefusesWhatItCannotRewriteSafely) {
  const std::vector<uint8_t> marker = {0xAA};
  struct Bad {
    const char* what;
    std::vector<uint8_t> jpeg;
  };
  auto noEOI = main;
  // Dropping the last two bytes removes the final FF D9.
  noEOI.resize(noEOI.size() - 2);
  auto noSOI = main;
  // Turns SOI's FF D8 into FF 00.
  noSOI[1] = 0x00;
  // SOI, a SOF0 segment of length 4 and EOI: the markers are framed correctly, but there is no
  // quantization table.
  std::vector<uint8_t> noDQT = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
  auto damagedLength = main;
  // This raises APP0's length to at least 0xFF00 bytes.
  damagedLength[4] = 0xFF;  // APP0 runs past the end
  const Bad cases[] = {{"empty", {}}, {"no EOI", noEOI}, {"no SOI", noSOI}, {"no DQT", noDQT}, {"APP0 past the end", damagedLength}};
  for (const auto& c : cases) {
    // out starts as a single known byte, so the check below shows that a refusal leaves the
    // caller's vector untouched.
    std::vector<uint8_t> out = marker;
    EXPECT_EQ(ExifBuildJPEG(c.jpeg, thumb, Basic(thumb.size()), &out), kExifRefused) << c.what;
    EXPECT_EQ(out, marker) << c.what;
  }
  // A segment past 64 KB cannot be written with its 16-bit length.
  std::vector<uint8_t> big(70000, 0x55), out = marker;
  // The thumbnail's length text matches, so the size alone causes the refusal: 70000 bytes cannot
  // fit under the 16-bit segment length, whose maximum is 65535.
  EXPECT_EQ(ExifBuildJPEG(main, big, Basic(big.size()), &out), kExifRefused);
  EXPECT_EQ(out, marker);
  // The length text must describe the thumbnail it comes with.
  EXPECT_EQ(ExifBuildJPEG(main, thumb, Basic(thumb.size() + 1), &out), kExifRefused);
}

// The file is rewritten from its head and its end in blocks, never read whole: a page larger
// than one block, and a last EOI at or across a block's edge, come out as the whole-file road
// makes them.
TEST_F(ExifWriterFiles, TheFileRewriteCopiesTheOldBytesInBlocks) {
  // Noise keeps the JPEG large: well past one copied block of 256 KB.
  uint32_t seed = 1;
  const auto noise = wxtest::MakeRGBPicture(1200, 900, [&seed](int, int) {
    // A linear congruential step for each pixel, with its top three bytes used as R, G and B.
    // Noise compresses poorly, so quality 95 yields a file of more than two 256 KB blocks.
    seed = seed * 1103515245u + 12345u;
    return std::array<int, 3>{int(seed >> 24), int((seed >> 16) & 255), int((seed >> 8) & 255)};
  });
  const fs::path large = dir.path() / "large.jpg";
  ASSERT_TRUE(wxtest::CjpegWrite(noise, large, "-quality 95"));
  const std::vector<uint8_t> page = wxtest::ReadBytes(large);
  ASSERT_GT(page.size(), 2u * 256 * 1024);
  const fs::path thumbFile = dir.path() / "thumb.jpg";
  // Bytes after the last EOI, none of them a marker: the end is searched 4096 bytes at a time.
  for (const size_t trailing : {size_t(0), size_t(4094), size_t(4095), size_t(4096), size_t(9000)}) {
    std::vector<uint8_t> jpeg = page;
    jpeg.resize(jpeg.size() + trailing, 0x20);
    const fs::path file = dir.path() / ("page-" + std::to_string(trailing) + ".jpg");
    wxtest::WriteBytes(file, jpeg);
    std::vector<uint8_t> whole;
    // The whole-buffer result is the reference that the in-place file rewrite must reproduce byte
    // for byte.
    ASSERT_EQ(ExifBuildJPEG(jpeg, thumb, Basic(thumb.size()), &whole), kExifNoErr);
    FSSpec spec{}, thumbSpec{};
    ASSERT_EQ(FSpMakeFromPOSIXPath(file.c_str(), &spec), noErr);
    ASSERT_EQ(FSpMakeFromPOSIXPath(thumbFile.c_str(), &thumbSpec), noErr);
    ASSERT_EQ(writeExifToJPEGHeader(spec, thumbSpec, Basic(thumb.size())), kExifNoErr) << trailing;
    EXPECT_EQ(wxtest::ReadBytes(file), whole) << trailing << " bytes after the last EOI";
  }
}

TEST(ExifWriter, SmallValuesStayInTheEntryAndOddTextsArePadded) {
  // The smallest thumbnail, SOI followed by EOI, is enough because this test only builds the
  // segment.
  std::vector<uint8_t> thumb = {0xFF, 0xD8, 0xFF, 0xD9};
  auto v = Basic(thumb.size());
  v.Make = "Abc";        // four bytes with its zero: inside the entry
  v.Model = "Model12";   // eight bytes: value area
  v.Software = "Soft1";  // six bytes
  // Longer than the 19 date characters; the entry must keep only those 19 plus a terminating zero,
  // count 20.
  v.DateTime = "2026:12:10 09:08:07 and more";
  std::vector<uint8_t> seg;
  ASSERT_EQ(ExifBuildSegment(v, thumb, &seg), kExifNoErr);
  // The segment begins with the APP1 marker, so the TIFF header sits 10 bytes in, as in the file
  // test above.
  const uint8_t* tiff = seg.data() + 10;
  const uint16_t n = LEGetU16(tiff + 8);
  for (int i = 0; i < n; ++i) {
    const uint8_t* e = tiff + 10 + 12 * i;
    const uint16_t tag = LEGetU16(e);
    if (tag == 0x010F) {
      // Count 4 includes the terminating zero, and the text itself sits in the entry's value
      // field.
      EXPECT_EQ(LEGetU32(e + 4), 4u);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 8)), "Abc");
    }
    // This picks entries whose value does not fit in 4 bytes: SHORT entries (type 3) are skipped,
    // RATIONAL entries (type 5) count 8 bytes per item and all other types 1. For such an entry
    // the field holds an offset, and that offset must be even.
    if (LEGetU16(e + 2) != 3 && LEGetU32(e + 4) * (LEGetU16(e + 2) == 5 ? 8 : 1) > 4) {
      EXPECT_EQ(LEGetU32(e + 8) % 2, 0u) << "value of tag " << tag << " at an even offset";
    }
    if (tag == 0x0132) {
      EXPECT_EQ(LEGetU32(e + 4), 20u);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(tiff + LEGetU32(e + 8))), "2026:12:10 09:08:07");
    }
  }
  // The first value follows the directory: Model, then the two rationals.
  const uint32_t valuesAt = 8 + 2 + 12 * n + 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tiff + valuesAt)), "Model12");
  EXPECT_EQ(LEGetU32(tiff + valuesAt + 8), 300u);
}

TEST(ExifWriter, RationalTexts) {
  unsigned char b[8];
  // "num/den" becomes two 32-bit words in the order given.
  getRational("313/1000", b, kExifOrderLittle);
  EXPECT_EQ(LEGetU32(b), 313u);
  EXPECT_EQ(LEGetU32(b + 4), 1000u);
  // A text with no slash is expected to give denominator 0.
  getRational("7", b, kExifOrderBig);
  EXPECT_EQ(BEGetU32(b), 7u);
  EXPECT_EQ(BEGetU32(b + 4), 0u);
  // A numerator too large for 32 bits is expected to come out as 0.
  getRational(std::string(600, '1'), b, kExifOrderLittle);
  EXPECT_EQ(LEGetU32(b), 0u);
  getSRational("-20098/4096", b, kExifOrderLittle);
  // A negative numerator is stored in two's complement, so it reads back through the signed cast.
  EXPECT_EQ(static_cast<int32_t>(LEGetU32(b)), -20098);
  EXPECT_EQ(LEGetU32(b + 4), 4096u);
}

}  // namespace

namespace {

// The rewrite of a file on disk: it succeeds whole, or leaves the file as it was.
class ExifWriterOnDisk : public ExifWriterFiles {
 protected:
  void SetUp() override {
    // The variable is set before the base SetUp creates anything, and cleared in TearDown.
    setenv("WENDRIX_ROOT", dir.path().c_str(), 1);
    ExifWriterFiles::SetUp();
    // GTEST_SKIP in the base SetUp only returns from that function, so this SetUp must check for
    // the skip itself.
    if (IsSkipped()) return;
    folder = dir / "pages";
    fs::create_directories(folder);
    wxtest::WriteBytes(folder / "page0001.jpg", main);
    wxtest::WriteBytes(folder / "JPEGTHUMB.jpg", thumb);
    ASSERT_EQ(FSpMakeFromPOSIXPath((folder / "page0001.jpg").string(), &jpegSpec), noErr);
    ASSERT_EQ(FSpMakeFromPOSIXPath((folder / "JPEGTHUMB.jpg").string(), &thumbSpec), noErr);
    FInfo info{};
    info.fdType = 'JPEG';
    info.fdCreator = 'QlWX';
    // Type and creator are set here so that the test can check they survive the replacement.
    ASSERT_EQ(FSpSetFInfo(&jpegSpec, &info), noErr);
  }
  void TearDown() override {
    // A limit of -1 removes the limits, so no limit set by a failed check carries over into the
    // next test.
    FSTestSetWriteLimit(-1);
    FSTestSetReadLimit(-1);
    unsetenv("WENDRIX_ROOT");
  }
  size_t FilesInFolder() const {
    // 2 means only the page and the thumbnail: no temporary file is left beside them.
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  fs::path folder;
  FSSpec jpegSpec{}, thumbSpec{};
};

TEST_F(ExifWriterOnDisk, ReplacesTheFileAndKeepsItsFinderInfo) {
  ASSERT_EQ(writeExifToJPEGHeader(jpegSpec, thumbSpec, Basic(thumb.size())), kExifNoErr);
  std::vector<uint8_t> want;
  ASSERT_EQ(ExifBuildJPEG(main, thumb, Basic(thumb.size()), &want), kExifNoErr);
  EXPECT_EQ(wxtest::ReadBytes(folder / "page0001.jpg"), want);
  FInfo info{};
  ASSERT_EQ(FSpGetFInfo(&jpegSpec, &info), noErr);
  EXPECT_EQ(info.fdType, FourCharCode('JPEG'));
  EXPECT_EQ(info.fdCreator, FourCharCode('QlWX'));
  EXPECT_EQ(FilesInFolder(), 2u) << "nothing left beside the file";
}

TEST_F(ExifWriterOnDisk, FailuresLeaveTheFileAsItWas) {
  struct Failure {
    const char* what;
    SInt64 writeLimit, readLimit;
    long want;
  };
  // Writes stop after 1000 bytes, giving dskFulErr; reads stop after 100 bytes, giving ioErr.
  const Failure failures[] = {{"disk full while writing the new file", 1000, -1, dskFulErr},
                              {"read error", -1, 100, ioErr}};
  for (const auto& f : failures) {
    FSTestSetWriteLimit(f.writeLimit);
    FSTestSetReadLimit(f.readLimit);
    EXPECT_EQ(writeExifToJPEGHeader(jpegSpec, thumbSpec, Basic(thumb.size())), f.want) << f.what;
    // The limits are cleared before the checks below read the file back.
    FSTestSetWriteLimit(-1);
    FSTestSetReadLimit(-1);
    EXPECT_EQ(wxtest::ReadBytes(folder / "page0001.jpg"), main) << f.what;
    EXPECT_EQ(FilesInFolder(), 2u) << f.what;
  }
  // A file the writer cannot rewrite safely is refused untouched.
  std::vector<uint8_t> noDQT = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
  wxtest::WriteBytes(folder / "page0001.jpg", noDQT);
  EXPECT_EQ(writeExifToJPEGHeader(jpegSpec, thumbSpec, Basic(thumb.size())), kExifRefused);
  EXPECT_EQ(wxtest::ReadBytes(folder / "page0001.jpg"), noDQT);
  EXPECT_EQ(FilesInFolder(), 2u);
}

}  // namespace
