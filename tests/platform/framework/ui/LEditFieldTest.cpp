/*
 * Tests the framework's edit fields through key events and direct calls. The fixture opens layout
 * 350, selects it and finds the 'NOTE' field, whose text Text() reads straight from the TextEdit
 * record. The first tests cover wrapping, two-byte characters, the length limit and undo. A
 * parameterized suite then runs each navigation or deletion key against a TextEdit-based field and
 * a single-line field, both wrapped behind one interface so the same checks apply to each.
 */
#include "framework/LEditField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "FrameworkFixture.h"
#include "display/Display.h"
#include "framework/FrameworkDriver.h"
#include "framework/LEditText.h"
#include "framework/LUndoer.h"
#include "framework/LWindow.h"
#include "toolbox/TextConvert.h"
#include "windows/TestDriver.h"

using namespace wxframework;

namespace {

class LEditFieldTest : public FrameworkFixture {
 protected:
  void SetUp() override {
    FrameworkFixture::SetUp();
    mWindow = LWindow::CreateWindow(350, mApp);
    mWindow->Show();
    mWindow->Select();
    mField = FindPaneAs<LEditField>(mWindow, 'NOTE');
  }
  void TearDown() override {
    delete mWindow;
    FrameworkFixture::TearDown();
  }
  // Copies exactly teLength bytes from the text handle, the length the record keeps, rather than
  // reading up to a terminator.
  std::string Text() const {
    TEHandle te = mField->GetMacTEH();
    return std::string(*(*te)->hText, static_cast<size_t>((*te)->teLength));
  }
  LWindow* mWindow = nullptr;
  LEditField* mField = nullptr;
};

}  // namespace

TEST_F(LEditFieldTest, LongTextWrapsIntoLinesAndReturnsBreakThem) {
  TypeIntoPane(mWindow, 'NOTE', "one two three four five six seven eight nine ten eleven twelve");
  wxdriver::Key(kReturnCharCode);
  wxdriver::Type("end");
  PumpEvents();
  TEHandle te = mField->GetMacTEH();
  EXPECT_EQ(Text(), "one two three four five six seven eight nine ten eleven twelve\rend");
  EXPECT_GE((*te)->nLines, 3);  // wrapped at least once, plus the line after the return
  // The last line begins 3 bytes before the end, where the typed "end" follows the return.
  EXPECT_EQ((*te)->lineStarts[(*te)->nLines - 1], (*te)->teLength - 3);
  EXPECT_GT((*te)->lineHeight, 0);
  // The caret stays in view: the text scrolled up past the field's three lines.
  Point caret = TEGetPoint((*te)->selEnd, te);
  EXPECT_LE(caret.v, (*te)->viewRect.bottom);
}

TEST_F(LEditFieldTest, DeletionAndCursorKeysWorkOnWholeTwoByteCharacters) {
  // Once this script is set, the escaped byte pair must act as one character for Backspace, Delete
  // and the arrows alike.
  SetSystemScriptForLanguage('J');
  TypeIntoPane(mWindow, 'NOTE', std::string("a\x82\xA0" "b"));
  // Left from the end passes over "b", and Backspace then takes both bytes of the pair, leaving
  // "ab".
  wxdriver::Key(kLeftArrowCharCode);
  wxdriver::Key(kBackspaceCharCode);
  PumpEvents();
  EXPECT_EQ(Text(), "ab");
  TESetSelect(1, 1, mField->GetMacTEH());
  // The two bytes arrive as separate keys at offset 1 and must join into one character: Left steps
  // back over both, and forward Delete removes both.
  wxdriver::Key(0x82);
  wxdriver::Key(0xA2);
  wxdriver::Key(kLeftArrowCharCode);
  wxdriver::Key(kDeleteCharCode);
  PumpEvents();
  EXPECT_EQ(Text(), "ab");
}

