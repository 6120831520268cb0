/*
 * Draws and measures text in a frame. BreakLines is the single line breaker: it splits at CR or
 * LF, lets StyledLineBreak break each paragraph to the width, and hands each line's start and
 * visible length to a callback. DrawWithJustification draws those lines, placing each with
 * JustifiedLeft, and CountLines counts the same lines. DrawTruncatedWithJust draws one Pascal
 * string shortened to the frame's width and centred vertically.
 */
#include "framework/UTextDrawing.h"

#include <cstring>

#include "framework/UTextTraits.h"
#include "quickdraw/QuickDrawText.h"

SInt16 UTextDrawing::JustifiedLeft(SInt16 width, const Rect& frame, SInt16 justification) {
  switch (justification) {
    case teCenter:
      // Example: frame 10..110 and width 40 give 10 + (100 - 40) / 2 = 40.
      return static_cast<SInt16>(frame.left + (frame.right - frame.left - width) / 2);
    case teFlushRight:
      return static_cast<SInt16>(frame.right - width);
    default:
      return frame.left;
  }
}

namespace {

// Calls `line(start, visible)` for each line of the text broken to `width` pixels (at a hard
// line break, else where the width runs out), until it returns false.
template <class Line>
void BreakLines(char* bytes, SInt32 length, SInt16 width, Line line) {
  SInt32 start = 0;
  while (start < length) {
    SInt32 end = start;
    while (end < length && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    SInt32 lineEnd = end;
    if (end > start) {
      Fixed room = IntToFixed(width);
      // An offset of 1 on entry marks this as the first run on the line. After the call it holds
      // the break from `start`, and 0 or less takes the whole paragraph.
      SInt32 offset = 1;
      StyledLineBreak(bytes + start, end - start, 0, end - start, 0, &room, &offset);
      lineEnd = start + (offset > 0 ? offset : end - start);
    }
    // VisibleLength leaves out trailing blanks, so they do not shift a centred or right-aligned
    // line.
    if (!line(start, VisibleLength(bytes + start, lineEnd - start))) return;
    start = lineEnd;
    // Only a line that ended at a hard break skips it. Example: "a\r\rb" gives three lines: "a",
    // an empty one and "b".
    if (start < length && start == end) ++start;  // skip the line break itself
  }
}

}  // namespace

void UTextDrawing::DrawWithJustification(const void* text, SInt32 length, const Rect& frame, SInt16 justification,
                                         bool firstLineOnly) {
  FontInfo info;
  GetFontInfo(&info);
  SInt16 lineHeight = static_cast<SInt16>(info.ascent + info.descent + info.leading);
  SInt16 baseline = static_cast<SInt16>(frame.top + info.ascent);
  auto* bytes = static_cast<char*>(const_cast<void*>(text));
  BreakLines(bytes, length, static_cast<SInt16>(frame.right - frame.left), [&](SInt32 start, SInt32 visible) {
    // Stops once the next line's top is at or below the frame's bottom; a line starting above it
    // is drawn whole.
    if (baseline - info.ascent >= frame.bottom) return false;
    SInt16 w = TextWidth(bytes, static_cast<SInt16>(start), static_cast<SInt16>(visible));
    MoveTo(JustifiedLeft(w, frame, justification), baseline);
    DrawText(bytes, static_cast<SInt16>(start), static_cast<SInt16>(visible));
    baseline = static_cast<SInt16>(baseline + lineHeight);
    return !firstLineOnly;
  });
}

SInt16 UTextDrawing::CountLines(const void* text, SInt32 length, SInt16 width) {
  SInt16 lines = 0;
  // Counts every line with no height limit, so the count can exceed what DrawWithJustification
  // fits in a frame.
  BreakLines(static_cast<char*>(const_cast<void*>(text)), length, width, [&](SInt32, SInt32) {
    ++lines;
    return true;
  });
  return lines;
}

void UTextDrawing::DrawTruncatedWithJust(ConstStr255Param text, const Rect& frame, SInt16 justification,
                                         SInt16 truncWhere) {
  if (!text || text[0] == 0) return;
  Str255 line;
  // The length byte and characters are copied because TruncString shortens the string in place.
  std::memcpy(line, text, text[0] + 1u);
  TruncString(static_cast<SInt16>(frame.right - frame.left), line, truncWhere);
  FontInfo info;
  GetFontInfo(&info);
  SInt16 height = static_cast<SInt16>(info.ascent + info.descent);
  // Example: frame 0..20 with ascent 10 and descent 3 gives 0 + (20 - 13) / 2 + 10 = 13.
  SInt16 baseline = static_cast<SInt16>(frame.top + (frame.bottom - frame.top - height) / 2 + info.ascent);
  MoveTo(JustifiedLeft(StringWidth(line), frame, justification), baseline);
  DrawString(line);
}
