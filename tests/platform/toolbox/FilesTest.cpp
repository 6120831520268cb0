/*
 * Tests the Files Manager calls against a POSIX file system inside the fixture's app folder. It
 * covers FSSpec and FSRef resolution, errors for missing and bad names, and fork reads and writes
 * with injected faults. It also covers Finder info kept in an extended attribute, replacement,
 * copying, folder IDs kept in a table file, and mangled names for items with no short Mac Roman
 * form. The fixture supplies app, scratch, Spec, DirID and FidTablePath. Tests often change the
 * disk with std::filesystem behind the calls' back, then check what the calls report. A last pair
 * runs this binary a second time to show that stored FSSpec records and folder IDs cross
 * processes.
 */
#include "toolbox/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "FilesFixture.h"
#include "toolbox/FileIDTable.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"
#include "toolbox/TextConvert.h"

namespace fs = std::filesystem;
using wxtest::Name;
using wxtest::PStr;
using wxtest::ReadText;
using wxtest::WriteText;

namespace {

class Files : public wxtest::FilesFixture {};

// Reads the running executable's path from /proc. readlink does not terminate the buffer, so the
// string is cut at the returned length, and a failure gives an empty string.
std::string SelfPath() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// Lists a folder through GetDirItems, one item per call. index is never incremented here, so the
// loop depends on GetDirItems advancing it. It stops at the first error, which is how the end of
// the folder shows.
std::vector<std::string> DirItemNames(const FSSpec& folder, bool files, bool dirs) {
  SInt32 id = 0;
  Boolean isDir;
  FSpGetDirectoryID(&folder, &id, &isDir);
  std::vector<std::string> names;
  SInt16 index = 1;
  for (;;) {
    FSSpec item;
    SInt16 count = 0;
    if (GetDirItems(folder.vRefNum, id, PStr(""), files, dirs, &item, 1, &count, &index) != noErr) break;
    names.push_back(Name(item));
  }
  return names;
}

TEST_F(Files, MakeFSSpecTellsFoundMissingAndBadApart) {
  fs::create_directories(app / "sub" / "deeper");
  WriteText(app / "sub" / "file", "x");
  FSSpec folder;
  ASSERT_EQ(FSMakeFSSpec(0, 0, PStr(""), &folder), noErr);
  EXPECT_EQ(Name(folder), "app");  // the application's folder itself

  struct Case {
    const char* name;
    OSErr expected;
    const char* leaf;  // the FSSpec's name when it is filled
  };
  const std::string tooLong(64, 'n');  // one byte too long for a Str63
  // A leading colon starts from the default folder, each further colon goes up one level, and a
  // trailing colon names the folder itself. fnfErr still fills the leaf name, so the spec can be
  // used to create the item. Unix ".." is a bad name, not a way up.
  const Case cases[] = {
      {"sub", noErr, "sub"},
      {":sub:file", noErr, "file"},
      {":sub:deeper:", noErr, "deeper"},
      {":sub:deeper::file", noErr, "file"},
      {"missing", fnfErr, "missing"},
      {":sub:missing", fnfErr, "missing"},
      {":nofolder:file", dirNFErr, nullptr},
      {":sub:file:inside", dirNFErr, nullptr},
      {"::::::::::::::::::::::::::::::::::::::::::::::::::", dirNFErr, nullptr},  // above the top of the volume
      {"..", bdNamErr, nullptr},
      {":sub:..:..:..:x", bdNamErr, nullptr},
      {tooLong.c_str(), bdNamErr, nullptr},
      {"NoSuchVolume:file", nsvErr, nullptr},
  };
  for (const auto& c : cases) {
    FSSpec spec{};
    EXPECT_EQ(FSMakeFSSpec(0, 0, PStr(c.name), &spec), c.expected) << c.name;
    if (c.leaf) {
      EXPECT_EQ(Name(spec), c.leaf) << c.name;
    }
  }
  // The folder's own inode in mangled form names nothing ("." is never an item).
  struct stat appStat;
  ASSERT_EQ(stat(app.c_str(), &appStat), 0);
  char hex[32];
  // The mangled form is '#' followed by the inode number in upper-case hex. Here it names the
  // folder itself, which is not an item, so the lookup fails with fnfErr yet keeps the name.
  snprintf(hex, sizeof hex, "#%llX", static_cast<unsigned long long>(appStat.st_ino));
  FSSpec dot;
  EXPECT_EQ(FSMakeFSSpec(0, 0, PStr(hex), &dot), fnfErr);
  EXPECT_EQ(Name(dot), hex);
  // A damaged spec whose name claims more than its field holds is refused, not read past.
  FSSpec damaged = dot;
  // Byte 0 is the Pascal length, and 200 exceeds the 63 bytes the field holds.
  damaged.name[0] = 200;
  FInfo info;
  EXPECT_EQ(FSpGetFInfo(&damaged, &info), bdNamErr);
  std::string sixtyThree(63, 'n');
  // 63 bytes is the longest name accepted, so this name reaches the lookup and is only missing.
  EXPECT_EQ(FSMakeFSSpec(0, 0, PStr(sixtyThree), &folder), fnfErr);
}

TEST_F(Files, ReadDataForkTakesTheWholeFork) {
  // More than 65535 bytes, with a tail that shows the read reached the end.
  WriteText(app / "page.jpg", std::string(70000, 'x') + "end");
  WriteText(app / "empty", "");
  // The vector starts non-empty, so the empty file's case shows its contents are replaced, not
  // appended to.
  std::vector<uint8_t> bytes{1, 2, 3};
  const FSSpec page = Spec("page.jpg"), empty = Spec("empty"), missing = Spec("missing");
  ASSERT_EQ(FSpReadDataFork(&page, &bytes), noErr);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(70000, 'x') + "end");
  ASSERT_EQ(FSpReadDataFork(&empty, &bytes), noErr);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(FSpReadDataFork(&missing, &bytes), fnfErr);
  // The injected limit makes the read fail partway, and the partial data must not be reported as
  // success.
  FSTestSetReadLimit(100);
  EXPECT_NE(FSpReadDataFork(&page, &bytes), noErr) << "a failed read is not reported as success";
}

