/*
 * Checks the port drawing calls on small worlds read back as character grids ('#' black, '.'
 * white): rectangles, patterns, exact colours, ovals, round rects, pen lines, clipping, regions,
 * the port origin and 1-bit depth, plus rectangle arithmetic. Pen size, pen pattern, colours, clip
 * and origin are port state that carries into later calls in the same test. Tests therefore reset
 * what they change (PenNormal, a full-size ClipRect, SetOrigin(0, 0)) before the next check.
 * qdLineRegion is compared with a reference region that PenRectsAlong builds one pixel at a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "QDTestSupport.h"
#include "quickdraw/QuickDraw.h"
#include "quickdraw/qdDraw.h"
#include "support/Geometry.h"

namespace {

using qdtest::Rows;
using qdtest::World;
using wxtest::R;

TEST(Draw, PaintFrameEraseInvertRect) {
  World w(6, 5);
  Rect r = R(1, 1, 5, 4);
  PaintRect(&r);
  EXPECT_EQ(w.Picture(), Rows({"......", ".####.", ".####.", ".####.", "......"}));
  Rect inner = R(2, 2, 4, 3);
  EraseRect(&inner);
  EXPECT_EQ(w.Picture(), Rows({"......", ".####.", ".#..#.", ".####.", "......"}));
  Rect all = R(0, 0, 6, 5);
  InvertRect(&all);
  // Inverting the whole world flips every pixel, the white border and the erased hole included.
  EXPECT_EQ(w.Picture(), Rows({"######", "#....#", "#.##.#", "#....#", "######"}));
  EraseRect(&all);
  PenSize(2, 1);
  // With a 2x1 pen the frame is two pixels thick on the left and right sides and one pixel on the
  // top and bottom.
  FrameRect(&all);
  EXPECT_EQ(w.Picture(), Rows({"######", "##..##", "##..##", "##..##", "######"}));
}

TEST(Draw, PatternsAlignToThePixels) {
  World w(8, 4);
  Rect all = R(0, 0, 8, 4);
  Pattern grey;
  // Patterns are tied to pixel coordinates: row y uses pattern row y mod 8, so each grey row
  // starts on the opposite colour to the row above.
  FillRect(&all, GetQDGlobalsGray(&grey));
  EXPECT_EQ(w.Picture(), Rows({"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}));
  const Pattern ants = {{0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E, 0x7C}};
  PenPat(&ants);
  // PenPat makes PaintRect use ants. Row 0's byte 0xF8 gives "#####..." and row 1's 0xF1 gives
  // "####...#".
  PaintRect(&all);
  EXPECT_EQ(w.Picture(), Rows({"#####...", "####...#", "###...##", "##...###"}));
  // PenNormal brings back the solid pen before the light grey fill.
  PenNormal();
  Pattern light;
  FillRect(&all, GetQDGlobalsLightGray(&light));
  EXPECT_EQ(w.Picture(), Rows({"#...#...", "..#...#.", "#...#...", "..#...#."}));
}

TEST(Draw, ColoursAreExact) {
  World w(2, 1);
  RGBColor selection{0x6666, 0x8787, 0xD6D6};
  RGBForeColor(&selection);
  Rect r = R(0, 0, 1, 1);
  PaintRect(&r);
  RGBColor back{0xFFFF, 0, 0xFFFF};
  RGBBackColor(&back);
  Rect e = R(1, 0, 2, 1);
  EraseRect(&e);
  // Each 16-bit channel here has two equal bytes and lands in the pixel as that byte, so 0x6666,
  // 0x8787, 0xD6D6 become 0x6687D6.
  EXPECT_EQ(w.Pixel(0, 0), 0x6687D6u);
  EXPECT_EQ(w.Pixel(1, 0), 0xFF00FFu);
  RGBColor got;
  GetForeColor(&got);
  // GetForeColor returns the 16-bit value that was set, not one read back from the pixels.
  EXPECT_EQ(got.green, 0x8787);
  ForeColor(blackColor);
  GetForeColor(&got);
  EXPECT_EQ(got.red, 0);
}

TEST(Draw, OvalsAndRoundRects) {
  World w(7, 7);
  Rect r = R(0, 0, 7, 7);
  PaintOval(&r);
  EXPECT_EQ(w.Picture(), Rows({"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}));
  EraseRect(&r);
  // 4x4 corners on a 7x7 frame cut only the single corner pixel of each side.
  FrameRoundRect(&r, 4, 4);
  EXPECT_EQ(w.Picture(), Rows({".#####.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", ".#####."}));
  EraseRect(&r);
  PaintRoundRect(&r, 5, 5);
  EXPECT_EQ(w.Picture(), Rows({".#####.", "#######", "#######", "#######", "#######", "#######", ".#####."}));
}

TEST(Draw, LinesWithThePen) {
  World w(5, 5);
  MoveTo(0, 0);
  LineTo(4, 4);
  EXPECT_EQ(w.Picture(), Rows({"#....", ".#...", "..#..", "...#.", "....#"}));
  Rect all = R(0, 0, 5, 5);
  EraseRect(&all);
  PenSize(2, 2);
  MoveTo(0, 1);
  LineTo(2, 1);
  // A 2x2 pen from (0,1) to (2,1) puts pen rectangles at x 0 to 2, so it covers x 0 to 3 on rows 1
  // and 2.
  EXPECT_EQ(w.Picture(), Rows({".....", "####.", "####.", ".....", "....."}));
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 2);
  PenState saved;
  GetPenState(&saved);
  PenNormal();
  // SetPenState restores the 2x2 size that PenNormal reset, and GetPortPenSize then reports it.
  SetPenState(&saved);
  Point size;
  GetPortPenSize(w.get(), &size);
  EXPECT_EQ(size.h, 2);
}

// The union of the pen rectangles at every pixel of the line, one by one.
qdRegion PenRectsAlong(Point from, Point to, Point pen) {
  // Integer Bresenham walk: err starts at dx + dy with dy negative, and each step moves x, y or
  // both, adding the pen rectangle whose top-left is the current pixel. From (0,0) to (1,1): err
  // is 0, so e2 = 0 passes both tests and one diagonal step reaches (1,1), giving two pixels.
  qdRegion area;
  int x0 = from.h, y0 = from.v;
  const int x1 = to.h, y1 = to.v;
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  for (int err = dx + dy;;) {
    area = area.United(qdRegion::FromRect(R(x0, y0, x0 + pen.h, y0 + pen.v)));
    // The end is tested after the rectangle is added, so both endpoints are covered and a
    // zero-length line gives one pen rectangle.
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  return area;
}

// A wide pen's line is built row by row: exactly what the pen rectangles cover, in work
// that grows with the line's length, however wide the pen.
TEST(Draw, WidePenLinesCoverThePenRectanglesInOneSpanPerRow) {
  // A clip covering every 16-bit coordinate, so no region is cut.
  const Rect everything = R(-32768, -32768, 32767, 32767);
  const struct {
    Point from, to, pen;
  } lines[] = {
      {{0, 0}, {9, 25}, {3, 5}},   {{9, 25}, {0, 0}, {3, 5}},  {{2, 30}, {17, 1}, {6, 1}}, {{17, 1}, {2, 30}, {1, 6}},
      {{5, 5}, {5, 20}, {4, 4}},   {{5, 5}, {20, 5}, {4, 4}},  {{3, 3}, {3, 3}, {2, 7}},   {{0, 0}, {40, 3}, {9, 2}},
      {{40, 3}, {0, 0}, {2, 9}},   {{0, 0}, {1, 1}, {1, 1}},
  };
  // Lines run in both directions, with pens wider or taller than the slope, and each must equal
  // the reference walk exactly.
  for (const auto& l : lines)
    EXPECT_TRUE(qdLineRegion(l.from, l.to, l.pen, everything) == PenRectsAlong(l.from, l.to, l.pen))
        << l.from.h << "," << l.from.v << " to " << l.to.h << "," << l.to.v << " pen " << l.pen.h << "x" << l.pen.v;
  // The line of the picture that took half a minute to play: one span per row it reaches.
  const qdRegion huge = qdLineRegion({-30000, -30000}, {30000, 30000}, {32767, 32767}, everything);
  // The band count is bounded by the rows the pen can reach: 60001 rows along the line plus 32767
  // of pen height.
  EXPECT_LE(huge.Bands().size(), size_t(60001 + 32767));
  // Each band is a single span, one start x and one end x.
  for (const qdBand& b : huge.Bands()) ASSERT_EQ(b.xs.size(), 2u);
  // Only the rows asked for are built.
  EXPECT_EQ(qdLineRegion({-30000, -30000}, {30000, 30000}, {32767, 32767}, R(0, 0, 64, 64)).Bands().size(), 64u);
}

TEST(Draw, ClipAndRegionsLimitDrawing) {
  World w(6, 4);
  Rect clip = R(2, 1, 6, 3);
  ClipRect(&clip);
  Rect all = R(0, 0, 6, 4);
  PaintRect(&all);
  // Only the clip rectangle's pixels are painted.
  EXPECT_EQ(w.Picture(), Rows({"......", "..####", "..####", "......"}));
  ClipRect(&all);
  EraseRect(&all);
  RgnHandle a = NewRgn(), b = NewRgn();
  Rect ra = R(0, 0, 4, 4), rb = R(1, 1, 3, 3);
  RectRgn(a, &ra);
  RectRgn(b, &rb);
  // DiffRgn(a, b, a) writes a minus b back into a, leaving a 4x4 ring.
  DiffRgn(a, b, a);
  PaintRgn(a);
  EXPECT_EQ(w.Picture(), Rows({"####..", "#..#..", "#..#..", "####.."}));
  EraseRgn(a);
  // A 1x1 frame of the 2x2 region b covers all of it.
  FrameRgn(b);
  EXPECT_EQ(w.Picture(), Rows({"......", ".##...", ".##...", "......"}));
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST(Draw, SetOriginMovesLocalCoordinates) {
  World w(4, 3);
  // With the origin at (10,20), local point (11,21) is pixel (1,1). The origin is reset before the
  // read-back.
  SetOrigin(10, 20);
  Rect r = R(11, 21, 13, 22);
  PaintRect(&r);
  SetOrigin(0, 0);
  EXPECT_EQ(w.Picture(), Rows({"....", ".##.", "...."}));
  Rect bounds;
  GetPortBounds(w.get(), &bounds);
  EXPECT_EQ(bounds.left, 0);
}

TEST(Draw, OneBitWorldMapsColoursToBlackAndWhite) {
  World w(3, 1, 1);
  RGBColor dark{0x2000, 0x2000, 0x2000};
  // A dark grey foreground becomes black in a 1-bit world. The first byte 0xC0 holds the two set
  // pixels in its top bits.
  RGBForeColor(&dark);
  Rect r = R(0, 0, 2, 1);
  PaintRect(&r);
  EXPECT_EQ(w.Picture(), "##.");
  auto* p = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(w.get())));
  EXPECT_EQ(p[0], 0xC0);
}

TEST(Geometry, RectArithmetic) {
  Rect r;
  SetRect(&r, 1, 2, 11, 12);
  OffsetRect(&r, 5, -2);
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 0);
  InsetRect(&r, 2, 3);
  EXPECT_EQ(r.right, 14);
  EXPECT_EQ(r.bottom, 7);
  // The offset gives 6,0 to 16,10 and the inset leaves 8,3 to 14,7. Point lists v before h, so {3,
  // 8} is the top-left corner and lies inside.
  EXPECT_TRUE(PtInRect(Point{3, 8}, &r));
  EXPECT_FALSE(PtInRect(Point{7, 8}, &r));  // bottom lies outside
  Rect other = R(100, 100, 110, 110), out;
  // No overlap: SectRect returns false and leaves out empty.
  EXPECT_FALSE(SectRect(&r, &other, &out));
  EXPECT_TRUE(EmptyRect(&out));
  // An inset of 10 takes left past right, which counts as empty.
  InsetRect(&r, 10, 10);
  EXPECT_TRUE(EmptyRect(&r));
}

}  // namespace