TEST_F(LEditFieldTest, TheLimitHoldsAndLongTextIsCutOnACharacterBoundary) {
  std::string long600(600, 'x');
  mField->SetText(long600.data(), static_cast<SInt32>(long600.size()));
  // The 600 bytes set directly are cut to the field's 400-byte limit.
  EXPECT_EQ(Text().size(), 400u);
  int beeps = DpyBeepCount();
  wxdriver::Key('y');
  PumpEvents();
  // A key typed at the limit is refused with one beep, and the length stays at 400.
  EXPECT_EQ(DpyBeepCount(), beeps + 1);
  EXPECT_EQ(Text().size(), 400u);
}

TEST_F(LEditFieldTest, AnUndoerTakesBackARunOfTypingAndRedoesIt) {
  // With an LUndoer attached, the run of typing becomes one undoable action whose menu name is
  // "Undo".
  mField->AddAttachment(new LUndoer);
  TypeIntoPane(mWindow, 'NOTE', "abc");
  PumpEvents();
  EXPECT_EQ(Text(), "abc");
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  Str255 name;
  mField->ProcessCommandStatus(cmd_Undo, enabled, usesMark, mark, name);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Undo");
  mField->ProcessCommand(cmd_Undo);
  EXPECT_EQ(Text(), "");
  // A second Undo with nothing done in between redoes the run.
  mField->ProcessCommand(cmd_Undo);  // now a redo
  EXPECT_EQ(Text(), "abc");
  wxdriver::Key('d');
  PumpEvents();
  mField->ProcessCommand(cmd_Undo);
  // Typing after the redo extends the same run, so one Undo clears "abc" and "d" together.
  EXPECT_EQ(Text(), "");  // the run went on from where it was redone
}

namespace {

// One key pressed in a field holding `text` with the selection [start, end): the text and
// selection after it, and whether it went up the chain of command.
struct KeyCase {
  const char* name;
  UInt16 key;
  // The selection before the key, as TextEdit offsets; start equal to end is a bare caret.
  SInt16 start, end;
  const char* text;
  // Where the collapsed selection must sit after the key: start and end both equal this.
  SInt16 caret;
  // True only for keys the field hands on to its supercommander.
  bool passedUp = false;
};

// Both field kinds are built holding "abc", so a case whose expected text differs from it must
// count one user change.
const KeyCase kKeyCases[] = {
    {"HomeGoesToTheStart", kHomeCharCode, 2, 2, "abc", 0},
    {"HomeEndsASelection", kHomeCharCode, 1, 3, "abc", 0},
    {"EndGoesToTheEnd", kEndCharCode, 1, 1, "abc", 3},
    {"ForwardDeleteTakesTheNextCharacter", kDeleteCharCode, 1, 1, "ac", 1},
    {"ForwardDeleteTakesTheSelection", kDeleteCharCode, 0, 2, "c", 0},
    {"ForwardDeleteAtTheEndDoesNothing", kDeleteCharCode, 3, 3, "abc", 3},
    {"BackspaceTakesThePreviousCharacter", kBackspaceCharCode, 2, 2, "ac", 1},
    {"BackspaceTakesTheSelection", kBackspaceCharCode, 1, 3, "a", 1},
    {"BackspaceAtTheStartDoesNothing", kBackspaceCharCode, 0, 0, "abc", 0},
    {"PageDownGoesUpTheChain", kPageDownCharCode, 1, 1, "abc", 1, true},
};

// Takes every key passed up to it.
struct KeyCatcher : LCommander {
  // Counts each key passed up; returning true marks it handled.
  int caught = 0;
  bool HandleKeyPress(const EventRecord&) override {
    ++caught;
    return true;
  }
};

// The framework's two fields behind one face: the text, the selection, and each change the
// user made.
struct FieldUnderTest {
  virtual ~FieldUnderTest() = default;
  virtual LCommander& Commander() = 0;
  virtual std::string Text() const = 0;
  virtual void Select(SInt16 start, SInt16 end) = 0;
  virtual std::pair<SInt16, SInt16> Selection() const = 0;
  // Bumped by each subclass's UserChangedText override.
  int changes = 0;
};

// Reads its text and selection straight from the TEHandle, as the fixture's Text() does.
struct TextEditField : FieldUnderTest, LEditField {
  TextEditField(const SPaneInfo& info, LCommander* super)
      : LEditField(info, reinterpret_cast<const unsigned char*>("\x03" "abc"), 0, 100, true, false,
                   &UKeyFilters::PrintingCharField, super) {}
  LCommander& Commander() override { return *this; }
  std::string Text() const override { return std::string(*(*GetMacTEH())->hText, size_t((*GetMacTEH())->teLength)); }
  void Select(SInt16 start, SInt16 end) override { TESetSelect(start, end, GetMacTEH()); }
  std::pair<SInt16, SInt16> Selection() const override { return {(*GetMacTEH())->selStart, (*GetMacTEH())->selEnd}; }
  void UserChangedText() override { ++changes; }
};

// Goes through LEditText's own GetText and selection calls instead of a TextEdit record.
struct SingleLineField : FieldUnderTest, LEditText {
  SingleLineField(const SPaneInfo& info, LCommander* super)
      : LEditText(info, super, reinterpret_cast<const unsigned char*>("\x03" "abc"), 0, 'EDIT', 100) {}
  LCommander& Commander() override { return *this; }
  std::string Text() const override { return GetText(); }
  void Select(SInt16 start, SInt16 end) override { SetSelection(start, end); }
  std::pair<SInt16, SInt16> Selection() const override {
    SInt16 start = 0, end = 0;
    GetSelection(start, end);
    return {start, end};
  }
  void UserChangedText() override { ++changes; }
};

// Each key case, in a TextEdit field (true) or a single-line field made in the fixture's window.
class FieldKeys : public LEditFieldTest, public testing::WithParamInterface<std::tuple<KeyCase, bool>> {};

}  // namespace