TEST_F(Files, FullPathsStartAtTheVolume) {
  WriteText(app / "f", "x");
  FSSpec spec = Spec("f");
  SInt16 len;
  Handle h;
  ASSERT_EQ(FSpGetFullPath(&spec, &len, &h), noErr);
  // The handle holds len bytes of the POSIX path; the string is built from len, not from a
  // terminator.
  EXPECT_EQ(std::string(*h, static_cast<size_t>(len)), (app / "f").string());
  DisposeHandle(h);

  // The same item through "Volume:folder:...:f".
  FSRef root;
  Boolean isDir;
  // The root's FSSpec carries the volume name. Each component of app/f relative to / is appended
  // with ':' to form the HFS path, which must lead to the same parent folder.
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/"), &root, &isDir), noErr);
  FSSpec rootSpec;
  ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNone, nullptr, nullptr, &rootSpec, nullptr), noErr);
  std::string hfs = Name(rootSpec);
  for (const auto& part : fs::relative(app / "f", "/")) hfs += ":" + part.string();
  FSSpec again;
  ASSERT_EQ(FSMakeFSSpec(0, 0, PStr(hfs), &again), noErr) << hfs;
  EXPECT_EQ(again.parID, spec.parID);
  EXPECT_EQ(Name(again), "f");
}

TEST_F(Files, SlashInANameStaysInItsFolder) {
  // '/' is legal in a Mac name. On disk it is stored as ':', so no folder "2024" appears, and both
  // lookup and listing give the Mac name back.
  FSSpec spec = Spec("2024/05/01 scan");
  ASSERT_EQ(FSpCreate(&spec, 'prvw', 'JPEG', smSystemScript), noErr);
  EXPECT_TRUE(fs::is_regular_file(app / "2024:05:01 scan"));
  EXPECT_FALSE(fs::exists(app / "2024"));
  FSSpec again;
  ASSERT_EQ(FSMakeFSSpec(0, 0, PStr("2024/05/01 scan"), &again), noErr);
  EXPECT_EQ(Name(again), "2024/05/01 scan");
  EXPECT_EQ(DirItemNames(Spec(""), true, false), std::vector<std::string>{"2024/05/01 scan"});
}

TEST_F(Files, TypeAndCreatorLiveInTheExtendedAttribute) {
  WX_REQUIRE_TOOL("getfattr");
  FSSpec spec = Spec("picture.jpg");
  ASSERT_EQ(FSpCreate(&spec, 'prvw', 'JPEG', smSystemScript), noErr);
  // Creating a file that exists is dupFNErr.
  EXPECT_EQ(FSpCreate(&spec, 'prvw', 'JPEG', smSystemScript), dupFNErr);
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  EXPECT_EQ(info.fdType, 'JPEG');
  EXPECT_EQ(info.fdCreator, 'prvw');
  info.fdFlags = kIsAlias;
  ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);

  std::string out;
  // getfattr prints the attribute in hex. 'JPEG' and 'prvw' take 8 bytes and the flags 2, which is
  // 20 hex digits, and 44 zeros fill the rest of the 32 bytes.
  ASSERT_EQ(wxtest::Run("getfattr -d -e hex '" + (app / "picture.jpg").string() + "'", &out), 0);
  // 'JPEG' 'prvw', flags 0x8000, then zeros to 32 bytes.
  EXPECT_NE(out.find("user.com.apple.FinderInfo=0x4a504547707276778000" + std::string(44, '0')), std::string::npos) << out;
  // Keeps a copy, with its attribute, in the output folder as a sample.
  wxtest::Run("cp --preserve=xattr '" + (app / "picture.jpg").string() + "' '" +
              (wxtest::OutputDir("toolbox") / "finder-info-sample").string() + "'");
  FInfo viaH;
  // The name-based call reads the same attribute, including the flags set through the FSSpec call.
  ASSERT_EQ(HGetFInfo(0, 0, PStr("picture.jpg"), &viaH), noErr);
  EXPECT_EQ(viaH.fdFlags, kIsAlias);
}

TEST_F(Files, FinderInfoWhereExtendedAttributesAreRefused) {
  // Per the test name, ramfs refuses extended attributes. Setting Finder info still succeeds, and
  // reading it gives zeros instead of an error.
  wxtest::Mount ram(app / "ram", "ramfs", "");
  if (!ram.ok()) GTEST_SKIP() << "cannot mount a ramfs here";
  FSSpec spec = Spec(":ram:file");
  ASSERT_EQ(FSpCreate(&spec, 'prvw', 'JPEG', smSystemScript), noErr);
  FInfo info{};
  info.fdType = 'TIFF';
  EXPECT_EQ(FSpSetFInfo(&spec, &info), noErr);
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  EXPECT_EQ(info.fdType, 0u);
  EXPECT_EQ(info.fdCreator, 0u);
}

TEST_F(Files, DeletingAnOpenFileIsBusyUntilClosed) {
  FSSpec spec = Spec("open.tmp");
  ASSERT_EQ(FSpCreate(&spec, 'ttxt', 'TEXT', smSystemScript), noErr);
  SInt16 ref;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
  // An open file cannot be deleted: fBsyErr, and the file stays on disk.
  EXPECT_EQ(FSpDelete(&spec), fBsyErr);
  EXPECT_TRUE(fs::exists(app / "open.tmp"));
  ASSERT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(FSpDelete(&spec), noErr);
  EXPECT_EQ(FSpDelete(&spec), fnfErr);
}

