/*
 * Keeps a control's value within its range and broadcasts the value message on each change. A
 * mouse press flows from ClickSelf to FindHotSpot, then TrackHotSpot, which drives HotSpotAction
 * to highlight while the mouse stays down. DoneTracking and HotSpotResult follow only on a release
 * inside the hot spot. SimulateHotSpotClick plays the same sequence without the mouse, and DrawNow
 * redraws at once during tracking.
 */
#include "framework/LControl.h"

#include <algorithm>

#include "framework/LApplication.h"
#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"

LControl::LControl(const SPaneInfo& paneInfo, MessageT valueMessage, SInt32 value, SInt32 minValue, SInt32 maxValue)
    : LPane(paneInfo), mValueMessage(valueMessage), mValue(value), mMinValue(minValue), mMaxValue(maxValue) {}

LControl::LControl(LStream* stream) : LPane(stream) {
  ReadLayoutFields<layout::kControl>(*stream, mValueMessage, mValue, mMinValue, mMaxValue);
}

void LControl::SetValue(SInt32 value) {
  // When the maximum is below the minimum, the minimum is also the top: with min 0 and max -5, any
  // value becomes 0.
  value = std::clamp(value, mMinValue, std::max(mMinValue, mMaxValue));
  // An unchanged value neither redraws nor broadcasts.
  if (value == mValue) return;
  mValue = value;
  Refresh();
  BroadcastValueMessage();
}

void LControl::SetMinValue(SInt32 minValue) {
  mMinValue = minValue;
  // Goes through SetValue, so the raised value is broadcast.
  if (mValue < minValue) SetValue(minValue);
}

void LControl::SetMaxValue(SInt32 maxValue) {
  mMaxValue = maxValue;
  if (mValue > maxValue) SetValue(std::max(mMinValue, maxValue));
}

void LControl::BroadcastValueMessage() {
  if (mValueMessage != msg_Nothing) {
    // Listeners receive a pointer to a copy, not to mValue.
    SInt32 value = mValue;
    BroadcastMessage(mValueMessage, &value);
  }
}

void LControl::SimulateHotSpotClick(SInt16 hotSpot) {
  // A disabled or hidden control ignores the simulated click.
  if (!IsEnabled() || !IsVisible()) return;
  HotSpotAction(hotSpot, true, false);
  HotSpotAction(hotSpot, false, true);
  // The click highlights, then unhighlights, then completes as a release inside, as TrackHotSpot's
  // sequence ends.
  DoneTracking(hotSpot, true);
  HotSpotResult(hotSpot);
}

SInt16 LControl::FindHotSpot(Point) const { return 1; }

bool LControl::PointInHotSpot(Point point, SInt16) const { return PointIsInFrame(point.h, point.v); }

void LControl::ClickSelf(const SMouseDownEvent& event) {
  SInt16 hotSpot = FindHotSpot(event.whereLocal);
  // A hot spot below 1 means the press missed.
  if (hotSpot < 1) return;
  FocusDraw();
  if (TrackHotSpot(hotSpot, event.whereLocal, static_cast<SInt16>(event.macEvent.modifiers))) HotSpotResult(hotSpot);
}

bool LControl::TrackHotSpot(SInt16 hotSpot, Point point, SInt16) {
  bool inside = PointInHotSpot(point, hotSpot);
  HotSpotAction(hotSpot, inside, false);
  Point now = point;
  while (StillDown()) {
    FocusDraw();
    GetMouse(&now);
    bool nowInside = PointInHotSpot(now, hotSpot);
    if (nowInside != inside) {
      HotSpotAction(hotSpot, nowInside, inside);
      inside = nowInside;
    }
  }
  FocusDraw();
  GetMouse(&now);
  // A press that a quit request ended does not act.
  bool released = !LApplication::QuitRequested() && PointInHotSpot(now, hotSpot);
  // Removes the highlight only if the press ended while highlighted.
  if (inside) HotSpotAction(hotSpot, false, true);
  DoneTracking(hotSpot, released);
  return released;
}

void LControl::HotSpotAction(SInt16 hotSpot, bool currInside, bool) {
  // 0 stands for no highlighted hot spot. Redrawing happens only when the highlight changes.
  SInt16 hilited = currInside ? hotSpot : 0;
  if (hilited == mHilitedHotSpot) return;
  mHilitedHotSpot = hilited;
  DrawNow();
}

void LControl::DrawNow() {
  if (!IsVisible() || !FocusDraw()) return;
  Rect frame;
  CalcLocalFrameRect(frame);
  ApplyForeAndBackColors();
  EraseRect(&frame);
  DrawSelf();
  // Flushed so the change shows during the tracking loop, before any event pass.
  QDFlushPortBuffer(GetMacPort(), nullptr);
}