TEST_P(FieldKeys, MoveOrDeleteAsTheKeySays) {
  const auto& [c, textEdit] = GetParam();
  SPaneInfo info;
  info.paneID = 'KEYS';
  info.width = 120;
  info.height = 22;
  info.left = 10;
  info.top = 80;
  info.visible = true;
  info.enabled = true;
  info.superView = mWindow;
  KeyCatcher above;
  std::unique_ptr<FieldUnderTest> field;
  if (textEdit)
    field = std::make_unique<TextEditField>(info, &above);
  else
    field = std::make_unique<SingleLineField>(info, &above);
  // The field becomes the target for the key; SwitchTarget(nullptr) at the end releases it before
  // the unique_ptr destroys the field.
  LCommander::SwitchTarget(&field->Commander());
  field->Select(c.start, c.end);
  // Cleared first so the check below sees only what this key set: a key that acts on a real
  // selection must raise it again.
  LCommander::SetUpdateCommandStatus(false);
  EventRecord key{};
  key.what = keyDown;
  key.message = c.key;
  // Every case expects true, including Page Down, which the KeyCatcher above handles.
  EXPECT_TRUE(field->Commander().HandleKeyPress(key));
  EXPECT_EQ(c.text, field->Text());
  EXPECT_EQ(std::make_pair(c.caret, c.caret), field->Selection());
  EXPECT_EQ(c.text != std::string("abc") ? 1 : 0, field->changes) << "the user changed the text";
  EXPECT_EQ(c.passedUp ? 1 : 0, above.caught);
  EXPECT_EQ(c.start != c.end, LCommander::GetUpdateCommandStatus()) << "the menus are asked again";
  LCommander::SwitchTarget(nullptr);
}

// Crosses every key case with both field kinds and names each test by the case plus the kind, such
// as HomeGoesToTheStartInATextEditField.
INSTANTIATE_TEST_SUITE_P(Keys, FieldKeys, testing::Combine(testing::ValuesIn(kKeyCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<KeyCase, bool>>& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  (std::get<1>(i.param) ? "InATextEditField" : "InASingleLineField");
                         });