TEST_F(Files, DeleteRenameAndLocks) {
  fs::create_directories(app / "full");
  WriteText(app / "full" / "x", "x");
  // The cast to const FSSpec& makes the temporary returned by Spec an lvalue whose address can be
  // passed; it lives until the end of the statement. A folder that still holds items is busy and
  // is not deleted.
  EXPECT_EQ(FSpDelete(&static_cast<const FSSpec&>(Spec("full"))), fBsyErr);  // a folder with items

  FSSpec spec = Spec("a");
  ASSERT_EQ(FSpCreate(&spec, 'ttxt', 'TEXT', smSystemScript), noErr);
  WriteText(app / "b", "b");
  EXPECT_EQ(FSpRename(&spec, PStr("b")), dupFNErr);
  EXPECT_EQ(FSpRename(&spec, PStr("a")), dupFNErr);  // its own name
  ASSERT_EQ(FSpSetFLock(&spec), noErr);
  // A locked file refuses deletion and renaming with fLckdErr, and opening for writing with
  // permErr.
  EXPECT_EQ(FSpDelete(&spec), fLckdErr);
  EXPECT_EQ(FSpRename(&spec, PStr("c")), fLckdErr);
  SInt16 ref;
  EXPECT_EQ(FSpOpenDF(&spec, fsWrPerm, &ref), permErr);
  ASSERT_EQ(FSpRstFLock(&spec), noErr);
  // Once unlocked, a rename to "c/d" stores ':' on disk as creation does. A 64-byte name is too
  // long for a Str63.
  ASSERT_EQ(FSpRename(&spec, PStr("c/d")), noErr);
  EXPECT_TRUE(fs::exists(app / "c:d"));
  EXPECT_EQ(FSpRename(&static_cast<const FSSpec&>(Spec("c/d")), PStr(std::string(64, 'x'))), bdNamErr);
}

TEST_F(Files, ReplacingAFileTakesItsPlaceInOneStep) {
  WriteText(app / "page.tif", "old");
  WriteText(app / "page_correct.tif", "new");
  FSSpec page = Spec("page.tif"), corrected = Spec("page_correct.tif");
  FInfo info{};
  info.fdType = 'TIFF';
  info.fdCreator = '8BIM';
  ASSERT_EQ(FSpSetFInfo(&corrected, &info), noErr);
  // A locked file on either side: nothing moves.
  ASSERT_EQ(FSpSetFLock(&page), noErr);
  // Source and target both stay as they were.
  EXPECT_EQ(FSpReplaceFile(&corrected, &page), fLckdErr);
  EXPECT_EQ(ReadText(app / "page.tif"), "old");
  EXPECT_EQ(ReadText(app / "page_correct.tif"), "new");
  ASSERT_EQ(FSpRstFLock(&page), noErr);
  // An open target is replaced all the same: its reader keeps the old file.
  SInt16 ref = 0;
  ASSERT_EQ(FSpOpenDF(&page, fsRdPerm, &ref), noErr);
  // The reader opened before the swap still sees "old". The target's name moves to the new file,
  // and the old file's bytes are left as they were.
  ASSERT_EQ(FSpReplaceFile(&corrected, &page), noErr);
  char buffer[3];
  long count = 3;
  EXPECT_EQ(FSRead(ref, &count, buffer), noErr);
  EXPECT_EQ(std::string(buffer, 3), "old");
  FSClose(ref);
  EXPECT_EQ(ReadText(app / "page.tif"), "new");
  EXPECT_FALSE(fs::exists(app / "page_correct.tif"));
  FInfo after{};
  ASSERT_EQ(FSpGetFInfo(&page, &after), noErr);
  // The target now carries the Finder info of the file that replaced it.
  EXPECT_EQ(after.fdType, OSType('TIFF'));
  // The source must exist, and both must be files.
  EXPECT_EQ(FSpReplaceFile(&corrected, &page), fnfErr);
  fs::create_directories(app / "folder");
  WriteText(app / "x", "x");
  FSSpec x = Spec("x"), folder = Spec("folder");
  // A folder on either side is notAFileErr, and the folder survives.
  EXPECT_EQ(FSpReplaceFile(&x, &folder), notAFileErr);
  EXPECT_EQ(FSpReplaceFile(&folder, &x), notAFileErr);
  EXPECT_TRUE(fs::is_directory(app / "folder"));
}

TEST_F(Files, ReadWriteAndPositions) {
  FSSpec spec = Spec("data");
  ASSERT_EQ(FSpCreate(&spec, 'ttxt', 'ttxt', smSystemScript), noErr);
  SInt16 ref;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
  long count = 10;
  ASSERT_EQ(FSWrite(ref, &count, "0123456789"), noErr);
  long eof = 0;
  ASSERT_EQ(GetEOF(ref, &eof), noErr);
  EXPECT_EQ(eof, 10);

  // Trace: 4 from the start gives 4, 2 back from the mark gives 2, and 1 before the 10-byte end
  // gives 9. 10 back from 9 would be -1, so posErr leaves the mark at 9. 5 past the end is eofErr
  // with the mark at the end, 10. fsAtMark ignores its offset.
  struct Move {
    SInt16 mode;
    long offset;
    OSErr expected;
    long mark;
  };
  const Move moves[] = {
      {fsFromStart, 4, noErr, 4},  {fsFromMark, -2, noErr, 2},  {fsFromLEOF, -1, noErr, 9},
      {fsFromMark, -10, posErr, 9}, {fsFromLEOF, 5, eofErr, 10}, {fsAtMark, 123, noErr, 10},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(SetFPos(ref, m.mode, m.offset), m.expected) << m.mode << " " << m.offset;
    long mark = -1;
    GetFPos(ref, &mark);
    EXPECT_EQ(mark, m.mark) << m.mode << " " << m.offset;
  }
  // Writing at the end extends the file; a read across the end is short and says so.
  count = 2;
  // Written at mark 10, the file grows to 12 bytes. A 10-byte read from 8 gets only 4 bytes and
  // eofErr.
  ASSERT_EQ(FSWrite(ref, &count, "AB"), noErr);
  ASSERT_EQ(SetFPos(ref, fsFromStart, 8), noErr);
  char buffer[16] = {};
  count = 10;
  EXPECT_EQ(FSRead(ref, &count, buffer), eofErr);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(buffer, 4), "89AB");
  // Cutting the file to 3 bytes pulls the mark back from 12 to 3.
  ASSERT_EQ(SetEOF(ref, 3), noErr);
  GetFPos(ref, &count);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(ReadText(app / "data"), "012");
  // A closed reference number is invalid: rfNumErr.
  EXPECT_EQ(FSClose(ref), rfNumErr);

  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
  count = 1;
  // A read-only open refuses writes with wrPermErr.
  EXPECT_EQ(FSWrite(ref, &count, "x"), wrPermErr);
  FSClose(ref);
}

