// The page-setup and print dialogs, headless: choices made through the test driver land in
// the print spec on OK, and Cancel changes nothing.
#include "framework/UPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/FrameworkDriver.h"
#include "framework/LPopupButton.h"
#include "framework/LWindow.h"
#include "framework/StPrintSession.h"
#include "support/DialogShot.h"
#include "support/HeadlessApp.h"
#include "support/PrinterEnvironment.h"
#include "support/PrivateCupsd.h"
#include "support/TestEnv.h"
#include "toolbox/Files.h"
#include "toolbox/TextUtils.h"

namespace fs = std::filesystem;
using namespace wxframework;

namespace {

// Reads a CFString as UTF-8 through its direct pointer; a null string reads as empty.
std::string Utf8(CFStringRef s) { return s ? CFStringGetCStringPtr(s, kCFStringEncodingUTF8) : ""; }

// The texts of the popup's menu.
std::vector<std::string> MenuItems(LPopupButton* popup) {
  // Menu items are numbered from 1. Each text is a Pascal string, with its length in byte 0 and
  // the characters after it.
  std::vector<std::string> items;
  for (SInt16 item = 1; item <= popup->CountMenuItems(); ++item) {
    Str255 text;
    popup->GetMenuItemText(item, text);
    items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return items;
}

class PrintDialogs : public wxtest::HeadlessApp {
 protected:
  // The prints folder is made before the app starts, so the folder printer that env points at has
  // its folder when the dialogs look for printers.
  void SetUp() override {
    fs::create_directories(dir / "prints");
    HeadlessApp::SetUp();
  }
  wxtest::ScratchDir dir;
  // Names dir/prints as the print folder and a socket path under the scratch dir with no server
  // behind it. The folder printer is then what the dialogs find. env is declared after dir because
  // it is built from dir.
  wxtest::PrinterEnvironment env{(dir / "prints").string(), (dir / "no-cups.sock").string()};
};

// One page-setup row: the actions run in the open dialog, the button that closes it, what
// AskPageSetup should return, and the paper name and orientation expected in the spec afterwards.
// An empty paper means the locale's first paper.
struct SetupCase {
  const char* name;
  std::function<void(LWindow*)> choose;
  MessageT answer;
  bool accepted;
  const char* paper;
  PMOrientation orientation;
};

class PageSetupTable : public PrintDialogs, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(PageSetupTable, ChoicesLandInTheSpecOnOKOnly) {
  const SetupCase& c = GetParam();
  LPrintSpec spec;
  // The action and the answer are queued before the call because the dialog uses them while it is
  // open.
  QueueDialogAction(c.choose);
  AnswerNextDialog(c.answer);
  EXPECT_EQ(UPrinting::AskPageSetup(spec), c.accepted);
  // The page format is read through a print session opened on the spec.
  StPrintSession session(spec);
  PMPageFormat format = spec.GetPageFormat();
  // The first paper, A4 or Letter, follows the locale.
  const std::string paper = *c.paper ? c.paper : IsMetric() ? "iso_a4_210x297mm" : "na_letter_8.5x11in";
  EXPECT_EQ(Utf8(PMPageFormatGetPaperName(format)), paper);
  PMOrientation orientation = 0;
  PMGetOrientation(format, &orientation);
  EXPECT_EQ(orientation, c.orientation);
  // The dialog must have used every queued action.
  EXPECT_FALSE(HasDialogActions());
}

// The folder printer's papers: A4 and Letter (as the locale orders them), A3, A5, B5, Legal.
INSTANTIATE_TEST_SUITE_P(
    Table, PageSetupTable,
    ::testing::Values(
        SetupCase{"DefaultsKept", [](LWindow*) {}, msg_OK, true, "", kPMPortrait},
        SetupCase{"A3Landscape",
                  [](LWindow* d) {
                    // With the order listed above, item 3 is A3 whichever of A4 and Letter comes
                    // first, and item 6 is Legal.
                    ChoosePopupItem(d, 'PAPR', 3);
                    ClickPane(d, 'LAND');
                  },
                  msg_OK, true, "iso_a3_297x420mm", kPMLandscape},
        SetupCase{"LegalPortrait", [](LWindow* d) { ChoosePopupItem(d, 'PAPR', 6); }, msg_OK, true,
                  "na_legal_8.5x14in", kPMPortrait},
        SetupCase{"CancelChangesNothing",
                  [](LWindow* d) {
                    // The same choices as A3Landscape, but Cancel must leave the default paper and
                    // portrait.
                    ChoosePopupItem(d, 'PAPR', 3);
                    ClickPane(d, 'LAND');
                  },
                  msg_Cancel, false, "", kPMPortrait}),
    [](const auto& info) { return std::string(info.param.name); });

// One print-dialog row; first and last are the page range kept in the spec, where kPMPrintAllPages
// as last means all pages.
struct JobCase {
  const char* name;
  std::function<void(LWindow*)> choose;
  MessageT answer;
  bool accepted;
  UInt32 first, last, copies;
  bool collate;
};

class PrintJobTable : public PrintDialogs, public ::testing::WithParamInterface<JobCase> {};

TEST_P(PrintJobTable, ChoicesLandInTheSpecOnOKOnly) {
  const JobCase& c = GetParam();
  LPrintSpec spec;
  QueueDialogAction(c.choose);
  AnswerNextDialog(c.answer);
  EXPECT_EQ(UPrinting::AskPrintJob(spec), c.accepted);
  StPrintSession session(spec);
  // Read back inside a session, as in the page-setup table.
  UInt32 first = 0, last = 0, copies = 0;
  spec.GetPrintJobParams(first, last, copies);
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(last, c.last);
  EXPECT_EQ(copies, c.copies);
  Boolean collate = false;
  PMGetCollate(spec.GetPrintSettings(), &collate);
  EXPECT_EQ(bool(collate), c.collate);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintJobTable,
    ::testing::Values(
        JobCase{"Defaults", [](LWindow*) {}, msg_OK, true, 1, kPMPrintAllPages, 1, true},
        JobCase{"ThreeUncollated",
                [](LWindow* d) {
                  // Three copies, and one click turns collation off from its default of on.
                  TypeIntoPane(d, 'COPY', "3");
                  ClickPane(d, 'COLL');
                },
                msg_OK, true, 1, kPMPrintAllPages, 3, false},
        JobCase{"PagesTwoToFour",
                [](LWindow* d) {
                  // Selects a page range; without this click the defaults row shows that the spec
                  // keeps 1 to all pages.
                  ClickPane(d, 'RNGP');
                  TypeIntoPane(d, 'FROM', "2");
                  TypeIntoPane(d, 'TO  ', "4");
                },
                msg_OK, true, 2, 4, 1, true},
        JobCase{"ToBeforeFromPrintsOnePage",
                [](LWindow* d) {
                  // From 5 and To 2 end as pages 5 to 5, so a To below From is raised to From
                  // rather than swapped.
                  ClickPane(d, 'RNGP');
                  TypeIntoPane(d, 'FROM', "5");
                  TypeIntoPane(d, 'TO  ', "2");
                },
                msg_OK, true, 5, 5, 1, true},
        JobCase{"NoCopiesMeansOne", [](LWindow* d) { TypeIntoPane(d, 'COPY', "0"); }, msg_OK, true, 1,
                kPMPrintAllPages, 1, true},
        JobCase{"CancelChangesNothing",
                [](LWindow* d) {
                  // The same kind of edits as ThreeUncollated, but Cancel must leave one collated
                  // copy of all pages.
                  TypeIntoPane(d, 'COPY', "7");
                  ClickPane(d, 'COLL');
                },
                msg_Cancel, false, 1, kPMPrintAllPages, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// OK keeps the folder printer's name in the spec, and a session built from the spec selects the
// same printer again.
TEST_F(PrintDialogs, TheChosenPrinterStaysWithTheSpec) {
  LPrintSpec spec;
  QueueDialogAction([](LWindow*) {});
  AnswerNextDialog(msg_OK);
  ASSERT_TRUE(UPrinting::AskPrintJob(spec));
  EXPECT_EQ(spec.GetPrinterName(), "PDF Folder");
  StPrintSession session(spec);
  PMPrinter printer = nullptr;
  ASSERT_EQ(PMSessionGetCurrentPrinter(spec.GetPrintSession(), &printer), noErr);
  EXPECT_EQ(Utf8(PMPrinterGetID(printer)), "PDF Folder");
}

TEST_F(PrintDialogs, WithoutPrinterTheDialogsThrow) {
  // This local environment has no print folder and no server, and it replaces the fixture's while
  // the test runs, leaving no printer at all.
  wxtest::PrinterEnvironment none("", (dir / "no-cups.sock").string());
  LPrintSpec spec;
  EXPECT_THROW(UPrinting::AskPageSetup(spec), LException);
  EXPECT_THROW(UPrinting::AskPrintJob(spec), LException);
  ClearDialogActions();
}

// Page Setup on a print server with a Letter queue, the server's default, and an A4 queue:
// each printer chosen ticks its own default paper, named as CUPS names it in the locale's
// language, and OK keeps the printer and the paper.
class PageSetupOnQueues : public wxtest::HeadlessApp {
 protected:
  void SetUp() override {
    HeadlessApp::SetUp();
    // Without a running private server the test is skipped, not failed. The A4 queue is added
    // first but Letter is made the default, so the dialog opens on desk-letter.
    if (!cupsd.Started()) GTEST_SKIP() << cupsd.Why();
    ASSERT_TRUE(cupsd.AddPaperQueue("desk-a4", dir / "a4.pdf", "iso_a4_210x297mm"));
    ASSERT_TRUE(cupsd.AddPaperQueue("desk-letter", dir / "letter.pdf", "Letter"));
    ASSERT_TRUE(cupsd.MakeDefault("desk-letter"));
    // Sets an English locale so that the paper names compared below are the English ones.
    setenv("LANG", "en_US.UTF-8", 1);
  }
  void TearDown() override {
    // Removes LANG again so later tests do not inherit it.
    unsetenv("LANG");
    HeadlessApp::TearDown();
  }
  wxtest::ScratchDir dir;
  wxtest::PrivateCupsd cupsd{dir / "cupsd"};
  // No folder is given, so only the private server's queues are offered. cupsd is declared after
  // dir and before env because each is built from the one before it.
  wxtest::PrinterEnvironment env{"", cupsd.Socket()};
};

TEST_F(PageSetupOnQueues, EachPrinterTicksItsOwnDefaultPaper) {
  std::vector<std::string> printers, chosen, papers;
  // Records "printer: paper" as the two popups show them, along with the full texts of the paper
  // menu.
  auto look = [&](LWindow* d) {
    chosen.push_back(PaneText(d, 'PRTR') + ": " + PaneText(d, 'PAPR'));
    papers = MenuItems(FindPaneAs<LPopupButton>(d, 'PAPR'));
  };
  // The first action sees the default printer's papers, then picks desk-a4 from the printer menu;
  // the second action checks the dialog with desk-a4 chosen.
  QueueDialogAction([&](LWindow* d) {
    look(d);
    EXPECT_EQ(papers, (std::vector<std::string>{"US Letter", "A4", "A4 (Borderless)", "US Legal"}));
    printers = MenuItems(FindPaneAs<LPopupButton>(d, 'PRTR'));
    const auto a4 = std::find(printers.begin(), printers.end(), "desk-a4");
    // The menu counts from 1, so vector index 0 is item 1. If desk-a4 is missing, nothing is
    // chosen and the checks that follow fail.
    if (a4 != printers.end()) ChoosePopupItem(d, 'PRTR', SInt16(a4 - printers.begin() + 1));
  });
  QueueDialogAction([&](LWindow* d) {
    look(d);
    EXPECT_EQ(papers, (std::vector<std::string>{"A4", "A4 (Borderless)", "US Letter", "US Legal"}));
  });
  AnswerNextDialog(msg_OK);
  LPrintSpec spec;
  ASSERT_TRUE(UPrinting::AskPageSetup(spec));
  EXPECT_EQ(printers, (std::vector<std::string>{"desk-a4", "desk-letter"})) << "no folder printer without its folder";
  EXPECT_EQ(chosen, (std::vector<std::string>{"desk-letter: US Letter", "desk-a4: A4"}));
  EXPECT_EQ(spec.GetPrinterName(), "desk-a4");
  StPrintSession session(spec);
  // The spec keeps the paper's CUPS name, not the "A4" the menu showed.
  EXPECT_EQ(Utf8(PMPageFormatGetPaperName(spec.GetPageFormat())), "iso_a4_210x297mm");
}

// Both dialogs as real windows on a private X screen, kept as screenshots.
using PrintDialogsOnScreen = wxtest::OnScreen<PrintDialogs>;

TEST_F(PrintDialogsOnScreen, PageSetupAndPrint) {
  LPrintSpec spec;
  // Starts at -2 so that a shot that never runs fails; ShootDialog gives 0 when the screen matches
  // what the dialog drew. Both dialogs are cancelled.
  int differ = -2;
  QueueDialogAction([&differ](LWindow* d) { differ = wxtest::ShootDialog(d, "printing", "page-setup.png"); });
  AnswerNextDialog(msg_Cancel);
  UPrinting::AskPageSetup(spec);
  EXPECT_EQ(differ, 0) << "the screen does not show what the dialog drew";
  differ = -2;
  QueueDialogAction([&differ](LWindow* d) { differ = wxtest::ShootDialog(d, "printing", "print.png"); });
  AnswerNextDialog(msg_Cancel);
  UPrinting::AskPrintJob(spec);
  EXPECT_EQ(differ, 0) << "the screen does not show what the dialog drew";
}

}  // namespace
