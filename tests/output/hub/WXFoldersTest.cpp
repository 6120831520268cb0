/*
 * Exercises CWXUtility's folder handling in a scratch preferences environment. It covers the
 * default output folder and the temporary WX50Temp folder, which is made, emptied, stored in the
 * settings and found again. It also covers what may be deleted inside that folder. Specs go in as
 * FSSpec and come back as POSIX paths through PathOf for comparison. One test forks a child that
 * holds a temporary folder, so a second run in the same parent must pick its own folder and leave
 * the child's files alone until the child is killed. Waits on busy files run against an
 * auto-advancing clock.
 */
#include "output/hub/WXFolders.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ChildProcess.h"
#include "support/ToolboxFiles.h"
#include "tests/prefs/PrefsTestEnv.h"
#include "toolbox/FolderLocations.h"

namespace {

using wxtest::FromP;
using wxtest::PrefsEnv;
using wxtest::SpecOf;
using wxtest::Touch;
namespace fs = std::filesystem;

std::string PathOf(const FSSpec& spec) {
  std::string path;
  FSpGetPOSIXPath(&spec, &path);
  return path;
}

// "My Pictures" is removed first, so Create_Default_Dir must make the parent as well as "Wendrix"
// inside it.
TEST(WXFolders, DefaultOutputFolderIsMadeWithItsParent) {
  PrefsEnv env;
  std::string pictures;
  FindFolderPath(kOnSystemDisk, kPictureDocumentsFolderType, kCreateFolder, &pictures);
  fs::remove_all(fs::path(pictures) / "My Pictures");
  ASSERT_EQ(CWXUtility::Create_Default_Dir(), 1);
  EXPECT_TRUE(fs::is_directory(fs::path(pictures) / "My Pictures" / "Wendrix"));
  FSSpec folder{};
  ASSERT_EQ(CWXUtility::Get_Default_Dir(&folder), 1);
  EXPECT_EQ(PathOf(folder), (fs::path(pictures) / "My Pictures" / "Wendrix").string());
}

// With nothing stored, the default is WX50Temp inside the program's folder in the preferences
// folder.
TEST(WXFolders, TemporaryFolderIsRememberedAndFoundAgain) {
  PrefsEnv env;
  FSSpec temp{}, parent{};
  ASSERT_EQ(CWXUtility::Get_Default_TempDir(&temp, &parent), 1);
  EXPECT_EQ(FromP(temp.name), "WX50Temp");
  EXPECT_EQ(fs::path(PathOf(temp)).parent_path(), env.PrefsFolder() / "Dremlo Wendrix 5.0");

  const fs::path chosen = env.root() / "Chosen";
  // Create_Default_TempDir empties a WX50Temp it finds, nested folders included. It keeps the
  // folder itself and stores its path in the settings.
  fs::create_directories(chosen / "WX50Temp" / "deep" / "deeper");
  Touch(chosen / "WX50Temp" / "tmp00001.dat");
  Touch(chosen / "WX50Temp" / "deep" / "deeper" / "x");
  FSSpec made{};
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(SpecOf(chosen), &made), 1);
  EXPECT_TRUE(fs::is_directory(chosen / "WX50Temp"));
  EXPECT_TRUE(fs::is_empty(chosen / "WX50Temp"));
  {
    // The braces end this CPreferences object before FindTempFolder runs.
    CPreferences prefs(PREFS_FILE_NAME, 0);
    EXPECT_EQ(PathOf(PREF_SETTING::kTempFolder.get(PREF_ALL::kSetting.in(prefs.PrefAll()))),
              (chosen / "WX50Temp").string());
  }

  // FindTempFolder makes the stored folder again when it has gone, and answers 0 once its parent
  // is gone too.
  fs::remove_all(chosen / "WX50Temp");
  SInt16 vRef = 0;
  SInt32 dirID = 0;
  ASSERT_EQ(CWXUtility::FindTempFolder(&vRef, &dirID), 1);
  EXPECT_TRUE(fs::is_directory(chosen / "WX50Temp"));

  fs::remove_all(chosen);
  EXPECT_EQ(CWXUtility::FindTempFolder(&vRef, &dirID), 0);
}

// Writes both specs into the setting record of a CPreferences that lives only for this call.
void StoreTempFolders(const FSSpec& base, const FSSpec& temp) {
  CPreferences prefs(PREFS_FILE_NAME, 0);
  RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
  PREF_SETTING::kTempBase.set(setting, base);
  PREF_SETTING::kTempFolder.set(setting, temp);
}