TEST_F(Files, InjectedFaultsAreReported) {
  FSSpec spec = Spec("faults");
  ASSERT_EQ(FSpCreate(&spec, 'ttxt', 'ttxt', smSystemScript), noErr);
  SInt16 ref;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
  // The write stops at 6 of its 10 bytes with dskFulErr, and count reports what was written. -1
  // lifts the limit. The read limit then makes a 6-byte read stop at 3 with ioErr, unlike the
  // eofErr of a real end.
  FSTestSetWriteLimit(6);
  long count = 10;
  EXPECT_EQ(FSWrite(ref, &count, "0123456789"), dskFulErr);
  EXPECT_EQ(count, 6);
  FSTestSetWriteLimit(-1);
  FSTestSetReadLimit(3);
  SetFPos(ref, fsFromStart, 0);
  char buffer[8];
  count = 6;
  EXPECT_EQ(FSRead(ref, &count, buffer), ioErr);
  EXPECT_EQ(count, 3);
  FSClose(ref);
}

TEST_F(Files, FileCopyLeavesNothingBehindOnAFullDisk) {
  fs::create_directories(app / "to");
  std::string payload(200000, 'p');
  WriteText(app / "source", payload);
  FSSpec source = Spec("source");
  FInfo info{};
  info.fdType = 'PDF ';
  info.fdCreator = 'prvw';
  FSpSetFInfo(&source, &info);
  FSSpec to = Spec("to");

  FSTestSetWriteLimit(100000);
  // Copying 200000 bytes under a 100000-byte write limit fails, and the partial copy is removed.
  EXPECT_EQ(FSpFileCopy(&source, &to, nullptr, nullptr, 0, false), dskFulErr);
  FSTestSetWriteLimit(-1);
  EXPECT_TRUE(fs::is_empty(app / "to"));

  char buffer[1000];
  // With the name "copy", a caller buffer and the last argument true, the copy succeeds and
  // carries the Finder info. A second copy to that name is dupFNErr.
  ASSERT_EQ(FSpFileCopy(&source, &to, PStr("copy"), buffer, sizeof buffer, true), noErr);
  EXPECT_EQ(ReadText(app / "to" / "copy"), payload);
  FInfo copied;
  ASSERT_EQ(HGetFInfo(0, 0, PStr(":to:copy"), &copied), noErr);
  EXPECT_EQ(copied.fdType, 'PDF ');
  EXPECT_EQ(FSpFileCopy(&source, &to, PStr("copy"), nullptr, 0, false), dupFNErr);

  wxtest::Mount tiny(app / "tiny", "tmpfs", "size=64k");
  // Where the small tmpfs cannot be mounted, the rest of the test is left out.
  if (!tiny.ok()) return;
  FSSpec small = Spec("tiny");
  EXPECT_EQ(FSpFileCopy(&source, &small, nullptr, nullptr, 0, true), dskFulErr);   // refused up front
  EXPECT_EQ(FSpFileCopy(&source, &small, nullptr, nullptr, 0, false), dskFulErr);  // the disk fills
  EXPECT_TRUE(fs::is_empty(app / "tiny"));
}

TEST_F(Files, AMovedFolderIsNotFoundAndNeverAnother) {
  fs::create_directories(app / "F");
  WriteText(app / "F" / "x", "x");
  FSSpec inside;
  // The ID is taken while the folder sits at F, and inside is resolved through it.
  SInt32 folderID = DirID(Spec("F"));
  ASSERT_EQ(FSMakeFSSpec(0, folderID, PStr("x"), &inside), noErr);

  // The folder moves to G and a different folder takes the name F. The old ID must fail with
  // dirNFErr, not lead to the new F.
  fs::rename(app / "F", app / "G");
  fs::create_directories(app / "F");  // a different folder where the old one was
  WriteText(app / "F" / "x", "new");
  FSSpec after;
  EXPECT_EQ(FSMakeFSSpec(inside.vRefNum, inside.parID, PStr("x"), &after), dirNFErr);
  EXPECT_NE(DirID(Spec("F")), folderID);
  // Once the same folder is seen at its new place, its ID follows it there.
  EXPECT_EQ(DirID(Spec("G")), folderID);
  std::string path;
  // Having seen the folder at G, the ID now resolves to the new path.
  EXPECT_EQ(FSpGetPOSIXPath(&inside, &path), noErr);
  EXPECT_EQ(path, (app / "G" / "x").string());

  fs::remove_all(app / "G");
  // Once the folder is gone its ID finds nothing, whether used for a name inside it or with an
  // empty name for the folder itself.
  EXPECT_EQ(FSMakeFSSpec(inside.vRefNum, inside.parID, PStr("x"), &after), dirNFErr);
  FSSpec gone = Spec("G");
  SInt32 id;
  Boolean isDir;
  EXPECT_EQ(FSpGetDirectoryID(&gone, &id, &isDir), fnfErr);
  FSSpec deeper{gone.vRefNum, folderID, {}};
  EXPECT_EQ(FSpGetDirectoryID(&deeper, &id, &isDir), fnfErr);
}

// A folder deleted behind our back and made again, run after run: the table never holds more
// than the folder and the two it displaced, no old ID finds the new folder, and a folder moved
// away afterwards still keeps its ID.
TEST_F(Files, AFolderMadeAgainAndAgainKeepsTheTableSmall) {
  std::vector<SInt32> ids;
  // The largest table: three folders seen at one path, each still on disk so that none of their
  // inodes can be handed to the next (which lets its old ID go, whatever else the disk does).
  const fs::path held = app / "held";
  for (int n = 0; n < 3; ++n) {
    fs::create_directories(app / "D");
    ids.push_back(DirID(Spec("D")));
    fs::create_directories(held);
    fs::rename(app / "D", held / std::to_string(n));
  }
  // The table's size with three entries seen at one path is the ceiling the runs below may not
  // exceed.
  const uintmax_t largest = fs::file_size(FidTablePath());
  fs::remove_all(held);
  // Each run makes D, takes its ID and deletes it. The size check shows the table does not grow by
  // one entry per run.
  for (int run = 0; run < 40; ++run) {
    fs::create_directories(app / "D");
    ids.push_back(DirID(Spec("D")));
    fs::remove_all(app / "D");
    // As the pages written meanwhile would, a file takes the freed inode.
    WriteText(app / ("page" + std::to_string(run)), "x");
    EXPECT_LE(fs::file_size(FidTablePath()), largest) << "run " << run;
  }
  fs::create_directories(app / "D");
  WriteText(app / "D" / "x", "x");
  const SInt32 now = DirID(Spec("D"));
  // Every ID handed out for an earlier D fails for the new one.
  for (SInt32 old : ids) {
    EXPECT_NE(old, now);
    FSSpec found;
    EXPECT_EQ(FSMakeFSSpec(0, old, PStr("x"), &found), dirNFErr) << old;
  }
  // A rename done with std::filesystem keeps the ID with the moved folder, and the new D gets a
  // fresh one.
  fs::rename(app / "D", app / "E");
  fs::create_directories(app / "D");
  EXPECT_NE(DirID(Spec("D")), now);
  EXPECT_EQ(DirID(Spec("E")), now);
}

