/*
 * Draws a thumbnail's caption and edits it in place. A click broadcasts msg_Click and, on an
 * editable caption with no edit open, creates a field over it, makes that field the keyboard
 * target and starts idle calls. SpendTime then watches for the field losing the target or a click
 * elsewhere, and commits. mEdit is owned here and is non-null exactly while editing; CommitEdit
 * and the destructor delete it. Drawing paints the enclosing thumbnail's background and selection
 * frame and leaves the text to the field while it is open.
 */
#include "preview/CPreviewCaption.h"

#include "app/CPreviewEditField.h"
#include "framework/LException.h"
#include "framework/LUndoer.h"
#include "framework/LView.h"
#include "framework/StColorPenState.h"
#include "framework/UKeyFilters.h"
#include "framework/UTextTraits.h"
#include "preview/CPreviewThumbnail.h"
#include "preview/PreviewColours.h"
#include "quickdraw/QuickDraw.h"

CPreviewCaption::CPreviewCaption(const SPaneInfo& paneInfo, ConstStr255Param text, ResIDT textTraitsID,
                                 UInt8 editable)
    : CEditableCaption(paneInfo, text, textTraitsID, editable), mEditable(editable == 1) {}

CPreviewCaption::~CPreviewCaption() {
  // Idle calls end before the field goes, so SpendTime is not reached on a caption being
  // destroyed.
  StopRepeating();
  delete mEdit;
}

void CPreviewCaption::SetEditable(bool editable) {
  mEditable = editable;
  if (editable)
    Enable();
  else
    Disable();
}

void CPreviewCaption::GetText(Str255 out) const {
  if (mEdit)
    mEdit->GetDescriptor(out);
  else
    GetDescriptor(out);
}

void CPreviewCaption::TakeEditText() {
  if (!mEdit) return;
  Str255 text;
  mEdit->GetDescriptor(text);
  SetDescriptor(text);
}

void CPreviewCaption::CommitEdit() {
  StopRepeating();
  if (!mEdit) return;
  TakeEditText();
  CPreviewEditField* field = mEdit;
  // Cleared before the delete, so GetText, DrawIn and SpendTime fall back to the caption's own
  // text from here on.
  mEdit = nullptr;
  delete field;
  // Redraws with the committed text now that DrawIn no longer defers to the field.
  Refresh();
}

void CPreviewCaption::ClickSelf(const SMouseDownEvent&) {
  BroadcastMessage(msg_Click, this);
  if (!mEditable || mEdit) return;
  const SPaneInfo info = EditFieldPaneInfo();
  LView* top = GetSuperView();
  while (top->GetSuperView()) top = top->GetSuperView();
  // The edit traits are used when set (nonzero), else the caption's; at most kMaxChars printing
  // characters.
  mEdit = new CPreviewEditField(info, mText, mEditTraitsID ? mEditTraitsID : mTextTraitsID, kMaxChars, false, true,
                                &UKeyFilters::PrintingCharField, dynamic_cast<LCommander*>(top));
  mEdit->FinishCreate();
  mEdit->AddAttachment(new LUndoer);
  LCommander::SwitchTarget(mEdit);
  mEdit->FocusDraw();
  // Draws the field at once rather than waiting for an update event.
  mEdit->Draw(nullptr);
  // Idle calls let SpendTime notice when the edit is over.
  StartRepeating();
}

void CPreviewCaption::SpendTime(const EventRecord&) {
  if (!mEdit) return StopRepeating();
  // Return gave up the keyboard: the rename is over.
  if (!mEdit->IsTarget()) return CommitEdit();
  // Every caption is 'Fncp': the thumbnail the click landed in tells them apart.
  const LPane* last = LPane::sLastPaneClicked;
  if (last && (last == mEdit || last == this)) return;
  // A click in another thumbnail's caption shares the ID 'Fncp' but not the superview, so it
  // commits this edit.
  if (last && (last->GetPaneID() == mEdit->GetPaneID() || last->GetPaneID() == GetPaneID()) &&
      last->GetSuperView() == mEdit->GetSuperView())
    return;
  CommitEdit();
}

void CPreviewCaption::Draw(RgnHandle) {
  // Nothing is drawn when hidden or when focusing fails.
  if (!IsVisible() || !FocusDraw()) return;
  DrawSelf();
}

void CPreviewCaption::DrawSelf() {
  Rect frame;
  CalcLocalFrameRect(frame);
  DrawIn(frame);
}

void CPreviewCaption::DrawForDrag() {
  Rect frame;
  // Port coordinates rather than local ones.
  CalcPortFrameRect(frame);
  DrawIn(frame);
}

void CPreviewCaption::DrawIn(const Rect& frame) {
  // The saved state puts pen and colours back on return; Normalize starts from a default pen.
  StColorPenState saved;
  StColorPenState::Normalize();
  // Background and selection frame are drawn only inside a thumbnail; elsewhere only the text is
  // drawn.
  if (auto* cell = dynamic_cast<CPreviewThumbnail*>(GetSuperView())) {
    RGBForeColor(&PreviewColours::kBackground);
    PaintRect(&frame);
    if (cell->IsSelected()) {
      Pattern grey;
      RGBForeColor(&PreviewColours::kSelection);
      PenPat(GetQDGlobalsGray(&grey));
      // The selection frame is two pixels wide in the grey pattern.
      PenSize(2, 2);
      FrameRect(&frame);
      PenNormal();
    }
  }
  // While renaming, the field shows the text.
  if (mEdit) return;
  // The text traits set the port's font and give the justification for the text.
  const SInt16 justification = UTextTraits::SetPortTextTraits(mTextTraitsID);
  DrawWithJustificationMyOnly(reinterpret_cast<const char*>(mText + 1), mText[0], frame, justification, false);
}
