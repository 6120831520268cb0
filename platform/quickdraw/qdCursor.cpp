// The cursor: the arrow, 'CURS' cursors and theme cursors, all 16x16 one-bit images the
// display shows through the cursor hook; tests read which one is set.
#include <algorithm>
#include <iterator>

#include "quickdraw/Appearance.h"
#include "quickdraw/qdPort.h"
#include "toolbox/MacErrors.h"

namespace {

// The default cursor, used at start, by InitCursor and by GetQDGlobalsArrow. The first sixteen
// rows are the image, the next sixteen the mask, and the last pair the hot spot.
constexpr Cursor kArrow = {
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300,
     0x0300, 0x0000},
    {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00, 0xCF00, 0x8780,
     0x0780, 0x0380},
    {1, 1}};

// Theme cursor art: 'X' black, 'o' white, '.' clear. Every shape gets a one-pixel white
// halo so it stays visible on dark content.
using CursorArt = const char[16][17];

// Column h of a row is bit 0x8000 >> h, so column 0 is the high bit. Any character other than '.'
// counts as part of the shape. The mask is that shape grown by one pixel in all eight directions.
// For example, a single 'X' at row 5, column 7 gives mask bits over rows 4 to 6 and columns 6 to
// 8, a 3x3 block.
constexpr Cursor FromArt(CursorArt& art, Point hotSpot) {
  Cursor c{{}, {}, hotSpot};
  UInt16 shape[16] = {};
  for (int v = 0; v < 16; ++v)
    for (int h = 0; h < 16; ++h) {
      UInt16 bit = UInt16(0x8000 >> h);
      if (art[v][h] == 'X') c.data[v] |= bit;
      if (art[v][h] != '.') shape[v] |= bit;
    }
  for (int v = 0; v < 16; ++v)
    for (int dv = -1; dv <= 1; ++dv) {
      // Rows above 0 or below 15 do not exist, so the halo is cut off at the top and bottom edges.
      if (v + dv < 0 || v + dv > 15) continue;
      UInt16 row = shape[v + dv];
      // Shifting left spreads the shape one column to the left and shifting right spreads it one
      // column to the right. Bits shifted past either end are lost, through the UInt16 cast or off
      // the low bit.
      c.mask[v] |= UInt16(row | (row << 1) | (row >> 1));
    }
  return c;
}

// The arrow with a boxed '+' in its lower right corner.
constexpr Cursor WithCopyBadge(Cursor c) {
  // Seven rows of seven columns each: 'X' is black and 'o' is white.
  constexpr const char* kBadge[7] = {"XXXXXXX", "XoooooX", "XooXooX", "XoXXXoX", "XooXooX", "XoooooX", "XXXXXXX"};
  for (int v = 0; v < 7; ++v)
    for (int h = 0; h < 7; ++h) {
      // The badge covers rows 9 to 15 and columns 9 to 15; column 9 is bit 0x0040. The mask bit is
      // set for every badge pixel, so the 'o' cells draw opaque white over whatever the arrow had
      // there.
      UInt16 bit = UInt16(0x8000 >> (9 + h));
      c.mask[9 + v] |= bit;
      if (kBadge[v][h] == 'X')
        c.data[9 + v] |= bit;
      else
        c.data[9 + v] &= UInt16(~bit);
    }
  return c;
}

constexpr CursorArt kIBeamArt = {
    "................", ".XX.XX..........", "...X............", "...X............", "...X............",
    "...X............", "...X............", "...X............", "...X............", "...X............",
    "...X............", "...X............", "...X............", "...X............", ".XX.XX..........",
    "................"};
constexpr CursorArt kCrossArt = {
    ".......X........", ".......X........", ".......X........", ".......X........", ".......X........",
    ".......X........", ".......X........", "XXXXXXXXXXXXXXX.", ".......X........", ".......X........",
    ".......X........", ".......X........", ".......X........", ".......X........", ".......X........",
    "................"};
constexpr CursorArt kPlusArt = {
    "................", "................", "................", "......XX........", "......XX........",
    "......XX........", "......XX........", "..XXXXXXXXXX....", "..XXXXXXXXXX....", "......XX........",
    "......XX........", "......XX........", "......XX........", "................", "................",
    "................"};
constexpr CursorArt kWatchArt = {
    ".....XXXXXX.....", ".....XXXXXX.....", "....XXXXXXXX....", "...XooooXoooX...", "..XoooooXooooX..",
    "..XoooooXooooX..", "..XoooooXooooXX.", "..XoooooXXXXoXX.", "..XooooooooooX..", "..XooooooooooX..",
    "...XooooooooX...", "....XXXXXXXX....", ".....XXXXXX.....", ".....XXXXXX.....", "................",
    "................"};
constexpr CursorArt kClosedHandArt = {
    "................", "................", "................", "....XX.XX.XX....", "...XooXooXooXX..",
    "...XoooooooooX..", "..XXoooooooooX..", ".XooXooooooooX..", ".XoooooooooooX..", "..XooooooooooX..",
    "...XoooooooooX..", "....XooooooooX..", ".....XooooooX...", ".....XooooooX...", "................",
    "................"};
