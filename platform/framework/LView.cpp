/*
 * Holds subpanes in an ordered list that is also the z-order, and passes calls on to them:
 * geometry changes, drawing, printing, clicks, cursor adjustment, show, hide, enable, activate and
 * saving place. Hit testing runs from front to back, and drawing runs from back to front.
 * mImageLocation is in port coordinates and moves both with the frame and with scrolling, and
 * subpanes are moved along with it. AddSubPane and RemoveSubPane keep the list and each pane's
 * mSuperView in step, and the destructor deletes every subpane.
 */
#include "framework/LView.h"

#include <algorithm>

#include "framework/LControl.h"
#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"

namespace {

// Show, hide, enable and activate reach every pane below a view, not only its children.
template <typename F>
void ForEachDeep(const std::vector<LPane*>& panes, F f) {
  // Depth first: each pane is handled before the panes inside it.
  for (LPane* pane : panes) {
    f(pane);
    if (auto* view = dynamic_cast<LView*>(pane)) ForEachDeep(view->GetSubPanes(), f);
  }
}

}  // namespace

LView::LView() = default;

LView::LView(const SPaneInfo& paneInfo, const SViewInfo& viewInfo) : LPane(paneInfo) { InitView(viewInfo); }

LView::LView(LStream* stream) : LPane(stream) {
  SViewInfo info;
  UInt8 overhang;
  SInt16 unitH, unitV;
  // These fields follow the LPane fields in the stream, in this order.
  ReadLayoutFields<layout::kView>(*stream, info.imageSize.width, info.imageSize.height, info.scrollPos.h,
                                  info.scrollPos.v, unitH, unitV, overhang);
  info.scrollUnit = {unitH, unitV};
  info.reconcileOverhang = overhang;
  InitView(info);
}

void LView::InitView(const SViewInfo& info) {
  mImageSize = info.imageSize;
  // An image size that is zero or negative falls back to the frame size.
  if (mImageSize.width <= 0) mImageSize.width = mFrameSize.width;
  if (mImageSize.height <= 0) mImageSize.height = mFrameSize.height;
  // The image sits at the frame's place less the scroll position: a frame at (100, 50) scrolled by
  // (0, 30) puts the image at (100, 20). OffsetPoint32 holds the result inside 32 bits.
  mImageLocation = OffsetPoint32(mFrameLocation, -int64_t(info.scrollPos.h), -int64_t(info.scrollPos.v));
  mScrollUnit = info.scrollUnit;
}

LView::~LView() { DeleteAllSubPanes(); }

void LView::DeleteAllSubPanes() {
  // Each subpane's destructor takes it out of the list.
  while (!mSubPanes.empty()) delete mSubPanes.back();
}

void LView::AddSubPane(LPane* pane, bool inFront) {
  if (!pane) return;
  // A pane coming from another view is detached there first, so it is never in two lists.
  if (pane->mSuperView && pane->mSuperView != this) pane->mSuperView->RemoveSubPane(pane);
  // Removing the pane first means adding it again only moves it in the z-order, with no duplicate.
  // inFront puts it at the end, which is the front.
  std::erase(mSubPanes, pane);
  if (inFront)
    mSubPanes.push_back(pane);
  else
    mSubPanes.insert(mSubPanes.begin(), pane);
  pane->mSuperView = this;
}

void LView::RemoveSubPane(LPane* pane) {
  // Only the pane's own superview can detach it. The pane is not deleted.
  if (!pane || pane->mSuperView != this) return;
  std::erase(mSubPanes, pane);
  pane->mSuperView = nullptr;
}

LPane* LView::FindPaneByID(PaneIDT id) {
  // The search is depth first in list order, the view's own ID is checked first, and the first
  // match wins.
  if (id == mPaneID) return this;
  for (LPane* pane : mSubPanes)
    if (LPane* found = pane->FindPaneByID(id)) return found;
  return nullptr;
}

LControl* LView::FindControlSending(MessageT message) const {
  for (LPane* pane : mSubPanes) {
    // A control must match the message and be both visible and enabled. Otherwise the search goes
    // into subviews.
    if (auto* control = dynamic_cast<LControl*>(pane))
      if (control->GetValueMessage() == message && control->IsVisible() && control->IsEnabled()) return control;
    if (auto* sub = dynamic_cast<LView*>(pane))
      if (LControl* found = sub->FindControlSending(message)) return found;
  }
  return nullptr;
}

LPane* LView::FindSubPaneHitBy(SInt32 h, SInt32 v) const {
  // Reverse order tests the front panes first; hidden panes are never hit.
  for (auto it = mSubPanes.rbegin(); it != mSubPanes.rend(); ++it)
    if ((*it)->IsVisible() && (*it)->IsHitBy(h, v)) return *it;
  return nullptr;
}