// Settings written with no temporary folder (a factory file made by a tool, say) name none:
// such a folder never stands for the program's own, where every run would share it.
TEST(WXFolders, AStoredFolderNeverSetOrGoneIsNoFolder) {
  PrefsEnv env;
  const fs::path program = env.root() / "program" / "lib" / "wendrix";
  fs::create_directories(program);
  // The program folder points at a scratch path, so the last check can see that nothing was made
  // there.
  FolderSetApplicationDir(program.string());
  FSSpec named{};
  // A Pascal name is a length byte followed by the letters. sizeof counts the terminating zero,
  // hence the minus one.
  named.name[0] = sizeof "WX50Temp" - 1;
  std::memcpy(named.name + 1, "WX50Temp", named.name[0]);
  fs::create_directories(env.root() / "Gone");
  // The spec is taken while the folder exists, then the folder is removed, so the spec names a
  // folder that is gone.
  const FSSpec gone = SpecOf(env.root() / "Gone");
  fs::remove(env.root() / "Gone");
  const struct {
    const char* what;
    FSSpec base, temp;
  } rows[] = {{"never set", FSSpec{}, FSSpec{}}, {"named but on no volume", named, named}, {"gone", gone, FSSpec{}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    StoreTempFolders(row.base, row.temp);
    SInt32 dirID = 0;
    Boolean isFolder = false;
    EXPECT_EQ(CWXUtility::StoredFolderID(row.base, &dirID, &isFolder), fnfErr);
    FSSpec made{};
    EXPECT_EQ(CWXUtility::Create_Default_TempDir(FSSpec{}, &made), 0) << "the start then takes the default";
    SInt16 vRef = 0;
    EXPECT_EQ(CWXUtility::FindTempFolder(&vRef, &dirID), 0);
    EXPECT_EQ(CWXUtility::Delete_Default_TempDir(FSSpec{}), paramErr);
    EXPECT_TRUE(fs::is_empty(program)) << "nothing is made in the program's own folder";
  }
  FolderSetApplicationDir("");
}

// A run that holds its temporary folder for good, in a child process: it scans a page into it
// and keeps a Copy page file there until it is killed.
class OtherRun {
 public:
  // The child writes 'y' once its folder and files exist, or 'n' otherwise, then pauses until a
  // signal ends it. The parent closes its write end first, so a child that dies before writing
  // makes read return 0 and ready() stays false. A failed pipe leaves mPid at -1.
  explicit OtherRun(const fs::path& parent) {
    int ready[2];
    if (pipe(ready) != 0) return;
    mPid = fork();
    if (mPid == 0) {
      FSSpec temp{};
      char made = 'n';
      if (CWXUtility::Create_Default_TempDir(SpecOf(parent), &temp) == 1) {
        Touch(fs::path(PathOf(temp)) / "tmp00001.dat");
        Touch(fs::path(PathOf(temp)) / "tempcopy0001.TIF");
        made = 'y';
      }
      (void)!write(ready[1], &made, 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char made = 'n';
    mReady = read(ready[0], &made, 1) == 1 && made == 'y';
    close(ready[0]);
  }
  ~OtherRun() { Kill(); }
  bool ready() const { return mReady; }
  // Setting mPid to -1 makes a later Kill or the destructor do nothing.
  void Kill() {
    if (mPid > 0) wxtest::EndChild(mPid, SIGKILL);
    mPid = -1;
  }

 private:
  pid_t mPid = -1;
  bool mReady = false;
};

// Pairs of (folder the other run holds, this run's folder) passed to the shared-folder handler, in
// call order.
std::vector<std::pair<std::string, std::string>> sShared;

void NoteShared(const FSSpec& held, const FSSpec& own) { sShared.emplace_back(PathOf(held), PathOf(own)); }

// Two runs whose settings name one parent (another home's run, another display's): the second
// leaves the first one's pages whole, works in a folder of its own, and says so; once the first
// is killed, the next start takes its folder and what it left goes.
TEST(WXFolders, ASecondRunLeavesTheFirstRunsPagesAndWorksBesideThem) {
  PrefsEnv env;
  const fs::path parent = env.root() / "Shared";
  fs::create_directories(parent / "WX50Temp 3" / "deep");
  Touch(parent / "WX50Temp 3" / "deep" / "tmp00007.dat");
  OtherRun first(parent);
  ASSERT_TRUE(first.ready());
  const fs::path theirs = parent / "WX50Temp", ours = parent / "WX50Temp 2";

  sShared.clear();
  CWXUtility::SetTempFolderSharedHandler(&NoteShared);
  FSSpec temp{};
  // The child holds WX50Temp, so this run takes WX50Temp 2 and reports the pair once through the
  // handler.
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(SpecOf(parent), &temp), 1);
  EXPECT_EQ(PathOf(temp), ours.string());
  ASSERT_EQ(sShared.size(), 1u) << "the run says that it works beside another";
  EXPECT_EQ(sShared[0], std::make_pair(theirs.string(), ours.string()));
  EXPECT_EQ(PathOf(CWXUtility::TempFolderSpec()), ours.string()) << "the run's files go to its own folder";
  EXPECT_FALSE(fs::exists(parent / "WX50Temp 3")) << "an ended run's folder goes";

  // Nothing of this run touches what the other keeps.
  CWXUtility::DeleteTempFiles();
  // Neither emptying call reaches the child's folder. Deleting it answers fBsyErr, and both its
  // files stay.
  CWXUtility::DeleteTempFoldersAndFiles(SpecOf(theirs));
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(SpecOf(theirs)), fBsyErr);
  EXPECT_TRUE(fs::exists(theirs / "tmp00001.dat"));
  EXPECT_TRUE(fs::exists(theirs / "tempcopy0001.TIF"));
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(SpecOf(parent), &temp), 1);
  EXPECT_EQ(PathOf(temp), ours.string()) << "made afresh, the run's folder stays its own";
  EXPECT_EQ(sShared.size(), 1u) << "said once";

  Touch(ours / "tmp00002.dat");
  // An empty spec makes the deletion take this run's own folder, not the child's WX50Temp.
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(FSSpec{}), noErr) << "the run's own folder goes at its end";
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_TRUE(fs::exists(theirs / "tmp00001.dat"));
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(SpecOf(parent), &temp), 1);
  EXPECT_EQ(PathOf(temp), ours.string());

  // Once the child is killed, WX50Temp is free. The next start empties and takes it, and removes
  // WX50Temp 2 along with the file just put there.
  first.Kill();
  Touch(ours / "tmp00002.dat");
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(SpecOf(parent), &temp), 1);
  EXPECT_EQ(PathOf(temp), theirs.string()) << "the killed run's folder is free";
  EXPECT_TRUE(fs::is_empty(theirs)) << "and what it left went";
  EXPECT_FALSE(fs::exists(ours)) << "the folder this run no longer holds goes";
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(FSSpec{}), noErr);
  EXPECT_FALSE(fs::exists(theirs));
  CWXUtility::SetTempFolderSharedHandler(nullptr);
}

