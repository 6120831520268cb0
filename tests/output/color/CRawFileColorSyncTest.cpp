/*
 * Tests a colour converter that rewrites a raw scan file in place from an sRGB source profile to
 * an Adobe RGB destination profile, and the profile lookup and pixel matching beneath it. The
 * fixture points `WENDRIX_ROOT` at a scratch directory and installs the colord profiles there.
 * Expected pixels come from transicc run on the same two profile files. The later tests build a
 * one-row 32-bit GWorld holding the same samples and match it in place, either between draw
 * brackets or against the main display's profile. That display profile is sRGB when headless, or
 * whatever is published on an Xvfb screen.
 */
#include "output/color/CRawFileColorSync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/Display.h"
#include "output/color/CColorSync.h"
#include "quickdraw/QDOffscreen.h"
#include "support/ColorProfiles.h"
#include "support/TestEnv.h"
#include "support/Xvfb.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace {

// Primaries, greys, skin and sky tones: five pixels a row, rows of 15 bytes plus a pad byte.
const std::vector<uint8_t> kSamples = {255, 0,   0,   0,   255, 0,   0,   0,   255, 255, 255, 255, 0,   0,  0,
                                       128, 128, 128, 64,  64,  64,  224, 172, 150, 198, 134, 66,  141, 85, 36,
                                       135, 206, 235, 70,  130, 180, 255, 255, 0,   0,   255, 255, 255, 0,  255};
// Five pixels of three bytes fill 15 bytes, and the pad makes a 16-byte row; the 45 samples give
// three rows.
constexpr long kPageWidth = 5, kPageRows = 3, kRowLength = 16;
constexpr uint8_t kPad = 0xA5;  // not the zero a scan writes, so a stray write shows

// Cuts `rgb` into 15-byte rows and appends `kPad` to each, so the 45 samples become 48 bytes;
// `rgb` must hold whole rows, because the copy does not check its length.
std::vector<uint8_t> RawFile(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  for (size_t i = 0; i < rgb.size(); i += kPageWidth * 3) {
    raw.insert(raw.end(), rgb.begin() + i, rgb.begin() + i + kPageWidth * 3);
    raw.push_back(kPad);
  }
  return raw;
}

class RawColorSync : public ::testing::Test {
 protected:
  void SetUp() override {
    WX_REQUIRE_COLOR_TOOLS();
    // Set before the profiles are installed and looked up, so the search runs below the scratch
    // root, as the path checked in the FindProfile test shows.
    setenv("WENDRIX_ROOT", root.path().c_str(), 1);
    ASSERT_TRUE(wxtest::InstallColordProfiles(root.path()));
    ASSERT_TRUE(CColorSync::FindProfile(LStr255("sRGB.icc"), srgb));
    ASSERT_TRUE(CColorSync::FindProfile(LStr255("AdobeRGB1998.icc"), adobe));
  }
  void TearDown() override {
    // A limit of -1 lifts any write limit a test set, even one that failed before lifting it
    // itself.
    FSTestSetWriteLimit(-1);
    // Returns the display to headless after the Xvfb test switched to a screen.
    DpyUseHeadless();
    unsetenv("WENDRIX_ROOT");
  }
  fs::path SystemProfile(const std::string& name) { return root / "usr/share/color/icc/colord" / name; }
  // The expected output: transicc converting `rgb` from the installed sRGB profile to the
  // installed Adobe RGB profile.
  std::vector<uint8_t> Reference(const std::vector<uint8_t>& rgb) {
    return wxtest::TransiccRGB(SystemProfile("sRGB.icc"), SystemProfile("AdobeRGB1998.icc"), rgb);
  }
  // Writes `bytes` as the raw file and runs the conversion with both profiles (or one).
  OSErr Convert(const std::vector<uint8_t>& bytes, RawFileInfo info, bool withDestination = true) {
    wxtest::WriteBytes(rawPath, bytes);
    FSSpec file{};
    EXPECT_EQ(FSpMakeFromPOSIXPath(rawPath.string(), &file), noErr);
    CRawFileColorSync sync;
    EXPECT_EQ(sync.SetSourceProfile(srgb), noErr);
    if (withDestination) {
      EXPECT_EQ(sync.SetDestinationPrilfile(adobe), noErr);
    }
    sync.SetRawFile(file, info);
    return sync.ColorSync();
  }
  static void ExpectNear(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    ASSERT_EQ(got.size(), want.size());
    // A tolerance of one level allows for rounding differences between the converter and transicc.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1) << "sample " << i;
  }
  wxtest::ScratchDir root;
  // Declared after `root`, so `root` is built first and its path is ready here.
  fs::path rawPath = root / "page.raw";
  FSSpec srgb{}, adobe{};
};

