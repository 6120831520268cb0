/*
 * Keeps a single line of text in a byte string, with the selection as two byte offsets, and edits
 * and draws it itself with no TextEdit record. Stored offsets are kept on character boundaries:
 * NextCharEnd, PreviousCharStart, FitWholeChars and the clamp in SetSelection all step through the
 * text with qdIsLeadByte. HandleKeyPress sorts keys through the key filter into typing, deleting
 * and caret moves. Edits go through ReplaceSelection, then redraw and call UserChangedText, which
 * broadcasts the value message. DrawSelf works out the horizontal scroll from the caret each time
 * it draws, and OffsetAt maps a click back to an offset using that scroll.
 */
#include "framework/LEditText.h"

#include <algorithm>
#include <cstdio>

#include "framework/LStream.h"
#include "framework/LStr255.h"
#include "framework/ReadLayoutFields.h"
#include "framework/UAppearance.h"
#include "framework/UTextTraits.h"
#include "quickdraw/QuickDrawText.h"
#include "quickdraw/qdText.h"

LEditText::LEditText(const SPaneInfo& paneInfo, LCommander* super, ConstStr255Param text, ResIDT textTraitsID,
                     MessageT valueMessage, SInt16 maxChars, KeyFilterFunc keyFilter)
    : LControl(paneInfo, valueMessage, 0, 0, 0),
      LCommander(super),
      mMaxChars(maxChars),
      mTextTraitsID(textTraitsID),
      mKeyFilter(keyFilter) {
  // The text is cut to mMaxChars bytes of whole characters and the caret put at its end.
  SetDescriptor(text);
}

LEditText::LEditText(LStream* stream, ClassIDT) : LControl(stream), LCommander(LCommander::GetDefaultCommander()) {
  Str255 text;
  UInt8 filter = 0, framed = 1;
  // The traits ID and the byte limit are read straight into the members; the filter arrives as a
  // code.
  ReadLayoutFields<layout::kEditText>(*stream, text, mTextTraitsID, mMaxChars, filter, framed);
  mKeyFilter = UKeyFilters::FilterForCode(filter);
  mFramed = framed != 0;
  SetDescriptor(text);
}

size_t LEditText::NextCharEnd(size_t at) const {
  if (at >= mText.size()) return mText.size();
  // A lead byte that is the last byte counts as a one-byte character, so the step never runs past
  // the end.
  size_t step = qdIsLeadByte(static_cast<UInt8>(mText[at])) && at + 1 < mText.size() ? 2 : 1;
  return at + step;
}

size_t LEditText::PreviousCharStart(size_t at) const {
  // Walk from the start: a byte's role depends on what comes before it.
  size_t pos = 0, last = 0;
  while (pos < at) {
    last = pos;
    pos = NextCharEnd(pos);
  }
  // Gives 0 when at is 0. E.g. with 'a', a two-byte character at 1..2 and 'b' at 3, at = 3 moves
  // pos through 0, 1 and 3, leaving last at 1, the start of the two-byte character.
  return last;
}

size_t LEditText::FitWholeChars(const std::string& bytes, size_t limit) const {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t step = qdIsLeadByte(static_cast<UInt8>(bytes[pos])) && pos + 1 < bytes.size() ? 2 : 1;
    // The prefix stops before any character that would pass limit; e.g. limit 3 with two-byte
    // characters at 0 and 2 gives 2.
    if (pos + step > limit) break;
    pos += step;
  }
  return pos;
}

