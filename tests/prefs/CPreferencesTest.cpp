/*
 * Tests the preferences store, which keeps one fixed-size record of every function's settings in a
 * file in the preferences folder. Each test builds a scratch PrefsEnv and constructs CPreferences
 * objects that load or create the file. It edits fields through the PREF_* specs on views of
 * PrefAll() and lets the destructor save. Files that are short, longer, unreadable, unwritable,
 * linked, or not files at all are checked for what is kept aside under a ".damaged-" name, what
 * stays in memory, and how often each handler hears of it. The handlers are static, so a test that
 * installs one sets it back to nullptr.
 */
#include "prefs/CPreferences.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "prefs/PrefFile.h"
#include "framework/LException.h"
#include "toolbox/FolderLocations.h"
#include "support/ChildProcess.h"
#include "tests/prefs/PrefsTestEnv.h"

namespace {

using wxtest::FromP;
using wxtest::PrefsEnv;
using wxtest::PStr;

// A missing or unreadable file yields an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file is truncated first, so a shorter write leaves no old tail behind.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads a big-endian 32-bit value from raw file bytes, for checks made without loading the record.
uint32_t FileU32(const std::vector<uint8_t>& file, size_t off) { return BEGetU32(file.data() + off); }

struct FunctionTags {
  uint32_t copy, print, mail, ocr, save, file, scan1, scan2, setting;
};

// Only the first of the five File records supplies the file tag here.
FunctionTags TagsOf(RecordBytes all) {
  return FunctionTags{PREF_COPY::kTag.get(PREF_ALL::kCopy.in(all)),   PREF_PRINT::kTag.get(PREF_ALL::kPrint.in(all)),
              PREF_MAIL::kTag.get(PREF_ALL::kMail.in(all)),   PREF_OCR::kTag.get(PREF_ALL::kOCR.in(all)),
              PREF_SAVE::kTag.get(PREF_ALL::kSave.in(all)),   PREF_FILE::kTag.get(PREF_ALL::File(0).in(all)),
              PREF_SCANX::kTag.get(PREF_ALL::kScan1.in(all)), PREF_SCANX::kTag.get(PREF_ALL::kScan2.in(all)),
              PREF_SETTING::kTag.get(PREF_ALL::kSetting.in(all))};
}

// The file tag is checked across all five File records instead of through TagsOf's single copy.
void ExpectTags(RecordBytes all, const FunctionTags& t) {
  FunctionTags got = TagsOf(all);
  EXPECT_EQ(got.copy, t.copy);
  EXPECT_EQ(got.print, t.print);
  EXPECT_EQ(got.mail, t.mail);
  EXPECT_EQ(got.ocr, t.ocr);
  EXPECT_EQ(got.save, t.save);
  EXPECT_EQ(got.scan1, t.scan1);
  EXPECT_EQ(got.scan2, t.scan2);
  EXPECT_EQ(got.setting, t.setting);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(PREF_FILE::kTag.get(PREF_ALL::File(k).in(all)), t.file) << k;
}

std::string ModelOf(RecordBytes all) {
  Str255 s;
  PREF_SETTING::kModelName.get(PREF_ALL::kSetting.in(all), s);
  return FromP(s);
}

TEST(CPreferences, FirstUseWritesTheDefaultsAsAFileOfExactSize) {
  PrefsEnv env("J");
  { CPreferences prefs(PREFS_FILE_NAME, 0); }
  std::vector<uint8_t> file = ReadBytes(env.PrefsFile());
  ASSERT_EQ(file.size(), PREF_ALL::kSize);
  // Reads the raw bytes at offset 29324 + 3684 * k + 3496 for each k, expecting 2002 like the File
  // tag. This checks the file as written, not only the loaded record.
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(FileU32(file, 29324 + 3684 * k + 3496), 2002u);
  FSSpec spec = env.PrefsFolderSpec(FromP(PREFS_FILE_NAME));
  FInfo info{};
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  EXPECT_EQ(info.fdCreator, FourCharCode('CTTX'));
  EXPECT_EQ(info.fdType, kPrefFileType);
  // Without a site-defaults file the tags are the factory ones whatever the model.
  ExpectTags(RecordBytes(file.data(), file.size()), FunctionTags{2000, 0, 2003, 0, 0, 2002, 2001, 0, 0});
}

TEST(CPreferences, SiteDefaultsNameTheModelAndTheApplications) {
  PrefsEnv env("E");
  FSSpec apps[4];
  // The site defaults map entries 5000 to 5003 onto these four files. The loop below checks them,
  // in order, against the targets of Scan1, Scan2, the first File record and OCR.
  for (int i = 0; i < 4; ++i) apps[i] = env.MakeFile(env.root() / "Apps" / ("App" + std::to_string(i)));
  std::vector<unsigned char> dPre = PrefsEnv::ModelBlock("Dremlo Model D");
  env.WriteSiteDefaults(&dPre, {{5000, apps[0]}, {5001, apps[1]}, {5002, apps[2]}, {5003, apps[3]}});

  CPreferences prefs(PREFS_FILE_NAME, 0);
  RecordBytes all = prefs.PrefAll();
  EXPECT_EQ(ModelOf(all), "Dremlo Model D");
  RecordBytes setting = PREF_ALL::kSetting.in(all);
  const uint32_t slots[] = {1, 6, 8, 3};
  // The site's model sets the four button slots to 1, 6, 8 and 3, while the tags stay the factory
  // ones.
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(PREF_SETTING::ButtonSlot(k).get(setting), slots[k]) << k;
  ExpectTags(all, FunctionTags{2000, 0, 2003, 0, 0, 2002, 2001, 0, 0});

  const std::pair<RecordBytes, PrefSpec> fields[] = {
      {PREF_ALL::kScan1.in(all), PREF_SCANX::kTargetApp},
      {PREF_ALL::kScan2.in(all), PREF_SCANX::kTargetApp},
      {PREF_ALL::File(0).in(all), PREF_FILE::kTargetApp},
      {PREF_ALL::kOCR.in(all), PREF_OCR::kOCRApp},
  };
  for (int i = 0; i < 4; ++i) {
    // Targets are compared by parent folder id and name.
    FSSpec got = fields[i].second.get(fields[i].first);
    EXPECT_EQ(got.parID, apps[i].parID) << i;
    EXPECT_EQ(FromP(got.name), FromP(apps[i].name)) << i;
  }
}

TEST(CPreferences, SevenButtonSiteModelLeavesSlotTwoUnused) {
  PrefsEnv env("E");
  std::vector<unsigned char> dPre = PrefsEnv::ModelBlock("Dremlo Model B");
  env.WriteSiteDefaults(&dPre, {});
  CPreferences prefs(PREFS_FILE_NAME, 0);
  RecordBytes all = prefs.PrefAll();
  // This model leaves slot 2 at 0, and File then carries no tag. With no applications listed, the
  // Scan1 target's name is empty.
  EXPECT_EQ(PREF_SETTING::kButtonSlot2.get(PREF_ALL::kSetting.in(all)), 0u);
  ExpectTags(all, FunctionTags{2000, 0, 2003, 0, 0, 0, 2001, 0, 0});
  EXPECT_TRUE(PREF_SCANX::kTargetApp.get(PREF_ALL::kScan1.in(all)).name[0] == 0);
}

struct IgnoredSite {
  const char* what;
  std::vector<unsigned char> dPre;
  bool withDPre;
};

TEST(CPreferences, MissingOrShortModelResourceIsIgnored) {
  std::vector<unsigned char> shortBlock = PrefsEnv::ModelBlock("Dremlo Model D");
  shortBlock.resize(36 + 1 + 5);  // announces 14 characters, holds 5
  // Three malformed sites: no model block at all, a block cut short inside its name, and a block
  // of 36 bytes that ends before its length byte.
  const IgnoredSite cases[] = {
      {"no dPre", {}, false},
      {"short dPre", shortBlock, true},
      {"dPre ends before its length byte", std::vector<unsigned char>(36, 0), true},
  };
  for (const IgnoredSite& c : cases) {
    PrefsEnv env("E");
    // The known models are limited to one, so a rejected block shows up as that model being
    // chosen.
    PrefsEnv::UseModels({"Dremlo Model A"});
    FSSpec app = env.MakeFile(env.root() / "Apps" / "App");
    env.WriteSiteDefaults(c.withDPre ? &c.dPre : nullptr, {{5000, app}});
    CPreferences prefs(PREFS_FILE_NAME, 0);
    RecordBytes all = prefs.PrefAll();
    EXPECT_EQ(ModelOf(all), "Dremlo Model A") << c.what;
    ExpectTags(all, FunctionTags{2000, 0, 2003, 0, 0, 2002, 2001, 0, 0});
    // When a rejected block is present, the application entry still applies, and "App" gives a
    // length byte of 3. Without any block, no target is set.
    EXPECT_EQ(PREF_SCANX::kTargetApp.get(PREF_ALL::kScan1.in(all)).name[0], c.withDPre ? 3 : 0) << c.what;
  }
}

// The copies of damaged preferences set aside beside the file, oldest first.
std::vector<std::filesystem::path> SetAside(const PrefsEnv& env) {
  // Collects every entry whose name starts with the file's name and ".damaged-". The stamp after
  // that prefix has a fixed width, so sorting by name puts stamped copies oldest first.
  std::vector<std::filesystem::path> copies;
  const std::string prefix = env.PrefsFile().filename().string() + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(env.PrefsFolder()))
    if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path());
  std::sort(copies.begin(), copies.end());
  return copies;
}