TEST_F(RawColorSync, ColourRowsAgreeWithTransiccAndKeepTheirPadByte) {
  const std::vector<uint8_t> want = Reference(kSamples);
  ASSERT_FALSE(want.empty());
  // Both depths are expected to read and write the same three-byte pixels with a pad byte ending
  // each row.
  for (SInt32 bits : {24, 32}) {
    SCOPED_TRACE(bits);
    ASSERT_EQ(Convert(RawFile(kSamples), {kPageWidth, kPageRows, bits}), noErr);
    const std::vector<uint8_t> raw = wxtest::ReadBytes(rawPath);
    // Converting in place keeps the file at 3 rows of 16 bytes, which is 48 bytes.
    ASSERT_EQ(raw.size(), size_t(kPageRows * kRowLength));
    std::vector<uint8_t> got;
    for (long y = 0; y < kPageRows; ++y) {
      // Row y starts at y*16; its first 15 bytes are pixels, and byte y*16+15 must still hold the
      // pad.
      got.insert(got.end(), raw.begin() + y * kRowLength, raw.begin() + y * kRowLength + kPageWidth * 3);
      EXPECT_EQ(raw[y * kRowLength + kPageWidth * 3], kPad) << "row " << y;
    }
    ExpectNear(got, want);
    if (bits == 24) {
      // Saves the converted pixels as a 5×3 binary PPM sample for inspection.
      std::string ppm = "P6\n" + std::to_string(kPageWidth) + " " + std::to_string(kPageRows) + "\n255\n";
      std::vector<uint8_t> sample(ppm.begin(), ppm.end());
      sample.insert(sample.end(), got.begin(), got.end());
      wxtest::WriteBytes(wxtest::OutputDir("color") / "srgb-to-adobergb.ppm", sample);
    }
  }
}

TEST_F(RawColorSync, GreyAndBilevelFilesAreRefusedUntouched) {
  const std::vector<uint8_t> bytes = RawFile(kSamples);
  // Depths 1, 8, 16 and 0 all give paramErr, and the file stays byte for byte as written.
  for (SInt32 bits : {1, 8, 16, 0}) {
    EXPECT_EQ(Convert(bytes, {kPageWidth, kPageRows, bits}), paramErr) << bits;
    EXPECT_EQ(wxtest::ReadBytes(rawPath), bytes) << bits;
  }
}

TEST_F(RawColorSync, OneProfileIsAnErrorAndChangesNothing) {
  const std::vector<uint8_t> bytes = RawFile(kSamples);
  // Without a destination profile the conversion reports cmProfileError before touching the file.
  EXPECT_EQ(Convert(bytes, {kPageWidth, kPageRows, 24}, false), cmProfileError);
  EXPECT_EQ(wxtest::ReadBytes(rawPath), bytes);
}