// Only names of the form tempcopy, four digits, then .TIF are deleted. A letter among the digits,
// five digits, a lower-case or longer extension, a prefix, or another file all stay.
TEST(WXFolders, OnlyTempcopyPageFilesAreDeleted) {
  PrefsEnv env;
  FSSpec temp{}, parent{};
  ASSERT_EQ(CWXUtility::Get_Default_TempDir(&temp, &parent), 1);
  FSSpec made{};
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(parent, &made), 1);
  const fs::path folder = PathOf(made);
  const char* kept[] = {"tempcopy00a1.TIF", "tempcopy00001.TIF", "tempcopy0001.tif", "tempcopy0001.TIFF",
                        "xtempcopy0001.TIF", "tmp00001.dat"};
  for (const char* name : kept) Touch(folder / name);
  Touch(folder / "tempcopy0001.TIF");
  Touch(folder / "tempcopy9999.TIF");
  CWXUtility::DeleteTempFiles();
  EXPECT_FALSE(fs::exists(folder / "tempcopy0001.TIF"));
  EXPECT_FALSE(fs::exists(folder / "tempcopy9999.TIF"));
  for (const char* name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST(WXFolders, BusyFileIsRetriedThenReportedBusy) {
  PrefsEnv env;
  FSSpec file = env.MakeFile(env.root() / "busy.dat");
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(&file, fsRdPerm, &ref), noErr);
  // Each clock read advances one tick, so the retries can be timed: about 600 ticks pass before
  // DeleteFileWithRetry gives up with fBsyErr.
  ClockSetAutoAdvance(1);
  const UInt32 start = TickCount();
  EXPECT_EQ(CWXUtility::DeleteFileWithRetry(file), fBsyErr);
  const UInt32 spent = TickCount() - start;
  EXPECT_GT(spent, 599u);
  EXPECT_LT(spent, 620u);
  FSClose(ref);
  // Once closed, the file deletes, and a second call finds nothing and answers fnfErr.
  EXPECT_EQ(CWXUtility::DeleteFileWithRetry(file), noErr);
  EXPECT_EQ(CWXUtility::DeleteFileWithRetry(file), fnfErr);
}

