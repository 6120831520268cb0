// The mail-application chooser, headless: applications found by creator (fixture desktop
// entries and the mailto default), the saved list above them, adding, removing, the 256
// cap, and what OK and Cancel hand back.
#include "output/export/CMailerSelectDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ChooserFixtures.h"
#include "navigation/NavigationDriver.h"
#include "output/export/CPreferenceApplTable.h"
#include "output/export/WXMailer.h"
#include "tests/output/glue/GlueTestEnv.h"
#include "toolbox/Gestalt.h"
#include "support/DialogShot.h"
#include "windows/TestDriver.h"

namespace {

using gluetest::GlueTest;
namespace fs = std::filesystem;
using namespace wxframework;

// One row as the test sees it: the application's file name ("" for the placeholder) and
// whether the user added it.
struct Row {
  std::string name;
  bool userAdded;
  bool operator==(const Row& o) const { return name == o.name && userAdded == o.userAdded; }
};
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.name << (r.userAdded ? "+" : ""); }

// Fixture for the mail-application chooser. Each test queues dialog actions, which run in the
// order queued, and queues the answer that closes the dialog before it calls Run.
class Mailer : public GlueTest {
 protected:
  // Both classes are registered so the dialog and its application table can be built from the
  // dialog's description.
  void RegisterClasses() override {
    GlueTest::RegisterClasses();
    RegisterClass_(CMailerSelectDialog);
    RegisterClass_(CPreferenceApplTable);
  }
  void SetUp() override {
    GlueTest::SetUp();
    userApps = root() / ".local/share/applications";
    fs::create_directories(userApps);
    // Empty folders stand in for saved applications, so Saved can build a file specification for
    // each name. The double suffix in Post.app.app exercises the shown-name rule.
    for (const char* name : {"A.app", "B.app", "C.app", "Post.app.app"}) fs::create_directories(root() / "saved" / name);
  }
  void TearDown() override {
    // Resets Gestalt so a 'sysv' value set by one test does not carry into the next.
    GestaltReset();
    GlueTest::TearDown();
  }
  void Install(const std::string& file, const std::string& creator) {
    // Writes a desktop entry with a creator key. The chooser lists some creators and not others:
    // in the table below, MSNM and CSOm are shown and OTHR never is.
    std::ofstream(userApps / file) << "[Desktop Entry]\nType=Application\nName=" << file
                                   << "\nExec=/bin/true\nX-Wendrix-Creator=" << creator << "\n";
  }
  void MailtoDefault(const std::string& file) {
    // This entry has no creator key. It reaches the list only as the mailto handler that
    // mimeapps.list names under the scratch root's .config.
    std::ofstream(userApps / file) << "[Desktop Entry]\nType=Application\nName=Mail\nExec=/bin/true %u\n";
    fs::create_directories(root() / ".config");
    std::ofstream(root() / ".config" / "mimeapps.list") << "[Default Applications]\nx-scheme-handler/mailto=" << file
                                                        << "\n";
  }
  FSSpec Saved(const std::string& name) { return wxtest::SpecAt(root() / "saved" / name); }
  // Reads the 'ATBL' table from row 1 down. entry.app.name is a Pascal string, so the name is
  // taken from the bytes after its length byte. An invalid entry, the placeholder, becomes "".
  static std::vector<Row> Rows(LWindow* dialog) {
    auto* table = FindPaneAs<CPreferenceApplTable>(dialog, 'ATBL');
    TableIndexT rows = 0, cols = 0;
    table->GetTableSize(rows, cols);
    std::vector<Row> shown;
    for (TableIndexT row = 1; row <= rows; ++row) {
      const ApplEntry entry = table->EntryAt(row);
      shown.push_back({entry.valid ? std::string(reinterpret_cast<const char*>(entry.app.name + 1), entry.app.name[0])
                                   : std::string(),
                       entry.userAdded});
    }
    return shown;
  }
  // Clicks 4 pixels below the top and 10 right of the left edge of the row's first cell, so the
  // click lands inside it. If the frame cannot be fetched, the ASSERT returns before any click.
  static void SelectRow(LWindow* dialog, TableIndexT row) {
    auto* table = FindPaneAs<CPreferenceApplTable>(dialog, 'ATBL');
    Rect frame;
    ASSERT_TRUE(table->FetchLocalCellFrame({row, 1}, frame));
    wxdriver::ClickInWindow(dialog->GetMacWindow(), {SInt16(frame.top + 4), SInt16(frame.left + 10)});
  }
  // Grows the saved array to 300 so the dialog has room to write its list back. count gives the
  // number of valid entries going in and coming out.
  SInt32 Run(std::vector<FSSpec>& saved, UInt32* count, FSSpec* current, FSSpec& chosen) {
    saved.resize(300);
    return CWXUtility::MailerSetting(CWXUtility::kMailerLayout, nullptr, chosen, count, saved.data(), current);
  }
  fs::path userApps;
};