// HearSetAside fills these, so a test can check how often it was told, with which path and for
// which reason.
std::vector<std::string> gSetAsideHeard;
CPreferences::SetAside gSetAsideWhy = CPreferences::SetAside::kDamaged;
void HearSetAside(CPreferences::SetAside why, const std::string& path) {
  gSetAsideHeard.push_back(path);
  gSetAsideWhy = why;
}

TEST(CPreferences, DamagedFileIsKeptAsideUnderItsDateAndRebuilt) {
  // A file of any length short of the record counts as damaged, even an empty one.
  for (size_t size : {size_t(0), size_t(100), PREF_ALL::kSize - 1}) {
    PrefsEnv env("E");
    std::filesystem::create_directories(env.PrefsFolder());
    // An older copy made beforehand must survive the new set-aside.
    const std::filesystem::path older = env.PrefsFile().string() + ".damaged-2026-01-01-000000";
    WriteBytes(older, {1, 2, 3});
    std::vector<uint8_t> bad(size, 0xA5);
    WriteBytes(env.PrefsFile(), bad);
    gSetAsideHeard.clear();
    CPreferences::SetSetAsideHandler(HearSetAside);
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      EXPECT_EQ(PREF_COPY::kTag.get(PREF_ALL::kCopy.in(prefs.PrefAll())), 2000u) << size;
    }
    { CPreferences again(PREFS_FILE_NAME, 0); }
    CPreferences::SetSetAsideHandler(nullptr);
    EXPECT_EQ(ReadBytes(env.PrefsFile()).size(), PREF_ALL::kSize) << size;
    const std::filesystem::path damaged = env.PrefsFile().string() + ".damaged-2026-12-10-093000";
    EXPECT_EQ(SetAside(env), (std::vector<std::filesystem::path>{older, damaged})) << size << ": an older copy stays";
    EXPECT_EQ(ReadBytes(damaged), bad) << size;
    EXPECT_EQ(gSetAsideHeard, std::vector<std::string>{damaged.string()}) << size << ": heard once, with the path";
    EXPECT_EQ(gSetAsideWhy, CPreferences::SetAside::kDamaged) << size;
  }
}

// Damage after damage, within a second and seconds apart: each copy is kept under a name of
// its own, up to the newest five.
TEST(CPreferences, TheNewestFiveDamagedCopiesAreKept) {
  PrefsEnv env("E");
  std::filesystem::create_directories(env.PrefsFolder());
  // Eight damaged files, one distinct byte each. The clock moves only after each odd one, so
  // copies 0 and 1, 2 and 3, and so on share a stamp and still need names of their own.
  for (uint8_t damage = 0; damage < 8; ++damage) {
    WriteBytes(env.PrefsFile(), {damage});
    { CPreferences prefs(PREFS_FILE_NAME, 0); }
    if (damage % 2 == 1) ClockAdvanceTicks(60);
  }
  const std::vector<std::filesystem::path> copies = SetAside(env);
  ASSERT_EQ(copies.size(), size_t(kPrefDamagedKept));
  std::vector<uint8_t> kept;
  for (const std::filesystem::path& copy : copies) kept.push_back(ReadBytes(copy).at(0));
  // Only the copies of the last five damages remain, oldest first.
  EXPECT_EQ(kept, (std::vector<uint8_t>{3, 4, 5, 6, 7}));
}

// RecordFailure fills these. In the forked test, the child resets and reads its own copies.
int gFailures = 0;
OSErr gLastFailure = noErr;
bool gLastUnreadable = false;
void RecordFailure(OSErr err, bool unreadable) {
  ++gFailures;
  gLastFailure = err;
  gLastUnreadable = unreadable;
}