constexpr CursorArt kOpenHandArt = {
    "....XX.XX.XX....", "...XooXooXooX...", "...XooXooXooX...", "...XooXooXooXX..", "...XooXooXooXoX.",
    "...XoooooooooX..", "..XXoooooooooX..", ".XooXooooooooX..", ".XoooooooooooX..", "..XooooooooooX..",
    "...XoooooooooX..", "....XooooooooX..", ".....XooooooX...", ".....XooooooX...", "................",
    "................"};
constexpr CursorArt kPointingHandArt = {
    "....XX..........", "...XooX.........", "...XooX.........", "...XooX.........", "...XooXXX.......",
    "...XooXooXXX....", "XX.XooXooXooXX..", "XoXXooooooooXoX.", "XooXoooooooooooX", ".XoooooooooooooX",
    "..XooooooooooooX", "..XoooooooooooX.", "...XooooooooooX.", "....XoooooooooX.", ".....XoooooooX..",
    ".....XoooooooX.."};

// Indexed by ThemeCursor; the alias and contextual-menu arrows show the plain arrow.
constexpr Cursor kThemeCursors[] = {
    kArrow,
    WithCopyBadge(kArrow),
    kArrow,
    kArrow,
    FromArt(kIBeamArt, {8, 3}),
    FromArt(kCrossArt, {7, 7}),
    FromArt(kPlusArt, {7, 7}),
    FromArt(kWatchArt, {7, 8}),
    FromArt(kClosedHandArt, {8, 8}),
    FromArt(kOpenHandArt, {8, 8}),
    FromArt(kPointingHandArt, {0, 4}),
};
// The table must list one entry for each ThemeCursor value up to the pointing hand, in enum order,
// or SetThemeCursor would show the wrong image.
static_assert(std::size(kThemeCursors) == kThemePointingHandCursor + 1);

Cursor sCursor = kArrow;
ThemeCursor sTheme = kThemeArrowCursor;
// Counts HideCursor calls that have not yet been matched by a ShowCursor; the cursor is visible
// only when this is 0.
int sHidden = 0;
// Nesting depth of qdShowBusyCursor(true) calls; the watch is up while this is above 0.
int sBusy = 0;
qdCursorHook sHook = nullptr;

// While the watch of a wait is up, cursors set meanwhile wait for its end.
void Show() {
  // The hook receives nullptr to mean hidden. While busy, nothing is sent, so any cursor change is
  // only recorded until the wait ends.
  if (sHook && sBusy == 0) sHook(sHidden > 0 ? nullptr : &sCursor);
}

}  // namespace

void qdSetCursorHook(qdCursorHook hook) {
  // Sends the current state right away, so a hook installed late still shows the right cursor.
  sHook = hook;
  Show();
}

void qdShowBusyCursor(bool busy) {
  const int before = sBusy;
  // Calls nest: true, true, false leaves the depth at 1 and the watch stays up. The second false
  // brings it to 0 and Show sends the latest sCursor. Extra false calls never take the depth below
  // 0.
  sBusy = busy ? sBusy + 1 : std::max(sBusy - 1, 0);
  // The watch is sent directly, only on the change from 0 to 1. The hide count is not checked
  // here.
  if (before == 0 && sBusy > 0 && sHook) sHook(&kThemeCursors[kThemeWatchCursor]);
  if (before > 0 && sBusy == 0) Show();
}

void InitCursor() {
  sCursor = kArrow;
  sTheme = kThemeArrowCursor;
  // Unlike ShowCursor, this clears every pending HideCursor at once.
  sHidden = 0;
  Show();
}
void SetCursor(const Cursor* cursor) {
  // A null cursor is ignored and leaves the current cursor as it was.
  if (!cursor) return;
  sCursor = *cursor;
  // Any cursor that does not come from the theme table is reported to tests as the arrow.
  sTheme = kThemeArrowCursor;
  Show();
}
Cursor* GetQDGlobalsArrow(Cursor* arrow) {
  *arrow = kArrow;
  return arrow;
}
void HideCursor() {
  ++sHidden;
  Show();
}
void ShowCursor() {
  // Extra ShowCursor calls at 0 do not build up credit; they only resend the current state.
  if (sHidden > 0) --sHidden;
  Show();
}
const Cursor* QDCurrentCursor() { return &sCursor; }

OSStatus RegisterAppearanceClient() { return noErr; }
OSStatus SetThemeCursor(ThemeCursor cursor) {
  // A value past the end of the table returns paramErr and changes nothing.
  if (cursor >= std::size(kThemeCursors)) return paramErr;
  sCursor = kThemeCursors[cursor];
  sTheme = cursor;
  Show();
  return noErr;
}
ThemeCursor GetCurrentThemeCursorForTest() { return sTheme; }