// With nothing saved and nothing found, only the placeholder row exists. Selecting it leaves
// Remove disabled, and OK then clears the choice.
TEST_F(Mailer, OnlyThePlaceholderAndOKWithItChoosesNothing) {
  std::vector<Row> rows;
  bool removable = true;
  QueueDialogAction([&](LWindow* d) {
    rows = Rows(d);
    SelectRow(d, 1);
  });
  QueueDialogAction([&](LWindow* d) { removable = FindPaneAs<LControl>(d, 'BTDL')->IsEnabled(); });
  AnswerNextDialog(msg_OK);
  std::vector<FSSpec> saved;
  UInt32 count = 0;
  // chosen starts as A.app, so the zero checks below prove that OK with the placeholder overwrote
  // it.
  FSSpec chosen = Saved("A.app");
  EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_OK);
  EXPECT_EQ(rows, (std::vector<Row>{{"", false}}));
  EXPECT_FALSE(removable);
  EXPECT_EQ(chosen.vRefNum, 0);
  EXPECT_EQ(chosen.parID, 0);
  EXPECT_EQ(chosen.name[0], 0);
  EXPECT_EQ(count, 0u);
}

struct FoundCase {
  const char* name;
  SInt32 system;
  std::vector<Row> rows;
};

class FoundTable : public Mailer, public ::testing::WithParamInterface<FoundCase> {};

// The desktop's mail programs are read once, at the first question: each row that asks runs in
// a process of its own.
TEST_P(FoundTable, KnownMailersStandBelowTheSavedOnes) {
  // Saved rows are shown last-saved first: the array A, B, C appears as C, B, A, above the found
  // applications and the placeholder.
  const FoundCase& c = GetParam();
  wxtest::InFreshProcess([&] {
    GestaltSetValue('sysv', c.system);
    Install("Outlook.desktop", "MSNM");
    Install("Suite.desktop", "CSOm");
    Install("Other.desktop", "OTHR");
    MailtoDefault("mail.desktop");
    std::vector<Row> rows;
    QueueDialogAction([&](LWindow* d) { rows = Rows(d); });
    AnswerNextDialog(msg_OK);
    std::vector<FSSpec> saved = {Saved("A.app"), Saved("B.app"), Saved("C.app")};
    UInt32 count = 3;
    FSSpec chosen{};
    EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_OK);
    EXPECT_EQ(rows, c.rows);
    // Saved again in their first order.
    ASSERT_EQ(count, 3u);
    for (UInt32 i = 0; i < count; ++i)
      EXPECT_EQ(wxtest::SpecPathText(saved[i]), wxtest::SpecPathText(Saved(std::string(1, char('A' + i)) + ".app")));
  });
}

