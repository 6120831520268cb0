#include "app/CPreviewEditField.h"

#include "display/Keys.h"

bool CPreviewEditField::HandleKeyPress(const EventRecord& event) {
  const UInt16 c = static_cast<UInt16>(event.message & charCodeMask);
  if ((event.modifiers & cmdKey) || (c != kReturnCharCode && c != kEnterCharCode) || !GetSuperCommander())
    return LEditField::HandleKeyPress(event);
  // The commander above, not this field it would hand the keyboard back to.
  GetSuperCommander()->SetLatentSub(nullptr);
  SwitchTarget(GetSuperCommander());
  return true;
}