TEST_F(Files, FoldersKeepTheirIDsThroughOurOwnRenames) {
  fs::create_directories(app / "top" / "inner");
  SInt32 top = DirID(Spec("top"));
  SInt32 inner = DirID(Spec(":top:inner"));
  FSSpec topSpec = Spec("top");
  // FSpRename keeps both the renamed folder's ID and the ID of the folder inside it, so inner
  // still resolves under the new name.
  ASSERT_EQ(FSpRename(&topSpec, PStr("renamed")), noErr);
  std::string path;
  FSSpec innerSpec{topSpec.vRefNum, inner, {}};
  ASSERT_EQ(FSpGetPOSIXPath(&innerSpec, &path), noErr);
  EXPECT_EQ(path, (app / "renamed" / "inner").string());
  EXPECT_EQ(DirID(Spec("renamed")), top);
}

TEST_F(Files, DirCreateAndDirItems) {
  FSSpec folder = Spec("made");
  SInt32 id = 0;
  ASSERT_EQ(FSpDirCreate(&folder, smSystemScript, &id), noErr);
  // A second create of the same folder is dupFNErr, and the ID from the first matches what DirID
  // reports.
  EXPECT_EQ(FSpDirCreate(&folder, smSystemScript, &id), dupFNErr);
  EXPECT_EQ(DirID(folder), id);
  WriteText(app / "made" / "b", "");
  WriteText(app / "made" / "a", "");
  WriteText(app / "made" / "._a", "");  // a resource-fork sidecar is not an item of its own
  fs::create_directories(app / "made" / "sub");
  fs::create_directory_symlink(app, app / "made" / "link");  // a link is a file: walks never follow it
  // Here the listing is in name order: a comes before b though b was written first. "._a" is
  // hidden and the link counts as a file, so files and folders together give four items.
  EXPECT_EQ(DirItemNames(folder, true, false), (std::vector<std::string>{"a", "b", "link"}));
  EXPECT_EQ(DirItemNames(folder, false, true), (std::vector<std::string>{"sub"}));
  EXPECT_EQ(DirItemNames(folder, true, true).size(), 4u);
  FSSpec spec{};
  SInt16 count, index = 9;
  // Index 9 is past the four items: fnfErr. A path to a missing folder is dirNFErr.
  EXPECT_EQ(GetDirItems(folder.vRefNum, id, PStr(""), true, true, &spec, 1, &count, &index), fnfErr);
  EXPECT_EQ(GetDirItems(folder.vRefNum, id, PStr(":missing"), true, true, &spec, 1, &count, &index), dirNFErr);
}

TEST_F(Files, JapaneseNamesRoundTrip) {
  SetSystemScriptForLanguage('J');
  // 表 ends in 0x5C and ソ in 0x5C too: neither may split the name.
  const std::string name = "\x95\x5C\x83\x5C\x93\xFA\x96\x7B.jpg";
  // Under the Japanese script the name is converted on creation, giving the UTF-8 name checked
  // below.
  FSSpec spec = Spec(name);
  EXPECT_EQ(FSpCreate(&spec, 'prvw', 'JPEG', smSystemScript), noErr);
  SetSystemScriptForLanguage('E');
  ASSERT_TRUE(fs::exists(app / "\xE8\xA1\xA8\xE3\x82\xBD\xE6\x97\xA5\xE6\x9C\xAC.jpg"));
  // With no Mac Roman form, the name is shown mangled, and the mangled name finds the file.
  std::vector<std::string> listed = DirItemNames(Spec(""), true, false);
  ASSERT_EQ(listed.size(), 1u);
  // The mangled name starts with '#' and keeps the extension.
  EXPECT_EQ(listed[0].front(), '#');
  EXPECT_TRUE(listed[0].ends_with(".jpg"));
  FSSpec mangled;
  ASSERT_EQ(FSMakeFSSpec(0, 0, PStr(listed[0]), &mangled), noErr);
  std::string path;
  ASSERT_EQ(FSpGetPOSIXPath(&mangled, &path), noErr);
  EXPECT_EQ(path, (app / "\xE8\xA1\xA8\xE3\x82\xBD\xE6\x97\xA5\xE6\x9C\xAC.jpg").string());

  // Back under the Japanese script, the listing gives the original bytes and they resolve again.
  // The English script is then restored for later tests.
  SetSystemScriptForLanguage('J');
  EXPECT_EQ(DirItemNames(Spec(""), true, false), std::vector<std::string>{name});
  FSSpec again;
  EXPECT_EQ(FSMakeFSSpec(0, 0, PStr(name), &again), noErr);
  SetSystemScriptForLanguage('E');
}

