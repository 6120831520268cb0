// The chooser, headless: tables of a fixture tree, the driver's actions (select, enter, go
// up, type a location, Choose, Cancel) and the answer; and a screenshot under Xvfb.
#include "navigation/UNavServicesDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "ChooserFixtures.h"
#include "framework/FrameworkDriver.h"
#include "framework/LScroller.h"
#include "framework/LWindow.h"
#include "framework/LPane.h"
#include "navigation/NavigationDriver.h"
#include "support/DialogShot.h"
#include "support/HeadlessApp.h"
#include "support/TestEnv.h"
#include "toolbox/Resources.h"

namespace fs = std::filesystem;
using namespace wxframework;
using UNavServicesDialogs::LFileChooser;

namespace {

class Chooser : public wxtest::HeadlessApp {
 protected:
  void SetUp() override {
    // The fixture tree is made before the app starts, so each chooser opens on files that already
    // exist.
    wxtest::MakeChooserTree(dir.path());
    HeadlessApp::SetUp();
  }
  wxtest::ScratchDir dir;
};

// Which chooser call a row makes: one file, a folder, or an application.
enum class Ask { File, Folder, Application };

// One driver step. name is the item name, the typed location, or, for Up, GoUp's argument as
// decimal text; Choose and Cancel leave it empty.
struct Step {
  enum { Select, Enter, Up, Type, Choose, Cancel } what;
  std::string name;
};

// start and chosen are relative to the scratch tree, and an empty start is the tree's root.
struct ChooserCase {
  const char* name;
  Ask ask;
  const char* start;  // under the tree
  std::vector<Step> steps;
  bool accepted;
  const char* chosen;  // under the tree
};

// Object filter that hides items whose path ends in .txt; an item whose spec cannot be read stays
// visible.
Boolean HideText(AEDesc* item, void*, void*, NavFilterModes) {
  FSSpec spec{};
  return NavGetItemSpec(item, &spec) != noErr || !wxtest::SpecPathText(spec).ends_with(".txt");
}

class ChooserTable : public Chooser, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ChooserTable, AnswersWhatTheUserChose) {
  const ChooserCase& c = GetParam();
  // Steps become queue entries in order: Select, Enter, Up and Type queue a dialog action, and
  // Choose and Cancel set the next answer. Each lambda copies the name because it runs later,
  // inside the dialog.
  for (const Step& step : c.steps) {
    switch (step.what) {
      case Step::Select:
        QueueDialogAction([n = step.name](LWindow* d) { wxnavigation::SelectItem(d, n); });
        break;
      case Step::Enter:
        QueueDialogAction([n = step.name](LWindow* d) { wxnavigation::EnterItem(d, n); });
        break;
      case Step::Up:
        // Up carries its number as text, parsed here into GoUp's SInt16.
        QueueDialogAction([n = step.name](LWindow* d) { wxnavigation::GoUp(d, SInt16(std::stoi(n))); });
        break;
      case Step::Type:
        QueueDialogAction([n = step.name](LWindow* d) { wxnavigation::TypeLocation(d, n); });
        break;
      case Step::Choose:
        // A row may give several answers: in ChooseOnAFolderEntersIt the first OK only enters sub,
        // and the second chooses c.pdf.
        AnswerNextDialog(msg_OK);
        break;
      case Step::Cancel:
        AnswerNextDialog(msg_Cancel);
        break;
    }
  }
  LFileChooser chooser;
  // A start that names a file, as in DefaultFileSelected, opens the chooser with that file
  // selected, so Choose alone returns it.
  chooser.SetDefaultLocation(wxtest::SpecAt(dir / c.start));
  FSSpec chosen{};
  bool accepted = false;
  if (c.ask == Ask::Folder) {
    accepted = chooser.AskChooseFolder(chosen);
  } else if (c.ask == Ask::Application) {
    // Packages count as items here, and only the two listed types are offered.
    chooser.GetDialogOptions()->dialogOptionFlags = kNavSupportPackages;
    const OSType types[] = {'APPL', 'adrp'};
    accepted = chooser.AskChooseOneFile(LFileTypeList(2, types), chosen);
  } else {
    chooser.SetObjectFilterProc(HideText);
    accepted = chooser.AskChooseOneFile(LFileTypeList(), chosen);
  }
  EXPECT_EQ(accepted, c.accepted);
  // Every queued action must have been used; the queue is then cleared so that no action leaks
  // into the next test.
  EXPECT_FALSE(HasDialogActions());
  ClearDialogActions();
  if (c.accepted) {
    // lexically_normal does not follow links. FolderThroughALink must therefore report docs/sub
    // itself, while AliasChosenAsItself keeps link-to-a unresolved.
    EXPECT_EQ(fs::path(wxtest::SpecPathText(chosen)).lexically_normal(), (dir / c.chosen).lexically_normal());
    FSSpec again{};
    // The chooser keeps its answer, and item 1 of its file list names the same path.
    chooser.GetFileSpec(1, again);
    EXPECT_EQ(wxtest::SpecPathText(again), wxtest::SpecPathText(chosen));
  }
}

