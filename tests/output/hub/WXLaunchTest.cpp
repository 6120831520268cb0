/*
 * Tests CWXUtility's launch helpers with shell scripts that append their arguments to a record
 * file, so each start can be read back. SetUp points folder lookups at a scratch root, clears the
 * process table and names a script in WX_OPENER for the file-manager calls; TearDown undoes all
 * three. Launches from LaunchWithFSSpec wait for ProcessRunPendingLaunches. Because the scripts
 * run detached, the tests poll the record through Lines. Further tests cover which files count as
 * applications, lookup by creator code, icons from desktop entries and processes by type and
 * creator.
 */
#include "output/hub/WXLaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "appservices/LaunchServices.h"
#include "framework/LException.h"
#include "output/hub/UProcess.h"
#include "support/TestEnv.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"

namespace {

namespace fs = std::filesystem;

// A program that appends one line per run: its arguments separated by '|'.
void RecordingProgram(const fs::path& file, const fs::path& record) {
  // The subshell keeps the IFS change local, and "$*" joins the arguments with its first
  // character. A run given a and b writes "a|b"; a run given none writes an empty line.
  std::ofstream(file) << "#!/bin/sh\n(IFS='|'; echo \"$*\") >> '" << record.string() << "'\n";
  // owner_all gives the owner the execute bit the script needs.
  fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// The record's lines once `lines` have arrived (the programs run detached).
std::vector<std::string> Lines(const fs::path& record, size_t lines) {
  // Polls up to 500 times, 10 ms apart, about five seconds in all. It returns whatever it read, so
  // a slow or absent run shows as a short vector rather than a hang.
  std::vector<std::string> out;
  for (int i = 0; i < 500; ++i) {
    out.clear();
    std::ifstream in(record);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    if (out.size() >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return out;
}

// Fails the test when the path cannot be converted, but still returns a spec.
FSSpec Spec(const fs::path& path) {
  FSSpec spec{};
  EXPECT_EQ(noErr, FSpMakeFromPOSIXPath(path.string(), &spec)) << path;
  return spec;
}

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("WENDRIX_ROOT", mRoot.path().c_str(), 1);
    // The table is cleared before and after each test, so one test's launches never reach the
    // next.
    ProcessResetTable();
    mApps = mRoot.path() / "apps";
    fs::create_directories(mApps);
    RecordingProgram(mApps / "Recorder", mRoot.path() / "app.txt");
    RecordingProgram(mRoot.path() / "opener", mRoot.path() / "opener.txt");
    setenv("WX_OPENER", (mRoot.path() / "opener").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("WX_OPENER");
    unsetenv("WENDRIX_ROOT");
    ProcessResetTable();
  }
  wxtest::ScratchDir mRoot;
  fs::path mApps;
};

TEST_F(LaunchTest, LaunchAndOpenDocumentsStartsTheApplicationOnceWithTheFilesInOrder) {
  std::ofstream(mRoot.path() / "b.jpg") << "b";
  std::ofstream(mRoot.path() / "a.jpg") << "a";
  // The launch is only queued. Both documents reach the one run that ProcessRunPendingLaunches
  // starts, in the order added: b before a.
  const ProcessSerialNumber psn = CWXUtility::LaunchWithFSSpec(Spec(mApps / "Recorder"));
  TArray<FSSpec> documents;
  documents.AddItem(Spec(mRoot.path() / "b.jpg"));
  documents.AddItem(Spec(mRoot.path() / "a.jpg"));
  CWXUtility::SendOpenDocListWithPSN(psn, documents);
  ProcessRunPendingLaunches();
  const std::vector<std::string> lines = Lines(mRoot.path() / "app.txt", 1);
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ((mRoot.path() / "b.jpg").string() + "|" + (mRoot.path() / "a.jpg").string(), lines[0]);
}

TEST_F(LaunchTest, AnEmptyListStartsTheApplicationWithoutDocuments) {
  const ProcessSerialNumber psn = CWXUtility::LaunchWithFSSpec(Spec(mApps / "Recorder"));
  // An empty list still starts the application once, which writes one empty line.
  CWXUtility::SendOpenDocListWithPSN(psn, TArray<FSSpec>());
  ProcessRunPendingLaunches();
  EXPECT_EQ(std::vector<std::string>{""}, Lines(mRoot.path() / "app.txt", 1));
}

TEST_F(LaunchTest, OneDocumentGoesAsOneAlias) {
  std::ofstream(mRoot.path() / "page.pdf") << "p";
  const ProcessSerialNumber psn = CWXUtility::LaunchWithFSSpec(Spec(mApps / "Recorder"));
  // No ProcessRunPendingLaunches call is made here, yet the record is expected to receive the
  // document's path.
  CWXUtility::SendOpenDocWithPSN(psn, Spec(mRoot.path() / "page.pdf"));
  EXPECT_EQ(std::vector<std::string>{(mRoot.path() / "page.pdf").string()}, Lines(mRoot.path() / "app.txt", 1));
}

TEST_F(LaunchTest, TheFileManagerOpensTheFolderOrTheFile) {
  fs::create_directories(mRoot.path() / "out");
  std::ofstream(mRoot.path() / "out" / "scan.jpg") << "s";
  // OpenFolderWithFSSpec hands the opener the file's folder, and OpenFileByFinder hands it the
  // file itself.
  CWXUtility::OpenFolderWithFSSpec(Spec(mRoot.path() / "out" / "scan.jpg"));
  CWXUtility::OpenFileByFinder(Spec(mRoot.path() / "out" / "scan.jpg"));
  const std::vector<std::string> lines = Lines(mRoot.path() / "opener.txt", 2);
  ASSERT_EQ(2u, lines.size());
  // The opener runs detached, so the two may arrive in either order.
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ((std::vector<std::string>{(mRoot.path() / "out").string(), (mRoot.path() / "out" / "scan.jpg").string()}),
            sorted);
}

TEST_F(LaunchTest, AMissingApplicationThrowsItsError) {
  try {
    CWXUtility::LaunchWithFSSpec(Spec(mApps / "Recorder"));
    // The first launch succeeds. After the file is removed, a second throws LException carrying
    // fnfErr.
    fs::remove(mApps / "Recorder");
    FSSpec missing{};
    FSpMakeFromPOSIXPath((mApps / "Recorder").string(), &missing);
    CWXUtility::LaunchWithFSSpec(missing);
    FAIL() << "no error";
  } catch (const LException& e) {
    EXPECT_EQ(fnfErr, e.GetErrorCode());
  }
}

TEST_F(LaunchTest, NativeApplicationsByKind) {
  std::ofstream(mApps / "Viewer.desktop") << "[Desktop Entry]\nType=Application\nName=V\nExec=/bin/true\n";
  std::ofstream(mApps / "Broken.desktop") << "[Desktop Entry]\nType=Application\nName=B\nExec=/no/such/program\n";
  std::ofstream(mApps / "Hidden.desktop") << "[Desktop Entry]\nType=Application\nName=H\nExec=/bin/true\nHidden=true\n";
  std::ofstream(mApps / "notes.txt") << "text";
  std::ofstream(mApps / "Typed") << "no program";
  FSSpec typed = Spec(mApps / "Typed");
  FInfo info{};
  info.fdType = 'APPL';
  ASSERT_EQ(noErr, FSpSetFInfo(&typed, &info));
  struct Case {
    const char* name;
    long answer;
  } cases[] = {
      {"Recorder", 1}, {"Viewer.desktop", 1}, {"Broken.desktop", 2}, {"Hidden.desktop", 2},
      {"notes.txt", 2}, {"Typed", 2},
  };
  // The answer is 1 for an executable script or a desktop entry whose Exec exists. It is 2 for an
  // entry whose Exec is missing or that is Hidden, a text file, a file typed 'APPL' holding no
  // program, and a missing file.
  for (const Case& c : cases) EXPECT_EQ(c.answer, CWXUtility::IsMacOSXNativeAppl(Spec(mApps / c.name))) << c.name;
  FSSpec gone{};
  FSpMakeFromPOSIXPath((mApps / "gone").string(), &gone);
  EXPECT_EQ(2, CWXUtility::IsMacOSXNativeAppl(gone));
}

TEST_F(LaunchTest, ApplicationsByCreator) {
  std::string user;
  ASSERT_EQ(noErr, FindFolderPath(kUserDomain, kApplicationsFolderType, kCreateFolder, &user));
  std::ofstream(fs::path(user) / "scanview.desktop")
      << "[Desktop Entry]\nType=Application\nName=Scan View\nExec=/bin/true\nX-Wendrix-Creator=SCVW\n";
  RecordingProgram(fs::path(user) / "Reader", mRoot.path() / "unused.txt");
  FSSpec reader = Spec(fs::path(user) / "Reader");
  FInfo info{};
  ASSERT_EQ(noErr, FSpGetFInfo(&reader, &info));
  info.fdCreator = 'RDER';
  ASSERT_EQ(noErr, FSpSetFInfo(&reader, &info));
  std::ofstream(fs::path(user) / "mailer.desktop") << "[Desktop Entry]\nType=Application\nName=Mailer\nExec=/bin/true %u\n";
  std::string config;
  ASSERT_EQ(noErr, FindFolderPath(kUserDomain, kPreferencesFolderType, kCreateFolder, &config));
  std::ofstream(fs::path(config).parent_path() / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n";
  struct Case {
    OSType creator;
    const char* found;  // null: none
  } cases[] = {{'SCVW', "scanview.desktop"}, {'RDER', "Reader"}, {'emal', "mailer.desktop"}, {'NONE', nullptr}};
  for (const Case& c : cases) {
    FSSpec app{};
    const long found = CWXUtility::SearchApplication(c.creator, &app);
    EXPECT_EQ(c.found ? 1 : 0, found) << c.creator;
    if (c.found) {
      // app.name is a Pascal string, with the length byte first.
      EXPECT_EQ(c.found, std::string(reinterpret_cast<const char*>(app.name + 1), app.name[0]));
    }
  }
}

// An application whose desktop entry names no icon has none of its own: the caller keeps
// its own artwork rather than a blank page.
TEST_F(LaunchTest, AnApplicationWithoutAnIconGivesNone) {
  // convert makes the 4 x 4 picture that the first entry names as its icon; the second entry names
  // none.
  WX_REQUIRE_TOOL("convert");
  const fs::path png = mApps / "viewer.png";
  ASSERT_EQ(0, wxtest::Run("convert -size 4x4 xc:'#00ff00' '" + png.string() + "'"));
  std::ofstream(mApps / "viewer.desktop") << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer %f\nIcon=" << png.string()
                                          << "\n";
  std::ofstream(mApps / "bare.desktop") << "[Desktop Entry]\nType=Application\nName=Bare\nExec=bare %f\n";
  IconRef icon = CWXUtility::GetIconFromFile(Spec(mApps / "viewer.desktop"));
  EXPECT_NE(nullptr, icon);
  if (icon) ReleaseIconRef(icon);
  EXPECT_EQ(nullptr, CWXUtility::GetIconFromFile(Spec(mApps / "bare.desktop")));
}

TEST_F(LaunchTest, ProcessesByTypeAndCreator) {
  // GetPSN finds a running process by type and creator, and throws LException with procNotFound
  // when none matches.
  const ProcessSerialNumber finder = UProcess::GetPSN('FNDR', 'MACS');
  EXPECT_FALSE(UProcess::IsSame(finder, UProcess::GetMyPSN()));
  try {
    UProcess::GetPSN('APPL', 'NONE');
    FAIL() << "found a process that does not run";
  } catch (const LException& e) {
    EXPECT_EQ(procNotFound, e.GetErrorCode());
  }
}

}  // namespace