TEST_F(Files, RefsAnswerCatalogQueries) {
  fs::create_directories(app / "folder");
  WriteText(app / "folder" / "doc", "hello");
  FSSpec spec = Spec(":folder:doc");
  FInfo finfo{};
  finfo.fdType = 'TEXT';
  FSpSetFInfo(&spec, &finfo);
  FSRef ref;
  ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);

  FSCatalogInfo info;
  HFSUniStr255 name;
  FSSpec back;
  FSRef parent;
  // One call fills catalog info, the long name, an FSSpec and the parent's FSRef. The file is 5
  // bytes and writable, and its parent is a directory whose nodeID is the spec's parID.
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoGettableInfo | kFSCatInfoUserAccess, &info, &name, &back, &parent), noErr);
  EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(info.parentDirID, spec.parID);
  EXPECT_EQ(info.volume, spec.vRefNum);
  EXPECT_EQ(info.dataLogicalSize, 5u);
  EXPECT_EQ(info.finderInfo.fdType, 'TEXT');
  EXPECT_EQ(info.permissions.userAccess & kioACUserNoMakeChangesMask, 0);
  EXPECT_EQ(name.length, 3);
  EXPECT_EQ(name.unicode[0], 'd');
  EXPECT_EQ(back.parID, spec.parID);
  EXPECT_EQ(Name(back), "doc");
  FSCatalogInfo parentInfo;
  ASSERT_EQ(FSGetCatalogInfo(&parent, kFSCatInfoNodeFlags | kFSCatInfoNodeID, &parentInfo, nullptr, nullptr, nullptr), noErr);
  EXPECT_NE(parentInfo.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(parentInfo.nodeID, spec.parID);

  UInt8 path[1024];
  ASSERT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path)), (app / "folder" / "doc").string());
  // A 4-byte buffer cannot hold the path: paramErr.
  EXPECT_EQ(FSRefMakePath(&ref, path, 4), paramErr);
  FSRef viaPath;
  Boolean isDir = true;
  ASSERT_EQ(FSPathMakeRef(path, &viaPath, &isDir), noErr);
  EXPECT_FALSE(isDir);
  // A ref made from the path is byte for byte the same as the one made from the spec.
  EXPECT_EQ(std::memcmp(&viaPath, &ref, sizeof ref), 0);
  EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/no/such/thing"), &viaPath, &isDir), fnfErr);

  FSRef junk{};
  // A zeroed FSRef is refused as bad, while a ref to a deleted file reports fnfErr.
  EXPECT_EQ(FSGetCatalogInfo(&junk, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr), errFSBadFSRef);
  fs::remove(app / "folder" / "doc");
  EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr), fnfErr);
}

TEST_F(Files, NoMakeChangesOnAReadOnlyVolume) {
  // On a read-only tmpfs the folder reports NoMakeChanges for the user, and creating in it is
  // vLckdErr. The test is skipped where the mount fails.
  wxtest::Mount ro(app / "ro", "tmpfs", "size=64k", MS_RDONLY);
  if (!ro.ok()) GTEST_SKIP() << "cannot mount a read-only tmpfs here";
  FSRef ref;
  ASSERT_EQ(FSpMakeFSRef(&static_cast<const FSSpec&>(Spec("ro")), &ref), noErr);
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoUserAccess, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(info.permissions.userAccess & kioACUserNoMakeChangesMask, kioACUserNoMakeChangesMask);
  FSSpec file = Spec(":ro:new");
  EXPECT_EQ(FSpCreate(&file, 'ttxt', 'ttxt', smSystemScript), vLckdErr);
}

TEST_F(Files, UnicodeCallsAndLongNames) {
  FSRef folder;
  ASSERT_EQ(FSpMakeFSRef(&static_cast<const FSSpec&>(Spec("")), &folder), noErr);
  std::u16string longName(100, u'\u00E9');  // 100 units, 200 bytes on disk
  const auto* units = reinterpret_cast<const UniChar*>(longName.data());
  FSCatalogInfo info{};
  info.finderInfo.fdType = 'JPEG';
  info.finderInfo.fdCreator = 'prvw';
  FSRef file;
  FSSpec spec;
  // Creates with Finder info and gets back both a ref and an FSSpec. The 200-byte name exceeds 63,
  // so the FSSpec gets a mangled name.
  ASSERT_EQ(FSCreateFileUnicode(&folder, longName.size(), units, kFSCatInfoFinderInfo, &info, &file, &spec), noErr);
  std::string path;
  ASSERT_EQ(FSpGetPOSIXPath(&spec, &path), noErr);  // the FSSpec's mangled name finds the long one
  EXPECT_EQ(fs::path(path).filename().string().size(), 200u);
  EXPECT_EQ(FSCreateFileUnicode(&folder, longName.size(), units, 0, nullptr, nullptr, nullptr), dupFNErr);
  std::u16string tooLong(256, u'a');
  // 256 units is one more than HFSUniStr255 holds.
  EXPECT_EQ(FSMakeFSRefUnicode(&folder, tooLong.size(), reinterpret_cast<const UniChar*>(tooLong.data()), 0, &file),
            errFSNameTooLong);
  FSRef again;
  ASSERT_EQ(FSMakeFSRefUnicode(&folder, longName.size(), units, 0, &again), noErr);
  FSCatalogInfo read;
  HFSUniStr255 name;
  ASSERT_EQ(FSGetCatalogInfo(&again, kFSCatInfoFinderInfo, &read, &name, nullptr, nullptr), noErr);
  EXPECT_EQ(read.finderInfo.fdType, 'JPEG');
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name.unicode), name.length), longName);

  // Renaming to its own name is a duplicate, which callers count as success.
  EXPECT_EQ(FSRenameUnicode(&again, longName.size(), units, 0, nullptr), dupFNErr);
  const UniChar shortName[] = {'a', '/', 'b'};
  FSRef renamed;
  // '/' in the Unicode name becomes ':' on disk.
  ASSERT_EQ(FSRenameUnicode(&again, 3, shortName, 0, &renamed), noErr);
  EXPECT_TRUE(fs::exists(app / "a:b"));

  SInt16 fork;
  EXPECT_EQ(FSOpenFork(&renamed, 4, shortName, fsRdWrPerm, &fork), errFSBadForkName);
  HFSUniStr255 dataFork;
  ASSERT_EQ(FSGetDataForkName(&dataFork), noErr);
  // Only the data fork's name opens a fork.
  ASSERT_EQ(FSOpenFork(&renamed, dataFork.length, dataFork.unicode, fsRdWrPerm, &fork), noErr);
  ByteCount actual = 0;
  ASSERT_EQ(FSWriteFork(fork, fsFromStart, 4, 3, "xyz", &actual), noErr);  // past the end: the gap is zeros
  SInt64 size = 0, position = 0;
  FSGetForkSize(fork, &size);
  FSGetForkPosition(fork, &position);
  // Writing 3 bytes at offset 4 ends at 7, so size and position are both 7.
  EXPECT_EQ(size, 7);
  EXPECT_EQ(position, 7);
  char buffer[8] = {};
  // 8 bytes are asked from offset 2 and 5 remain, giving eofErr with actual 5. Starting at 9, past
  // the end, is also eofErr.
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 2, 8, buffer, &actual), eofErr);
  EXPECT_EQ(actual, 5u);
  EXPECT_EQ(FSReadFork(fork, fsFromStart, 9, 1, buffer, &actual), eofErr);
  // 7 back from the end is position 0.
  EXPECT_EQ(FSSetForkPosition(fork, fsFromLEOF, -7), noErr);
  ASSERT_EQ(FSSetForkSize(fork, fsFromStart, 2), noErr);
  // The open fork keeps the file busy until it is closed.
  EXPECT_EQ(FSDeleteObject(&renamed), fBsyErr);
  ASSERT_EQ(FSCloseFork(fork), noErr);
  EXPECT_EQ(FSDeleteObject(&renamed), noErr);
  EXPECT_FALSE(fs::exists(app / "a:b"));
}