using S = Step;
// In FilteredFileCannotBeTyped and NothingSelectedChoosesNoFile, OK leaves the dialog open, so a
// Cancel follows to end it. DesktopEntryByItsName selects an entry by its displayed name and gets
// back the file's own path.
INSTANTIATE_TEST_SUITE_P(
    Table, ChooserTable,
    ::testing::Values(
        ChooserCase{"FileSelected", Ask::File, "docs", {{S::Select, "a.pdf"}, {S::Choose, ""}}, true, "docs/a.pdf"},
        ChooserCase{"DefaultFileSelected", Ask::File, "docs/sub/c.pdf", {{S::Choose, ""}}, true, "docs/sub/c.pdf"},
        ChooserCase{"DoubleClickEntersAFolder",
                    Ask::File,
                    "docs",
                    {{S::Enter, "sub"}, {S::Select, "c.pdf"}, {S::Choose, ""}},
                    true,
                    "docs/sub/c.pdf"},
        ChooserCase{"ChooseOnAFolderEntersIt",
                    Ask::File,
                    "docs",
                    {{S::Select, "sub"}, {S::Choose, ""}, {S::Select, "c.pdf"}, {S::Choose, ""}},
                    true,
                    "docs/sub/c.pdf"},
        ChooserCase{"PathPopupGoesUp",
                    Ask::File,
                    "docs/sub",
                    {{S::Up, "3"}, {S::Enter, "docs"}, {S::Select, "a.pdf"}, {S::Choose, ""}},
                    true,
                    "docs/a.pdf"},
        ChooserCase{"TypedLocation", Ask::File, "docs", {{S::Type, "sub/c.pdf"}, {S::Choose, ""}}, true, "docs/sub/c.pdf"},
        ChooserCase{"AliasChosenAsItself", Ask::File, "", {{S::Select, "link-to-a"}, {S::Choose, ""}}, true, "link-to-a"},
        ChooserCase{"FilteredFileCannotBeTyped",
                    Ask::File,
                    "docs",
                    {{S::Type, "b.txt"}, {S::Choose, ""}, {S::Cancel, ""}},
                    false,
                    ""},
        ChooserCase{"NothingSelectedChoosesNoFile", Ask::File, "docs", {{S::Choose, ""}, {S::Cancel, ""}}, false, ""},
        ChooserCase{"CancelAnswersFalse", Ask::File, "docs", {{S::Select, "a.pdf"}, {S::Cancel, ""}}, false, ""},
        ChooserCase{"FolderShownWhenNoneSelected", Ask::Folder, "docs", {{S::Choose, ""}}, true, "docs"},
        ChooserCase{"FolderSelected", Ask::Folder, "docs", {{S::Select, "sub"}, {S::Choose, ""}}, true, "docs/sub"},
        ChooserCase{"FolderThroughALink",
                    Ask::Folder,
                    "",
                    {{S::Enter, "link-to-docs"}, {S::Select, "sub"}, {S::Choose, ""}},
                    true,
                    "docs/sub"},
        ChooserCase{"FolderCancel", Ask::Folder, "docs", {{S::Cancel, ""}}, false, ""},
        ChooserCase{"DesktopEntryByItsName",
                    Ask::Application,
                    "apps",
                    {{S::Select, "Image Viewer"}, {S::Choose, ""}},
                    true,
                    "apps/viewer.desktop"},
        ChooserCase{"PackageAnsweredAsItsFolder",
                    Ask::Application,
                    "apps",
                    {{S::Select, "Viewer.app"}, {S::Choose, ""}},
                    true,
                    "apps/Viewer.app"}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed location that cannot be followed stays typed, the message says why, and the
// chooser waits for the next answer.
struct UnfollowableCase {
  const char* name;
  std::function<void(const fs::path& docs)> make;  // makes what is in docs
  SInt16 reason;                                   // item of the chooser's strings
  // Text typed into the location box; BelowAFile types a path that passes through a regular file.
  const char* typed = "x.pdf";
};

class UnfollowableTable : public Chooser, public ::testing::WithParamInterface<UnfollowableCase> {};

TEST_P(UnfollowableTable, SaysWhyAndKeepsTheTypedText) {
  const UnfollowableCase& c = GetParam();
  const fs::path docs = dir / "docs";
  c.make(docs);
  std::string message, typed;
  // The first action types the location and OK tries to follow it. The failure keeps the dialog
  // open for the second action, which reads the message and location panes, and then Cancel closes
  // it.
  QueueDialogAction([&c](LWindow* d) { wxnavigation::TypeLocation(d, c.typed); });
  AnswerNextDialog(msg_OK);
  // Captures by reference, which holds because AskChooseOneFile runs every action before it
  // returns.
  QueueDialogAction([&](LWindow* d) {
    Str255 text;
    FindPaneAs<LPane>(d, 'MSG ')->GetDescriptor(text);
    message.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    FindPaneAs<LPane>(d, 'LOCN')->GetDescriptor(text);
    typed.assign(reinterpret_cast<const char*>(text + 1), text[0]);
  });
  AnswerNextDialog(msg_Cancel);
  LFileChooser chooser;
  chooser.SetDefaultLocation(wxtest::SpecAt(docs));
  FSSpec chosen{};
  EXPECT_FALSE(chooser.AskChooseOneFile(LFileTypeList(), chosen));
  ClearDialogActions();
  Str255 reason;
  // The expected message is string c.reason of the chooser layout's list. Requiring it to be
  // non-empty stops a missing string from matching an empty message.
  GetIndString(reason, kNavChooserLayout, c.reason);
  ASSERT_GT(reason[0], 0);
  EXPECT_EQ(message, std::string(reinterpret_cast<const char*>(reason + 1), reason[0]));
  EXPECT_EQ(typed, c.typed);
}

// Links that loop, whether to themselves or around two names, give string 1; a link to nothing
// gives 2; a missing file and a path below a regular file both give 4.
INSTANTIATE_TEST_SUITE_P(
    Table, UnfollowableTable,
    ::testing::Values(
        UnfollowableCase{"LinkToItself", [](const fs::path& d) { fs::create_symlink("x.pdf", d / "x.pdf"); }, 1},
        UnfollowableCase{"LinksInACircle",
                         [](const fs::path& d) {
                           // The two links point at each other, so neither resolves.
                           fs::create_symlink("y.pdf", d / "x.pdf");
                           fs::create_symlink("x.pdf", d / "y.pdf");
                         },
                         1},
        UnfollowableCase{"LinkToNothing", [](const fs::path& d) { fs::create_symlink("gone.pdf", d / "x.pdf"); }, 2},
        UnfollowableCase{"NothingThere", [](const fs::path&) {}, 4},
        UnfollowableCase{"BelowAFile", [](const fs::path& d) { std::ofstream(d / "x.pdf.d"); }, 4, "x.pdf.d/x.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShownCase {
  const char* name;
  Ask ask;
  const char* start;
  // The names in the order the list shows them.
  std::vector<std::string> shown;
};

class ShownTable : public Chooser, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownTable, ListsWhatTheTypesAndTheFilterLetThrough) {
  const ShownCase& c = GetParam();
  std::vector<std::string> shown;
  // Records the list as the dialog first shows it, then Cancel closes the dialog.
  QueueDialogAction([&shown](LWindow* d) { shown = wxnavigation::ShownNames(d); });
  AnswerNextDialog(msg_Cancel);
  LFileChooser chooser;
  chooser.SetDefaultLocation(wxtest::SpecAt(dir / c.start));
  FSSpec chosen{};
  if (c.ask == Ask::Folder) {
    chooser.AskChooseFolder(chosen);
  } else if (c.ask == Ask::Application) {
    chooser.GetDialogOptions()->dialogOptionFlags = kNavSupportPackages;
    chooser.AskChooseOneFile(LFileTypeList('APPL'), chosen);
  } else {
    chooser.SetObjectFilterProc(HideText);
    chooser.AskChooseOneFile(LFileTypeList(), chosen);
  }
  EXPECT_EQ(shown, c.shown);
}

// The file filter hides b.txt and dot files are not listed. Folder mode lists only folders, a link
// to a folder included. The application row shows an entry by its display name alongside a
// package.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownTable,
    ::testing::Values(ShownCase{"FilesWithoutDotFilesOrFiltered", Ask::File, "docs", {"sub", "a.pdf"}},
                      ShownCase{"FoldersOnly", Ask::Folder, "", {"apps", "docs", "link-to-docs"}},
                      ShownCase{"ApplicationsAndPackagesOfThatType",
                                Ask::Application,
                                "apps",
                                {"Image Viewer", "tool", "Viewer.app"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chooser, AnItemBelowTheVisibleRowsIsReachedByScrolling) {
  fs::create_directories(dir / "many");
  // Names f100 to f139 all have three digits, so their text order is also numeric order.
  for (int i = 0; i < 40; ++i) std::ofstream(dir / "many" / ("f" + std::to_string(100 + i))) << "x";
  // Entering another folder shows it from its top.
  std::ofstream(dir / "many" / "zz") << "x";
  // The first OK enters sub instead of choosing it, and g139, the last of sub's 40 files, is then
  // selected by scrolling.
  fs::create_directories(dir / "many" / "sub");
  for (int i = 0; i < 40; ++i) std::ofstream(dir / "many" / "sub" / ("g" + std::to_string(100 + i))) << "x";
  QueueDialogAction([](LWindow* d) { wxnavigation::SelectItem(d, "zz"); });
  QueueDialogAction([](LWindow* d) {
    // A scroll position above 0 shows that the list moved to reach zz, which sorts after every f
    // name and after sub.
    EXPECT_GT(FindPaneAs<LScroller>(d, 'SCRL')->GetScrollPosition().v, 0);
    wxnavigation::TypeLocation(d, "sub");
  });
  AnswerNextDialog(msg_OK);
  QueueDialogAction([](LWindow* d) {
    EXPECT_EQ(FindPaneAs<LScroller>(d, 'SCRL')->GetScrollPosition().v, 0);
    wxnavigation::SelectItem(d, "g139");
  });
  AnswerNextDialog(msg_OK);
  LFileChooser chooser;
  chooser.SetDefaultLocation(wxtest::SpecAt(dir / "many"));
  FSSpec chosen{};
  ASSERT_TRUE(chooser.AskChooseOneFile(LFileTypeList(), chosen));
  EXPECT_EQ(wxtest::SpecPathText(chosen), (dir / "many" / "sub" / "g139").string());
}

using ChooserOnScreen = wxtest::OnScreen<Chooser>;

TEST_F(ChooserOnScreen, FileAndFolderChoosers) {
  for (Ask ask : {Ask::File, Ask::Folder}) {
    int differ = -2;
    const char* name = ask == Ask::File ? "file-chooser.png" : "folder-chooser.png";
    // Selects an item first so that the shot shows a selection; both dialogs are then cancelled.
    QueueDialogAction([&](LWindow* d) { wxnavigation::SelectItem(d, ask == Ask::File ? "a.pdf" : "sub"); });
    QueueDialogAction([&](LWindow* d) { differ = wxtest::ShootDialog(d, "printing", name); });
    AnswerNextDialog(msg_Cancel);
    LFileChooser chooser;
    // A Pascal string: 0x1d is 29, the length of the text after it. The literal is split because
    // "\x1dC" would read C as a further hex digit.
    const char* message = "\x1d" "Choose where the files go to.";
    // 30 bytes copies the length byte and the 29 characters.
    std::memcpy(chooser.GetDialogOptions()->message, message, 30);
    chooser.SetDefaultLocation(wxtest::SpecAt(dir / "docs"));
    FSSpec chosen{};
    if (ask == Ask::File)
      chooser.AskChooseOneFile(LFileTypeList(), chosen);
    else
      chooser.AskChooseFolder(chosen);
    EXPECT_EQ(differ, 0) << "the screen does not show what the chooser drew";
  }
}

}  // namespace
