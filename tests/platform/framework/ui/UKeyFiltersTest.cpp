/*
 * Checks how key presses are classed for an edit field. ClassOfKeyPress runs over a table of
 * filter, pending-lead-byte state and key, and each row gives the status expected and the
 * character the filter leaves behind. TakeNonEditingKey is checked for which statuses beep and
 * which hand the key to the supercommander. IsSelectAllKey is checked for Command-A in either
 * letter case.
 */
#include "framework/UKeyFilters.h"

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "display/Display.h"
#include "framework/LCommander.h"

namespace {

// Builds a bare keyDown event whose message is just the character code, with no key code above it,
// so the table's character constants can be used directly.
EventRecord KeyDown(UInt16 c, EventModifiers modifiers = 0) {
  EventRecord e{};
  e.what = keyDown;
  e.message = c;
  e.modifiers = modifiers;
  return e;
}

// Takes every key passed up to it.
struct KeyCatcher : LCommander {
  // Counts the presses that reached this commander, which shows whether the field passed a key up.
  int caught = 0;
  bool HandleKeyPress(const EventRecord&) override {
    ++caught;
    return true;
  }
};

// Stub filters with the KeyFilterFunc signature. The third one changes the character through its
// in-out argument: 'q' becomes 'q' - 'a' + 'A', which is 'Q', and is then accepted as input.
EKeyStatus Rejecting(TEHandle, UInt16, UInt16&, EventModifiers) { return keyStatus_Reject; }
EKeyStatus PassingUp(TEHandle, UInt16, UInt16&, EventModifiers) { return keyStatus_PassUp; }
EKeyStatus Uppercasing(TEHandle, UInt16, UInt16& c, EventModifiers) {
  if (c >= 'a' && c <= 'z') c = UInt16(c - 'a' + 'A');
  return keyStatus_Input;
}

// One row: the field's filter (null for none), whether the previous byte was the lead byte of a
// two-byte character, the key typed, and the status and output character expected.
struct ClassCase {
  const char* name;
  KeyFilterFunc filter;
  bool pendingLead;
  UInt16 key;
  EKeyStatus status;
  UInt16 character;
};

// The rows fix an order of precedence. Edit keys get their own status with or without a filter. A
// pending lead byte makes the next byte input even when the filter rejects it, yet a PassUp from
// the filter still wins.
const ClassCase kClassCases[] = {
    {"NoFilterLetterIsInput", nullptr, false, 'a', keyStatus_Input, 'a'},
    {"NoFilterBackspaceDeletes", nullptr, false, kBackspaceCharCode, keyStatus_TEDelete, kBackspaceCharCode},
    {"ArrowsMoveTheCaret", &UKeyFilters::PrintingCharField, false, kUpArrowCharCode, keyStatus_TECursor, kUpArrowCharCode},
    {"HomeIsAnExtraEditKey", &UKeyFilters::PrintingCharField, false, kHomeCharCode, keyStatus_ExtraEdit, kHomeCharCode},
    {"EndIsAnExtraEditKey", &UKeyFilters::IntegerField, false, kEndCharCode, keyStatus_ExtraEdit, kEndCharCode},
    {"ForwardDeleteIsAnExtraEditKey", nullptr, false, kDeleteCharCode, keyStatus_ExtraEdit, kDeleteCharCode},
    {"FilterDecides", Rejecting, false, 'a', keyStatus_Reject, 'a'},
    {"SecondByteIsInputWhateverTheFilterSays", Rejecting, true, 'a', keyStatus_Input, 'a'},
    {"PassUpStaysPassUpAfterALeadByte", PassingUp, true, 'a', keyStatus_PassUp, 'a'},
    {"TheFilterMayChangeTheCharacter", Uppercasing, false, 'q', keyStatus_Input, 'Q'},
};

class ClassOfKeyPress : public testing::TestWithParam<ClassCase> {};

}  // namespace

TEST_P(ClassOfKeyPress, ClassesByTheFieldsFilter) {
  const ClassCase& c = GetParam();
  // Starts at 0 so that a classifier which never writes the character fails against the row's
  // expected value.
  UInt16 character = 0;
  EXPECT_EQ(UKeyFilters::ClassOfKeyPress(KeyDown(c.key), c.filter, nullptr, c.pendingLead, character), c.status);
  EXPECT_EQ(character, c.character);
}

// The row name becomes the test name, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Keys, ClassOfKeyPress, testing::ValuesIn(kClassCases),
                         [](const testing::TestParamInfo<ClassCase>& i) { return std::string(i.param.name); });

TEST_F(FrameworkFixture, NonEditingKeysAreTakenBeepedOrPassedUp) {
  struct Case {
    EKeyStatus status;
    int beeps;
    int passedUp;
  } const cases[] = {
      {keyStatus_ExtraEdit, 0, 1},
      {keyStatus_Ignore, 0, 0},
      {keyStatus_Reject, 1, 0},
      {keyStatus_PassUp, 0, 1},
  };
  // Each status gets a fresh field whose supercommander is a KeyCatcher. All four report the key
  // as taken: only Reject beeps, ExtraEdit and PassUp reach the supercommander, and Ignore drops
  // the key silently.
  for (const Case& c : cases) {
    KeyCatcher super;
    LCommander field(&super);
    // Beeps are counted as a difference because the count runs on across cases and is not reset.
    const int beeps = DpyBeepCount();
    EXPECT_TRUE(UKeyFilters::TakeNonEditingKey(c.status, field, KeyDown('x')));
    EXPECT_EQ(DpyBeepCount() - beeps, c.beeps) << c.status;
    EXPECT_EQ(super.caught, c.passedUp) << c.status;
  }
}

// Command with a or A selects all; neither the bare letter nor Command with another letter does.
TEST(UKeyFilters, CommandASelectsAll) {
  EXPECT_TRUE(UKeyFilters::IsSelectAllKey(KeyDown('a', cmdKey)));
  EXPECT_TRUE(UKeyFilters::IsSelectAllKey(KeyDown('A', cmdKey)));
  EXPECT_FALSE(UKeyFilters::IsSelectAllKey(KeyDown('a')));
  EXPECT_FALSE(UKeyFilters::IsSelectAllKey(KeyDown('b', cmdKey)));
}
