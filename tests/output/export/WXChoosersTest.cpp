// The choosers of a PDF, an application, a folder and the temporary folder's parent, and
// their object filters, over a fixture tree in the scratch root; the chooser is answered
// through the driver.
#include "output/export/WXChoosers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ChooserFixtures.h"
#include "framework/LException.h"
#include "navigation/NavigationDriver.h"
#include "support/ChildProcess.h"
#include "tests/output/glue/GlueTestEnv.h"
#include "toolbox/FileIDTable.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Folders.h"
#include "toolbox/VolumeParms.h"
#include "windows/MacWindows.h"

namespace {

using gluetest::GlueTest;
namespace fs = std::filesystem;
using namespace wxframework;

// A PDF present on the system, copied into the tree wherever a valid PDF is needed.
const char kShippedPDF[] = "/usr/share/doc/libimage-exiftool-perl/html/MIE1.1-20070121.pdf";

class Choosers : public GlueTest {
 protected:
  // Adds an entry whose Exec path does not exist, which the application filter must hide, and a
  // symlink to the tool for the alias-to-program case.
  void SetUp() override {
    GlueTest::SetUp();
    tree = root() / "tree";
    wxtest::MakeChooserTree(tree);
    std::ofstream(tree / "apps" / "old.desktop") << "[Desktop Entry]\nType=Application\nName=Old\nExec=/nonexistent/old\n";
    fs::create_symlink(tree / "apps" / "tool", tree / "apps" / "link-to-tool");
  }
  // The filter's answer for the item at `path` under the tree.
  static bool Shows(NavObjectFilterProcPtr filter, const fs::path& path, void* userData = nullptr) {
    NavItem item;
    // A failed NavMakeItem is recorded, but the filter is still asked.
    EXPECT_TRUE(NavMakeItem(path.string(), true, &item)) << path;
    return NavFilterShows(item, filter, userData);
  }
  // The names the next chooser shows; it is then cancelled.
  void CancelNextChooser(std::vector<std::string>* shown) {
    QueueDialogAction([shown](LWindow* d) { *shown = wxnavigation::ShownNames(d); });
    AnswerNextDialog(msg_Cancel);
  }
  void ChooseNext(const std::string& name) {
    QueueDialogAction([name](LWindow* d) { wxnavigation::SelectItem(d, name); });
    AnswerNextDialog(msg_OK);
  }
  // Looks up the folder of the given type and domain, creating it if needed, and returns its path.
  fs::path Folder(OSType type, SInt16 domain = kOnSystemDisk) {
    std::string path;
    EXPECT_EQ(FindFolderPath(domain, type, true, &path), noErr);
    return path;
  }
  fs::path tree;
};

struct FilterCase {
  const char* name;
  NavObjectFilterProcPtr filter;
  const char* path;  // under the tree
  bool shown;
};

class FilterTable : public Choosers, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTable, ShowsOrHides) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(Shows(c.filter, tree / c.path), c.shown);
}

