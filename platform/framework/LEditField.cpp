/*
 * Wraps a TextEdit record in a pane that takes keys as a commander and limits its text to
 * mMaxChars bytes. Both constructors end in Init, which builds the record from the pane's frame
 * (inset when boxed) and loads the text; moves and resizes of the frame are copied into the
 * record's rectangles. Keys come in through HandleKeyPress, are classed by the key filter and go
 * to TypeKey, TextEdit or ExtraEditKey. Typing and deleting keys record on a typing action before
 * TextEdit changes the text, then Changed reports the edit and scrolls the caret into view.
 * mPendingLead holds the first byte of a two-byte character between keystrokes and is cleared
 * whenever the caret moves another way.
 */
#include "framework/LEditField.h"

#include <algorithm>
#include <cstdio>

#include "framework/LException.h"
#include "framework/LStr255.h"
#include "framework/LTETypingAction.h"
#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"
#include "framework/UAppearance.h"
#include "framework/UTextTraits.h"
#include "quickdraw/qdText.h"
#include "toolbox/MacMemory.h"

LEditField::LEditField(const SPaneInfo& paneInfo, ConstStr255Param text, ResIDT textTraitsID, SInt16 maxChars,
                       bool hasBox, bool wordWrap, KeyFilterFunc keyFilter, LCommander* super)
    : LPane(paneInfo), LCommander(super), mKeyFilter(keyFilter) {
  Init(text, textTraitsID, maxChars, hasBox, wordWrap);
}

LEditField::LEditField(LStream* stream) : LPane(stream), LCommander(LCommander::GetDefaultCommander()) {
  Str255 text;
  ResIDT traits = 0;
  SInt16 maxChars = 255;
  UInt8 box = 1, wrap = 0, filter = 0;
  ReadLayoutFields<layout::kEditField>(*stream, text, traits, maxChars, box, wrap, filter);
  // The layout stores the filter as a code, turned here into the filter function.
  mKeyFilter = UKeyFilters::FilterForCode(filter);
  Init(text, traits, maxChars, box != 0, wrap != 0);
}

void LEditField::Init(ConstStr255Param text, ResIDT traitsID, SInt16 maxChars, bool hasBox, bool wordWrap) {
  mTextTraitsID = traitsID;
  // A negative limit becomes 0, so the field takes no text; the upper bound is already the top of
  // SInt16.
  mMaxChars = static_cast<SInt16>(std::clamp<SInt32>(maxChars, 0, 32767));
  mHasBox = hasBox;
  Rect view;
  TextRects(view);
  // The destination and view rectangles both start as the text rectangle; a nil record throws
  // before any other member is set.
  mTE = TENew(&view, &view);
  ThrowIfNil_(mTE);
  TextTraitsRecord traits;
  UTextTraits::LoadTextTraits(mTextTraitsID, traits);
  (*mTE)->txFont = traits.fontNumber;
  (*mTE)->txSize = traits.size;
  (*mTE)->txFace = static_cast<Style>(traits.style);
  (*mTE)->wordWrap = wordWrap;
  // Without wrapping, the destination reaches far to the right, so TextEdit keeps each line whole.
  if (!wordWrap) (*mTE)->destRect.right = 32767;
  // The first text goes through SetText, so it is cut to mMaxChars like any later text.
  SetDescriptor(text);
}

LEditField::~LEditField() { TEDispose(mTE); }

void LEditField::TextRects(Rect& view) const {
  CalcLocalFrameRect(view);
  // A boxed field keeps its text 3 pixels in from the sides and 2 from the top and bottom, clear
  // of the drawn box.
  if (mHasBox) InsetRect(&view, 3, 2);
}

void LEditField::ResizeFrameBy(SInt16 dw, SInt16 dh, bool refresh) {
  LPane::ResizeFrameBy(dw, dh, refresh);
  Rect view;
  TextRects(view);
  (*mTE)->viewRect = view;
  (*mTE)->destRect.bottom = view.bottom;
  // Only a wrapping field's destination width follows the view, keeping its left edge, which may
  // be scrolled; e.g. view 10..110 with destination left 10 gives destination right 110. TECalText
  // then breaks the lines again.
  if ((*mTE)->wordWrap) (*mTE)->destRect.right = static_cast<SInt16>((*mTE)->destRect.left + view.right - view.left);
  TECalText(mTE);
}

