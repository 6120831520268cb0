/*
 * A caption that turns into an edit field when clicked and takes the field's text back when
 * editing ends. ClickSelf makes the field once, gives it the keyboard and starts the periodical.
 * SpendTime then polls on each idle until the field loses the keyboard or another pane is clicked,
 * and EndEditing stops polling, deletes the field and stores its text. While the field is open,
 * DrawSelf draws nothing. Otherwise it wraps the Pascal text itself with StyledLineBreak, moving a
 * break back so that a run of digits stays whole.
 */
#include "app/CEditableCaption.h"

#include <algorithm>
#include <cstdio>

#include "app/CAppearanceApp.h"
#include "app/CMainWindow.h"
#include "framework/LEditField.h"
#include "framework/LException.h"
#include "framework/LView.h"
#include "framework/UKeyFilters.h"
#include "framework/UTextTraits.h"
#include "quickdraw/QuickDrawText.h"
#include "toolbox/Clock.h"
#include "windows/Events.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A name's line ends before a number it would cut ("Scan0012" wraps as "Scan" and "0012"),
// unless the number starts the line and so cannot fit whole anyway.
SInt32 KeepNumberWhole(const char* line, SInt32 lineBytes, SInt32 remaining) {
  // For "Scan0012" broken after 6 bytes, line[5] and line[6] are both digits, so start walks back
  // to 4 and the line becomes "Scan". A line made only of digits walks back to 0 and keeps its
  // break. The caller must pass lineBytes of at least 1.
  if (lineBytes >= remaining || !IsDigit(line[lineBytes - 1]) || !IsDigit(line[lineBytes])) return lineBytes;
  SInt32 start = lineBytes - 1;
  while (start > 0 && IsDigit(line[start - 1])) --start;
  return start > 0 ? start : lineBytes;
}

}  // namespace

CEditableCaption::CEditableCaption(const SPaneInfo& paneInfo, ConstStr255Param text, ResIDT textTraitsID,
                                   UInt8 editable)
    : LCaption(paneInfo, text, textTraitsID), mEditable(editable) {}

CEditableCaption::~CEditableCaption() {
  // Taken off the repeater list before the field is deleted; deleting a null field does nothing.
  StopRepeating();
  delete mEditField;
}

void CEditableCaption::GetCurrentText(Str255 outText) const {
  if (mEditField)
    mEditField->GetDescriptor(outText);
  else
    GetDescriptor(outText);
}

void CEditableCaption::SetCurrentText(ConstStr255Param text) {
  SetDescriptor(text);
  if (mEditField) mEditField->SetDescriptor(text);
}

PaneIDT CEditableCaption::EditFieldID() {
  char id[16];
  // Ticks modulo 100000 are printed at least four wide, and the first four characters are packed
  // high byte first: 42 gives "  42", and 12345 gives "1234".
  std::snprintf(id, sizeof id, "%4d", static_cast<int>(TickCount() % 100000));
  return static_cast<PaneIDT>((UInt8(id[0]) << 24) | (UInt8(id[1]) << 16) | (UInt8(id[2]) << 8) | UInt8(id[3]));
}

void CEditableCaption::ClickSelf(const SMouseDownEvent&) {
  // Only captions made with editable 1 open a field; the window title is made with 0.
  if (mEditable != 1) return;
  if (!mEditField) {
    const SPaneInfo info = EditFieldPaneInfo();
    LCommander* super = CAppearanceApp::sMainWindow;
    // An open field is reused. A new field has the main window as its commander, takes printing
    // characters only and holds at most kMaxChars.
    mEditField = new LEditField(info, mText, mTextTraitsID, kMaxChars, false, false, &UKeyFilters::PrintingCharField,
                                super);
    ThrowIfNil_(mEditField);
    mEditField->FinishCreate();
  }
  LCommander::SwitchTarget(mEditField);
  // Drawn again whole: the field stands in the caption's place, over its background.
  Refresh();
  StartRepeating();
}

SPaneInfo CEditableCaption::EditFieldPaneInfo() const {
  SPaneInfo info;
  info.paneID = EditFieldID();
  info.width = mFrameSize.width;
  info.height = mFrameSize.height;
  info.bindings = mFrameBinding;
  SPoint32 superLocation{0, 0};
  if (GetSuperView()) GetSuperView()->GetFrameLocation(superLocation);
  // The caption's frame location minus the superview's, so the field, placed in the same
  // superview, lands exactly over the caption.
  info.left = mFrameLocation.h - superLocation.h;
  info.top = mFrameLocation.v - superLocation.v;
  info.superView = GetSuperView();
  return info;
}