// The first 'sysv' value adds the mailto default, mail.desktop, between the saved and the found
// rows; the second leaves it out. In both cases Suite comes before Outlook and the OTHR entry is
// absent.
INSTANTIATE_TEST_SUITE_P(
    Table, FoundTable,
    ::testing::Values(FoundCase{"NewerSystemFindsTheMailtoDefault",
                                0x1028,
                                {{"C.app", true},
                                 {"B.app", true},
                                 {"A.app", true},
                                 {"mail.desktop", false},
                                 {"Suite.desktop", false},
                                 {"Outlook.desktop", false},
                                 {"", false}}},
                      FoundCase{"OlderSystemLeavesItOut",
                                0x101F,
                                {{"C.app", true},
                                 {"B.app", true},
                                 {"A.app", true},
                                 {"Suite.desktop", false},
                                 {"Outlook.desktop", false},
                                 {"", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every mail program the desktop registers for mailto (its entry in the folder's
// mimeinfo.cache, as a package installs it), the default first; one hidden from this desktop
// is not offered. The desktop is read once, at the first question: the row runs in a process
// of its own.
TEST_F(Mailer, EveryMailtoHandlerIsOfferedTheDefaultFirst) {
  // Skips the test when the tool is missing; it builds the folder's mimeinfo.cache from the
  // entries' MimeType lines.
  WX_REQUIRE_TOOL("update-desktop-database");
  wxtest::InFreshProcess([&] {
    GestaltSetValue('sysv', 0x1028);
    // All three entries declare the mailto scheme. Only hidden-mail.desktop carries
    // NoDisplay=true, and it must not appear.
    for (const char* file : {"aa-mail.desktop", "zz-mail.desktop", "hidden-mail.desktop"})
      std::ofstream(userApps / file) << "[Desktop Entry]\nType=Application\nName=" << file
                                     << "\nMimeType=x-scheme-handler/mailto;\nExec=/bin/true %u\n"
                                     << (std::string(file) == "hidden-mail.desktop" ? "NoDisplay=true\n" : "");
    ASSERT_EQ(0, wxtest::Run("update-desktop-database '" + userApps.string() + "'"));
    fs::create_directories(root() / ".config");
    std::ofstream(root() / ".config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/mailto=zz-mail.desktop\n";
    std::vector<Row> rows;
    QueueDialogAction([&](LWindow* d) { rows = Rows(d); });
    AnswerNextDialog(msg_Cancel);
    std::vector<FSSpec> saved;
    UInt32 count = 0;
    FSSpec chosen{};
    EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_Cancel);
    // zz-mail stands before aa-mail, against alphabetical order, because mimeapps.list names it
    // the default.
    EXPECT_EQ(rows, (std::vector<Row>{{"zz-mail.desktop", false}, {"aa-mail.desktop", false}, {"", false}}));
  });
}

TEST_F(Mailer, TheCurrentApplicationIsSelectedAndChosenOnOK) {
  std::vector<FSSpec> saved = {Saved("A.app"), Saved("B.app")};
  UInt32 count = 2;
  FSSpec current = Saved("B.app");
  // The name matches without regard to case.
  current.name[1] = 'b';
  AnswerNextDialog(msg_OK);
  FSSpec chosen{};
  EXPECT_EQ(Run(saved, &count, &current, chosen), msg_OK);
  EXPECT_EQ(wxtest::SpecPathText(chosen), wxtest::SpecPathText(Saved("B.app")));
}

// Selecting the saved row and clicking Remove, then cancelling, changes nothing the caller sees:
// count stays 1 and chosen keeps C.app.
TEST_F(Mailer, CancelKeepsEverything) {
  std::vector<FSSpec> saved = {Saved("A.app")};
  UInt32 count = 1;
  FSSpec chosen = Saved("C.app");
  QueueDialogAction([](LWindow* d) { SelectRow(d, 1); });
  QueueDialogAction([](LWindow* d) { ClickPane(d, 'BTDL'); });
  AnswerNextDialog(msg_Cancel);
  EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_Cancel);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(wxtest::SpecPathText(chosen), wxtest::SpecPathText(Saved("C.app")));
}

TEST_F(Mailer, OnlyUserAddedRowsCanBeRemoved) {
  Install("Outlook.desktop", "MSNM");
  // The same application is saved twice, so the rows are A.app, A.app, the found Outlook, and the
  // placeholder. Row 3 is therefore the found one.
  std::vector<FSSpec> saved = {Saved("A.app"), Saved("A.app")};
  UInt32 count = 2;
  std::vector<bool> removable;
  std::vector<Row> after;
  QueueDialogAction([&](LWindow* d) { SelectRow(d, 3); });  // the found one
  QueueDialogAction([&](LWindow* d) {
    removable.push_back(FindPaneAs<LControl>(d, 'BTDL')->IsEnabled());
    SelectRow(d, 1);  // a saved one
  });
  QueueDialogAction([&](LWindow* d) {
    removable.push_back(FindPaneAs<LControl>(d, 'BTDL')->IsEnabled());
    ClickPane(d, 'BTDL');
  });
  QueueDialogAction([&](LWindow* d) {
    removable.push_back(FindPaneAs<LControl>(d, 'BTDL')->IsEnabled());
    after = Rows(d);
  });
  AnswerNextDialog(msg_OK);
  FSSpec chosen{};
  EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_OK);
  // Remove is disabled for the found row, enabled for a saved one, and disabled again once the
  // removed row's selection is gone.
  EXPECT_EQ(removable, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(after, (std::vector<Row>{{"A.app", true}, {"Outlook.desktop", false}, {"", false}}));
  EXPECT_EQ(count, 1u);
}

TEST_F(Mailer, RemoveWithNothingSelectedDoesNothing) {
  std::vector<FSSpec> saved = {Saved("A.app")};
  UInt32 count = 1;
  std::vector<Row> after;
  QueueDialogAction([&](LWindow* d) {
    auto* dialog = dynamic_cast<CMailerSelectDialog*>(d);
    ASSERT_NE(dialog, nullptr);
    // Sends the Remove message straight to the dialog with no row selected; the table must stay as
    // it was.
    dialog->ListenToMessage('BTDL', nullptr);
    after = Rows(d);
  });
  AnswerNextDialog(msg_OK);
  FSSpec chosen{};
  EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_OK);
  EXPECT_EQ(after, (std::vector<Row>{{"A.app", true}, {"", false}}));
  EXPECT_EQ(count, 1u);
}

TEST_F(Mailer, AnAddedApplicationStandsFirstAndIsChosen) {
  // The chooser opens in the user's applications folder.
  const fs::path apps = userApps;
  // A minimal package whose Info.plist gives package type APPL, so the application chooser opened
  // by Add accepts it.
  fs::create_directories(apps / "Post.app" / "Contents");
  std::ofstream(apps / "Post.app" / "Contents" / "Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CFBundlePackageType</key>"
         "<string>APPL</string></dict></plist>\n";
  std::vector<Row> rows;
  // The Add click, the SelectItem and the first OK belong to the nested application chooser. The
  // next action and OK belong to the mailer dialog after the addition.
  QueueDialogAction([](LWindow* d) { ClickPane(d, 'BTAD'); });
  QueueDialogAction([](LWindow* d) { wxnavigation::SelectItem(d, "Post.app"); });
  AnswerNextDialog(msg_OK);
  QueueDialogAction([&](LWindow* d) { rows = Rows(d); });
  AnswerNextDialog(msg_OK);
  std::vector<FSSpec> saved;
  UInt32 count = 0;
  FSSpec chosen{};
  EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_OK);
  EXPECT_EQ(rows, (std::vector<Row>{{"Post.app", true}, {"", false}}));
  EXPECT_EQ(wxtest::SpecPathText(chosen), (apps / "Post.app").string());
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(wxtest::SpecPathText(saved[0]), (apps / "Post.app").string());
}

TEST_F(Mailer, AtMost256AreKeptAndAddingStopsThere) {
  // 300 saved entries go in, and only 256 are kept. That gives 256 rows plus the placeholder, 257,
  // and Add is disabled at the cap.
  std::vector<FSSpec> saved(300, Saved("A.app"));
  UInt32 count = 300;
  size_t rows = 0;
  bool canAdd = true;
  QueueDialogAction([&](LWindow* d) {
    rows = Rows(d).size();
    SelectRow(d, 1);
  });
  QueueDialogAction([&](LWindow* d) { canAdd = FindPaneAs<LControl>(d, 'BTAD')->IsEnabled(); });
  AnswerNextDialog(msg_OK);
  FSSpec chosen{};
  EXPECT_EQ(Run(saved, &count, nullptr, chosen), msg_OK);
  EXPECT_EQ(rows, 257u);
  EXPECT_FALSE(canAdd);
  EXPECT_EQ(count, 256u);
}

using MailerOnScreen = wxtest::OnScreen<Mailer>;

TEST_F(MailerOnScreen, TheChooserWithFoundAndSavedApplications) {
  Install("Outlook.desktop", "MSNM");
  std::vector<FSSpec> saved = {Saved("A.app"), Saved("Post.app.app")};
  UInt32 count = 2;
  FSSpec current = Saved("A.app");
  int differ = -2;
  // ShootDialog returns 0 when the screen matches the stored picture. The -2 start makes the test
  // fail if the action never ran.
  QueueDialogAction([&differ](LWindow* d) { differ = wxtest::ShootDialog(d, "printing", "mail-chooser.png"); });
  AnswerNextDialog(msg_Cancel);
  FSSpec chosen{};
  EXPECT_EQ(Run(saved, &count, &current, chosen), msg_Cancel);
  EXPECT_EQ(differ, 0) << "the screen does not show what the chooser drew";
}

struct NameCase {
  const char* name;
  const char* contents;  // of the file, a desktop entry's lines
  const char* shown;
};

class ShownNameTable : public ::testing::TestWithParam<NameCase> {};

// Writes the named file with the given contents and asks the table for the name it would show.
TEST_P(ShownNameTable, ADesktopEntryByItsNameAndAProgramWithoutItsLastDotApp) {
  wxtest::ScratchDir dir;
  const fs::path file = dir.path() / GetParam().name;
  std::ofstream(file) << GetParam().contents;
  FSSpec app{};
  ASSERT_EQ(FSpMakeFromPOSIXPath(file.string(), &app), noErr);
  Str255 shown;
  CPreferenceApplTable::ShownName(app, shown);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown + 1), shown[0]), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShownNameTable,
    ::testing::Values(NameCase{"Post.app", "", "Post"}, NameCase{"Post.app.app", "", "Post.app"},
                      NameCase{"Mail", "", "Mail"},
                      NameCase{"mail.desktop", "[Desktop Entry]\nType=Application\nName=Letter Writer\nExec=true\n",
                               "Letter Writer"},
                      NameCase{"bare.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", "bare.desktop"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
