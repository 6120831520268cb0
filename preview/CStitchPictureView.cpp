/*
 * Shows two scanned halves side by side as picture panes built in code, with an optional crop pane
 * over both. SetPicturePane stores a half's record and recomputes the shared display scale from
 * both records' heights and the picture pane's height. When that scale changes it rebuilds the
 * other half, then computes the move limits once both halves exist. SetCropPane needs both halves,
 * and the Clear methods delete panes and redraw at once through DrawNow. Each half's rotation
 * angle is kept so a rebuilt half can be turned again.
 */
#include "preview/CStitchPictureView.h"

#include "framework/LException.h"
#include "framework/StColorState.h"
#include "preview/CStitchCropPane.h"
#include "preview/CStitchPicturePane.h"
#include "preview/StitchPaneGeometry.h"

namespace {

SInt16 Width(const Rect& r) { return SInt16(r.right - r.left); }
SInt16 Height(const Rect& r) { return SInt16(r.bottom - r.top); }

// A pane made in code, at `frame` (port coordinates) inside `view`.
SPaneInfo InfoAt(LView* view, PaneIDT id, const Rect& frame) {
  Rect origin{};
  view->CalcLocalFrameRect(origin);
  // The position becomes an offset from the view's local frame origin: frame.left 120 with
  // origin.left 20 gives 100. Width and height pass through unchanged.
  return MakePaneInfo(view, id, frame.left - origin.left, frame.top - origin.top, Width(frame), Height(frame));
}

// Panes made with new rather than from a stream are finished, enabled, shown and activated here,
// then drawn at once instead of on a later update.
void Present(LPane* pane) {
  pane->FinishCreate();
  pane->Enable();
  pane->Show();
  pane->Activate();
  pane->Draw(nullptr);
}

}  // namespace

CStitchPictureView::CStitchPictureView(LStream* stream) : LView(stream) {}

CStitchPictureView::CStitchPictureView(const SPaneInfo& paneInfo, const SViewInfo& viewInfo)
    : LView(paneInfo, viewInfo) {}

CStitchPictureView::~CStitchPictureView() = default;

void CStitchPictureView::FinishCreateSelf() {
  // Both halves start unturned.
  mRightImageOver = 1;
  mLeftAngle = mRightAngle = 0;
}

void CStitchPictureView::DrawSelf() {
  // The saved color state puts the fore color back when DrawSelf returns, after the grey fill of
  // the whole frame.
  StColorState saved;
  const RGBColor background{0xB9B9, 0xB9B9, 0xB4B4};
  RGBForeColor(&background);
  Rect frame{};
  CalcLocalFrameRect(frame);
  PaintRect(&frame);
}

void CStitchPictureView::DrawNow() {
  // Nothing is drawn or flushed when the view cannot be focused.
  if (!FocusDraw()) return;
  Draw(nullptr);
  // What a move invalidated is drawn now: no update redraws it, so a blend drawn during a
  // drag stays until the view is next drawn. The screen shows it at once, drag or not.
  DontRefresh();
  QDFlushPortBuffer(GetMacPort(), nullptr);
}

// HalfFrame gives a frame relative to the view, and the offset by the local frame origin turns it
// into the port coordinates InfoAt expects.
CStitchPicturePane* CStitchPictureView::MakeHalf(const ScanData& record, long side) {
  SDimension16 size{};
  GetFrameSize(size);
  Rect origin{};
  CalcLocalFrameRect(origin);
  Rect frame = StitchPaneGeometry::HalfFrame(size, mScale, record.width, record.height, side);
  OffsetRect(&frame, origin.left, origin.top);
  auto* pane =
      new CStitchPicturePane(InfoAt(this, side == side_Left ? kLeftPaneID : kRightPaneID, frame), record, this);
  Present(pane);
  return pane;
}

// Refresh before delete invalidates the area the pane covered. The caller's pointer is nulled so
// checks like those in SetCropPane see the half as gone.
void CStitchPictureView::ClearHalf(CStitchPicturePane*& pane) {
  if (!pane) return;
  pane->Refresh();
  delete pane;
  pane = nullptr;
}