void LEditField::MoveBy(SInt32 dh, SInt32 dv, bool refresh) {
  LPane::MoveBy(dh, dv, refresh);
  // Both rectangles move with the pane, so the text is drawn where the frame now is.
  OffsetRect(&(*mTE)->viewRect, static_cast<SInt16>(dh), static_cast<SInt16>(dv));
  OffsetRect(&(*mTE)->destRect, static_cast<SInt16>(dh), static_cast<SInt16>(dv));
}

StringPtr LEditField::GetDescriptor(Str255 out) const {
  // The descriptor is a Pascal string, so text past 255 bytes is left out; the bytes come straight
  // from the record's text handle.
  SInt16 n = std::min<SInt16>((*mTE)->teLength, 255);
  out[0] = static_cast<unsigned char>(n);
  std::copy_n(*(*mTE)->hText, n, out + 1);
  return out;
}

void LEditField::SetDescriptor(ConstStr255Param text) { SetText(text + 1, text[0]); }

void LEditField::SetText(const void* text, SInt32 length) {
  // Cut to the limit on a character boundary.
  const auto* bytes = static_cast<const UInt8*>(text);
  SInt32 keep = 0;
  while (keep < length) {
    // A lead byte that is the last input byte counts alone. E.g. with a limit of 3 and two-byte
    // characters at 0 and 2, keep goes from 0 to 2, then 2 + 2 > 3 stops it, so no half character
    // is kept.
    SInt32 step = qdIsLeadByte(bytes[keep]) && keep + 1 < length ? 2 : 1;
    if (keep + step > mMaxChars) break;
    keep += step;
  }
  TESetText(text, keep, mTE);
  // New text ends any half-typed two-byte character.
  mPendingLead = 0;
  Refresh();
}

SInt32 LEditField::GetValue() const {
  Str255 text;
  GetDescriptor(text);
  // The number is read from at most the first 255 bytes of the text.
  return LStr255(text).ToNumber();
}

void LEditField::SetValue(SInt32 value) { SetDescriptor(LStr255(value)); }

LTETypingAction* LEditField::TypingAction() {
  // One action per run of typing; a new run once the last action was undone or let go of.
  if (!LTETypingAction::IsLive(mTypingAction) || mTypingAction->GetTE() != mTE || !mTypingAction->IsDone()) {
    mTypingAction = new LTETypingAction(mTE, this);
    PostAction(mTypingAction);  // the top of the chain deletes it at once when nobody keeps it
  }
  // When the posted action is no longer live, the member scratch action is handed back instead, so
  // callers always have an object to call.
  return LTETypingAction::IsLive(mTypingAction) ? mTypingAction : &mScratchAction;
}

void LEditField::SelectAll() {
  TESetSelect(0, (*mTE)->teLength, mTE);
  Refresh();
}

bool LEditField::TooManyCharacters(SInt32 charsToAdd) {
  // Counts the bytes left once the selection is replaced; e.g. 10 bytes with 3 selected and 2 to
  // add gives 9, which is too many only when mMaxChars is below 9.
  return (*mTE)->teLength - ((*mTE)->selEnd - (*mTE)->selStart) + charsToAdd > mMaxChars;
}

void LEditField::Changed() {
  // A field that grows with its text grows first, and then has no need to scroll.
  UserChangedText();
  CaretMoved();
}

bool LEditField::HandleKeyPress(const EventRecord& event) {
  if (UKeyFilters::IsSelectAllKey(event)) {
    SelectAll();
    return true;
  }
  // The target and the empty-selection state are taken before the key runs, so NoteSelectionChange
  // can compare them afterwards.
  const LCommander* target = GetTarget();
  const bool wasEmpty = (*mTE)->selStart == (*mTE)->selEnd;
  UInt16 c = 0;
  // The filter is told whether a second byte is awaited; c receives the character to act on.
  const EKeyStatus status = UKeyFilters::ClassOfKeyPress(event, mKeyFilter, mTE, mPendingLead != 0, c);
  // The port gets the field's text traits before TextEdit measures or draws for this key.
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  bool handled = true;
  switch (status) {
    case keyStatus_Input:
      TypeKey(c);
      break;
    case keyStatus_TEDelete:
      mPendingLead = 0;
      // Backspace with the caret at offset 0 changes nothing, so nothing is recorded or reported.
      if ((*mTE)->selEnd > 0) {
        TypingAction()->BackwardErase();
        TEKey(kBackspaceCharCode, mTE);
        Changed();
      }
      break;
    case keyStatus_TECursor:
      // Cursor keys go to TextEdit unchanged; nothing is recorded because the text stays the same.
      TEKey(static_cast<SInt16>(c), mTE);
      CaretMoved();
      break;
    case keyStatus_ExtraEdit:
      mPendingLead = 0;
      handled = ExtraEditKey(c, event);
      break;
    default:
      handled = UKeyFilters::TakeNonEditingKey(status, *this, event);
      break;
  }
  UKeyFilters::NoteSelectionChange(target, wasEmpty, (*mTE)->selStart == (*mTE)->selEnd);
  return handled;
}

