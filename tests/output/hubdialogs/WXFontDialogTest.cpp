/*
 * Drives the font dialog behind CWXUtility::FontSetting through the scripted dialog environment
 * and checks the StFontDialog record it fills in. Each test starts from the fixed record built by
 * Record(), queues actions that run in order against the open dialog, then queues the button that
 * closes it. FontSetting must return that button's message. Table cases also take a snapshot of
 * the font popup's value and the size field's text just before the button, so both what the dialog
 * showed and what it wrote back are checked. Separate tests cover fonts the popup does not list,
 * the system font, the colour picker and a layout that throws.
 */
#include "output/hubdialogs/WXFontDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/LCaption.h"
#include "framework/LEditText.h"
#include "framework/LException.h"
#include "framework/LLittleArrows.h"
#include "framework/LPopupButton.h"
#include "framework/LWindow.h"
#include "quickdraw/Fonts.h"
#include "windows/Menus.h"
#include "tests/output/DialogTestEnv.h"
#include "toolbox/TextUtils.h"

namespace {

using namespace wxframework;

// Compares every field, including each colour channel and each style flag, because the tests
// compare the whole record against an expected copy and any field the dialog touches unexpectedly
// must fail.
bool Same(const StFontDialog& a, const StFontDialog& b) {
  return a.font == b.font && a.size == b.size && a.color.red == b.color.red && a.color.green == b.color.green &&
         a.color.blue == b.color.blue && a.colorPad == b.colorPad && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.outline == b.outline && a.shadow == b.shadow;
}

// The starting record for every test is Times at size 20 with bold and shadow set and a non-zero
// colorPad. A case that finds colorPad at 0 afterwards therefore shows that the dialog wrote that
// word.
StFontDialog Record() {
  StFontDialog r;
  r.font = kFontIDTimes;
  r.size = 20;
  r.color = {0x1111, 0x2222, 0x3333};
  r.colorPad = 0x7777;
  r.bold = 1;
  r.shadow = 1;
  return r;
}

// One table row. `in` edits the starting record and `actions` run inside the open dialog in order.
// `button` closes the dialog. `out` edits a copy of the input record to give the expected result.
struct FontCase {
  const char* what;
  std::function<void(StFontDialog&)> in;
  std::vector<std::function<void(LWindow*)>> actions;
  MessageT button;
  std::function<void(StFontDialog&)> out;  // expected changes to the record going in
  SInt32 popup;                            // the font popup's value before the button
  const char* sizeText;                    // the size field's text before the button
};

class FontDialogTest : public wxtest::DialogTest {
 protected:
  void Run(const FontCase& c);
};

TEST_F(FontDialogTest, Table) {
  auto none = [](StFontDialog&) {};
  // Every OK case in this table expects colorPad to come back as 0 and nothing else to change, so
  // each OK expectation builds on this.
  auto okTouches = [](StFontDialog& r) { r.colorPad = 0; };
  // Example from the third row: the start record has bold = 1. After clicking 'CBIT' and 'CBBO',
  // choosing popup item 3 and typing 48, OK is expected to give Courier at 48 with italic on and
  // bold off.
  const std::vector<FontCase> cases = {
      {"OK without changes writes the word after blue as 0", none, {}, 900, okTouches, 2, "20"},
      {"Cancel after changes leaves the record alone", none,
       {[](LWindow* d) { ClickPane(d, 'CBIT'); }, [](LWindow* d) { ChoosePopupItem(d, 'POPF', 3); },
        [](LWindow* d) { TypeIntoPane(d, 'EDSZ', "48"); }},
       901, none, 3, "48"},
      {"font, size and styles come back on OK", none,
       {[](LWindow* d) { ClickPane(d, 'CBIT'); }, [](LWindow* d) { ClickPane(d, 'CBBO'); },
        [](LWindow* d) { ChoosePopupItem(d, 'POPF', 3); }, [](LWindow* d) { TypeIntoPane(d, 'EDSZ', "48"); }},
       900,
       [](StFontDialog& r) {
         r.colorPad = 0;
         r.font = kFontIDCourier;
         r.size = 48;
         r.bold = 0;
         r.italic = 1;
       },
       3, "48"},
      {"a size outside 1 to 100 opens with the default size", [](StFontDialog& r) { r.size = 150; }, {}, 900,
       [](StFontDialog& r) {
         r.colorPad = 0;
         r.size = GetDefFontSize();
       },
       2, "12"},
      {"size 0 too", [](StFontDialog& r) { r.size = 0; }, {}, 901, none, 2, "12"},
      {"typing 120 puts the last valid size back", none, {[](LWindow* d) { TypeIntoPane(d, 'EDSZ', "120"); }}, 900,
       [](StFontDialog& r) {
         r.colorPad = 0;
         r.size = 12;
       },
       2, "12"},
      {"the field follows the arrows", none,
       {[](LWindow* d) { FindPaneAs<LLittleArrows>(d, 'LASZ')->SetValue(33); }}, 900,
       [](StFontDialog& r) {
         r.colorPad = 0;
         r.size = 33;
       },
       2, "33"},
  };
  // Each case opens a fresh dialog through Run, where SCOPED_TRACE names the case that failed.
  for (const FontCase& c : cases) Run(c);
}

// An installed family that is neither one of the popup's named fonts nor the system's.
SInt16 UnlistedFamily() {
  // Collects the names of the families the popup names, so that a family is matched by its name
  // rather than its number.
  std::vector<std::string> listed;
  const SInt16 named[] = {systemFont, kFontIDHelvetica, kFontIDTimes, kFontIDCourier, kFontIDGeneva, kFontIDMonaco};
  for (SInt16 family : named) {
    Str255 name;
    GetFontName(family, name);
    listed.push_back(PStrToString(name));
  }
  // Searches family numbers upward from 1024. The first number with an empty name (length byte 0)
  // ends the search with 0, which the caller treats as no such font.
  for (SInt16 family = 1024;; ++family) {
    Str255 name;
    GetFontName(family, name);
    if (name[0] == 0) return 0;
    if (std::find(listed.begin(), listed.end(), PStrToString(name)) == listed.end()) return family;
  }
}

TEST_F(FontDialogTest, AFontThePopupDoesNotListShowsNothingChosenAndIsKept) {
  const SInt16 installed = UnlistedFamily();
  ASSERT_NE(0, installed) << "no installed font beyond the popup's";
  // Both a real family missing from the popup and a number with no font are expected to show popup
  // value 0 and keep the record's font, because `out` only zeroes colorPad.
  for (const SInt16 family : {installed, SInt16(4242)})
    Run({family == installed ? "an installed font the popup lacks" : "a number no font has",
         [family](StFontDialog& r) { r.font = family; }, {}, 900, [](StFontDialog& r) { r.colorPad = 0; }, 0, "20"});
}

// A new text box has the system's font, which the popup offers: it shows, ticked, and OK
// keeps it.
TEST_F(FontDialogTest, TheSystemFontOfANewTextBoxShowsTicked) {
  Str255 name;
  GetFontName(systemFont, name);
  // Without a name for the system font there is nothing the popup could show, so the test is
  // skipped.
  if (name[0] == 0) GTEST_SKIP() << "no font is installed";
  StFontDialog record = Record();
  record.font = systemFont;
  std::string shown;
  CharParameter mark = noMark;
  // Runs inside the dialog. It reads the popup's shown text and the mark on the menu item at the
  // popup's current value.
  QueueDialogAction([&](LWindow* d) {
    auto* fonts = FindPaneAs<LPopupButton>(d, 'POPF');
    Str255 text;
    shown = PStrToString(fonts->GetDescriptor(text));
    GetItemMark(fonts->GetMacMenuH(), SInt16(fonts->GetValue()), &mark);
  });
  AnswerNextDialog(900);
  EXPECT_EQ(900, CWXUtility::FontSetting(1200, nullptr, record));
  EXPECT_EQ(PStrToString(name), shown);
  EXPECT_NE(noMark, mark);
  EXPECT_EQ(systemFont, record.font);
  ClearDialogActions();
}

// The expected record is derived from the record after `in` has run. The case's own actions are
// queued before the snapshot, so the snapshot sees the dialog's final state just before the
// button.
void FontDialogTest::Run(const FontCase& c) {
  SCOPED_TRACE(c.what);
  StFontDialog record = Record();
  c.in(record);
  StFontDialog expected = record;
  c.out(expected);
  for (const auto& action : c.actions) QueueDialogAction(action);
  SInt32 popup = -1;
  std::string sizeText;
  QueueDialogAction([&](LWindow* d) {
    popup = PaneValue(d, 'POPF');
    sizeText = PaneText(d, 'EDSZ');
  });
  AnswerNextDialog(c.button);
  EXPECT_EQ(CWXUtility::FontSetting(1200, nullptr, record), SInt32(c.button));
  EXPECT_TRUE(Same(record, expected)) << "font " << record.font << " size " << record.size << " pad "
                                      << record.colorPad;
  EXPECT_EQ(popup, c.popup);
  EXPECT_EQ(sizeText, c.sizeText);
  // Drops anything still queued so that it cannot answer the next case's dialog.
  ClearDialogActions();
}

// Opens the colour picker from the font dialog and answers it with `rgb` (0-255) and `button`.
void PickColour(UInt8 red, UInt8 green, UInt8 blue, MessageT button, std::string* prompt) {
  // Clicking 'BTSL' in the font dialog opens the picker. The next queued action then runs inside
  // the picker.
  QueueDialogAction([](LWindow* d) { ClickPane(d, 'BTSL'); });
  QueueDialogAction([=](LWindow* picker) {
    for (const auto& [id, value] : {std::pair<PaneIDT, UInt8>{'Red ', red}, {'Gren', green}, {'Blue', blue}})
      FindPaneAs<LEditText>(picker, id)->SetValue(value);
    Str255 text;
    // Keeps the text of the first caption with pane ID 0, and only while `prompt` is empty, so a
    // second picker does not overwrite what the first one recorded.
    for (LPane* pane : picker->GetSubPanes())
      if (auto* caption = dynamic_cast<LCaption*>(pane); caption && pane->GetPaneID() == 0 && prompt->empty())
        *prompt = PStrToString(caption->GetDescriptor(text));
  });
  // This button closes the picker, not the font dialog.
  AnswerNextDialog(button);
}

TEST_F(FontDialogTest, TheColourComesFromThePicker) {
  StFontDialog record = Record();
  std::string prompt;
  // Queue order is: picker answered OK, a second picker cancelled, then the font dialog answered
  // 900.
  PickColour(255, 128, 0, 900, &prompt);
  PickColour(1, 2, 3, 901, &prompt);  // cancelled: the colour stays
  AnswerNextDialog(900);
  EXPECT_EQ(CWXUtility::FontSetting(1200, nullptr, record), 900);
  // Each 0-255 channel is expected scaled by 257: 255 gives 0xFFFF, 128 gives 32896 and 0 stays 0.
  EXPECT_EQ(record.color.red, 0xFFFF);
  EXPECT_EQ(record.color.green, 128 * 257);
  EXPECT_EQ(record.color.blue, 0);
  EXPECT_EQ(record.colorPad, 0);
  // English builds check the literal prompt. Other builds compare the prompt with resource text
  // 1200/1, which must not be empty.
  if (wxtest::BuildLanguage() == 'E') {
    EXPECT_EQ(prompt, "Choose the colour of the text.");
  } else {
    EXPECT_FALSE(wxtest::ResourceText(1200, 1).empty());
    EXPECT_EQ(prompt, wxtest::ResourceText(1200, 1));
  }

  // Second round: a colour is picked, but cancelling the font dialog must leave the whole record
  // as it started.
  record = Record();
  PickColour(255, 128, 0, 900, &prompt);
  AnswerNextDialog(901);
  EXPECT_EQ(CWXUtility::FontSetting(1200, nullptr, record), 901);
  EXPECT_TRUE(Same(record, Record()));
}

// Layout 300 is expected to throw LException with err_NilPointer and leave the record untouched.
TEST_F(FontDialogTest, AWrongLayoutThrowsNilP) {
  StFontDialog record = Record();
  try {
    CWXUtility::FontSetting(300, nullptr, record);
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), ExceptionCode(err_NilPointer));
  }
  EXPECT_TRUE(Same(record, Record()));
}

}  // namespace