TEST_F(RawColorSync, AShortFileStopsAfterItsLastWholeRow) {
  std::vector<uint8_t> bytes = RawFile(kSamples);
  // 16 + 7 = 23 bytes: row 0 is whole and row 1 has only 7 of its 16 bytes. The converter converts
  // row 0, returns eofErr, and leaves bytes 16 to 22 as they were.
  bytes.resize(kRowLength + 7);  // one whole row, then part of the next
  EXPECT_EQ(Convert(bytes, {kPageWidth, kPageRows, 24}), eofErr);
  const std::vector<uint8_t> raw = wxtest::ReadBytes(rawPath);
  ASSERT_EQ(raw.size(), bytes.size());
  ExpectNear({raw.begin(), raw.begin() + kPageWidth * 3}, Reference({kSamples.begin(), kSamples.begin() + kPageWidth * 3}));
  EXPECT_EQ(raw[kPageWidth * 3], kPad);
  EXPECT_EQ(std::vector<uint8_t>(raw.begin() + kRowLength, raw.end()),
            std::vector<uint8_t>(bytes.begin() + kRowLength, bytes.end()));
}

TEST_F(RawColorSync, AFailedWriteIsReturned) {
  wxtest::WriteBytes(rawPath, RawFile(kSamples));
  FSSpec file{};
  ASSERT_EQ(FSpMakeFromPOSIXPath(rawPath.string(), &file), noErr);
  CRawFileColorSync sync;
  ASSERT_EQ(sync.SetSourceProfile(srgb), noErr);
  ASSERT_EQ(sync.SetDestinationPrilfile(adobe), noErr);
  RawFileInfo info{kPageWidth, kPageRows, 24};
  sync.SetRawFile(file, info);
  FSTestSetWriteLimit(20);  // the second row's write fails
  // The disk-full error from the failed write is what ColorSync returns.
  EXPECT_EQ(sync.ColorSync(), dskFulErr);
}

TEST_F(RawColorSync, FindProfileMatchesExactNamesAndPrefersTheUserFolder) {
  FSSpec spec{};
  std::string path;
  ASSERT_EQ(FSpGetPOSIXPath(&adobe, &path), noErr);
  EXPECT_EQ(fs::path(path), SystemProfile("AdobeRGB1998.icc"));
  // Set to a nonzero value so the failed lookups below can be seen to clear the whole spec.
  spec.vRefNum = 7;
  // A lowercase name is not found, so names match with case.
  EXPECT_FALSE(CColorSync::FindProfile(LStr255("adobergb1998.icc"), spec));
  EXPECT_EQ(spec.vRefNum, 0);
  EXPECT_EQ(spec.parID, 0);
  EXPECT_EQ(spec.name[0], 0);
  // The name without its extension is not found either: only the exact file name matches.
  EXPECT_FALSE(CColorSync::FindProfile(LStr255("AdobeRGB1998"), spec));

  // A copy in the user's icc folder below the root is found ahead of the system one.
  fs::create_directories(root / ".local/share/icc");
  fs::copy_file(SystemProfile("AdobeRGB1998.icc"), root / ".local/share/icc/AdobeRGB1998.icc");
  ASSERT_TRUE(CColorSync::FindProfile(LStr255("AdobeRGB1998.icc"), spec));
  ASSERT_EQ(FSpGetPOSIXPath(&spec, &path), noErr);
  EXPECT_EQ(fs::path(path), root / ".local/share/icc/AdobeRGB1998.icc");
}

TEST_F(RawColorSync, MatchingWithOneProfileLeavesPixelsAlone) {
  CColorSync sync;
  ASSERT_EQ(sync.OpenSourceProfile(srgb), noErr);
  std::vector<uint8_t> row = kSamples;
  // Fifteen pixels matched with only a source profile open: cmProfileError, and the row is left as
  // it was.
  EXPECT_EQ(sync.ColorMatchForPixel(reinterpret_cast<char*>(row.data()), long(row.size() / 3), 1), cmProfileError);
  EXPECT_EQ(row, kSamples);
  FSSpec missing{};
  // The spec is still filled for the missing file, so opening it as the destination can report
  // fnfErr.
  ASSERT_EQ(FSpMakeFromPOSIXPath((root / "none.icc").string(), &missing), fnfErr);
  EXPECT_EQ(sync.OpenDestinationProfile(missing), fnfErr);
  // A source alone does not count: both profiles are needed.
  EXPECT_FALSE(sync.HasProfiles());
}