// Files and folders another user left: the store runs as that other user (uid and gid 65534)
// in a child process, so that permissions really hold, and the child's exit status says what
// went wrong there (0: all as expected).
struct ForeignCase {
  const char* what;
  std::function<void(const PrefsEnv&)> prepare;  // as root
  bool loadsTheFile;     // the stored value is seen by the first object
  int reports;           // times the user hears that settings will not be kept
  bool toldUnreadable;   // ... told as a file that cannot be read (else as one that cannot be saved)
  bool setAside;         // "<name>.damaged-<date and time>" holds what was at the path
  SInt16 secondTop;      // what the second object sees of the first one's change (90), in the file or in memory
};

TEST(CPreferences, FilesTheUserCannotReadOrWriteNeitherStopNorSilenceTheProgram) {
  // Changing owners and switching to uid 65534 both need root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
  namespace fs = std::filesystem;
  // Hands a path to root with the given mode, so the child meets it as another user's.
  auto ownedByRoot = [](const fs::path& p, fs::perms mode) {
    ASSERT_EQ(chown(p.c_str(), 0, 0), 0);
    fs::permissions(p, mode);
  };
  // Run as root, it creates the file with 77 as the window top, so a loaded value can be told
  // apart from the default 0.
  auto stored = [](const PrefsEnv&) {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    PREF_ALL::kWindowTop.set(prefs.PrefAll(), 77);
  };
  const ForeignCase cases[] = {
      {"unreadable file, writable folder",
       [&](const PrefsEnv& env) { stored(env); ownedByRoot(env.PrefsFile(), fs::perms::owner_read | fs::perms::owner_write); },
       false, 1, true, false, 90},
      {"the user's own file, mode 000",
       [&](const PrefsEnv& env) { stored(env); fs::permissions(env.PrefsFile(), fs::perms::none); },
       false, 1, true, false, 90},
      {"unreadable file, read-only folder",
       [&](const PrefsEnv& env) {
         stored(env);
         ownedByRoot(env.PrefsFile(), fs::perms::owner_read | fs::perms::owner_write);
         ownedByRoot(env.PrefsFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
       },
       false, 1, true, false, 90},
      {"read-only file",
       [&](const PrefsEnv& env) {
         stored(env);
         ownedByRoot(env.PrefsFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
       },
       true, 1, false, false, 77},
      {"read-only folder, no file",
       [&](const PrefsEnv& env) {
         ownedByRoot(env.PrefsFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
       },
       false, 1, false, false, 0},
      // The whole file cannot be kept aside, so nothing cuts it: the run keeps what it read.
      {"longer file, read-only folder",
       [&](const PrefsEnv& env) {
         stored(env);
         // The file grows past the record and goes back to the user, but the read-only folder
         // leaves no room for a copy aside.
         fs::resize_file(env.PrefsFile(), 70000);
         ASSERT_EQ(chown(env.PrefsFile().c_str(), 65534, 65534), 0);
         ownedByRoot(env.PrefsFolder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
       },
       true, 1, false, false, 90},
      {"a folder at the path",
       [&](const PrefsEnv& env) {
         // A folder owned by the user stands at the file's path.
         fs::create_directories(env.PrefsFile() / "inside");
         ASSERT_EQ(chown((env.PrefsFile() / "inside").c_str(), 65534, 65534), 0);
         ASSERT_EQ(chown(env.PrefsFile().c_str(), 65534, 65534), 0);
       },
       false, 0, false, false, 90},
  };
  for (const ForeignCase& c : cases) {
    PrefsEnv env("E");
    fs::create_directories(env.PrefsFolder());
    // The whole scratch tree belongs to the other user, then each case takes some back.
    for (const auto& entry : fs::recursive_directory_iterator(env.root()))
      ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    // The walk above lists only what lies below the root, so the root itself is handed over here.
    ASSERT_EQ(chown(env.root().c_str(), 65534, 65534), 0);
    c.prepare(env);
    // Root's view of the file is kept, to show afterwards that a case which sets nothing aside
    // left it as it was.
    const std::vector<uint8_t> before = fs::is_regular_file(env.PrefsFile()) ? ReadBytes(env.PrefsFile()) : std::vector<uint8_t>{};
    const pid_t child = fork();
    if (child == 0) {
      // The group is dropped before the user id, because after setuid the process may no longer
      // change its group. Exit code 3 uses none of the bits below.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      gFailures = 0;
      CPreferences::SetWriteFailureHandler(RecordFailure);
      int wrong = 0;
      try {
        for (int i = 0; i < 2; ++i) {
          // Each pass makes a new object, so the second sees the first's 90 only if that value was
          // saved or kept in memory for the run.
          CPreferences prefs(PREFS_FILE_NAME, 0);
          const SInt16 top = PREF_ALL::kWindowTop.get(prefs.PrefAll());
          if (i == 0 && (top == 77) != c.loadsTheFile) wrong |= 4;
          if (PREF_COPY::kTag.get(PREF_ALL::kCopy.in(prefs.PrefAll())) != 2000u) wrong |= 8;
          if (i == 1 && top != c.secondTop) wrong |= 64;
          PREF_ALL::kWindowTop.set(prefs.PrefAll(), SInt16(90 + i));
        }
      } catch (...) {
        wrong |= 16;
      }
      if (gFailures != c.reports) wrong |= 32;
      if (gFailures > 0 && gLastUnreadable != c.toldUnreadable) wrong |= 128;
      // _exit ends the child without running exit handlers or flushing buffers copied from the
      // parent, and its status carries the bits set above.
      _exit(wrong);
    }
    int status = 0;
    ASSERT_TRUE(wxtest::ChildEnds(child, &status));
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what << ": 4 wrong load, 8 no defaults, 16 threw, 32 reports, 64 lost a change, 128 told wrong";
    EXPECT_EQ(SetAside(env).size(), c.setAside ? 1u : 0u) << c.what;
    if (c.setAside) {
      EXPECT_EQ(ReadBytes(env.PrefsFile()).size(), PREF_ALL::kSize) << c.what;
    } else if (!before.empty()) {
      EXPECT_EQ(ReadBytes(env.PrefsFile()), before) << c.what << ": the other user's file is left as it was";
    }
    // Owner permissions are restored so that later steps can work inside the folder.
    fs::permissions(env.PrefsFolder(), fs::perms::owner_all);
  }
}

// A longer file gives its first 58,084 bytes, which take its place at once; the whole file is
// kept aside first, however long it is, without being read, and the user hears where once.
TEST(CPreferences, ALongerFileIsKeptAsideWholeAndItsRecordTakesItsPlace) {
  // Reads only a record's worth of bytes, so the test never reads the largest file whole either.
  auto head = [](const std::filesystem::path& path) {
    std::vector<uint8_t> bytes(PREF_ALL::kSize);
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
  };
  for (uintmax_t size : {uintmax_t(PREF_ALL::kSize) + 1, uintmax_t(70000), uintmax_t(512) << 20}) {
    SCOPED_TRACE(size);
    PrefsEnv env("E");
    std::filesystem::create_directories(env.PrefsFolder());
    {
      CPreferences made(PREFS_FILE_NAME, 0);
      PREF_ALL::kWindowTop.set(made.PrefAll(), 77);
    }
    std::filesystem::resize_file(env.PrefsFile(), size);
    {
      // "tail" is written at the last four bytes, to show that the kept copy holds the file's end.
      std::ofstream(env.PrefsFile(), std::ios::in | std::ios::out | std::ios::binary).seekp(std::streamoff(size - 4)) << "tail";
    }
    const std::vector<uint8_t> before = head(env.PrefsFile());
    gSetAsideHeard.clear();
    CPreferences::SetSetAsideHandler(HearSetAside);
    rusage start{};
    getrusage(RUSAGE_SELF, &start);
    // The first load keeps the file aside and writes the record at the path. The second load finds
    // a record of the right size, so one copy results.
    for (int i = 0; i < 2; ++i) {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      EXPECT_EQ(PREF_ALL::kWindowTop.get(prefs.PrefAll()), 77);
      EXPECT_EQ(PREF_COPY::kTag.get(PREF_ALL::kCopy.in(prefs.PrefAll())), 2000u);
    }
    rusage end{};
    getrusage(RUSAGE_SELF, &end);
    CPreferences::SetSetAsideHandler(nullptr);
    // With a 512 MiB file, a peak rise under 64 MiB shows the file is copied aside without being
    // read into memory.
    EXPECT_LT(end.ru_maxrss - start.ru_maxrss, 64L << 10) << "kilobytes more at the peak";
    const std::filesystem::path aside = env.PrefsFile().string() + ".damaged-2026-12-10-093000";
    EXPECT_EQ(SetAside(env), std::vector<std::filesystem::path>{aside}) << "one copy, however many loads";
    EXPECT_EQ(std::filesystem::file_size(aside), size) << "the whole file is kept";
    EXPECT_TRUE(head(aside) == before);
    std::string tail(4, '\0');
    std::ifstream kept(aside, std::ios::binary);
    kept.seekg(std::streamoff(size - 4));
    kept.read(tail.data(), 4);
    EXPECT_EQ(tail, "tail");
    EXPECT_EQ(ReadBytes(env.PrefsFile()), before) << "the record alone stands at the path";
    EXPECT_EQ(gSetAsideHeard, std::vector<std::string>{aside.string()}) << "heard once, with the path";
    EXPECT_EQ(gSetAsideWhy, CPreferences::SetAside::kLonger);
  }
}

// A preferences path that is a link (to a file among the user's dotfiles, through another link
// or with a relative target) stays that link: the file it leads to is read and replaced, and a
// copy set aside from it is kept beside the link.
TEST(CPreferences, ALinkToAFileStaysAndItsFileIsWritten) {
  namespace fs = std::filesystem;
  enum class Kind { kSound, kLonger, kDamaged };
  struct Case {
    const char* what;
    Kind kind;
    bool chained, relative;
  };
  const Case cases[] = {
      {"a sound file", Kind::kSound, false, false},
      {"through another link", Kind::kSound, true, false},
      {"a relative link", Kind::kSound, false, true},
      {"a longer file", Kind::kLonger, false, false},
      {"a damaged file", Kind::kDamaged, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefsEnv env("E");
    fs::create_directories(env.PrefsFolder());
    {
      CPreferences made(PREFS_FILE_NAME, 0);
      PREF_ALL::kWindowTop.set(made.PrefAll(), 77);
    }
    // The record moves into a dotfiles folder, and the preferences path becomes a link to it.
    const fs::path dotfiles = env.root() / "dotfiles", file = dotfiles / "wendrix.pref";
    fs::create_directories(dotfiles);
    fs::rename(env.PrefsFile(), file);
    if (c.kind == Kind::kLonger) fs::resize_file(file, 70000);
    if (c.kind == Kind::kDamaged) fs::resize_file(file, 100);
    const std::vector<uint8_t> original = ReadBytes(file);
    // A relative target resolves from the link's folder, which lies two levels below the scratch
    // root (under .config, as the missing-folder test expects), so "../.." reaches the root.
    const fs::path leadsTo = c.relative ? fs::path("../../dotfiles/wendrix.pref") : file;
    if (c.chained) {
      fs::create_symlink(leadsTo, dotfiles / "current.pref");
      fs::create_symlink(dotfiles / "current.pref", env.PrefsFile());
    } else {
      fs::create_symlink(leadsTo, env.PrefsFile());
    }
    // The link's own target is kept, to check that saving neither removed nor rewrote the link.
    const fs::path link = fs::read_symlink(env.PrefsFile());
    {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      // A damaged file is rebuilt from the defaults, so its stored 77 is not expected back.
      if (c.kind != Kind::kDamaged) {
        EXPECT_EQ(PREF_ALL::kWindowTop.get(prefs.PrefAll()), 77);
      }
      PREF_ALL::kWindowTop.set(prefs.PrefAll(), 88);
    }
    ASSERT_TRUE(fs::is_symlink(env.PrefsFile())) << "the link stays";
    EXPECT_EQ(fs::read_symlink(env.PrefsFile()), link);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    std::vector<uint8_t> now = ReadBytes(file);
    ASSERT_EQ(now.size(), PREF_ALL::kSize) << "the file it leads to holds the record";
    EXPECT_EQ(PREF_ALL::kWindowTop.get(RecordBytes(now.data(), now.size())), 88) << "and the change";
    const std::vector<fs::path> copies = SetAside(env);
    // Only the longer and damaged cases keep a copy, and it lands in the preferences folder beside
    // the link.
    ASSERT_EQ(copies.size(), c.kind == Kind::kSound ? 0u : 1u);
    if (!copies.empty()) {
      EXPECT_EQ(ReadBytes(copies[0]), original) << "the copy beside the link";
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dotfiles)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected =
        c.chained ? std::vector<std::string>{"current.pref", "wendrix.pref"} : std::vector<std::string>{"wendrix.pref"};
    // Besides the target, only the chained case's middle link may remain in the dotfiles folder.
    EXPECT_EQ(left, expected) << "no working file left beside it";
  }
}

// Something other than a file at the path (a folder of the user's, a link to one, a link to
// nothing) stays as it is, however often the program starts: the run keeps its settings in
// memory and says so once, with the path.
std::vector<std::pair<CPreferences::InMemory, std::string>> gInMemoryHeard;
// Keeps every in-memory notice with its reason and path.
void HearInMemory(CPreferences::InMemory why, const std::string& path) { gInMemoryHeard.emplace_back(why, path); }

TEST(CPreferences, SomethingOtherThanAFileAtThePathIsLeftWhereItIs) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& elsewhere)> make;
  };
  const Case cases[] = {
      {"a folder of files",
       [](const fs::path& at, const fs::path&) {
         fs::create_directories(at / "inner");
         std::ofstream(at / "keep-1.txt") << "data";
         std::ofstream(at / "inner/keep-2.txt") << "data";
       }},
      {"a link to a folder", [](const fs::path& at, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, at); }},
      {"a link to nothing", [](const fs::path& at, const fs::path& elsewhere) { fs::create_symlink(elsewhere / "gone", at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefsEnv env("E");
    const fs::path elsewhere = env.root() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep-3.txt") << "data";
    fs::create_directories(env.PrefsFolder());
    c.make(env.PrefsFile(), elsewhere);
    // symlink_status is used so that a link at the top is listed alone, while a real folder is
    // walked through.
    auto listing = [&] {
      std::vector<std::string> names;
      for (const fs::path& top : {env.PrefsFile(), elsewhere}) {
        names.push_back(top.string());
        if (fs::is_directory(fs::symlink_status(top)))
          for (const auto& entry : fs::recursive_directory_iterator(top)) names.push_back(entry.path().string());
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> before = listing();
    gInMemoryHeard.clear();
    CPreferences::SetInMemoryHandler(HearInMemory);
    // Each object sees the value the one before it set, from 40 up. Since nothing is written, only
    // memory can supply it.
    for (int start = 0; start < 6; ++start) {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      EXPECT_EQ(PREF_COPY::kTag.get(PREF_ALL::kCopy.in(prefs.PrefAll())), 2000u) << "the defaults";
      EXPECT_EQ(PREF_ALL::kWindowTop.get(prefs.PrefAll()), start == 0 ? 0 : 40 + start - 1) << "changes kept in memory";
      PREF_ALL::kWindowTop.set(prefs.PrefAll(), SInt16(40 + start));
    }
    CPreferences::SetInMemoryHandler(nullptr);
    EXPECT_EQ(listing(), before) << "nothing made, moved or removed";
    EXPECT_TRUE(SetAside(env).empty());
    ASSERT_EQ(gInMemoryHeard.size(), 1u) << "said once";
    EXPECT_EQ(gInMemoryHeard[0].first, CPreferences::InMemory::kNotAFile);
    EXPECT_EQ(gInMemoryHeard[0].second, env.PrefsFile().string());
  }
}

// Where the preferences folder cannot be made (a file stands at its place or at its parent's),
// nothing is written anywhere else, the program's own folder and the working folder included:
// the run keeps its settings in memory and hears which folder once.
TEST(CPreferences, NoPreferencesFolderKeepsTheSettingsInMemoryOnly) {
  namespace fs = std::filesystem;
  // A plain file stands where the preferences folder or its parent folder should be.
  for (const char* file : {".config/wendrix", ".config"}) {
    SCOPED_TRACE(file);
    PrefsEnv env("E");
    const fs::path app = env.root() / "app";
    fs::create_directories(app);
    // The program's folder and the working folder point at empty scratch folders, so a write
    // falling back to either would show.
    FolderSetApplicationDir(app.string());
    const fs::path work = env.root() / "work";
    fs::create_directories(work);
    const fs::path was = fs::current_path();
    fs::current_path(work);
    fs::create_directories((env.root() / file).parent_path());
    std::ofstream(env.root() / file) << "not a folder";
    gInMemoryHeard.clear();
    CPreferences::SetInMemoryHandler(HearInMemory);
    for (int start = 0; start < 2; ++start) {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      EXPECT_EQ(PREF_COPY::kTag.get(PREF_ALL::kCopy.in(prefs.PrefAll())), 2000u);
      EXPECT_EQ(PREF_ALL::kWindowTop.get(prefs.PrefAll()), start == 0 ? 0 : 50);
      PREF_ALL::kWindowTop.set(prefs.PrefAll(), 50);
    }
    CPreferences::SetInMemoryHandler(nullptr);
    // Both are restored before the assertions, so a failed ASSERT cannot leave them changed.
    fs::current_path(was);
    FolderSetApplicationDir("");
    EXPECT_TRUE(fs::is_empty(app)) << "nothing in the program's folder";
    EXPECT_TRUE(fs::is_empty(work)) << "nothing in the working folder";
    ASSERT_EQ(gInMemoryHeard.size(), 1u);
    EXPECT_EQ(gInMemoryHeard[0].first, CPreferences::InMemory::kNoFolder);
    EXPECT_EQ(gInMemoryHeard[0].second, (env.root() / ".config/wendrix").string());
  }
}

// The keep-five rule removes only the copies the store made: plain files under its names.
TEST(CPreferences, OnlyCopiesTheStoreMadeAreRemoved) {
  namespace fs = std::filesystem;
  PrefsEnv env("E");
  fs::create_directories(env.PrefsFolder());
  const std::string base = env.PrefsFile().string();
  // Three decoys under the copies' prefix: a folder named like a copy, a plain file not stamped
  // like one, and a link named like one. All must survive.
  const fs::path folder = base + ".damaged-2020-01-01-000000";
  fs::create_directories(folder);
  std::ofstream(folder / "keep.txt") << "data";
  const fs::path notes = base + ".damaged-notes";
  std::ofstream(notes) << "mine";
  const fs::path link = base + ".damaged-2020-01-01-000001";
  fs::create_symlink(notes, link);
  for (uint8_t damage = 0; damage < 8; ++damage) {
    WriteBytes(env.PrefsFile(), {damage});
    { CPreferences prefs(PREFS_FILE_NAME, 0); }
    // Advancing after every damage gives each copy its own stamp.
    ClockAdvanceTicks(60);
  }
  EXPECT_TRUE(fs::exists(folder / "keep.txt"));
  EXPECT_TRUE(fs::exists(notes));
  EXPECT_TRUE(fs::is_symlink(link));
  size_t made = 0;
  // The store's copies are the regular files here, less the notes file.
  for (const fs::path& copy : SetAside(env)) made += fs::is_regular_file(fs::symlink_status(copy)) && copy != notes;
  EXPECT_EQ(made, size_t(kPrefDamagedKept));
}

// A record of the right size full of damage: captions with control bytes are the factory ones.
TEST(CPreferences, CaptionsWithControlBytesAreTheFactoryOnes) {
  PrefsEnv env("E");
  std::filesystem::create_directories(env.PrefsFolder());
  std::vector<uint8_t> record = ReadBytes(std::filesystem::path(WX_SOURCE_DIR_DEFAULT) / "tests/prefs/fixtures/random-record");
  ASSERT_EQ(record.size(), PREF_ALL::kSize);
  WriteBytes(env.PrefsFile(), record);
  CPreferences prefs(PREFS_FILE_NAME, 0);
  Str255 copy, scan1;
  PREF_COPY::kButtonName.get(PREF_ALL::kCopy.in(prefs.PrefAll()), copy);
  PREF_SCANX::kButtonName.get(PREF_ALL::kScan1.in(prefs.PrefAll()), scan1);
  EXPECT_EQ(FromP(copy), "Copy");
  EXPECT_EQ(FromP(scan1), "Scan1");
}

// A field out of its range takes its factory value and the run hears it once; the other
// fields, and a file within range, are read as they are.
int gResets = 0;
void HearReset() { ++gResets; }

TEST(CPreferences, FieldsOutOfTheirRangeTakeTheirFactoryValues) {
  struct Case {
    const char* what;
    size_t off;      // in PREF_ALL
    size_t size;     // 4: a u32, 1: a byte, 256: a name's length byte set to 21
    uint32_t value;
  };
  // Each case adds a field's offset within its record to the offset of that record.
  const size_t copy = PREF_ALL::kCopy.off, mail = PREF_ALL::kMail.off, setting = PREF_ALL::kSetting.off;
  const Case cases[] = {
      {"a Copy scale no menu has", copy + PREF_COPY::kScale.off, 4, 99},
      {"a Copy percentage past 400", copy + PREF_COPY::kCustomPercent.off, 4, 4000},
      {"a button slot naming no function", setting + PREF_SETTING::kButtonSlot1.off, 4, 12},
      {"a history count past its ten entries", mail + PREF_MAIL::kHistory.off, 4, 11},
      {"a mail application count past its list", mail + PREF_MAIL::kMailAppCount.off, 4, 257},
      {"a File tab past the third", PREF_ALL::File(1).off + PREF_FILE::kCurrentTab.off, 4, 4},
      {"a check box neither on nor off", PREF_ALL::kSave.off + PREF_SAVE::kCheckDYIN.off, 1, 7},
      {"a quit option neither on nor off", setting + PREF_SETTING::kQuitOption.off, 1, 2},
      {"an EXIF shutter index of no entry", PREF_ALL::kExif.off + EXIF_PREF::kShutterIndex.off, 4, 0},
      {"a file name longer than its field", PREF_ALL::kScan1.off + PREF_SCANX::kDefaultFileName.off, 256, 21},
  };
  PrefsEnv env("E");
  std::filesystem::create_directories(env.PrefsFolder());
  { CPreferences made(PREFS_FILE_NAME, 0); PREF_ALL::kWindowTop.set(made.PrefAll(), 77); }
  const std::vector<uint8_t> good = ReadBytes(env.PrefsFile());
  gResets = 0;
  CPreferences::SetResetHandler(HearReset);
  {
    CPreferences prefs(PREFS_FILE_NAME, 0);
    // A record with every field in range loads byte for byte, nothing is reported, and the file is
    // not rewritten.
    EXPECT_TRUE(std::equal(good.begin(), good.end(), prefs.PrefAll().data())) << "within range: byte for byte";
  }
  EXPECT_EQ(gResets, 0);
  EXPECT_EQ(ReadBytes(env.PrefsFile()), good);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    RecordBytes record(bad.data(), bad.size());
    // Sizes other than 4 take the byte path, so the 256 case writes 21 into the name's length
    // byte.
    if (c.size == 4) record.setU32(c.off, c.value);
    else record.setU8(c.off, uint8_t(c.value));
    WriteBytes(env.PrefsFile(), bad);
    CPreferences::SetResetHandler(HearReset);
    gResets = 0;
    // The first load repairs the field and writes the record. The second load finds it in range,
    // so one reset is heard in all.
    for (int start = 0; start < 2; ++start) {
      CPreferences prefs(PREFS_FILE_NAME, 0);
      // Each repaired field's factory value equals what the first object wrote, so the whole
      // record matches the good file.
      EXPECT_TRUE(std::equal(good.begin(), good.end(), prefs.PrefAll().data())) << "the factory value, the rest kept";
    }
    EXPECT_EQ(gResets, 1) << "heard once";
    EXPECT_EQ(ReadBytes(env.PrefsFile()), good) << "the repair is written";
  }
  CPreferences::SetResetHandler(nullptr);
}

// A record of random bytes of the right size loads with every checked field in range.
TEST(CPreferences, ARandomRecordLoadsWithinRange) {
  PrefsEnv env("E");
  std::filesystem::create_directories(env.PrefsFolder());
  std::vector<uint8_t> record = ReadBytes(std::filesystem::path(WX_SOURCE_DIR_DEFAULT) / "tests/prefs/fixtures/random-record");
  WriteBytes(env.PrefsFile(), record);
  CPreferences prefs(PREFS_FILE_NAME, 0);
  // The record is copied before the check, so FDResetOutOfRange cannot alter the object's own
  // record. A return of 0 means nothing was left to reset.
  std::vector<uint8_t> loaded(prefs.PrefAll().data(), prefs.PrefAll().data() + PREF_ALL::kSize);
  EXPECT_EQ(FDResetOutOfRange(RecordBytes(loaded.data(), loaded.size())), 0);
  EXPECT_LE(PREF_COPY::kScale.get(PREF_ALL::kCopy.in(prefs.PrefAll())), 11u);
  EXPECT_LE(PREF_SETTING::kButtonSlot0.get(PREF_ALL::kSetting.in(prefs.PrefAll())), 9u);
}

TEST(CPreferences, ObjectsChangingDifferentFieldsBothSurvive) {
  PrefsEnv env("E");
  { CPreferences first(PREFS_FILE_NAME, 0); }
  // Both objects load before either one changes anything, so neither sees the other's change.
  auto* dialog = new CPreferences(PREFS_FILE_NAME, 0);
  auto* shortLived = new CPreferences(PREFS_FILE_NAME, 0);
  PREF_COPY::kBrightness.set(PREF_ALL::kCopy.in(dialog->PrefAll()), 7);
  PREF_PRINT::kTag.set(PREF_ALL::kPrint.in(shortLived->PrefAll()), 2001);
  PREF_COPY::kCustomPercent.set(PREF_ALL::kCopy.in(shortLived->PrefAll()), 150);
  PREF_COPY::kCustomPercent.set(PREF_ALL::kCopy.in(dialog->PrefAll()), 222);
  // shortLived saves its print tag and 150, then dialog saves brightness and 222. The print tag
  // survives, so a save does not write back the whole record loaded at construction.
  delete shortLived;
  delete dialog;  // written last: its change of the shared field stands
  CPreferences check(PREFS_FILE_NAME, 0);
  RecordBytes copy = PREF_ALL::kCopy.in(check.PrefAll());
  EXPECT_EQ(PREF_COPY::kBrightness.get(copy), 7u);
  EXPECT_EQ(PREF_PRINT::kTag.get(PREF_ALL::kPrint.in(check.PrefAll())), 2001u);
  EXPECT_EQ(PREF_COPY::kCustomPercent.get(copy), 222u);
}

TEST(CPreferences, AnObjectThatChangedNothingWritesNothing) {
  PrefsEnv env("E");
  { CPreferences first(PREFS_FILE_NAME, 0); }
  auto* idle = new CPreferences(PREFS_FILE_NAME, 0);
  std::vector<uint8_t> file = ReadBytes(env.PrefsFile());
  // Another writer sets the big-endian 16-bit kLastButton to 3 after idle has loaded.
  BEPutU16(file.data() + PREF_ALL::kLastButton.off, 3);
  WriteBytes(env.PrefsFile(), file);
  EXPECT_EQ(idle->Save(), noErr);
  delete idle;
  // Neither Save nor the destructor wrote idle's stale copy over that change.
  EXPECT_EQ(ReadBytes(env.PrefsFile()), file);
}

TEST(CPreferences, InterruptedWriteLeavesTheOldFileIntact) {
  PrefsEnv env("E");
  { CPreferences first(PREFS_FILE_NAME, 0); }
  const std::vector<uint8_t> before = ReadBytes(env.PrefsFile());
  std::vector<uint8_t> changed = before;
  // kLastButton is a big-endian 16-bit field, so offset + 1 is its low byte, and 9 there makes the
  // field 9.
  changed[PREF_ALL::kLastButton.off + 1] = 9;
  FSSpec target = env.PrefsFolderSpec(FromP(PREFS_FILE_NAME));
  FSSpec temp{};
  // PFWriteTemp writes the changed record to a temporary file beside the target without replacing
  // the target.
  ASSERT_EQ(PFWriteTemp(target, changed.data(), changed.size(), &temp), noErr);
  // The process ends here, before the replacement.
  EXPECT_EQ(ReadBytes(env.PrefsFile()), before);
  {
    CPreferences next(PREFS_FILE_NAME, 0);
    // The next object reads the old 0, and its save of 4 succeeds despite the temporary file left
    // behind.
    EXPECT_EQ(PREF_ALL::kLastButton.get(next.PrefAll()), 0);
    PREF_ALL::kLastButton.set(next.PrefAll(), 4);
  }
  EXPECT_EQ(BEGetU16(ReadBytes(env.PrefsFile()).data() + PREF_ALL::kLastButton.off), 4);
}

TEST(CPreferences, FailedWriteIsReportedNotThrown) {
  PrefsEnv env("E");
  { CPreferences first(PREFS_FILE_NAME, 0); }
  gFailures = 0;
  CPreferences::SetWriteFailureHandler(RecordFailure);
  {
    wxtest::ReadOnly locked(env.PrefsFolder());
    if (!locked.ok()) GTEST_SKIP() << "cannot make the folder unwritable here";
    for (int i = 0; i < 2; ++i) {
      auto* prefs = new CPreferences(PREFS_FILE_NAME, 0);
      PREF_ALL::kWindowTop.set(prefs->PrefAll(), 40);
      // Both the explicit Save and the destructor's own save fail, and neither one throws.
      EXPECT_NE(prefs->Save(), noErr);
      EXPECT_NO_THROW(delete prefs);
    }
  }
  EXPECT_EQ(gFailures, 1);  // shown once
  EXPECT_NE(gLastFailure, noErr);
  CPreferences::SetWriteFailureHandler(nullptr);
  CPreferences check(PREFS_FILE_NAME, 0);
  // Once the folder is writable again, it still holds 0, since no save reached it.
  EXPECT_EQ(PREF_ALL::kWindowTop.get(check.PrefAll()), 0);
}

// On a read-only volume the file opens for reading, loads, and the failed write is reported
// once when saving, as in a read-only folder.
TEST(CPreferences, ReadOnlyVolumeLoadsAndReportsTheWrite) {
  PrefsEnv env("E");
  const std::filesystem::path folder = env.PrefsFolder();
  std::filesystem::create_directories(folder);
  // Mounting needs privileges. A 1 MiB tmpfs over the folder can later be remounted read-only.
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) GTEST_SKIP() << "cannot mount a file system here";
  // Detaches the mount when the scope ends, even after an early return from a failed ASSERT.
  struct Unmount {
    std::filesystem::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{folder};
  {
    CPreferences first(PREFS_FILE_NAME, 0);
    PREF_ALL::kWindowTop.set(first.PrefAll(), 33);
  }
  const std::vector<uint8_t> before = ReadBytes(env.PrefsFile());
  // The remount comes after 33 is written, so loads still succeed and only saves fail.
  ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  gFailures = 0;
  gLastFailure = noErr;
  CPreferences::SetWriteFailureHandler(RecordFailure);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<CPreferences> prefs;
    ASSERT_NO_THROW(prefs = std::make_unique<CPreferences>(PREFS_FILE_NAME, 0));
    EXPECT_EQ(PREF_ALL::kWindowTop.get(prefs->PrefAll()), 33);
    PREF_ALL::kWindowTop.set(prefs->PrefAll(), 50);
    EXPECT_NO_THROW(prefs.reset());
  }
  CPreferences::SetWriteFailureHandler(nullptr);
  EXPECT_EQ(gFailures, 1);  // shown once
  // The write fails with the locked-volume error, and the file is left as it was.
  EXPECT_EQ(gLastFailure, vLckdErr);
  EXPECT_EQ(ReadBytes(env.PrefsFile()), before);
}

struct SlotCase {
  const char* what;
  unsigned short productID;
  uint32_t slots[4];
  FunctionTags tags;
};

TEST(CPreferences, ButtonTagsFollowTheSlots) {
  // Each tag present is 2000 plus the index of a slot, given to the function the model assigns to
  // that slot's value. A value with no function gives no tag, and a function named in two slots
  // keeps the later index.
  const SlotCase cases[] = {
      {"seven-button, slot 9", 0x1200, {9, 6, 8, 3}, FunctionTags{0, 0, 2003, 0, 0, 0, 2001, 0, 0}},
      {"four-button, slot 9", 0x1240, {9, 6, 8, 3}, FunctionTags{0, 0, 2003, 0, 0, 2002, 2001, 0, 2000}},
      {"seven-button, 8 is Settings", 0x1250, {8, 6, 2, 5}, FunctionTags{0, 0, 0, 0, 2003, 0, 2001, 0, 2000}},
      {"same function twice: later slot", 0x1230, {4, 4, 0, 4}, FunctionTags{0, 0, 0, 2003, 0, 0, 0, 0, 0}},
      {"unknown model, out of range", 0, {0, 10, 7, 2}, FunctionTags{0, 2003, 0, 0, 0, 0, 0, 0, 0}},
  };
  PrefsEnv env("E");
  CPreferences prefs(PREFS_FILE_NAME, 0);
  for (const SlotCase& c : cases) {
    RecordBytes setting = PREF_ALL::kSetting.in(prefs.PrefAll());
    // The setting tag is cleared before each case, so a tag left over from the last case cannot
    // pass the check.
    PREF_SETTING::kTag.set(setting, 0);
    for (uint32_t k = 0; k < 4; ++k) PREF_SETTING::ButtonSlot(k).set(setting, c.slots[k]);
    prefs.SetupButtonValue(c.productID);
    SCOPED_TRACE(c.what);
    ExpectTags(prefs.PrefAll(), c.tags);
  }
}

TEST(CPreferences, PaperRectangleStartsAtZero) {
  PrefsEnv env("J");
  Rect r{5, 5, 5, 5};
  // Sizes are truncated: 2100 / 253.996 * 300 is about 2480.35 and gives 2480, and 2970 / 253.996
  // * 300 is about 3507.9 and gives 3507.
  CPreferences::set_paper_size(&r, Paper_Size_A4, 300);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 2480);   // 2100 / 253.996 * 300
  EXPECT_EQ(r.bottom, 3507);  // 2970 / 253.996 * 300
  // An unknown paper id gives an empty rectangle.
  CPreferences::set_paper_size(&r, 99, 300);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
}

TEST(CPreferences, FileTabDefaults) {
  PrefsEnv env("E");
  CPreferences prefs(PREFS_FILE_NAME, 0);
  RecordBytes all = prefs.PrefAll();
  std::vector<uint8_t> before(all.data(), all.data() + all.size());
  // All five records get values the reset must change, plus 77 in kSetting16, which the reset must
  // keep.
  for (uint32_t k = 0; k < 5; ++k) {
    RecordBytes rec = PREF_ALL::File(k).in(all);
    PREF_FILE::kButtonPending.set(rec, 0);
    PREF_FILE::kTag.set(rec, 0);
    PREF_FILE::kSetting16.set(rec, 77);
  }
  // Tab 5 returns a view of the first File record. Every record then has tab 5 except the second,
  // which has 0, and each gets pending 1 and tag 2002 while keeping its 77.
  RecordBytes tab5 = prefs.Set_Default_File_Tab(5);
  EXPECT_EQ(tab5.data(), all.data() + PREF_ALL::kFile0);
  for (uint32_t k = 0; k < 5; ++k) {
    RecordBytes rec = PREF_ALL::File(k).in(all);
    EXPECT_EQ(PREF_FILE::kCurrentTab.get(rec), k == 1 ? 0u : 5u) << k;
    EXPECT_EQ(PREF_FILE::kButtonPending.get(rec), 1) << k;
    EXPECT_EQ(PREF_FILE::kTag.get(rec), 2002u) << k;
    EXPECT_EQ(PREF_FILE::kSetting16.get(rec), 77u) << k;
  }
  // Tab 2 returns the fourth record and resets it alone: tab 2, kSetting4 1 and kSetting16 2,
  // while the third record keeps its 77.
  RecordBytes tab2 = prefs.Set_Default_File_Tab(2);
  EXPECT_EQ(tab2.data(), all.data() + PREF_ALL::kFile0 + 3 * PREF_FILE::kSize);
  EXPECT_EQ(PREF_FILE::kSetting4.get(PREF_ALL::File(0).in(all)), 3u);
  EXPECT_EQ(PREF_FILE::kSetting4.get(tab2), 1u);
  EXPECT_EQ(PREF_FILE::kCurrentTab.get(tab2), 2u);
  EXPECT_EQ(PREF_FILE::kSetting16.get(tab2), 2u);
  EXPECT_EQ(PREF_FILE::kSetting16.get(PREF_ALL::File(2).in(all)), 77u);
}

TEST(CPreferences, ResetOperationsReturnTheirRecordInsideTheWholeRecord) {
  PrefsEnv env("E");
  CPreferences prefs(PREFS_FILE_NAME, 0);
  // Each reset returns a view into PrefAll, not a copy. The scanner driver reset shares the
  // Setting record's offset.
  uint8_t* base = prefs.PrefAll().data();
  EXPECT_EQ(prefs.Set_Default_Copy().data(), base + PREF_ALL::kCopy.off);
  EXPECT_EQ(prefs.Set_Default_Print().data(), base + PREF_ALL::kPrint.off);
  EXPECT_EQ(prefs.Set_Default_Mail().data(), base + PREF_ALL::kMail.off);
  EXPECT_EQ(prefs.Set_Default_OCR().data(), base + PREF_ALL::kOCR.off);
  EXPECT_EQ(prefs.Set_Default_Save().data(), base + PREF_ALL::kSave.off);
  EXPECT_EQ(prefs.Set_Default_File().data(), base + PREF_ALL::kFile0);
  EXPECT_EQ(prefs.Set_Default_Scan1().data(), base + PREF_ALL::kScan1.off);
  EXPECT_EQ(prefs.Set_Default_Scan2().data(), base + PREF_ALL::kScan2.off);
  EXPECT_EQ(prefs.Set_Default_Setting().data(), base + PREF_ALL::kSetting.off);
  EXPECT_EQ(prefs.Set_Default_Exif().data(), base + PREF_ALL::kExif.off);
  EXPECT_EQ(prefs.Set_Default_ScannerDriver().data(), base + PREF_ALL::kSetting.off);
}

}  // namespace
