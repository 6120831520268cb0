/*
 * Classes key presses for edit fields and picks what a field does with each one. ClassOfNonInput
 * sorts a key into command, deletion, cursor, extra edit, action or input. Each standard filter
 * asks it first and, only when the answer is input, tests the character against its own set,
 * rejecting what falls outside. FilterForCode turns a layout code into one of those filters, and
 * ClassOfKeyPress unpacks an event and applies it. TakeNonEditingKey and NoteSelectionChange
 * finish off a key once the field has used it.
 */
#include "framework/UKeyFilters.h"

#include "framework/LCommander.h"

// The order of tests matters: the command key is checked first, so Cmd+Backspace goes up the chain
// instead of deleting. A key matching no class, a control character included, comes back as input
// for the filter to judge.
EKeyStatus UKeyFilters::ClassOfNonInput(UInt16 c, EventModifiers modifiers) {
  if (modifiers & cmdKey) return keyStatus_PassUp;
  if (IsTEDeleteKey(c)) return keyStatus_TEDelete;
  if (IsTECursorKey(c)) return keyStatus_TECursor;
  if (IsExtraEditKey(c)) return keyStatus_ExtraEdit;
  if (IsActionKey(c)) return keyStatus_PassUp;
  return keyStatus_Input;
}

// Only keys classed as input reach the printing test; a control character such as 0x01 is input
// here and is then rejected for being below 0x20.
EKeyStatus UKeyFilters::PrintingCharField(TEHandle, UInt16, UInt16& c, EventModifiers modifiers) {
  EKeyStatus status = ClassOfNonInput(c, modifiers);
  if (status != keyStatus_Input) return status;
  return IsPrintingChar(c) ? keyStatus_Input : keyStatus_Reject;
}

EKeyStatus UKeyFilters::PrintingCharAndCRField(TEHandle te, UInt16 keyCode, UInt16& c, EventModifiers modifiers) {
  // Return is accepted before ClassOfNonInput, which would otherwise class it as an action key and
  // pass it up; with the command key down it falls through and passes up.
  if (c == kReturnCharCode && !(modifiers & cmdKey)) return keyStatus_Input;
  return PrintingCharField(te, keyCode, c, modifiers);
}

EKeyStatus UKeyFilters::IntegerField(TEHandle, UInt16, UInt16& c, EventModifiers modifiers) {
  EKeyStatus status = ClassOfNonInput(c, modifiers);
  if (status != keyStatus_Input) return status;
  return IsNumberChar(c) ? keyStatus_Input : keyStatus_Reject;
}

EKeyStatus UKeyFilters::NegativeIntegerField(TEHandle te, UInt16 keyCode, UInt16& c, EventModifiers modifiers) {
  // The minus is accepted ahead of IntegerField, which would reject it as not a digit.
  if (c == '-' && !(modifiers & cmdKey)) return keyStatus_Input;
  return IntegerField(te, keyCode, c, modifiers);
}

EKeyStatus UKeyFilters::AlphaNumericField(TEHandle, UInt16, UInt16& c, EventModifiers modifiers) {
  EKeyStatus status = ClassOfNonInput(c, modifiers);
  if (status != keyStatus_Input) return status;
  return IsNumberChar(c) || IsLetterChar(c) ? keyStatus_Input : keyStatus_Reject;
}

// keyFilter_None and any unknown code give null, which ClassOfKeyPress treats as classing only,
// with every non-special key taken as input.
KeyFilterFunc UKeyFilters::FilterForCode(UInt8 code) {
  switch (code) {
    case keyFilter_PrintingChar:
      return &PrintingCharField;
    case keyFilter_PrintingCharAndCR:
      return &PrintingCharAndCRField;
    case keyFilter_Integer:
      return &IntegerField;
    case keyFilter_NegativeInteger:
      return &NegativeIntegerField;
    case keyFilter_AlphaNumeric:
      return &AlphaNumericField;
    default:
      return nullptr;
  }
}

EKeyStatus UKeyFilters::ClassOfKeyPress(const EventRecord& event, KeyFilterFunc filter, TEHandle te, bool pendingLead,
                                        UInt16& c) {
  // The low byte of the event message is the character and the next byte is the key code.
  c = static_cast<UInt16>(event.message & charCodeMask);
  const UInt16 keyCode = static_cast<UInt16>((event.message & keyCodeMask) >> 8);
  EKeyStatus status = filter ? filter(te, keyCode, c, event.modifiers) : ClassOfNonInput(c, event.modifiers);
  // The second byte of a two-byte character is input even when it would be rejected on its own,
  // unless it passes up, for example with the command key down.
  if (pendingLead && status != keyStatus_PassUp) status = keyStatus_Input;
  return status;
}

// Returns whether the key was handled; ignored and rejected keys count as handled. The qualified
// call skips the field's own HandleKeyPress override, so it is not entered again.
bool UKeyFilters::TakeNonEditingKey(EKeyStatus status, LCommander& field, const EventRecord& event) {
  switch (status) {
    case keyStatus_Ignore:
      return true;
    case keyStatus_Reject:
      SysBeep(1);
      return true;
    default:
      return field.LCommander::HandleKeyPress(event);
  }
}

void UKeyFilters::NoteSelectionChange(const LCommander* targetBefore, bool emptyBefore, bool emptyAfter) {
  // Example: no selection before and some after, with the target unchanged, asks for a menu
  // update; a key that moved the target asks for nothing here.
  if (LCommander::GetTarget() == targetBefore && emptyBefore != emptyAfter) LCommander::SetUpdateCommandStatus(true);
}