TEST_F(Files, IteratorListsAFolderOneItemAtATime) {
  fs::create_directories(app / "events" / "sub");
  WriteText(app / "events" / "b.plist", "b");
  WriteText(app / "events" / "a.plist", "a");
  FSRef folder;
  ASSERT_EQ(FSpMakeFSRef(&static_cast<const FSSpec&>(Spec("events")), &folder), noErr);
  FSIterator it;
  // Only flat iteration is supported.
  EXPECT_EQ(FSOpenIterator(&folder, kFSIterateSubtree, &it), errFSIteratorNotSupported);
  ASSERT_EQ(FSOpenIterator(&folder, kFSIterateFlat, &it), noErr);
  std::vector<std::string> seen;
  for (;;) {
    ItemCount n = 0;
    FSCatalogInfo info;
    FSRef ref;
    HFSUniStr255 name;
    // One item per call, and the end is errFSNoMoreItems with no item counted. The UTF-16 units
    // are narrowed to bytes, enough for these ASCII names, and folders get a '/'.
    OSErr err = FSGetCatalogInfoBulk(it, 1, &n, nullptr, kFSCatInfoNodeFlags, &info, &ref, nullptr, &name);
    if (err != noErr) {
      EXPECT_EQ(err, errFSNoMoreItems);
      EXPECT_EQ(n, 0u);
      break;
    }
    std::string utf8(name.unicode, name.unicode + name.length);
    seen.push_back(utf8 + ((info.nodeFlags & kFSNodeIsDirectoryMask) ? "/" : ""));
  }
  // Items come in name order, files and folders mixed.
  EXPECT_EQ(seen, (std::vector<std::string>{"a.plist", "b.plist", "sub/"}));
  EXPECT_EQ(FSCloseIterator(it), noErr);
}

TEST_F(Files, LongNamesGetMangledSpecsThatResolve) {
  // 85 bytes, beyond the 63 a Str63 holds.
  const std::string longName = std::string(80, 'L') + ".tiff";
  WriteText(app / longName, "x");
  std::vector<std::string> listed = DirItemNames(Spec(""), true, false);
  ASSERT_EQ(listed.size(), 1u);
  // The listed name is shortened to fit, keeping its start and extension. It still resolves, so
  // Finder info can be set and read through it.
  EXPECT_LE(listed[0].size(), 63u);
  EXPECT_TRUE(listed[0].starts_with("LLLL"));
  EXPECT_TRUE(listed[0].ends_with(".tiff"));
  FSSpec spec;
  ASSERT_EQ(FSMakeFSSpec(0, 0, PStr(listed[0]), &spec), noErr);
  FInfo info{};
  info.fdType = 'TIFF';
  ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
  FSpGetFInfo(&spec, &info);
  EXPECT_EQ(info.fdType, 'TIFF');
  EXPECT_EQ(FSMakeFSSpec(0, 0, PStr(longName), &spec), bdNamErr);  // typed names are never cut
}

// Walks up from an item, as the chooser does to tell whether a file lies in the Trash.
TEST_F(Files, CatalogWalkReachesTheTrashOrTheTopOfTheVolume) {
  SInt16 trashVol;
  SInt32 trashID;
  // kCreateFolder makes the Trash if needed, and its ID is what the walk looks for.
  ASSERT_EQ(FindFolder(kOnSystemDisk, kTrashFolderType, kCreateFolder, &trashVol, &trashID), noErr);
  fs::create_directories(scratch / ".local/share/Trash/files/old");
  WriteText(scratch / ".local/share/Trash/files/old/gone.pdf", "%PDF");
  WriteText(app / "kept.pdf", "%PDF");
  // Walks up by parent IDs: an empty name with a folder ID describes that folder, whose parent is
  // the next step. The walk stops at the Trash, at the top of the volume (parent fsRtParID), or
  // after 100 steps, which would mean a loop.
  auto inTrash = [&](const FSSpec& spec) {
    SInt32 dir = spec.parID;
    for (int steps = 0; steps < 100; ++steps) {
      if (dir == trashID) return true;
      CInfoPBRec pb;
      if (GetCatInfoNoName(spec.vRefNum, dir, PStr(""), &pb) != noErr) return false;
      EXPECT_NE(pb.dirInfo.ioFlAttrib & kioFlAttribDirMask, 0);
      EXPECT_EQ(pb.dirInfo.ioDrDirID, dir);
      if (pb.dirInfo.ioDrParID == fsRtParID) return false;  // the top of the volume
      dir = pb.dirInfo.ioDrParID;
    }
    ADD_FAILURE() << "the walk never ended";
    return false;
  };
  FSSpec trashed;
  ASSERT_EQ(FSpMakeFromPOSIXPath((scratch / ".local/share/Trash/files/old/gone.pdf").string(), &trashed), noErr);
  EXPECT_TRUE(inTrash(trashed));
  EXPECT_FALSE(inTrash(Spec("kept.pdf")));

  CInfoPBRec pb;
  ASSERT_EQ(GetCatInfoNoName(0, 0, PStr("kept.pdf"), &pb), noErr);
  EXPECT_EQ(pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask, 0);
  // "%PDF" is 4 bytes.
  EXPECT_EQ(pb.hFileInfo.ioFlLgLen, 4);
  EXPECT_EQ(pb.hFileInfo.ioFlParID, Spec("kept.pdf").parID);
  EXPECT_EQ(GetCatInfoNoName(0, 0, PStr("nothing"), &pb), fnfErr);

  // By index, with the name handed back.
  Str63 name;
  std::vector<std::string> names;
  // Lookup by index fills the caller's Str63 with the item's name. pb is cleared each pass so
  // nothing from the previous item carries over, and the first error ends the loop.
  for (SInt16 index = 1;; ++index) {
    std::memset(&pb, 0, sizeof pb);
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioDirID = Spec("kept.pdf").parID;
    pb.hFileInfo.ioFDirIndex = index;
    if (PBGetCatInfoSync(&pb) != noErr) break;
    names.push_back(std::string(reinterpret_cast<char*>(name + 1), name[0]));
  }
  EXPECT_EQ(names, std::vector<std::string>{"kept.pdf"});
}