using namespace CWXUtility;
// Symlinks count as aliases. The application filter keeps plain folders so browsing can continue,
// and hides documents, packages that are not applications, and entries that cannot run. The temp
// filter with no userData hides nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterTable,
    ::testing::Values(FilterCase{"AliasFilterShowsAFile", AliasFilterProc, "docs/a.pdf", true},
                      FilterCase{"AliasFilterShowsAFolder", AliasFilterProc, "docs", true},
                      FilterCase{"AliasFilterHidesAnAliasFile", AliasFilterProc, "link-to-a", false},
                      FilterCase{"AliasFilterHidesAnAliasToAFolder", AliasFilterProc, "link-to-docs", false},
                      FilterCase{"AppFilterShowsAProgram", ClassicAppFilterProc, "apps/tool", true},
                      FilterCase{"AppFilterShowsADesktopEntry", ClassicAppFilterProc, "apps/viewer.desktop", true},
                      FilterCase{"AppFilterHidesAnEntryThatCannotRun", ClassicAppFilterProc, "apps/old.desktop", false},
                      FilterCase{"AppFilterShowsAnAliasToAProgram", ClassicAppFilterProc, "apps/link-to-tool", true},
                      FilterCase{"AppFilterHidesAnAliasToADocument", ClassicAppFilterProc, "link-to-a", false},
                      FilterCase{"AppFilterHidesADocument", ClassicAppFilterProc, "docs/b.txt", false},
                      FilterCase{"AppFilterShowsAnApplicationPackage", ClassicAppFilterProc, "apps/Viewer.app", true},
                      FilterCase{"AppFilterHidesAnotherPackage", ClassicAppFilterProc, "apps/Data.pkg", false},
                      FilterCase{"AppFilterShowsAPlainFolder", ClassicAppFilterProc, "docs", true},
                      FilterCase{"TempFilterWithoutATempFolderShows", TempFolderFilterProc, "docs", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Always refuses, so the last check in the next test proves Shows passes on the filter's answer.
Boolean Never(AEDesc*, void*, void*, NavFilterModes) { return false; }

TEST_F(Choosers, ItemsThatAreNoFileSpecificationAreShown) {
  AEDesc desc;
  AEInitializeDesc(&desc);
  // A text descriptor is not a file specification, and every filter lets it through.
  ASSERT_EQ(AECreateDesc(typeChar, "x", 1, &desc), noErr);
  NavFileOrFolderInfo info;
  for (NavObjectFilterProcPtr filter : {AliasFilterProc, ClassicAppFilterProc, NetworkFolderFilterProc, TempFolderFilterProc})
    EXPECT_TRUE(filter(&desc, &info, nullptr, kNavFilteringBrowserList));
  AEDisposeDesc(&desc);
  EXPECT_FALSE(Shows(Never, tree / "docs"));
}

TEST_F(Choosers, TheTempFilterHidesOnlyTheTemporaryFolder) {
  // The temporary folder reaches the filter through userData. Its parent and a sibling file stay
  // visible.
  FSSpec temp = Spec(tree / "docs" / "sub");
  EXPECT_FALSE(Shows(TempFolderFilterProc, tree / "docs" / "sub", &temp));
  EXPECT_TRUE(Shows(TempFolderFilterProc, tree / "docs", &temp));
  EXPECT_TRUE(Shows(TempFolderFilterProc, tree / "docs" / "a.pdf", &temp));
}

// The mount table says the scratch root's volume is served over `type`.
void MountAs(const fs::path& root, const std::string& type) {
  SInt16 vRefNum = 0;
  ASSERT_EQ(FidVolumeOf(root.string(), &vRefNum), noErr);
  std::string mountPoint, name;
  ASSERT_EQ(FidVolumeRoot(vRefNum, &mountPoint, &name), noErr);
  fs::create_directories(root / "proc/self");
  std::ofstream(root / "proc/self/mounts") << "/dev/sda1 / ext4 rw 0 0\nserver:/x " << mountPoint << " " << type
                                           << " rw 0 0\n";
}

TEST_F(Choosers, TheNetworkFilterHidesItemsOnNetworkVolumes) {
  // A local type shows the folder. A network type hides both the folder and the file in it.
  MountAs(root(), "ext4");
  EXPECT_TRUE(Shows(NetworkFolderFilterProc, tree / "docs"));
  MountAs(root(), "nfs4");
  EXPECT_FALSE(Shows(NetworkFolderFilterProc, tree / "docs"));
  EXPECT_FALSE(Shows(NetworkFolderFilterProc, tree / "docs" / "a.pdf"));
}

TEST_F(Choosers, APDFOpensAtTheLastOneAndIsTakenAfterTheCheck) {
  WX_REQUIRE_TOOL("qpdf");
  fs::copy_file(kShippedPDF, tree / "docs" / "good.pdf");
  FSSpec last = Spec(tree / "docs" / "good.pdf");
  std::vector<std::string> shown;
  QueueDialogAction([&shown](LWindow* d) { shown = wxnavigation::ShownNames(d); });
  ChooseNext("good.pdf");
  FSSpec chosen{};
  // 1 means a file was taken. The chooser opened in the folder of the last PDF, which is why the
  // first action sees the docs names.
  EXPECT_EQ(ChoosePDFFile(chosen, nullptr, last), 1);
  EXPECT_EQ(wxtest::SpecPathText(chosen), (tree / "docs" / "good.pdf").string());
  // The alias file is hidden, the others shown.
  EXPECT_EQ(shown, (std::vector<std::string>{"sub", "a.pdf", "b.txt", "good.pdf"}));
}

TEST_F(Choosers, ADamagedPDFIsRefusedWithTheCheckAlert) {
  WX_REQUIRE_TOOL("qpdf");
  FSSpec last = Spec(tree / "docs" / "a.pdf");
  // Choosing a.pdf is expected to be refused with the check alert, which is answered OK and its
  // text captured. The result is 0 and chosen stays empty.
  ChooseNext("a.pdf");
  std::string alert;
  ExpectDialog('TXMS', msg_OK, &alert);
  FSSpec chosen{};
  EXPECT_EQ(ChoosePDFFile(chosen, nullptr, last), 0);
  EXPECT_FALSE(alert.empty());
  EXPECT_EQ(chosen.name[0], 0);
}

TEST_F(Choosers, APDFTheUserMayNotWriteIsRefusedWithItem35) {
  WX_REQUIRE_TOOL("qpdf");
  // The test runs as root, who may write anything: the chooser runs in a child that has
  // become an unprivileged user, who may change everything of the scratch root but the PDF.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // Makes the temporary folder exist before the permissions change, so the child user can use it.
  TempFolder();
  const fs::path pdf = tree / "docs" / "theirs.pdf";
  fs::copy_file(kShippedPDF, pdf);
  // Opens the whole scratch root to every user, then narrows the PDF so only its owner may write
  // it.
  ASSERT_EQ(wxtest::Run("chmod -R a+rwX '" + root().string() + "'"), 0);
  fs::permissions(pdf, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  FSSpec last = Spec(pdf);
  ChooseNext("theirs.pdf");
  std::string alert;
  ExpectDialog('TXMS', msg_OK, &alert);
  const pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user id, because an unprivileged process can no longer
    // change its group. Exit 3 marks a failure to drop privileges.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    FSSpec chosen{};
    const long result = ChoosePDFFile(chosen, nullptr, last);
    if (result != 0 || alert != gluetest::Item(400, 35)) std::fprintf(stderr, "child: %ld, \"%s\"\n", result, alert.c_str());
    // The child exits 0 only when it was refused, saw item 35, and chose nothing.
    _exit(result == 0 && alert == gluetest::Item(400, 35) && chosen.name[0] == 0 ? 0 : 1);
  }
  // The queued actions were copied into the child and used there, so the parent drops its own
  // copies.
  ClearDialogActions();  // the child answered the chooser and the alert
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(child, &status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see item 35 and a refusal";
}

TEST_F(Choosers, AGoneOrTrashedLastPDFOpensTheDefaultOutputFolder) {
  FSSpec output{};
  ASSERT_EQ(CWXUtility::Get_Default_Dir(&output), 1);
  std::string outputPath;
  ASSERT_EQ(FSpGetPOSIXPath(&output, &outputPath), noErr);
  std::ofstream(fs::path(outputPath) / "scan.pdf") << "%PDF-1.4\n";
  const fs::path trash = Folder(kTrashFolderType);
  fs::create_directories(trash / "old");
  std::ofstream(trash / "old" / "last.pdf") << "%PDF-1.4\n";
  // A missing file, a file in the trash, and an empty specification each open the default output
  // folder, which shows only scan.pdf.
  for (const fs::path& last : {tree / "docs" / "gone.pdf", trash / "old" / "last.pdf", fs::path()}) {
    FSSpec lastSpec = last.empty() ? FSSpec{} : Spec(last);
    std::vector<std::string> shown;
    CancelNextChooser(&shown);
    FSSpec chosen{};
    EXPECT_EQ(ChoosePDFFile(chosen, nullptr, lastSpec), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"scan.pdf"}) << last;
  }
}

// The chooser opens in the user's applications folder; its path popup offers that and every
// applications folder of XDG_DATA_DIRS.
TEST_F(Choosers, AnApplicationIsChosenInTheApplicationsFolders) {
  // The variable is restored before any assertion, so a failure cannot leave the changed value for
  // later tests.
  const char* given = std::getenv("XDG_DATA_DIRS");
  const std::string kept = given ? given : "";
  setenv("XDG_DATA_DIRS", "/opt/extra/share:/usr/share", 1);
  const fs::path user = Folder(kApplicationsFolderType, kUserDomain);
  const fs::path extra = root() / "opt/extra/share/applications";
  fs::create_directories(extra.parent_path());
  // copy_symlinks keeps link-to-tool a symlink in the copy.
  fs::copy(tree / "apps", extra, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::copy_file(tree / "apps" / "tool", user / "mine");
  std::vector<std::string> first, path, shown;
  QueueDialogAction([&](LWindow* d) {
    first = wxnavigation::ShownNames(d);
    path = wxnavigation::PathItems(d);
    wxnavigation::GoToPlace(d, extra.string());
  });
  QueueDialogAction([&shown](LWindow* d) { shown = wxnavigation::ShownNames(d); });
  ChooseNext("Viewer.app");
  FSSpec chosen{};
  EXPECT_EQ(ChooseApplication(chosen, nullptr), 1);
  if (given) setenv("XDG_DATA_DIRS", kept.c_str(), 1);
  else unsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(first, std::vector<std::string>{"mine"});
  // The path popup lists the user's folder after a "-" item, then each XDG_DATA_DIRS applications
  // folder in order; /usr/share resolves under the scratch root.
  const auto line = std::find(path.begin(), path.end(), "-");
  ASSERT_NE(line, path.end());
  EXPECT_EQ(std::vector<std::string>(line + 1, path.end()),
            (std::vector<std::string>{user.string(), extra.string(), (root() / "usr/share/applications").string()}));
  // A package comes back as the folder itself.
  EXPECT_EQ(wxtest::SpecPathText(chosen), (extra / "Viewer.app").string());
  // The desktop entry is shown by its Name, "Image Viewer".
  EXPECT_EQ(shown, (std::vector<std::string>{"Image Viewer", "link-to-tool", "tool", "Viewer.app"}));
  CancelNextChooser(&shown);
  EXPECT_EQ(ChooseApplication(chosen, nullptr), 0);
}

TEST_F(Choosers, AFolderIsChosenOrCancelled) {
  FSSpec start = Spec(tree / "docs");
  ChooseNext("sub");
  FSSpec chosen{};
  EXPECT_EQ(ChooseFolder(chosen, nullptr, start), 1);
  EXPECT_EQ(wxtest::SpecPathText(chosen), (tree / "docs" / "sub").string());
  std::vector<std::string> shown;
  CancelNextChooser(&shown);
  // A cancelled chooser returns 0 and leaves chosen as it was.
  FSSpec kept = chosen;
  EXPECT_EQ(ChooseFolder(chosen, nullptr, start), 0);
  EXPECT_EQ(wxtest::SpecPathText(chosen), wxtest::SpecPathText(kept));
  EXPECT_EQ(shown, std::vector<std::string>{"sub"});
}

TEST_F(Choosers, AFolderChooserThatFailsAnswersTheDefaultOutputFolder) {
  FSSpec start = Spec(tree / "docs");
  // The chooser throws memFullErr while open. ChooseFolder still returns 1, answers with the
  // default output folder and disposes of the window.
  QueueDialogAction([](LWindow*) { Throw_(memFullErr); });
  FSSpec chosen = Spec(tree / "docs" / "sub");
  EXPECT_EQ(ChooseFolder(chosen, nullptr, start), 1);
  FSSpec output{};
  ASSERT_EQ(CWXUtility::Get_Default_Dir(&output), 1);
  EXPECT_EQ(wxtest::SpecPathText(chosen), wxtest::SpecPathText(output));
  EXPECT_EQ(GetWindowList(), nullptr) << "the failed chooser is gone";
  ClearDialogActions();
}

TEST_F(Choosers, TheTemporaryFolderIsHiddenAndAWritableLocalFolderTaken) {
  const fs::path temp = TempFolder();
  // Starting in the temporary folder's parent, the temp folder's name must not be among the shown
  // items.
  FSSpec start = Spec(temp.parent_path());
  std::vector<std::string> shown;
  CancelNextChooser(&shown);
  FSSpec chosen{};
  EXPECT_EQ(ChooseTempFolder(chosen, nullptr, start), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), temp.filename().string()), 0);

  start = Spec(tree / "docs");
  ChooseNext("sub");
  EXPECT_EQ(ChooseTempFolder(chosen, nullptr, start), 1);
  EXPECT_EQ(wxtest::SpecPathText(chosen), (tree / "docs" / "sub").string());
}

TEST_F(Choosers, ATemporaryFolderOnANetworkVolumeIsRefusedWithItem40) {
  FSSpec start = Spec(tree / "docs");
  // The cifs entry puts the tree on a network volume. The typed folder is refused with item 40 and
  // the result is 0.
  MountAs(root(), "cifs");
  // Hidden in the list, the folder is reached by typing it.
  QueueDialogAction([](LWindow* d) { wxnavigation::TypeLocation(d, "sub"); });
  AnswerNextDialog(msg_OK);
  std::string alert;
  ExpectDialog('TXMS', msg_OK, &alert);
  FSSpec chosen{};
  EXPECT_EQ(ChooseTempFolder(chosen, nullptr, start), 0);
  EXPECT_EQ(alert, gluetest::Item(400, 40));
}

}  // namespace
