/*
 * A picture button that also takes drags: while a drag hovers over it, a 2-pixel ring in the
 * system highlight colour is framed around it. When the drag leaves, only that ring is
 * invalidated, so the window redraws just what lay under it. The drag-and-drop base is bound to
 * the superview's window, or to none when there is no superview.
 */
#include "app/CDropPane.h"

#include "framework/LView.h"
#include "quickdraw/QuickDraw.h"

CDropPane::CDropPane(const SPaneInfo& paneInfo, MessageT valueMessage, SInt32 value, SInt32 minValue, SInt32 maxValue,
                     ResIDT normalPict, ResIDT pressedPict)
    : CPictureButton(paneInfo, valueMessage, value, minValue, maxValue, normalPict, pressedPict, kHoverPict),
      LDragAndDrop(paneInfo.superView ? paneInfo.superView->GetMacWindow() : nullptr, this) {}

void CDropPane::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {
  // Loaded once and kept, as a resource would be.
  static const CursHandle kHand = GetCursor(kDragCursor);
  if (kHand)
    SetCursor(*kHand);
  else
    InitCursor();
}

// Net effect is the local frame with its right edge one pixel further out: top 10, left 20, bottom
// 60, right 70 becomes 9, 19, 61, 72, and after the inset 10, 20, 60, 71.
void CDropPane::HiliteRect(Rect& outRect) const {
  CalcLocalFrameRect(outRect);
  outRect.top -= 1;
  outRect.left -= 1;
  outRect.right += 2;
  outRect.bottom += 1;
  InsetRect(&outRect, 1, 1);
}

void CDropPane::HiliteDropArea(DragRef) {
  if (!FocusDraw()) return;
  PenState pen;
  GetPenState(&pen);
  RGBColor fore, highlight;
  GetForeColor(&fore);
  LMGetHiliteRGB(&highlight);
  RGBForeColor(&highlight);
  PenSize(2, 2);
  Rect ring;
  HiliteRect(ring);
  FrameRect(&ring);
  RGBForeColor(&fore);
  SetPenState(&pen);
}

void CDropPane::UnhiliteDropArea(DragRef) {
  LView* super = GetSuperView();
  if (!super) return;
  // The very ring HiliteDropArea framed with its 2-pixel pen.
  Rect outer, inner;
  HiliteRect(outer);
  inner = outer;
  InsetRect(&inner, 2, 2);
  RgnHandle ring = NewRgn(), hole = NewRgn();
  RectRgn(ring, &outer);
  RectRgn(hole, &inner);
  DiffRgn(ring, hole, ring);
  InvalWindowRgn(GetMacWindow(), ring);
  DisposeRgn(ring);
  DisposeRgn(hole);
}
