/*
 * Checks colour icons, icon references and cursors. A colour icon is built from stored bytes and
 * drawn scaled through its mask. Icon references for files come from a desktop entry's image, from
 * the generic fallback, or from the theme's folder image under HOME, and their hold counts are
 * checked. Cursors are read from stored bytes and set alongside the theme and arrow cursors. The
 * file tests make their images with ImageMagick's convert in a scratch directory, so they need
 * that tool.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "QDTestSupport.h"
#include "quickdraw/Appearance.h"
#include "quickdraw/Icons.h"
#include "quickdraw/qdResources.h"
#include "support/Geometry.h"
#include "support/TestEnv.h"
#include "toolbox/Files.h"
#include "toolbox/RecordAccess.h"

namespace {

using qdtest::Rows;
using qdtest::World;
using wxtest::R;

// A stored 4x4 'cicn' of depth 8: red on the left half, blue on the right, its mask a
// diamond-ish shape without the four corners.
std::vector<uint8_t> StoredIcon() {
  // Header, then the 8-byte mask and icon bitmaps, an 8-byte table header, two 8-byte colour
  // entries and the 4x4 index bytes. Everything not set below stays zero.
  std::vector<uint8_t> b(82 + 4 * 2 + 4 * 2 + 8 + 2 * 8 + 4 * 4, 0);
  RecordBytes rec(b.data(), b.size());
  rec.setU16(4, 0x8000 | 4);  // pixel rowBytes
  rec.setI16(10, 4);          // bounds bottom
  rec.setI16(12, 4);          // bounds right
  rec.setI16(32, 8);          // pixelSize
  rec.setU16(54, 2);          // mask rowBytes
  rec.setI16(60, 4);
  rec.setI16(62, 4);
  rec.setU16(68, 2);  // icon bitmap rowBytes
  rec.setI16(74, 4);
  rec.setI16(76, 4);
  // Mask rows 0x60, 0xF0, 0xF0, 0x60: the middle two pixels on the outer rows and all four on the
  // inner rows.
  const uint8_t mask[4] = {0x60, 0xF0, 0xF0, 0x60};
  for (int y = 0; y < 4; ++y) rec.setU8(82 + y * 2, mask[y]);
  // The colour table starts after the mask and icon bitmaps, 8 bytes each.
  size_t table = 82 + 8 + 8;
  rec.setI16(table + 6, 1);  // two entries
  rec.setI16(table + 8, 0);
  rec.setU16(table + 10, 0xFFFF);  // 0: red
  rec.setI16(table + 16, 1);
  rec.setU16(table + 22, 0xFFFF);  // 1: blue
  // Index bytes start after the table's 8-byte header and its two 8-byte entries.
  size_t pix = table + 8 + 16;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rec.setU8(pix + y * 4 + x, x < 2 ? 0 : 1);
  return b;
}

TEST(Icons, ColourIconDrawsScaledThroughItsMask) {
  std::vector<uint8_t> stored = StoredIcon();
  CIconHandle icon = QDColorIconFromStoredBytes(stored.data(), Size(stored.size()));
  ASSERT_NE(icon, nullptr);
  World w(8, 8);
  Rect r = R(0, 0, 8, 8);
  // Into 8x8 each icon pixel doubles. On the outer rows the mask keeps only the two middle icon
  // pixels, one red and one blue.
  PlotCIcon(&r, icon);
  EXPECT_EQ(w.Picture({{0xFFFFFF, '.'}, {0xFF0000, 'r'}, {0x0000FF, 'b'}}),
            Rows({"..rrbb..", "..rrbb..", "rrrrbbbb", "rrrrbbbb", "rrrrbbbb", "rrrrbbbb", "..rrbb..", "..rrbb.."}));
  DisposeCIcon(icon);
  // Each cut, from inside the header to one byte short, must be refused.
  for (size_t cut : {size_t(10), size_t(90), stored.size() - 1}) {
    EXPECT_EQ(QDColorIconFromStoredBytes(stored.data(), Size(cut)), nullptr) << cut;
  }
}

TEST(Icons, ApplicationIconFromItsDesktopEntryElseGeneric) {
  WX_REQUIRE_TOOL("convert");
  wxtest::ScratchDir dir;
  std::string png = (dir / "app.png").string();
  ASSERT_EQ(wxtest::Run("convert -size 4x4 xc:'#00ff00' '" + png + "'"), 0);
  // The desktop entry's Icon line names the green PNG. The text file has no entry and gets the
  // generic icon, whose centre is 0xF0F0F0.
  std::ofstream(dir / "viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nIcon=" << png << "\n";
  std::ofstream(dir / "plain.txt") << "text";
  struct Case {
    const char* file;
    uint32_t centre;
    bool generic;
  } cases[] = {{"viewer.desktop", 0x00FF00, false}, {"plain.txt", 0xF0F0F0, true}};
  for (const auto& c : cases) {
    FSSpec spec;
    ASSERT_EQ(FSpMakeFromPOSIXPath((dir / c.file).string(), &spec), 0);
    IconRef icon = nullptr;
    ASSERT_EQ(GetIconRefFromFile(&spec, &icon, nullptr), 0);
    ASSERT_NE(icon, nullptr);
    World w(32, 32);
    Rect r = R(0, 0, 32, 32);
    EXPECT_EQ(PlotIconRef(&r, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon), 0);
    EXPECT_EQ(w.Pixel(16, 16), c.centre) << c.file;
    EXPECT_EQ(IconRefIsGeneric(icon), c.generic) << c.file;
    // A fresh reference holds one count. Acquire adds one and each release drops one, so the two
    // releases balance.
    EXPECT_EQ(IconRefHoldCount(icon), 1);
    AcquireIconRef(icon);
    EXPECT_EQ(IconRefHoldCount(icon), 2);
    ReleaseIconRef(icon);
    ReleaseIconRef(icon);
  }
}

TEST(Icons, AFolderGetsTheThemesFolderIcon) {
  WX_REQUIRE_TOOL("convert");
  wxtest::ScratchDir dir;
  const std::filesystem::path places = dir / "home/.local/share/icons/hicolor/32x32/places";
  std::filesystem::create_directories(places);
  std::filesystem::create_directories(dir / "folder");
  ASSERT_EQ(wxtest::Run("convert -size 4x4 xc:'#0000ff' '" + (places / "folder.png").string() + "'"), 0);
  // HOME points at the scratch home around the lookup, where the theme's folder.png is found.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", (dir / "home").c_str(), 1);
  FSSpec spec;
  ASSERT_EQ(FSpMakeFromPOSIXPath((dir / "folder").string(), &spec), 0);
  IconRef icon = nullptr;
  EXPECT_EQ(GetIconRefFromFile(&spec, &icon, nullptr), 0);
  setenv("HOME", savedHome.c_str(), 1);
  ASSERT_NE(icon, nullptr);
  World w(32, 32);
  Rect r = R(0, 0, 32, 32);
  EXPECT_EQ(PlotIconRef(&r, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, icon), 0);
  // A blue centre shows the theme's folder image was used.
  EXPECT_EQ(w.Pixel(16, 16), 0x0000FFu);
  ReleaseIconRef(icon);
}

TEST(Cursors, StoredCursorThemeCursorsAndTheArrow) {
  // 32 data bytes, 32 mask bytes, then hot spot v and h as 16-bit big-endian values.
  std::vector<uint8_t> stored(68, 0);
  stored[0] = 0x80;   // first data row
  stored[33] = 0x01;  // first mask row, low byte
  stored[65] = 3;     // hot spot v
  stored[67] = 5;     // hot spot h
  Cursor c;
  ASSERT_TRUE(qdCursorFromStored(stored.data(), stored.size(), &c));
  // Bytes pair big-endian into 16-bit rows: 0x80 first gives 0x8000, and 0x01 second gives 0x0001.
  EXPECT_EQ(c.data[0], 0x8000);
  EXPECT_EQ(c.mask[0], 0x0001);
  EXPECT_EQ(c.hotSpot.v, 3);
  EXPECT_EQ(c.hotSpot.h, 5);
  // One byte short is refused.
  EXPECT_FALSE(qdCursorFromStored(stored.data(), 67, &c));
  SetCursor(&c);
  EXPECT_EQ(QDCurrentCursor()->data[0], 0x8000);
  SetThemeCursor(kThemeCopyArrowCursor);
  EXPECT_EQ(GetCurrentThemeCursorForTest(), kThemeCopyArrowCursor);
  // InitCursor makes the arrow both the current cursor and the theme cursor.
  InitCursor();
  Cursor arrow;
  GetQDGlobalsArrow(&arrow);
  EXPECT_EQ(std::memcmp(QDCurrentCursor(), &arrow, sizeof arrow), 0);
  EXPECT_EQ(GetCurrentThemeCursorForTest(), kThemeArrowCursor);
}

}  // namespace