LPane* LView::FindDeepSubPaneContaining(SInt32 h, SInt32 v) const {
  LPane* hit = FindSubPaneHitBy(h, v);
  // Descends while the hit is a view. A view with nothing under the point is itself the answer,
  // and the result is null if nothing is hit.
  if (auto* view = dynamic_cast<LView*>(hit))
    if (LPane* deeper = view->FindDeepSubPaneContaining(h, v)) return deeper;
  return hit;
}

void LView::ResizeImageTo(SInt32 width, SInt32 height, bool refresh) {
  // Neither the scroll position nor the subpanes are adjusted here.
  mImageSize = {width, height};
  if (refresh) Refresh();
}

void LView::ScrollImageBy(SInt32 dh, SInt32 dv, bool refresh) {
  // Scrolling by dh 10 moves the image from h 100 to 90. Subpanes move the same way without their
  // own refreshes, so there is only the single refresh below.
  mImageLocation.h -= dh;
  mImageLocation.v -= dv;
  for (LPane* pane : mSubPanes) pane->MoveBy(-dh, -dv, false);
  if (refresh) Refresh();
}

void LView::ResizeFrameBy(SInt16 dw, SInt16 dh, bool refresh) {
  LPane::ResizeFrameBy(dw, dh, refresh);
  // The loops work on a copy so they run over the panes as they were even if the list changes
  // during a call.
  const std::vector<LPane*> panes = mSubPanes;
  for (LPane* pane : panes) pane->AdaptToSuperFrameSize(dw, dh, refresh);
}

void LView::MoveBy(SInt32 dh, SInt32 dv, bool refresh) {
  LPane::MoveBy(dh, dv, refresh);
  // The image and every subpane move with the frame. Only the view's own move may refresh.
  mImageLocation.h += dh;
  mImageLocation.v += dv;
  for (LPane* pane : mSubPanes) pane->MoveBy(dh, dv, false);
}

void LView::Draw(RgnHandle superDrawRgn) {
  if (!IsVisible()) return;
  // The view draws first and its subpanes follow back to front, so the panes in front paint over
  // the ones behind.
  LPane::Draw(superDrawRgn);
  const std::vector<LPane*> panes = mSubPanes;
  for (LPane* pane : panes) pane->Draw(superDrawRgn);
}

void LView::PrintPanel(const PanelSpec& panel) {
  if (!IsVisible()) return;
  LPane::PrintPanel(panel);
  const std::vector<LPane*> panes = mSubPanes;
  for (LPane* pane : panes) pane->PrintPanel(panel);
}

void LView::Click(SMouseDownEvent& event) {
  // The click goes to the frontmost direct subpane under it, and a view repeats this one level
  // down.
  if (LPane* hit = FindSubPaneHitBy(event.wherePort.h, event.wherePort.v))
    hit->Click(event);
  else
    LPane::Click(event);
}

void LView::AdjustMouse(Point portPt, const EventRecord& event, RgnHandle mouseRgn) {
  if (LPane* hit = FindSubPaneHitBy(portPt.h, portPt.v))
    hit->AdjustMouse(portPt, event, mouseRgn);
  else
    LPane::AdjustMouse(portPt, event, mouseRgn);
}

void LView::Show() {
  LPane::Show();
  if (IsVisible())
    ForEachDeep(mSubPanes, [](LPane* p) {
      if (p->IsVisible()) p->ShowSelf();
    });
}

void LView::Hide() {
  // Visibility is taken before Hide changes it. Only panes that were visible themselves get
  // HideSelf.
  bool wasVisible = IsVisible();
  LPane::Hide();
  if (wasVisible)
    ForEachDeep(mSubPanes, [](LPane* p) {
      if (p->IsVisibleSelf()) p->HideSelf();
    });
}

void LView::Enable() {
  LPane::Enable();
  ForEachDeep(mSubPanes, [](LPane* p) { p->EnableSelf(); });
}

void LView::Disable() {
  LPane::Disable();
  ForEachDeep(mSubPanes, [](LPane* p) { p->DisableSelf(); });
}

void LView::Activate() {
  // mActive is read before LPane::Activate changes it, so subpanes are told only when the state
  // actually changes.
  bool was = mActive;
  LPane::Activate();
  if (!was) ForEachDeep(mSubPanes, [](LPane* p) { p->ActivateSelf(); });
}

void LView::Deactivate() {
  bool was = mActive;
  LPane::Deactivate();
  if (was) ForEachDeep(mSubPanes, [](LPane* p) { p->DeactivateSelf(); });
}

void LView::SavePlace(LStream* place) {
  LPane::SavePlace(place);
  *place << mImageLocation.h << mImageLocation.v;
  for (LPane* pane : mSubPanes) pane->SavePlace(place);
}

void LView::RestorePlace(LStream* place) {
  LPane::RestorePlace(place);
  *place >> mImageLocation.h >> mImageLocation.v;
  for (LPane* pane : mSubPanes) pane->RestorePlace(place);
}
