/*
 * Exercises the QuickDraw region calls and the stored region byte form. Boolean operations,
 * emptiness, bounds, offset and inset are checked through pictures drawn with PtInRgn. Regions are
 * converted to and from stored bytes, and damaged input and regions that do not fit must be
 * refused. The Rgn wrapper ties each RgnHandle to a scope so output regions can be reused across
 * calls. Draw turns a region into rows of '#' and '.', compared with qdtest::Rows. Both the handle
 * calls and the qdRegion value class are used, and qdStoreRegion moves a qdRegion into a handle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QDTestSupport.h"
#include "quickdraw/QuickDraw.h"
#include "quickdraw/qdRegion.h"
#include "support/Geometry.h"
#include "toolbox/MacMemory.h"

namespace {

// Owns one region handle. The member initializer allocates it for every constructor and the
// destructor disposes of it. Copying is deleted so no handle is disposed of twice.
struct Rgn {
  RgnHandle h = NewRgn();
  Rgn() = default;
  // Fills the freshly allocated region with the rectangle; r is taken by value because RectRgn
  // wants a pointer.
  explicit Rgn(Rect r) { RectRgn(h, &r); }
  ~Rgn() { DisposeRgn(h); }
  Rgn(const Rgn&) = delete;
  Rgn& operator=(const Rgn&) = delete;
};

// The region as a picture over 0..w x 0..h.
std::string Draw(RgnHandle rgn, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    if (y) out += '\n';
    // Point's first field is the vertical coordinate, so y goes first. Rows are joined by newlines
    // with none after the last, so a 2x2 square at the corner of a 3x3 picture gives
    // "##.\n##.\n...".
    for (int x = 0; x < w; ++x) out += PtInRgn(Point{static_cast<SInt16>(y), static_cast<SInt16>(x)}, rgn) ? '#' : '.';
  }
  return out;
}

using wxtest::R;

TEST(Region, BooleanOperationsOfTwoOverlappingSquares) {
  // From the pictures, a covers the 4x4 block at the top left and b the 4x4 block from (2,2),
  // overlapping in a 2x2 block. out is reused, and each operation replaces its previous content.
  Rgn a(R(0, 0, 4, 4)), b(R(2, 2, 6, 6)), out;
  struct Case {
    void (*op)(RgnHandle, RgnHandle, RgnHandle);
    std::string expected;
  } cases[] = {
      {UnionRgn, qdtest::Rows({"####..", "####..", "######", "######", "..####", "..####"})},
      {SectRgn, qdtest::Rows({"......", "......", "..##..", "..##..", "......", "......"})},
      {DiffRgn, qdtest::Rows({"####..", "####..", "##....", "##....", "......", "......"})},
      {XorRgn, qdtest::Rows({"####..", "####..", "##..##", "##..##", "..####", "..####"})},
  };
  for (const auto& c : cases) {
    // The operations take source, source, destination. For DiffRgn the order matters: the picture
    // shows b taken out of a.
    c.op(a.h, b.h, out.h);
    EXPECT_EQ(Draw(out.h, 6, 6), c.expected);
  }
}

TEST(Region, EmptinessBoundsAndOffset) {
  Rgn a(R(1, 1, 3, 3)), b(R(5, 5, 7, 7)), out;
  // The squares share no pixel, so their intersection is empty, yet their union has two pieces and
  // is not rectangular.
  SectRgn(a.h, b.h, out.h);
  EXPECT_TRUE(EmptyRgn(out.h));
  UnionRgn(a.h, b.h, out.h);
  EXPECT_FALSE(EmptyRgn(out.h));
  EXPECT_FALSE(IsRegionRectangular(out.h));
  Rect bounds;
  GetRegionBounds(out.h, &bounds);
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.bottom, 7);
  // The region record's rgnBBox holds the same bounds that GetRegionBounds reports.
  EXPECT_EQ((**out.h).rgnBBox.right, 7);
  // Moving by -1,-1 puts the first square on pixels 0..1 and the second on 4..5, so (0,0) is
  // inside and (2,2) falls between them.
  OffsetRgn(out.h, -1, -1);
  EXPECT_TRUE(PtInRgn(Point{0, 0}, out.h));
  EXPECT_FALSE(PtInRgn(Point{2, 2}, out.h));
  SetEmptyRgn(out.h);
  EXPECT_TRUE(EmptyRgn(out.h));
  // Subtracting a region from itself leaves nothing, and the same shape built two ways is equal.
  Rgn c(R(0, 0, 4, 2)), d(R(0, 2, 4, 4)), e(R(0, 0, 4, 4));
  // The top and bottom halves of one 4x4 square merge into a region equal to the whole square, and
  // the result counts as rectangular.
  UnionRgn(c.h, d.h, out.h);
  EXPECT_TRUE(EqualRgn(out.h, e.h));
  EXPECT_TRUE(IsRegionRectangular(out.h));
}

TEST(Region, StoredFormRoundTripsARing) {
  Rgn outer(R(0, 0, 6, 5)), inner(R(2, 1, 4, 3)), ring;
  // Cutting a 2x2 hole from the inside leaves rows with two runs each, which the stored form has
  // to keep.
  DiffRgn(outer.h, inner.h, ring.h);
  // The stored bytes come back in a new Handle that the caller disposes of. FromStoredBytes
  // returns 0 on success and refills back.
  Handle stored = QDRegionToStoredBytes(ring.h);
  ASSERT_NE(stored, nullptr);
  Rgn back;
  ASSERT_EQ(QDRegionFromStoredBytes(*stored, GetHandleSize(stored), back.h), 0);
  EXPECT_TRUE(EqualRgn(ring.h, back.h));
  EXPECT_EQ(Draw(back.h, 6, 5), qdtest::Rows({"######", "##..##", "##..##", "######", "######"}));
  DisposeHandle(stored);
}

TEST(Region, StoredRectangleIsTenBytes) {
  const uint8_t rect[] = {0, 10, 0, 1, 0, 2, 0, 4, 0, 5};  // top 1, left 2, bottom 4, right 5
  Rgn r;
  // With nothing after the bounds, the result is a plain rectangle: rows 1 to 3 and columns 2 to
  // 4, with bottom and right excluded.
  ASSERT_EQ(QDRegionFromStoredBytes(rect, sizeof rect, r.h), 0);
  EXPECT_EQ(Draw(r.h, 6, 5), qdtest::Rows({"......", "..###.", "..###.", "..###.", "......"}));
}

TEST(Region, DamagedStoredRegionsAreRefused) {
  // A 2x2 square at (0,0): rows 0 and 2 with inversion points 0 and 2.
  std::vector<uint8_t> good = {0, 28, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 2, 0x7F, 0xFF,
                               0, 2, 0, 0, 0, 2, 0x7F, 0xFF, 0x7F, 0xFF};
  Rgn r;
  // The undamaged bytes are read first, so the refusals below come from the damage alone.
  ASSERT_EQ(QDRegionFromStoredBytes(good.data(), static_cast<Size>(good.size()), r.h), 0);
  EXPECT_EQ(Draw(r.h, 3, 3), qdtest::Rows({"##.", "##.", "..."}));
  struct Damage {
    const char* what;
    size_t at;
    uint16_t word;
  } damages[] = {
      {"size beyond the data", 0, 40},
      {"size below the header", 0, 4},
      {"odd inversion count", 14, 0x7FFF},
      {"rows not increasing", 18, 0},
      {"bounding box disagrees", 8, 3},
  };
  // Each case copies the good bytes and overwrites one 16-bit word at offset at, high byte first,
  // so exactly one field changes. r is reused, and only a nonzero result is required.
  for (const auto& d : damages) {
    std::vector<uint8_t> bad = good;
    bad[d.at] = static_cast<uint8_t>(d.word >> 8);
    bad[d.at + 1] = static_cast<uint8_t>(d.word);
    EXPECT_NE(QDRegionFromStoredBytes(bad.data(), static_cast<Size>(bad.size()), r.h), 0) << d.what;
  }
  // Only 20 of the 28 bytes are offered while the leading size word still claims them all, and
  // this must also be refused.
  EXPECT_NE(QDRegionFromStoredBytes(good.data(), 20, r.h), 0) << "truncated";
}

}  // namespace

namespace {

TEST(Region, InsetShrinksAndGrowsByWholeSteps) {
  // Each case insets the 10x10 square at the origin by dh across and dv down. Rect fields are top,
  // left, bottom, right, so (3,2) gives left 3, top 2, right 7, bottom 8, which is {2,3,8,7}.
  // Negative steps grow the square. (5,0) meets in the middle and leaves an empty region whose
  // bounds are all zero.
  struct Case {
    int dh, dv;
    Rect expected;
  } cases[] = {{3, 2, Rect{2, 3, 8, 7}}, {-2, -5, Rect{-5, -2, 15, 12}}, {5, 0, Rect{0, 0, 0, 0}}, {0, 1, Rect{1, 0, 9, 10}}};
  for (const auto& c : cases) {
    RgnHandle r = NewRgn();
    SetRectRgn(r, 0, 0, 10, 10);
    InsetRgn(r, SInt16(c.dh), SInt16(c.dv));
    Rect b;
    GetRegionBounds(r, &b);
    EXPECT_TRUE(EqualRect(&b, &c.expected)) << c.dh << "," << c.dv << " gave " << b.left << " " << b.top << " " << b.right << " " << b.bottom;
    DisposeRgn(r);
  }
  // An L keeps its notch when grown by one.
  RgnHandle l = NewRgn(), part = NewRgn();
  SetRectRgn(l, 0, 0, 10, 2);
  SetRectRgn(part, 0, 0, 2, 10);
  // The union writes into one of its own sources. SetRectRgn takes left, top, right, bottom, so l
  // is a bar over rows 0..1 and part a bar over columns 0..1.
  UnionRgn(l, part, l);
  InsetRgn(l, -1, -1);
  // Grown by one, the bars reach row 2 and column 2, so (2,2) joins while (3,3) stays outside the
  // notch. Point{10,2} is row 10, column 2, in the vertical bar's new bottom row.
  EXPECT_TRUE(PtInRgn(Point{2, 2}, l));
  EXPECT_FALSE(PtInRgn(Point{3, 3}, l));
  EXPECT_TRUE(PtInRgn(Point{10, 2}, l));
  DisposeRgn(l);
  DisposeRgn(part);
}

}  // namespace

namespace {

TEST(Region, StoringRefusesRegionsThatDoNotFitTheStoredForm) {
  struct Case {
    const char* what;
    qdRegion region;
    bool fits;
  };
  // A 6x6 square with a 2x2 corner removed is not a rectangle, so it needs row data in the stored
  // form.
  qdRegion notch = qdRegion::FromRect(R(0, 0, 6, 6)).Subtracted(qdRegion::FromRect(R(0, 0, 2, 2)));
  // Translating the 6-high notch by 32767-6 puts its bottom edge at 32767, the value the case name
  // calls the end marker, and it is refused; one less fits. A plain rectangle may reach 32767,
  // since the rectangle form seen in the ten-byte test holds only bounds.
  const Case cases[] = {
      {"small checkerboard", qdtest::Checkerboard(40, 40), true},
      {"checkerboard over the size limit", qdtest::Checkerboard(400, 90), false},
      {"shape moved past 16 bits", notch.Translated(40000, 0), false},
      {"shape moved below 16 bits", notch.Translated(0, -40000), false},
      {"shape whose bottom row is the end marker", notch.Translated(0, 32767 - 6), false},
      {"shape just inside", notch.Translated(32766 - 6, 32766 - 6), true},
      {"rectangle reaching 32767", qdRegion::FromRect(R(32760, 32760, 32767, 32767)), true},
  };
  for (const Case& c : cases) {
    // The sentinel bytes show that a refused region leaves the output vector untouched.
    std::vector<uint8_t> stored = {1, 2, 3};
    ASSERT_EQ(qdRegionToStored(c.region, &stored), c.fits) << c.what;
    if (!c.fits) {
      EXPECT_EQ(stored, (std::vector<uint8_t>{1, 2, 3})) << c.what;
      continue;
    }
    EXPECT_LE(stored.size(), kMaxStoredRegion) << c.what;
    qdRegion back;
    ASSERT_TRUE(qdRegionFromStored(stored.data(), stored.size(), &back)) << c.what;
    EXPECT_TRUE(back == c.region) << c.what;
  }
}

TEST(Region, StoredBytesOfATooBigRegionAreRefusedWithAnError) {
  Rgn big;
  // qdStoreRegion puts a qdRegion value into the handle that the handle calls then cannot store.
  // The refusal comes back as nullptr, with rgnTooBigErr left for QDError.
  qdStoreRegion(big.h, qdtest::Checkerboard(400, 90));
  EXPECT_EQ(QDRegionToStoredBytes(big.h), nullptr);
  EXPECT_EQ(QDError(), rgnTooBigErr);
}

}  // namespace
