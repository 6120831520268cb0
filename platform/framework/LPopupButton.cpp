/*
 * Draws and runs a popup menu button whose value is the 1-based chosen menu item, with 0 for no
 * choice. The frame is split into a label area mTitleWidth wide and a box; the box holds the
 * chosen item's text, inset within it. Clicking shows the menu below the box's top left in global
 * coordinates, and a choice goes through SetValue, which also marks the item in the menu.
 */
#include "framework/LPopupButton.h"

#include "framework/LStream.h"
#include "framework/LString.h"
#include "framework/ReadLayoutFields.h"
#include "framework/UAppearance.h"
#include "framework/UTextDrawing.h"
#include "framework/UTextTraits.h"

LPopupButton::LPopupButton(const SPaneInfo& paneInfo, MessageT valueMessage, SInt16, SInt16 menuID,
                           SInt16 titleWidth, SInt16, SInt16 textTraitsID, ConstStr255Param title, OSType,
                           SInt16 initialMenuItem, ClassIDT)
    : LControl(paneInfo, valueMessage, initialMenuItem, 0, 0),
      LMenuController(this),
      mTextTraitsID(textTraitsID),
      mTitleWidth(titleWidth) {
  LString::CopyPStr(title, mTitle);
  SetMenuID(menuID);
}

LPopupButton::LPopupButton(LStream* stream, ClassIDT) : LControl(stream), LMenuController(this) {
  SInt16 menuID = 0;
  ReadLayoutFields<layout::kTitled>(*stream, mTitle, mTextTraitsID);
  ReadLayoutFields<layout::kPopup>(*stream, menuID, mTitleWidth);
  // The value read with the control's fields is the initial item; it is kept aside and set again
  // once the menu is attached.
  SInt32 initial = mValue;
  mMinValue = mMaxValue = 0;
  // With broadcasting stopped, setting the initial value tells no listener.
  StopBroadcasting();  // loading the menu is no user change
  SetMenuID(menuID);
  LControl::SetValue(initial);
  MarkItem(static_cast<SInt16>(mValue));
  StartBroadcasting();
}

void LPopupButton::SetValue(SInt32 value) {
  // 0 means no item chosen (a font that is not in the menu); it is allowed whatever the range.
  if (value == 0 && mValue != 0) {
    mValue = 0;
    Refresh();
    BroadcastValueMessage();
  } else if (value != 0) {
    LControl::SetValue(value);
  }
  MarkItem(static_cast<SInt16>(mValue));
}

StringPtr LPopupButton::GetDescriptor(Str255 out) const {
  out[0] = 0;
  if (mValue > 0) GetMenuItemText(static_cast<SInt16>(mValue), out);
  return out;
}

void LPopupButton::SetDescriptor(ConstStr255Param title) {
  LString::CopyPStr(title, mTitle);
  Refresh();
}

void LPopupButton::GetBoxRect(Rect& out) const {
  CalcLocalFrameRect(out);
  // With the frame from 0 to 200 and a title width of 60, the box spans 60 to 200;
  // CalcItemTextRect then gives 68 to 180.
  out.left = static_cast<SInt16>(out.left + mTitleWidth);
}

void LPopupButton::CalcItemTextRect(Rect& out) const {
  GetBoxRect(out);
  out.left = static_cast<SInt16>(out.left + 8);
  out.right = static_cast<SInt16>(out.right - 20);
}

bool LPopupButton::TrackHotSpot(SInt16, Point, SInt16) {
  Rect box;
  GetBoxRect(box);
  // Point holds v before h, so this is the box's top left.
  Point topLeft = {box.top, box.left};
  PortToGlobalPoint(topLeft);
  // The box is drawn highlighted while the menu is up and redrawn plain when it closes.
  mHilitedHotSpot = 1;
  DrawNow();
  SInt32 choice = PopUpMenuSelect(mMenu, topLeft.v, topLeft.h, static_cast<SInt16>(mValue));
  mHilitedHotSpot = 0;
  DrawNow();
  // The low 16 bits of the result are the item; a result of 0 means no choice and leaves the value
  // unchanged.
  SInt16 item = static_cast<SInt16>(choice & 0xFFFF);
  if (choice != 0 && item >= 1) SetValue(item);
  return choice != 0;
}

void LPopupButton::DrawSelf() {
  Rect frame, box;
  CalcLocalFrameRect(frame);
  GetBoxRect(box);
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  if (mTitleWidth > 0 && mTitle[0]) {
    UAppearance::SetTextColor(IsEnabled());
    Rect label = frame;
    // The label ends 4 pixels before the box, and text too long for it is truncated.
    label.right = static_cast<SInt16>(box.left - 4);
    UTextDrawing::DrawTruncatedWithJust(mTitle, label, teFlushLeft);
  }
  UAppearance::DrawPopupBox(box, mHilitedHotSpot != 0, IsEnabled());
  Str255 text;
  GetDescriptor(text);
  // The text traits are set again after the box is drawn, so the item text uses the same traits as
  // the label.
  UTextTraits::SetPortTextTraits(mTextTraitsID);
  UAppearance::SetTextColor(IsEnabled());
  Rect textRect;
  CalcItemTextRect(textRect);
  UTextDrawing::DrawTruncatedWithJust(text, textRect, teFlushLeft);
}
