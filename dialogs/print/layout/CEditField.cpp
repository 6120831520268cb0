/*
 * Edit field for a page text box. It draws in the box's traits on white and grows to fit its
 * wrapped text, but no lower than 3 pixels above the bottom of the paper's printable area.
 */
#include "dialogs/print/layout/CEditField.h"

#include <algorithm>

#include "dialogs/print/layout/CPictureView.h"
#include "dialogs/print/layout/CPrintSizePane.h"
#include "framework/StColorPenState.h"

CEditField::CEditField(const SPaneInfo& paneInfo, ConstStr255Param text, ResIDT textTraitsID, SInt16 maxChars,
                       UInt8 hasBox, UInt8 wordWrap, KeyFilterFunc keyFilter, LCommander* superCommander)
    : LEditField(paneInfo, text, textTraitsID, maxChars, hasBox != 0, wordWrap != 0, keyFilter, superCommander) {
  GetForeColor(&mTextColor);
}

void CEditField::SetTextTraitsRecord(const TextTraitsRecord* traits) {
  mTraits = traits;
  if (mTraits) UTextTraits::SetTETextTraits(mTraits, GetMacTEH());
}

void CEditField::UserChangedText() {
  TEHandle te = GetMacTEH();
  const SInt32 textHeight = (*te)->nLines * (*te)->lineHeight;
  auto* area = dynamic_cast<CPictureView*>(GetSuperView());
  CPrintSizePane* paper = area ? area->GetPaper() : nullptr;
  Draw(nullptr);
  if (!paper) return;
  Rect range, frame;
  paper->GetPrintRangeRect(range, 0);
  CalcLocalFrameRect(frame);
  const SInt32 height = frame.bottom - frame.top;
  if (textHeight <= height) return;
  // With top 100, height 20 and text 60 high, a range bottom of 200 gives a growth of 40. A range
  // bottom of 150 gives 150-120-3 = 27.
  const SInt32 grow = frame.top + textHeight < range.bottom - 3 ? textHeight - height : range.bottom - frame.bottom - 3;
  // A field already lower than the limit stays as it is rather than shrinking.
  if (grow > 0) ResizeFrameBy(0, static_cast<SInt16>(grow), true);
}

bool CEditField::HandleKeyPress(const EventRecord& event) {
  // TextEdit measures and draws in the box's port, whatever pane drew last.
  FocusDraw();
  return LEditField::HandleKeyPress(event);
}

void CEditField::DrawSelf() {
  StColorPenState saved;
  if (mTraits) {
    // The traits' colour replaces the foreground colour taken at construction.
    mTextColor = mTraits->color;
    UTextTraits::SetPortTextTraits(*mTraits);
  }
  TEHandle te = GetMacTEH();
  if (mTraits) UTextTraits::SetTETextTraits(mTraits, te);
  const RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&white);
  Rect frame;
  CalcLocalFrameRect(frame);
  EraseRect(&frame);
  RGBForeColor(&mTextColor);
  (*te)->active = IsTarget() && IsActive();
  TEUpdate(&frame, te);
}