void CStitchPictureView::SetPicturePane(const ScanData& record, long side) {
  const bool left = side == side_Left;
  ClearHalf(left ? mLeft : mRight);
  (left ? mLeftRecord : mRightRecord) = record;
  LPane* picture = FindPaneByID(kPicturePaneID);
  // A missing picture pane throws, leaving this side cleared but with its new record stored.
  if (!picture) Throw_(err_NilPointer);
  SDimension16 pictureSize{};
  picture->GetFrameSize(pictureSize);
  // A side with no record counts as height 0.
  const double scale = StitchPaneGeometry::DisplayScale(pictureSize.height, mLeftRecord ? mLeftRecord->height : 0,
                                                        mRightRecord ? mRightRecord->height : 0);
  // The other half is rebuilt only when the scale actually differs.
  const bool rescaled = scale != mScale;
  mScale = scale;
  // Halves of different heights share the taller one's scale: the other is shown again.
  CStitchPicturePane*& other = left ? mRight : mLeft;
  if (rescaled && other) {
    // Angles only ever step between 0 and 180, so one RotatePicture on the new, unturned pane
    // restores a turned half.
    const UInt16 angle = left ? mRightAngle : mLeftAngle;
    ClearHalf(other);
    other = MakeHalf(left ? *mRightRecord : *mLeftRecord, left ? side_Right : side_Left);
    if (angle) other->RotatePicture();
  }
  (left ? mLeft : mRight) = MakeHalf(record, side);
  // With one half missing, the previous move limits are kept.
  if (mLeft && mRight) {
    Rect leftFrame{};
    mLeft->CalcPortFrameRect(leftFrame);
    SDimension16 rightSize{};
    mRight->GetFrameSize(rightSize);
    mMoveLimits = StitchPaneGeometry::MoveLimits(leftFrame, rightSize);
  }
}

void CStitchPictureView::SetCropPane() {
  if (!mLeft || !mRight) return;
  // Any earlier crop pane is removed first, so at most one exists.
  ClearCropPane();
  Rect left{}, right{};
  mLeft->CalcPortFrameRect(left);
  mRight->CalcPortFrameRect(right);
  mCrop = new CStitchCropPane(InfoAt(this, kCropPaneID, StitchPaneGeometry::CropFrame(left, right)), this);
  Present(mCrop);
}

void CStitchPictureView::ClearLeftPicturePane() {
  ClearHalf(mLeft);
  // Dropping the record leaves this half out of the next scale computed in SetPicturePane.
  mLeftRecord.reset();
  DrawNow();
}

void CStitchPictureView::ClearRightPicturePane() {
  ClearHalf(mRight);
  mRightRecord.reset();
  DrawNow();
}

void CStitchPictureView::ClearCropPane() {
  // Deleting null does nothing, so this also just redraws when there is no crop pane.
  delete mCrop;
  mCrop = nullptr;
  DrawNow();
}

void CStitchPictureView::RotatePicture(long step) {
  const bool left = step == step_LeftShown;
  // step_LeftShown turns the left half and step_Align the right; any other step, or a missing
  // pane, does nothing.
  CStitchPicturePane* pane = left ? mLeft : step == step_Align ? mRight : nullptr;
  if (!pane) return;
  pane->RotatePicture();
  UInt16& angle = left ? mLeftAngle : mRightAngle;
  // For example, 180 becomes (180 + 180) % 360 = 0.
  angle = UInt16((angle + 180) % 360);
  // Back to where it started: an alignment made before is lost.
  const ScanData& record = left ? *mLeftRecord : *mRightRecord;
  SDimension16 size{};
  GetFrameSize(size);
  Rect origin{}, now{};
  CalcLocalFrameRect(origin);
  pane->CalcPortFrameRect(now);
  Rect home = StitchPaneGeometry::HalfFrame(size, mScale, record.width, record.height, left ? side_Left : side_Right);
  OffsetRect(&home, origin.left, origin.top);
  // The left half only moves vertically, while the right half also returns horizontally. For
  // example, home.top 40 with now.top 55 moves it by -15.
  pane->MoveBy(left ? 0 : home.left - now.left, home.top - now.top, true);
}

void CStitchPictureView::MoveRightPictureByKeyPress(unsigned char charCode) {
  // Key moves apply only while aligning and only to the right half.
  if (mStep != step_Align || !mRight) return;
  mRight->MoveRightPictureByKeyPress(charCode);
}