TEST(WXFolders, EmptyingNeverLoopsOnASubfolderThatStays) {
  PrefsEnv env;
  const fs::path folder = env.root() / "WX50Temp";
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "stuck");
  fs::create_directories(folder / "z" / "inner");
  Touch(folder / "stuck" / "open.dat");
  Touch(folder / "z" / "inner" / "f");
  FSSpec held = SpecOf(folder / "stuck" / "open.dat");
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(&held, fsRdPerm, &ref), noErr);  // cannot be deleted while open
  // At 50 ticks a read, the retries on the open file end quickly. The subfolder that cannot be
  // emptied is left, the others go, and the call returns.
  ClockSetAutoAdvance(50);
  CWXUtility::DeleteTempFoldersAndFiles(SpecOf(folder));
  FSClose(ref);
  EXPECT_TRUE(fs::exists(folder / "stuck" / "open.dat"));
  EXPECT_FALSE(fs::exists(folder / "a"));
  EXPECT_FALSE(fs::exists(folder / "z"));
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(WXFolders, LinksAreDeletedNotFollowed) {
  PrefsEnv env;
  const fs::path outside = env.root() / "Keep";
  fs::create_directories(outside);
  Touch(outside / "precious");
  const fs::path folder = env.root() / "WX50Temp";
  fs::create_directories(folder);
  // The link points outside the temporary folder, so deleting it must remove the link alone.
  fs::create_directory_symlink(outside, folder / "link");
  CWXUtility::DeleteTempFoldersAndFiles(SpecOf(folder));
  EXPECT_TRUE(fs::exists(outside / "precious"));
  EXPECT_FALSE(fs::is_symlink(folder / "link"));
}

TEST(WXFolders, OnlyAFolderNamedWX50TempIsEmptiedOrDeleted) {
  PrefsEnv env;
  const fs::path other = env.root() / "Documents";
  fs::create_directories(other / "sub");
  Touch(other / "letter");
  // A folder not named WX50Temp is neither emptied nor deleted, and its deletion answers paramErr.
  CWXUtility::DeleteTempFoldersAndFiles(SpecOf(other));
  EXPECT_TRUE(fs::exists(other / "letter"));
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(SpecOf(other)), paramErr);
  EXPECT_TRUE(fs::exists(other / "sub"));

  // A stored temporary folder that names something else is refused as well.
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    PREF_SETTING::kTempFolder.set(PREF_ALL::kSetting.in(prefs.PrefAll()), SpecOf(other));
  }
  FSSpec stored{};
  // An empty spec means the stored temporary folder, which here names Documents and is refused the
  // same way.
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(stored), paramErr);
  EXPECT_TRUE(fs::exists(other / "letter"));
}

TEST(WXFolders, StoredTemporaryFolderIsDeletedAtExit) {
  PrefsEnv env;
  FSSpec temp{}, parent{};
  ASSERT_EQ(CWXUtility::Get_Default_TempDir(&temp, &parent), 1);
  FSSpec made{};
  ASSERT_EQ(CWXUtility::Create_Default_TempDir(parent, &made), 1);
  const fs::path folder = PathOf(made);
  fs::create_directories(folder / "sub");
  Touch(folder / "sub" / "f");
  FSSpec stored{};
  // The empty spec takes the stored folder and removes its nested contents with it.
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(stored), noErr);
  EXPECT_FALSE(fs::exists(folder));
  // Gone already: made again in the stored parent so that the deletion has a target.
  EXPECT_EQ(CWXUtility::Delete_Default_TempDir(stored), noErr);
  EXPECT_FALSE(fs::exists(folder));
}

TEST(WXFolders, FileSizeIsTheDataForkLength) {
  PrefsEnv env;
  const fs::path file = env.root() / "sized.dat";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  std::fputs("twelve bytes", out);
  std::fclose(out);
  long size = -1;
  // The twelve bytes written give 12, an empty file gives 0, and a missing file gives fnfErr.
  EXPECT_EQ(CWXUtility::FileSize(SpecOf(file), &size), noErr);
  EXPECT_EQ(size, 12);
  Touch(env.root() / "empty.dat");
  EXPECT_EQ(CWXUtility::FileSize(SpecOf(env.root() / "empty.dat"), &size), noErr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(CWXUtility::FileSize(SpecOf(env.root() / "missing.dat"), &size), fnfErr);
}

}  // namespace
