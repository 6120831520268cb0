#include "framework/LDialogBox.h"

#include "framework/LPushButton.h"
#include "framework/LStream.h"
#include "framework/ReadLayoutFields.h"
#include "framework/StDialogHandler.h"

namespace {

// The push buttons shown below `view`.
int ShownPushButtons(const LView& view) {
  int count = 0;
  for (LPane* pane : view.GetSubPanes()) {
    if (dynamic_cast<LPushButton*>(pane) && pane->IsVisible()) ++count;
    if (auto* sub = dynamic_cast<LView*>(pane)) count += ShownPushButtons(*sub);
  }
  return count;
}

}  // namespace

LDialogBox::LDialogBox(LStream* stream) : LWindow(stream) {
  ReadLayoutFields<layout::kDialog>(*stream, mDefaultButtonID, mCancelButtonID);
}

LDialogBox::LDialogBox(const Rect& globalBounds, ConstStr255Param title, WindowClass windowClass,
                       WindowAttributes attributes, LCommander* super)
    : LWindow(globalBounds, title, windowClass, attributes, super) {}

void LDialogBox::FinishCreateSelf() { SetDefaultButton(mDefaultButtonID); }

void LDialogBox::SetDefaultButton(PaneIDT buttonID) {
  if (auto* old = dynamic_cast<LPushButton*>(FindPaneByID(mDefaultButtonID))) old->SetDefaultButton(false);
  mDefaultButtonID = buttonID;
  if (auto* button = dynamic_cast<LPushButton*>(FindPaneByID(buttonID))) button->SetDefaultButton(true);
}

void LDialogBox::SetCancelButton(PaneIDT buttonID) { mCancelButtonID = buttonID; }

bool LDialogBox::KeepsEnabled(const LPane& pane) const {
  return mCancelButtonID != PaneIDT_Undefined && pane.GetPaneID() == mCancelButtonID;
}

bool LDialogBox::PressButton(PaneIDT buttonID) {
  auto* button = dynamic_cast<LControl*>(FindPaneByID(buttonID));
  if (!button || !IsEnabled() || !button->IsEnabled() || !button->IsVisible()) return false;
  button->SimulateHotSpotClick(1);
  return true;
}

void LDialogBox::AnswerDesktopClose() {
  if (PressButton(mCancelButtonID)) return;
  // An alert names no cancel button of its own: its Cancel is the button that sends 901.
  if (LControl* cancel = FindControlSending(msg_Cancel)) {
    cancel->SimulateHotSpotClick(1);
    return;
  }
  // An alert with its OK (or Close) alone has no other answer; a question waits for its own.
  if (ShownPushButtons(*this) == 1) PressButton(mDefaultButtonID);
}

bool LDialogBox::HandleKeyPress(const EventRecord& event) {
  UInt16 c = static_cast<UInt16>(event.message & charCodeMask);
  bool commandPeriod = (event.modifiers & cmdKey) && c == '.';
  if (!(event.modifiers & cmdKey) && (c == kReturnCharCode || c == kEnterCharCode)) {
    if (PressButton(mDefaultButtonID)) return true;
  } else if (c == kEscapeCharCode || commandPeriod) {
    if (PressButton(mCancelButtonID)) return true;
  }
  // A dialog shown modally keeps the keys it has no use for (an alert without Cancel takes no
  // Escape): passed on, they would reach the window beneath, which could close under it.
  if (const StDialogHandler* modal = StDialogHandler::Running(); modal && modal->GetDialog() == this) return false;
  return LWindow::HandleKeyPress(event);
}
