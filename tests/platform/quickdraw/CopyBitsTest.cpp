/*
 * Checks CopyBits between offscreen worlds. Each test fills a source World from a character grid
 * through kColors and copies it with a transfer mode and an optional mask region. The destination
 * is then read back as characters through kLegend, or as exact 0x00RRGGBB pixels. Foreground,
 * background and op colours and the clip are port state that later copies use, so each test sets
 * them right before the copy it checks.
 */
#include <gtest/gtest.h>

#include "QDTestSupport.h"
#include "quickdraw/QuickDraw.h"
#include "support/Geometry.h"

namespace {

using qdtest::Rows;
using qdtest::World;
using wxtest::R;

// Grid characters to the colours Fill writes: '.' is white, '#' black and 'h' a mid grey.
const std::map<char, uint32_t> kColors = {{'.', 0xFFFFFF}, {'#', 0x000000}, {'r', 0xFF0000}, {'g', 0x00FF00},
                                          {'b', 0x0000FF}, {'m', 0xFF00FF}, {'h', 0x808080}};
// Reading back maps only these exact colours to characters, so any rounding in a copy shows up as
// a different character.
const std::map<uint32_t, char> kLegend = {{0xFFFFFF, '.'}, {0x000000, '#'}, {0xFF0000, 'r'}, {0x00FF00, 'g'},
                                          {0x0000FF, 'b'}, {0xFF00FF, 'm'}, {0x808080, 'h'}, {0x7F807F, 'x'},
                                          {0x800080, 'p'}};

TEST(CopyBits, ScalingUpAndDown) {
  World src(2, 2);
  src.Fill(Rows({"r#", "gb"}), kColors);
  World dst(4, 4);
  Rect s = R(0, 0, 2, 2), d = R(0, 0, 4, 4);
  // 2x2 into 4x4 doubles each pixel both ways. The copy back down to 2x2 must give the original
  // grid exactly, so shrinking takes whole source pixels and never averages them.
  CopyBits(src.bits(), dst.bits(), &s, &d, srcCopy, nullptr);
  EXPECT_EQ(dst.Picture(kLegend), Rows({"rr##", "rr##", "ggbb", "ggbb"}));
  World small(2, 2);
  CopyBits(dst.bits(), small.bits(), &d, &s, srcCopy, nullptr);
  EXPECT_EQ(small.Picture(kLegend), Rows({"r#", "gb"}));
  // Stretched to 3 wide: columns 0, 0, 1 of the source.
  World wide(3, 1);
  Rect row = R(0, 0, 2, 1), out = R(0, 0, 3, 1);
  CopyBits(src.bits(), wide.bits(), &row, &out, srcCopy, nullptr);
  EXPECT_EQ(wide.Picture(kLegend), "rr#");
}

TEST(CopyBits, OffsetRectsAndClippingToTheDestination) {
  World src(3, 1);
  src.Fill("rgb", kColors);
  World dst(4, 2);
  // d spans x 3 to 5 in a 4-wide world, so only its first column lands: source column 1 ('g') goes
  // to (3,1) and column 2 is cut off.
  Rect s = R(1, 0, 3, 1), d = R(3, 1, 5, 2);  // half outside
  CopyBits(src.bits(), dst.bits(), &s, &d, srcCopy, nullptr);
  EXPECT_EQ(dst.Picture(kLegend), Rows({"....", "...g"}));
}

TEST(CopyBits, PortClipAppliesWhenCopyingIntoTheCurrentPort) {
  World src(4, 1);
  src.Fill("####", kColors);
  World dst(4, 1);
  Rect clip = R(1, 0, 3, 1);
  // The clip belongs to dst's port, which is current because dst was made last; the copy honours
  // it because it copies into that port.
  ClipRect(&clip);
  Rect r = R(0, 0, 4, 1);
  CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(dst.Picture(kLegend), ".##.");
}

TEST(CopyBits, MaskRegion) {
  World src(4, 4);
  src.Fill(Rows({"rrrr", "rrrr", "rrrr", "rrrr"}), kColors);
  World dst(4, 4);
  RgnHandle mask = NewRgn(), hole = NewRgn();
  Rect all = R(0, 0, 4, 4), in = R(1, 1, 3, 3);
  RectRgn(mask, &all);
  RectRgn(hole, &in);
  // DiffRgn writes the full square minus the inner 2x2 back into mask, so the copy paints a red
  // ring and leaves the centre white.
  DiffRgn(mask, hole, mask);
  CopyBits(src.bits(), dst.bits(), &all, &all, srcCopy, mask);
  EXPECT_EQ(dst.Picture(kLegend), Rows({"rrrr", "r..r", "r..r", "rrrr"}));
  DisposeRgn(mask);
  DisposeRgn(hole);
}

TEST(CopyBits, SourceOrDarkensAndTintsWithTheForeground) {
  World src(3, 1);
  src.Fill("#.r", kColors);
  World dst(3, 2);
  dst.Fill(Rows({"ggg", "..."}), kColors);
  Rect s = R(0, 0, 3, 1), top = R(0, 0, 3, 1), bottom = R(0, 1, 3, 2);
  CopyBits(src.bits(), dst.bits(), &s, &top, srcOr, nullptr);
  RGBColor grey{0x8080, 0x8080, 0x8080};
  RGBForeColor(&grey);
  // Same copy again, but with a grey foreground: srcOr now paints the source's dark parts in the
  // foreground colour instead of black.
  CopyBits(src.bits(), dst.bits(), &s, &bottom, srcOr, nullptr);
  // Black stays black over green; white leaves green; red over green is black (R&G = 0).
  // With a grey foreground black becomes grey and white stays white.
  EXPECT_EQ(dst.Picture(kLegend), Rows({"#g#", "h.?"}));
  EXPECT_EQ(dst.Pixel(2, 1), 0xFF8080u);  // red tinted: the dark channels take the grey
}

TEST(CopyBits, BlendWeighsByTheOpColour) {
  World src(2, 1);
  src.Fill("#m", kColors);
  World dst(2, 1);
  dst.Fill("..", kColors);
  RGBColor half{0x8000, 0x8000, 0x8000};
  OpColor(&half);
  Rect r = R(0, 0, 2, 1);
  // At weight 0x8000, black over white gives 0x80 in each channel. For magenta, only its zero
  // green channel mixes with white's 0xFF, giving 0x80; equal channels stay 0xFF.
  CopyBits(src.bits(), dst.bits(), &r, &r, blend, nullptr);
  EXPECT_EQ(dst.Pixel(0, 0), 0x808080u);
  EXPECT_EQ(dst.Pixel(1, 0), 0xFF80FFu);
  RGBColor none{0, 0, 0};
  OpColor(&none);
  // Weight zero leaves the destination as the first blend left it.
  CopyBits(src.bits(), dst.bits(), &r, &r, blend, nullptr);
  EXPECT_EQ(dst.Pixel(0, 0), 0x808080u) << "weight 0 leaves the destination";
}

TEST(CopyBits, TransparentSkipsTheBackgroundColour) {
  World src(3, 1);
  src.Fill("m#m", kColors);
  World dst(3, 1);
  dst.Fill("ggg", kColors);
  RGBColor magenta{0xFFFF, 0, 0xFFFF};
  // Source pixels equal to the back colour are skipped, so only the black middle pixel lands on
  // the green.
  RGBBackColor(&magenta);
  Rect r = R(0, 0, 3, 1);
  CopyBits(src.bits(), dst.bits(), &r, &r, transparent, nullptr);
  EXPECT_EQ(dst.Picture(kLegend), "g#g");
}

TEST(CopyBits, BetweenDepths) {
  World one(4, 1, 1);
  one.Fill("#..#", kColors);
  World rgb(4, 1);
  Rect r = R(0, 0, 4, 1);
  // 1-bit into 32-bit: set bits come out black and clear bits white.
  CopyBits(one.bits(), rgb.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(rgb.Picture(kLegend), "#..#");
  // In this 8-bit grey world index 0 holds white and 255 black, so black writes 255, 0x808080
  // writes 127 and white writes 0.
  CTabHandle grey = GetCTable(40);
  World eight(4, 1, 8, grey);
  rgb.Fill("#h.h", kColors);
  CopyBits(rgb.bits(), eight.bits(), &r, &r, srcCopy, nullptr);
  auto* p = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(eight.get())));
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 127);
  EXPECT_EQ(p[2], 0);
  DisposeCTable(grey);
  // A plain 1-bit BitMap (no PixMap flag): set bits are black.
  uint8_t bits[2] = {0xA0, 0};
  // rowBytes 2 over a 4x1 bounds. 0xA0 is the bits 1010, so pixels 0 and 2 are black.
  BitMap bm{reinterpret_cast<Ptr>(bits), 2, R(0, 0, 4, 1)};
  CopyBits(&bm, rgb.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(rgb.Picture(kLegend), "#.#.");
}

TEST(CopyBits, OverlappingCopyWithinOneWorld) {
  World w(4, 1);
  w.Fill("rgb.", kColors);
  Rect s = R(0, 0, 3, 1), d = R(1, 0, 4, 1);
  // The rectangles overlap by two pixels. The result "rrgb" shows every source pixel is read
  // before it is overwritten: r, g, b land at 1, 2, 3 and column 0 keeps its r.
  CopyBits(w.bits(), w.bits(), &s, &d, srcCopy, nullptr);
  EXPECT_EQ(w.Picture(kLegend), "rrgb");
}

}  // namespace