TEST_F(RawColorSync, TheProfileFoldersOfTheDomains) {
  short vRefNum = 0;
  long dirID = 0;
  EXPECT_EQ(CColorSync::GetSystemDomainColorSyncFolder(vRefNum, dirID), noErr);
  EXPECT_NE(dirID, 0);
}

// A 32-bit world holding the samples in one row.
GWorldPtr SampleWorld() {
  GWorldPtr world = nullptr;
  // A rectangle of top 0, left 0, bottom 1 and right 15: one row of 15 pixels.
  const Rect r{0, 0, 1, static_cast<SInt16>(kSamples.size() / 3)};
  if (NewGWorld(&world, 32, &r, nullptr, nullptr, 0) != noErr) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(world)));
  // Each pixel takes four bytes; the first byte is skipped and the colour goes into bytes 1 to 3.
  for (size_t i = 0; i < kSamples.size() / 3; ++i) std::copy_n(kSamples.begin() + 3 * i, 3, p + 4 * i + 1);
  return world;
}

// Matches the sample world from `source` to the main display's profile and returns the RGB
// triples; it returns an empty vector if the world could not be made, which ExpectNear then fails
// on size.
std::vector<uint8_t> MatchToDisplay(const FSSpec& source) {
  GWorldPtr world = SampleWorld();
  if (!world) return {};
  CColorSync sync;
  sync.OpenSourceProfile(source);
  sync.SetDestinationForMainDisplay();
  EXPECT_EQ(sync.ColorMatchForPixMap(*GetGWorldPixMap(world)), noErr);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(world)));
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < kSamples.size() / 3; ++i) rgb.insert(rgb.end(), p + 4 * i + 1, p + 4 * i + 4);
  DisposeGWorld(world);
  return rgb;
}

TEST_F(RawColorSync, DrawingBetweenTheBracketsIsMatched) {
  GWorldPtr world = SampleWorld();
  ASSERT_NE(world, nullptr);
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  SetGWorld(world, nullptr);
  {
    // The braces end `sync` before the saved port and device are restored.
    CColorSync sync(srgb, adobe);
    sync.ColorMatchBeginForDraw();
    uint8_t* p = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(world)));
    // Written between ColorMatchBeginForDraw and ColorMatchEndForDraw, so the end call is expected
    // to match it.
    p[1] = 0, p[2] = 0, p[3] = 255;  // pure blue drawn over the first pixel
    sync.ColorMatchEndForDraw();
  }
  SetGWorld(savedPort, savedDevice);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(world)));
  ExpectNear({p[1], p[2], p[3]}, Reference({0, 0, 255}));
  // The second pixel, bytes 5 to 7, was not drawn over and keeps its original samples.
  EXPECT_EQ(std::vector<uint8_t>(p + 5, p + 8), std::vector<uint8_t>(kSamples.begin() + 3, kSamples.begin() + 6));
  DisposeGWorld(world);
}

// Headless, the display profile is sRGB, so matching from sRGB leaves every sample within one
// level.
TEST_F(RawColorSync, HeadlessTheDisplayIsSRGB) { ExpectNear(MatchToDisplay(srgb), kSamples); }

TEST_F(RawColorSync, TheDisplayProfilePublishedOnTheScreenIsUsed) {
  WX_REQUIRE_XVFB();
  ASSERT_TRUE(DpyUseScreen());
  // Publishes the Adobe RGB profile on the Xvfb root window, so the display match must equal the
  // sRGB-to-Adobe RGB reference.
  ASSERT_TRUE(wxtest::SetRootICCProfile(wxtest::Xvfb::Get().name(), wxtest::ReadBytes(SystemProfile("AdobeRGB1998.icc"))));
  ExpectNear(MatchToDisplay(srgb), Reference(kSamples));
  // An empty profile removes what was published.
  ASSERT_TRUE(wxtest::SetRootICCProfile(wxtest::Xvfb::Get().name(), {}));
}

}  // namespace
