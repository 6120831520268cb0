/*
 * Drives the framework's alerts, colour picker and string-list strings through test hooks.
 * ParamText sets the values an alert's text takes in, QueueDialogAction hands a callback the
 * dialog window once it shows, and AnswerNextDialog picks the button that ends it. Each test
 * checks the returned answer and that no window is left behind.
 */
#include "framework/Dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/ColorPicker.h"
#include "framework/FrameworkDriver.h"
#include "framework/LStr255.h"
#include "framework/LWindow.h"
#include "windows/TestDriver.h"

using namespace wxframework;

namespace {

class DialogsTest : public FrameworkFixture {};

}  // namespace

TEST_F(DialogsTest, AnAlertShowsItsParametersAndReturnsTheButton) {
  ParamText(LStr255("Scan.tif"), LStr255("-43"), nullptr, nullptr);
  std::string shown;
  std::string title;
  QueueDialogAction([&](LWindow* alert) {
    shown = PaneText(alert, 3);
    Str255 name;
    alert->GetDescriptor(name);
    // A Str255 keeps its length in byte 0 with the characters after it, so the title is copied
    // from name + 1 for name[0] bytes.
    title.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  });
  AnswerNextDialog(2);
  EXPECT_EQ(StopAlert(129, nullptr), 2);
  EXPECT_EQ(shown, "Could not open Scan.tif (error -43).");
  EXPECT_EQ(title, "Wendrix") << "as the program's own alerts, it bears the program's name";
  EXPECT_EQ(GetWindowList(), nullptr);  // the alert is gone
}

TEST_F(DialogsTest, ReturnChoosesTheFirstButton) {
  ParamText(LStr255("Done"), nullptr, nullptr, nullptr);
  // No AnswerNextDialog here: the Return key alone ends the alert, and it picks button 1.
  QueueDialogAction([](LWindow*) { wxdriver::Key(kReturnCharCode); });
  EXPECT_EQ(NoteAlert(130, nullptr), 1);
  // An alert ID with no layout gives -1 rather than a button number.
  EXPECT_EQ(Alert(4242, nullptr), -1);  // no such alert
}

// The window manager's close answers an alert as its Cancel (its second button), and one with
// OK alone as its OK.
TEST_F(DialogsTest, TheDesktopsCloseAnswersAnAlertAsItsCancelOrItsOkAlone) {
  const auto close = [](LWindow* alert) { wxdriver::RequestWindowClose(alert->GetMacWindow()); };
  ParamText(LStr255("Scan.tif"), LStr255("-43"), nullptr, nullptr);
  QueueDialogAction(close);
  EXPECT_EQ(StopAlert(129, nullptr), 2);
  ParamText(LStr255("Done"), nullptr, nullptr, nullptr);
  QueueDialogAction(close);
  EXPECT_EQ(NoteAlert(130, nullptr), 1);
  EXPECT_EQ(GetWindowList(), nullptr);
}

TEST_F(DialogsTest, AnAlertNobodyAnswersIsReportedAndEndsWithItsDefaultButton) {
  std::vector<std::string> reported;
  SetUnansweredAlertProc([&reported](const std::string& alert) { reported.push_back(alert); });
  ParamText(LStr255("Scan.tif"), LStr255("-43"), nullptr, nullptr);
  // With nothing queued and no answer set, the alert is reported once through the proc and ends
  // with button 1.
  EXPECT_EQ(StopAlert(129, nullptr), 1);
  EXPECT_EQ(reported, std::vector<std::string>{"alert 129 \"Could not open Scan.tif (error -43).\""});
  EXPECT_EQ(GetWindowList(), nullptr);

  // Queued work keeps it waiting however long it takes; the answer still comes from the test.
  for (int i = 0; i < kUnansweredAlertPasses + 1; ++i) QueueDialogAction([](LWindow*) {});
  AnswerNextDialog(2);
  EXPECT_EQ(StopAlert(129, nullptr), 2);
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(DialogsTest, AnUnansweredAlertFailsTheTestNamingIt) {
  EXPECT_NONFATAL_FAILURE(NoteAlert(130, nullptr), "Nothing answered alert 130");
}

TEST_F(DialogsTest, TheColourPickerKeepsTheColourOnCancel) {
  const RGBColor start = {0xFFFF, 0, 0};
  RGBColor out = {1, 2, 3};
  QueueDialogAction([](LWindow* picker) { TypeIntoPane(picker, 'Gren', "128"); });
  AnswerNextDialog(msg_Cancel);
  // Cancel returns false and leaves out untouched, so red keeps its starting 1.
  EXPECT_FALSE(GetColor(Point{0, 0}, LStr255("Colour"), &start, &out));
  EXPECT_EQ(out.red, 1);

  QueueDialogAction([](LWindow* picker) { TypeIntoPane(picker, 'Gren', "128"); });
  AnswerNextDialog(msg_OK);
  ASSERT_TRUE(GetColor(Point{0, 0}, LStr255("Colour"), &start, &out));
  EXPECT_EQ(out.red, 0xFFFF);
  // The typed 8-bit 128 widens to 16 bits by 257: 128 * 257 = 32896, just as 255 * 257 = 65535 is
  // full scale.
  EXPECT_EQ(out.green, 128 * 257);
  EXPECT_EQ(out.blue, 0);
}

TEST_F(DialogsTest, AStringListItemMakesAString) {
  EXPECT_TRUE(LStr255(400, 1) == "Disk full: ^0");
  // An index past the list's items gives an empty string.
  EXPECT_EQ(LStr255(400, 9).Length(), 0);
}