void CEditableCaption::SpendTime(const EventRecord&) {
  if (!mEditField) return StopRepeating();
  const LPane* last = LPane::sLastPaneClicked;
  const PaneIDT lastID = last ? last->GetPaneID() : 0;
  // Editing goes on until another pane is clicked or the field gives up the keyboard (Return).
  if ((lastID == mEditField->GetPaneID() || lastID == GetPaneID()) && mEditField->IsTarget()) return;
  EndEditing();
}

void CEditableCaption::EndEditing() {
  StopRepeating();
  Str255 text;
  mEditField->GetDescriptor(text);
  LEditField* field = mEditField;
  // Cleared before the delete, so GetCurrentText and DrawSelf use the caption's own text from here
  // on.
  mEditField = nullptr;
  delete field;
  SetDescriptor(text);
}

void CEditableCaption::Draw(RgnHandle) {
  if (!IsVisible() || !FocusDraw()) return;
  DrawSelf();
}

void CEditableCaption::DrawSelf() {
  // While the name is edited, the field shows it in the caption's place.
  if (mEditField) return;
  const SInt16 justification = UTextTraits::SetPortTextTraits(mTextTraitsID);
  RGBColor traitsColour;
  // Read back before ApplyForeAndBackColors changes the fore colour and then restored, so the text
  // keeps its traits colour.
  GetForeColor(&traitsColour);
  ApplyForeAndBackColors();
  RGBForeColor(&traitsColour);
  Rect frame;
  CalcLocalFrameRect(frame);
  DrawWithJustificationMyOnly(reinterpret_cast<const char*>(mText + 1), mText[0], frame, justification, false);
}

void CEditableCaption::DrawWithJustificationMyOnly(const char* text, long length, const Rect& frame,
                                                   SInt16 justification, bool addLeading) {
  FontInfo font;
  GetFontInfo(&font);
  const SInt16 lineHeight = static_cast<SInt16>(font.ascent + font.descent + font.leading);
  SInt32 baseline = frame.top + font.ascent + (addLeading ? font.leading : 0);
  if (justification == teFlushDefault) justification = GetSysDirection() == 0 ? teFlushLeft : teFlushRight;

  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);
  ClipRect(&frame);
  const SInt16 frameWidth = static_cast<SInt16>(frame.right - frame.left);
  long start = 0;
  while (start < length && baseline <= frame.bottom) {
    // Capped because line lengths are passed on to TextWidth and DrawText as SInt16.
    const SInt32 remaining = static_cast<SInt32>(std::min<long>(length - start, 32767));
    // The frame width in 16.16 Fixed. An offset starting non-zero tells StyledLineBreak this is
    // the start of a line; on return it holds the number of bytes that fit.
    Fixed width = static_cast<Fixed>(frameWidth) << 16;
    SInt32 offset = 1;
    Ptr lineStart = const_cast<char*>(text + start);
    StyledLineBreak(lineStart, remaining, 0, remaining, 0, &width, &offset);
    // At least one byte a line, so a frame too narrow for any character still ends.
    const SInt32 lineBytes = KeepNumberWhole(lineStart, std::clamp<SInt32>(offset, 1, remaining), remaining);
    // Trailing blanks are left out of the measured width, so right-justified and centred lines
    // align on their last visible character; the whole line is still drawn.
    const SInt32 visible = VisibleLength(lineStart, lineBytes);
    const SInt16 visibleWidth = TextWidth(lineStart, 0, static_cast<SInt16>(visible));
    SInt16 x = frame.left;
    if (justification == teFlushRight)
      x = static_cast<SInt16>(frame.right - visibleWidth);
    else if (justification != teFlushLeft)
      x = static_cast<SInt16>(frame.left + (frameWidth - visibleWidth) / 2);
    MoveTo(x, static_cast<SInt16>(baseline));
    DrawText(lineStart, 0, static_cast<SInt16>(lineBytes));
    start += lineBytes;
    baseline += lineHeight;
  }
  SetClip(savedClip);
  DisposeRgn(savedClip);
}