StringPtr LEditText::GetDescriptor(Str255 out) const {
  // Only the first 255 bytes fit in a Pascal string; the rest is left out.
  size_t n = std::min<size_t>(mText.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::copy(mText.begin(), mText.begin() + static_cast<long>(n), out + 1);
  return out;
}

void LEditText::SetDescriptor(ConstStr255Param text) {
  std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
  // A negative limit is taken as 0, which leaves the field empty.
  mText = bytes.substr(0, FitWholeChars(bytes, static_cast<size_t>(std::max<SInt16>(0, mMaxChars))));
  // New text puts the caret at its end, drops any half-typed character and scrolls back to the
  // start; DrawSelf scrolls again if the caret needs it.
  mSelStart = mSelEnd = mText.size();
  mPendingLead = 0;
  mScroll = 0;
  Refresh();
}

SInt32 LEditText::GetValue() const {
  Str255 text;
  GetDescriptor(text);
  return LStr255(text).ToNumber();
}

void LEditText::SetValue(SInt32 value) {
  char digits[16];
  // Any SInt32 in decimal, with its sign, fits in 16 bytes.
  std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
  SetDescriptor(LStr255(digits));
}

void LEditText::GetSelection(SInt16& start, SInt16& end) const {
  start = static_cast<SInt16>(mSelStart);
  end = static_cast<SInt16>(mSelEnd);
}

void LEditText::SetSelection(SInt16 start, SInt16 end) {
  auto clampToChar = [this](SInt16 at) {
    // Each end is pinned to 0..length, then rounded down to the start of the character it falls
    // in; e.g. 2, inside a two-byte character at 1..2, becomes 1.
    size_t pos = static_cast<size_t>(std::clamp<int>(at, 0, static_cast<int>(mText.size())));
    size_t boundary = 0;
    while (boundary < pos) {
      size_t next = NextCharEnd(boundary);
      if (next > pos) break;
      boundary = next;
    }
    return boundary;
  };
  // Ends given in either order are put in order, so mSelStart never passes mSelEnd.
  mSelStart = clampToChar(std::min(start, end));
  mSelEnd = clampToChar(std::max(start, end));
  Refresh();
}

void LEditText::SelectAll() { SetSelection(0, static_cast<SInt16>(mText.size())); }

bool LEditText::TooManyCharacters(SInt32 charsToAdd) {
  // The unsigned subtraction relies on mSelEnd being at least mSelStart, which each place that
  // sets them keeps.
  SInt32 length = static_cast<SInt32>(mText.size() - (mSelEnd - mSelStart));
  return length + charsToAdd > mMaxChars;
}

void LEditText::ReplaceSelection(const std::string& bytes) {
  // The caret lands after the inserted bytes; callers redraw and report the change themselves.
  mText.replace(mSelStart, mSelEnd - mSelStart, bytes);
  mSelStart = mSelEnd = mSelStart + bytes.size();
}

void LEditText::UserChangedText() { BroadcastValueMessage(); }

bool LEditText::HandleKeyPress(const EventRecord& event) {
  if (UKeyFilters::IsSelectAllKey(event)) {
    SelectAll();
    return true;
  }
  // The target and the empty-selection state are taken first, so NoteSelectionChange can compare
  // them after the key.
  const LCommander* target = GetTarget();
  const bool wasEmpty = mSelStart == mSelEnd;
  UInt16 c = 0;
  const EKeyStatus status = UKeyFilters::ClassOfKeyPress(event, mKeyFilter, nullptr, mPendingLead != 0, c);
  bool handled = true;
  switch (status) {
    case keyStatus_Input:
      TypeKey(c);
      break;
    case keyStatus_TEDelete:
      mPendingLead = 0;
      // With no selection, backspace first widens it to the whole character before the caret; at
      // offset 0 nothing is erased.
      if (mSelStart == mSelEnd && mSelStart > 0) mSelStart = PreviousCharStart(mSelStart);
      if (mSelStart != mSelEnd) EraseSelection();
      break;
    case keyStatus_TECursor: {
      size_t at = mSelEnd;
      // Left and right collapse an existing selection to its near end and otherwise move by one
      // whole character; up goes to the start and any other cursor key to the end.
      if (c == kLeftArrowCharCode)
        at = mSelStart != mSelEnd ? mSelStart : PreviousCharStart(mSelStart);
      else if (c == kRightArrowCharCode)
        at = mSelStart != mSelEnd ? mSelEnd : NextCharEnd(mSelEnd);
      else
        at = c == kUpArrowCharCode ? 0 : mText.size();
      PlaceCaret(at);
      break;
    }
    case keyStatus_ExtraEdit:
      mPendingLead = 0;
      if (c == kHomeCharCode || c == kEndCharCode) {
        PlaceCaret(c == kHomeCharCode ? 0 : mText.size());
      } else if (c == kDeleteCharCode) {
        // Forward delete widens an empty selection over the character after the caret, if there is
        // one.
        if (mSelStart == mSelEnd && mSelEnd < mText.size()) mSelEnd = NextCharEnd(mSelEnd);
        if (mSelStart != mSelEnd) EraseSelection();
      } else {
        handled = LCommander::HandleKeyPress(event);
      }
      break;
    default:
      handled = UKeyFilters::TakeNonEditingKey(status, *this, event);
      break;
  }
  UKeyFilters::NoteSelectionChange(target, wasEmpty, mSelStart == mSelEnd);
  return handled;
}

void LEditText::TypeKey(UInt16 c) {
  std::string bytes;
  if (mPendingLead) {
    bytes = {static_cast<char>(mPendingLead), static_cast<char>(c)};
    mPendingLead = 0;
  } else if (qdIsLeadByte(static_cast<UInt8>(c))) {
    mPendingLead = static_cast<UInt8>(c);
    return;
  } else {
    bytes = std::string(1, static_cast<char>(c));
  }
  // The limit counts both bytes of a two-byte character, so one that would overflow by a single
  // byte is refused.
  if (TooManyCharacters(static_cast<SInt32>(bytes.size()))) {
    SysBeep(1);
    return;
  }
  ReplaceSelection(bytes);
  Refresh();
  UserChangedText();
}

void LEditText::EraseSelection() {
  ReplaceSelection("");
  Refresh();
  UserChangedText();
}

void LEditText::PlaceCaret(size_t at) {
  mSelStart = mSelEnd = at;
  Refresh();
}

bool LEditText::ObeyCommand(CommandT command, void* param) {
  switch (command) {
    case cmd_SelectAll:
      SelectAll();
      return true;
    case cmd_Clear:
      EraseSelection();
      return true;
    default:
      return LCommander::ObeyCommand(command, param);
  }
}

void LEditText::FindCommandStatus(CommandT command, bool& outEnabled, bool& outUsesMark, UInt16& outMark,
                                  Str255 outName) {
  if (command == cmd_SelectAll) {
    // Select All is enabled whenever there is text, and Clear only when there is a selection.
    outEnabled = !mText.empty();
    return;
  }
  if (command == cmd_Clear) {
    outEnabled = mSelStart != mSelEnd;
    return;
  }
  LCommander::FindCommandStatus(command, outEnabled, outUsesMark, outMark, outName);
}

void LEditText::BeTarget() {
  // Tabbing into a field selects its text, so typing replaces it.
  mPendingLead = 0;
  SelectAll();
}

void LEditText::DontBeTarget() {
  // Leaving the field drops a half-typed character and redraws, so the caret or highlight goes
  // away.
  mPendingLead = 0;
  Refresh();
}

bool LEditText::ExecuteCommanderAttachments(MessageT message, void* param) { return ExecuteAttachments(message, param); }

void LEditText::TextRect(Rect& out) const {
  CalcLocalFrameRect(out);
  // The text sits 3 pixels in from the sides of the frame and 1 from the top and bottom.
  InsetRect(&out, 3, 1);
}

size_t LEditText::OffsetAt(SInt16 h) const {
  Rect r;
  TextRect(r);
  // x is measured from the start of the text, adding back the pixels scrolled out at the left.
  SInt16 x = static_cast<SInt16>(h - r.left + mScroll);
  size_t pos = 0;
  while (pos < mText.size()) {
    size_t next = NextCharEnd(pos);
    // The offset passes a character once x reaches that character's midpoint; e.g. a character
    // spanning 10..20 pixels has midpoint 15, so x = 14 puts the caret before it and x = 15 after
    // it. Widths use the port's current text traits.
    SInt16 mid = static_cast<SInt16>((TextWidth(mText.data(), 0, static_cast<SInt16>(pos)) +
                                      TextWidth(mText.data(), 0, static_cast<SInt16>(next))) / 2);
    if (x < mid) break;
    pos = next;
  }
  return pos;
}

void LEditText::ClickSelf(const SMouseDownEvent& event) {
  if (!IsTarget()) SwitchTarget(this);
  FocusDraw();
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  // A double click selects the whole text.
  if (GetClickCount() >= 2) {
    SelectAll();
    return;
  }
  size_t anchor = OffsetAt(event.whereLocal.h);
  size_t other = anchor;
  Point now = event.whereLocal;
  // Only the point where the button is let go counts; the selection is set once, after the drag.
  while (StillDown()) {
    GetMouse(&now);
    other = OffsetAt(now.h);
  }
  mPendingLead = 0;
  // The anchor may lie on either side of the release point, so the two are put in order.
  mSelStart = std::min(anchor, other);
  mSelEnd = std::max(anchor, other);
  Refresh();
}

void LEditText::DrawSelf() {
  Rect frame, r;
  CalcLocalFrameRect(frame);
  TextRect(r);
  bool focused = IsTarget() && IsActive();
  if (mFramed) UAppearance::DrawEditBox(frame, IsEnabled(), focused);
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  FontInfo info;
  GetFontInfo(&info);
  SInt16 caretX = TextWidth(mText.data(), 0, static_cast<SInt16>(mSelEnd));
  SInt16 room = static_cast<SInt16>(r.right - r.left - 1);
  // The scroll follows the caret. When the caret is past the right edge, the text scrolls until
  // the caret sits at that edge; e.g. room 100, caretX 130 and scroll 0 give scroll 30. A caret
  // left of the scrolled edge scrolls the text back to it.
  if (caretX - mScroll > room) mScroll = static_cast<SInt16>(caretX - room);
  if (caretX < mScroll) mScroll = caretX;
  // The line is centred vertically in the text rectangle.
  SInt16 baseline = static_cast<SInt16>(r.top + (r.bottom - r.top - info.ascent - info.descent) / 2 + info.ascent);
  Rect revealed, clip;
  // Drawing is clipped to the part of the text rectangle that shows.
  if (CalcRevealedRect(revealed) && SectRect(&r, &revealed, &clip)) ClipRect(&clip);
  if (focused && mSelStart != mSelEnd) {
    RGBColor selection = {0xB3B3, 0xD7D7, 0xFFFF};
    // The highlight runs from the x of mSelStart to the caret's x, both shifted by the scroll.
    Rect sel = {static_cast<SInt16>(baseline - info.ascent),
                static_cast<SInt16>(r.left - mScroll + TextWidth(mText.data(), 0, static_cast<SInt16>(mSelStart))),
                static_cast<SInt16>(baseline + info.descent), static_cast<SInt16>(r.left - mScroll + caretX)};
    RGBForeColor(&selection);
    PaintRect(&sel);
  }
  UAppearance::SetTextColor(IsEnabled());
  MoveTo(static_cast<SInt16>(r.left - mScroll), baseline);
  DrawText(mText.data(), 0, static_cast<SInt16>(mText.size()));
  // The caret line is drawn only when there is no selection and the field is focused.
  if (focused && mSelStart == mSelEnd) {
    MoveTo(static_cast<SInt16>(r.left - mScroll + caretX), static_cast<SInt16>(baseline - info.ascent));
    LineTo(static_cast<SInt16>(r.left - mScroll + caretX), static_cast<SInt16>(baseline + info.descent));
  }
}