void LEditField::TypeKey(UInt16 c) {
  char bytes[2] = {static_cast<char>(c), 0};
  SInt32 n = 1;
  // A waiting lead byte and this byte form one two-byte character, inserted together.
  if (mPendingLead) {
    bytes[0] = static_cast<char>(mPendingLead);
    bytes[1] = static_cast<char>(c);
    n = 2;
    mPendingLead = 0;
  } else if (qdIsLeadByte(static_cast<UInt8>(c))) {
    mPendingLead = static_cast<UInt8>(c);
    return;
  }
  // The limit is checked against the whole character, so a two-byte character that would overflow
  // by one byte is refused with a beep.
  if (TooManyCharacters(n)) {
    SysBeep(1);
    return;
  }
  // The action is told of the typing before TEInsert changes the text.
  TypingAction()->TypeCharacter();
  TEInsert(bytes, n, mTE);
  Changed();
}

bool LEditField::ExtraEditKey(UInt16 c, const EventRecord& event) {
  switch (c) {
    case kHomeCharCode:
      TESetSelect(0, 0, mTE);
      CaretMoved();
      return true;
    case kEndCharCode:
      // An offset past any possible length places the caret after the last byte.
      TESetSelect(32767, 32767, mTE);
      CaretMoved();
      return true;
    case kDeleteCharCode:
      // TextEdit takes the whole character after the caret.
      if ((*mTE)->selStart < (*mTE)->teLength) {
        TypingAction()->ForwardErase();
        TEKey(kDeleteCharCode, mTE);
        Changed();
      }
      return true;
    default:
      return LCommander::HandleKeyPress(event);
  }
}

void LEditField::CaretMoved() {
  TESelView(mTE);
  Refresh();
}

bool LEditField::ObeyCommand(CommandT command, void* param) {
  if (command == cmd_SelectAll) {
    SelectAll();
    return true;
  }
  if (command == cmd_Clear) {
    // Clear deletes the selection directly, with no typing action recorded.
    TEDelete(mTE);
    Changed();
    return true;
  }
  return LCommander::ObeyCommand(command, param);
}

void LEditField::DrawSelf() {
  Rect frame;
  CalcLocalFrameRect(frame);
  if (mHasBox) UAppearance::DrawEditBox(frame, IsEnabled(), IsTarget() && IsActive());
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  UAppearance::SetTextColor(IsEnabled());
  (*mTE)->active = IsTarget() && IsActive();
  TEUpdate(&frame, mTE);
}

void LEditField::ClickSelf(const SMouseDownEvent& event) {
  if (!IsTarget()) SwitchTarget(this);
  FocusDraw();
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  // The first click extends the selection only with Shift held; each later sample while the button
  // stays down extends it from that anchor.
  TEClick(event.whereLocal, (event.macEvent.modifiers & shiftKey) != 0, mTE);
  Point now = event.whereLocal;
  while (StillDown()) {
    GetMouse(&now);
    TEClick(now, true, mTE);
  }
  // A click moves the caret, so a half-typed character is dropped.
  mPendingLead = 0;
  Refresh();
}

void LEditField::BeTarget() {
  mPendingLead = 0;
  TEActivate(mTE);
  // Becoming target selects all the text, so typing replaces it.
  SelectAll();
}

void LEditField::DontBeTarget() {
  mPendingLead = 0;
  TEDeactivate(mTE);
  Refresh();
}

bool LEditField::ExecuteCommanderAttachments(MessageT message, void* param) { return ExecuteAttachments(message, param); }