TEST_F(Files, VolumeFreeBytes) {
  FSSpec spec = Spec("");
  UInt64 freeBytes = 0, total = 0;
  ASSERT_EQ(FSGetVolumeFreeBytes(spec.vRefNum, &freeBytes, &total), noErr);
  EXPECT_GT(total, 0u);
  EXPECT_LE(freeBytes, total);
  // An unknown volume reference is nsvErr.
  EXPECT_EQ(FSGetVolumeFreeBytes(-999, &freeBytes, &total), nsvErr);
}

TEST_F(Files, ADamagedIDTableLosesOldIDsWithoutConfusingThem) {
  fs::create_directories(app / "kept");
  SInt32 before = DirID(Spec("kept"));
  // The table is saved as a sample before being replaced by text that is not a table.
  fs::copy_file(FidTablePath(), wxtest::OutputDir("toolbox") / "FileIDs-sample", fs::copy_options::overwrite_existing);
  WriteText(FidTablePath(), "garbage that is not a table");
  FSSpec stale{Spec("kept").vRefNum, before, {}};
  std::string path;
  // With the table damaged, the old ID resolves to nothing rather than to another folder, and a
  // new folder does not get the old number.
  EXPECT_EQ(FSpGetPOSIXPath(&stale, &path), dirNFErr);
  fs::create_directories(app / "other");
  EXPECT_NE(DirID(Spec("other")), before);
}

// The table of folder IDs keeps the permissions it has as it is written again: a private one
// stays private, one opened to the group stays open.
TEST_F(Files, TheIDTableKeepsItsModeWhenWrittenAgain) {
  fs::create_directories(app / "first");
  // Makes the table exist before its mode is changed.
  DirID(Spec("first"));
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    // Each mode is set on the table, a new folder makes it be written again, and the mode must
    // survive.
    fs::permissions(FidTablePath(), mode);
    const std::string folder = "folder" + std::to_string(int(mode));
    fs::create_directories(app / folder);
    DirID(Spec(folder));
    EXPECT_EQ(fs::status(FidTablePath()).permissions(), mode);
  }
}

// An FSSpec is stored as its 70-byte record by this process and resolved by a second one.
TEST_F(Files, AStoredSpecResolvesInASecondProcess) {
  fs::create_directories(app / "Scans" / "2024");
  FSSpec spec = Spec(":Scans:2024:page.jpg");
  ASSERT_EQ(FSpCreate(&spec, 'prvw', 'JPEG', smSystemScript), noErr);
  uint8_t record[kFSSpecRecordSize] = {};
  // kFSSpecRecordSize bytes, 70 per the comment above, are written starting at offset 0.
  RecordBytes(record, sizeof record).setFSSpec(0, spec);
  WriteText(scratch / "spec.bin", std::string(reinterpret_cast<char*>(record), sizeof record));

  std::string out;
  // Runs this same binary, filtered to the disabled child test. The variable tells the child where
  // scratch is, and the paths are single-quoted for the shell.
  std::string command = "WX_FILES_CHILD='" + scratch.path().string() + "' '" + SelfPath() +
                        "' --gtest_also_run_disabled_tests --gtest_filter=FilesChild.DISABLED_ResolvesTheStoredSpec";
  EXPECT_EQ(wxtest::Run(command, &out), 0) << out;
  EXPECT_EQ(ReadText(scratch / "child.txt"), (app / "Scans" / "2024" / "page.jpg").string() + " JPEG prvw");

  // A folder ID handed out by the second process is known to this one too.
  SInt32 childFolder = std::stoi(ReadText(scratch / "child-folder.txt"));
  FSSpec made;
  // An empty name with the child's ID names that folder itself.
  ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, childFolder, PStr(""), &made), noErr);
  std::string path;
  ASSERT_EQ(FSpGetPOSIXPath(&made, &path), noErr);
  EXPECT_EQ(path, (app / "Scans" / "2024" / "made by the child").string());
}

// The second process of the test above: disabled, so that only that test runs it.
TEST(FilesChild, DISABLED_ResolvesTheStoredSpec) {
  const char* dir = getenv("WX_FILES_CHILD");
  // Without the variable, as in an ordinary run that includes disabled tests, there is nothing to
  // resolve.
  if (!dir) GTEST_SKIP() << "started by Files.AStoredSpecResolvesInASecondProcess";
  // Points the root variable at the parent's scratch folder before any file call.
  setenv("WENDRIX_ROOT", dir, 1);
  std::string bytes = ReadText(fs::path(dir) / "spec.bin");
  ASSERT_EQ(bytes.size(), kFSSpecRecordSize);
  // Rebuilds the spec from the stored 70 bytes.
  FSSpec spec = RecordBytes(bytes.data(), bytes.size()).fsspec(0);
  std::string path;
  ASSERT_EQ(FSpGetPOSIXPath(&spec, &path), noErr);
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  char type[5] = {}, creator[5] = {};
  // Writes each four-character code big-endian into a zeroed 5-byte buffer, so each ends in a
  // terminator.
  BEPutU32(type, info.fdType);
  BEPutU32(creator, info.fdCreator);
  WriteText(fs::path(dir) / "child.txt", path + " " + type + " " + creator);
  FSSpec folder;
  // The folder does not exist yet. fnfErr still fills the spec, which FSpDirCreate then uses.
  ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, spec.parID, PStr("made by the child"), &folder), fnfErr);
  SInt32 id = 0;
  ASSERT_EQ(FSpDirCreate(&folder, smSystemScript, &id), noErr);
  WriteText(fs::path(dir) / "child-folder.txt", std::to_string(id));
}

}  // namespace
