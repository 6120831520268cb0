/*
 * Tests how CWXUtility picks output file names in a destination folder. create_finalfile_spec and
 * create_Previewfile_spec are checked for these rules: the plain name when it is free, four-digit
 * serials when it is not, an extension chosen by file type, an optional leading underscore, a
 * dated subfolder, and re-creating a missing destination. FolderSpec and FinalName turn POSIX
 * paths and C++ strings into the FSSpec and Pascal-string arguments the calls take, and hand back
 * the chosen name. Each case works in its own PrefsEnv, so files made for one case never block a
 * name in another.
 */
#include "output/hub/WXNaming.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "support/ToolboxFiles.h"
#include "tests/prefs/PrefsTestEnv.h"

namespace {

using wxtest::FromP;
using wxtest::PrefsEnv;
using wxtest::PStr;
using wxtest::Touch;
namespace fs = std::filesystem;

// Builds the FSSpec that the naming calls take as their destination folder; the status of the
// conversion is not looked at.
FSSpec FolderSpec(const fs::path& path) {
  FSSpec spec{};
  FSpMakeFromPOSIXPath(path.string(), &spec);
  return spec;
}

// The helper's parameters are ordered for the tests, so the call below passes day before type and
// alwaysNumber. A nonzero day selects the dated subfolder. When spec is given, the whole result is
// copied out, so the caller can check which folder the name landed in.
std::string FinalName(const fs::path& folder, const std::string& base, OSType type, unsigned char alwaysNumber = 0,
                      long day = 0, unsigned char underscore = 0, FSSpec* spec = nullptr) {
  FSSpec out{};
  std::vector<unsigned char> p = PStr(base);
  // p owns the Pascal string and lives until the call returns. type is passed by address, as the
  // call takes it.
  CWXUtility::create_finalfile_spec(p.data(), FolderSpec(folder), &out, day, &type, alwaysNumber, underscore);
  if (spec) *spec = out;
  return FromP(out.name);
}

// One row of the table: the files in existing are created empty before naming, and expected is the
// only name accepted.
struct NamingCase {
  const char* what;
  std::vector<const char*> existing;
  OSType type;
  unsigned char alwaysNumber;
  unsigned char underscore;
  const char* expected;
};

// What the rows establish. A serial of any extension counts, so with 0001.PDF and 0002.TIF present
// the next JPEG is 0003. Any of the four known upper-case extensions blocks the plain name, but a
// lower-case one does not. An unknown type gets no extension yet is still checked against the
// others. The underscore is added only when the flag is exactly 1.
TEST(WXNaming, FinalNames) {
  const NamingCase cases[] = {
      {"empty folder", {}, 'JPEG', 0, 0, "Scan.JPG"},
      {"plain name taken", {"Scan.JPG"}, 'JPEG', 0, 0, "Scan0001.JPG"},
      {"serials of other types count", {"Scan0001.PDF", "Scan0002.TIF"}, 'JPEG', 1, 0, "Scan0003.JPG"},
      {"PICT blocks the plain name", {"Scan.PIC"}, 'TIFF', 0, 0, "Scan0001.TIF"},
      {"PDF blocks the plain name", {"Scan.PDF"}, 'PICT', 0, 0, "Scan0001.PIC"},
      {"TIFF blocks the plain name", {"Scan.TIF"}, 'PDF ', 0, 0, "Scan0001.PDF"},
      {"every extension taken", {"Scan.PIC", "Scan.JPG", "Scan.TIF", "Scan.PDF", "Scan0001.PIC", "Scan0001.JPG"},
       'JPEG', 0, 0, "Scan0002.JPG"},
      {"lower-case extension does not count", {"Scan.jpg"}, 'JPEG', 0, 0, "Scan.JPG"},
      {"unknown type has no extension", {}, 'TEXT', 0, 0, "Scan"},
      {"unknown type still tested", {"Scan.TIF"}, 'TEXT', 0, 0, "Scan0001"},
      {"always numbered", {}, 'JPEG', 1, 0, "Scan0001.JPG"},
      {"underscore", {"Scan.JPG"}, 'JPEG', 0, 1, "_Scan.JPG"},
      {"underscore only when 1", {}, 'JPEG', 0, 2, "Scan.JPG"},
  };
  // A fresh PrefsEnv for every row, so a folder never holds files left by an earlier row.
  for (const NamingCase& c : cases) {
    PrefsEnv env;
    const fs::path folder = env.root() / "Out";
    fs::create_directories(folder);
    for (const char* name : c.existing) Touch(folder / name);
    EXPECT_EQ(FinalName(folder, "Scan", c.type, c.alwaysNumber, 0, c.underscore), c.expected) << c.what;
  }
}

// The names of pages written together count as taken without a file, so 9999 of them
// reach the next serial level quickly.
TEST(WXNaming, PastNineThousandNineHundredNinetyNine) {
  // Pages S0001 to S9999 block every four-digit serial, so the next free serial, 10000, is written
  // with eight digits: S00010000.JPG.
  PrefsEnv env;
  const fs::path folder = env.root() / "Out";
  fs::create_directories(folder);
  std::vector<std::vector<unsigned char>> pages;
  char name[32];
  for (int i = 1; i <= 9999; ++i) {
    std::snprintf(name, sizeof name, "S%04d", i);
    pages.push_back(PStr(name));
  }
  FSSpec out{};
  OSType type = 'JPEG';
  CWXUtility::create_Previewfile_spec(PStr("S").data(), FolderSpec(folder), &out, 0, &type, 1, pages, 0);
  EXPECT_EQ(FromP(out.name), "S00010000.JPG");
}

// With day set, the name is sought in a subfolder named by the clock's date. Scan.JPG already
// exists there, so Scan0001.JPG is chosen. Other.JPG in the parent folder does not count against
// that subfolder.
TEST(WXNaming, DatedSubfolderIsCreatedAndUsed) {
  PrefsEnv env;
  const fs::path folder = env.root() / "Out";
  fs::create_directories(folder / "2026-12-10");
  Touch(folder / "2026-12-10" / "Scan.JPG");
  Touch(folder / "Other.JPG");
  FSSpec spec{};
  EXPECT_EQ(FinalName(folder, "Scan", 'JPEG', 0, 1, 0, &spec), "Scan0001.JPG");
  std::string path;
  ASSERT_EQ(FSpGetPOSIXPath(&spec, &path), noErr);
  EXPECT_EQ(fs::path(path).parent_path(), folder / "2026-12-10");

  // 22 days of 86400 seconds move the fake clock from 10 December to 1 January, so a new dated
  // folder has to be made and Other.JPG is free in it.
  ClockSetFake(wxtest::FixedDate() + 86400 * 22, 0);  // 2027-01-01
  EXPECT_EQ(FinalName(folder, "Other", 'JPEG', 0, 1, 0, &spec), "Other.JPG");
  EXPECT_TRUE(fs::is_directory(folder / "2027-01-01"));
}

TEST(WXNaming, MissingDestinationIsCreated) {
  PrefsEnv env;
  const fs::path folder = env.root() / "New";
  fs::create_directories(folder);
  // The spec is taken while the folder still exists and is used after the folder is removed.
  FSSpec spec = FolderSpec(folder);
  fs::remove(folder);
  FSSpec out{};
  OSType type = 'JPEG';
  CWXUtility::create_finalfile_spec(PStr("Scan").data(), spec, &out, 0, &type, 0, 0);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(FromP(out.name), "Scan.JPG");
}

// Every probe fails when the folder cannot be read; the search ends at once with a
// candidate the write will then report on.
TEST(WXNaming, UnreadableFolderEndsTheSearch) {
  PrefsEnv env;
  const fs::path parent = env.root() / "Locked";
  const fs::path folder = parent / "Out";
  fs::create_directories(folder);
  FSSpec spec = FolderSpec(folder);
  fs::remove_all(parent);
  // With alwaysNumber set, the first candidate is Scan0001.JPG, and that is what comes back.
  Touch(parent);  // the parent is now a file: the folder can neither be found nor made
  FSSpec out{};
  OSType type = 'JPEG';
  CWXUtility::create_finalfile_spec(PStr("Scan").data(), spec, &out, 0, &type, 1, 0);
  EXPECT_EQ(FromP(out.name), "Scan0001.JPG");
}

// The two page names block serials 1 and 2, so 0003 follows. The 20-letter stem keeps only its
// first 16 letters, and the result is 16 + 4 digits + ".TIF" = 24 characters.
TEST(WXNaming, PreviewNamesAvoidThePagesAndCutTheStem) {
  PrefsEnv env;
  const fs::path folder = env.root() / "Temp";
  fs::create_directories(folder);
  FSSpec out{};
  OSType type = 'TIFF';
  const std::vector<std::vector<unsigned char>> pages = {PStr("Scan0001"), PStr("Scan0002")};
  CWXUtility::create_Previewfile_spec(PStr("Scan").data(), FolderSpec(folder), &out, 0, &type, 1, pages, 0);
  EXPECT_EQ(FromP(out.name), "Scan0003.TIF");
  CWXUtility::create_Previewfile_spec(PStr("ABCDEFGHIJKLMNOPQRST").data(), FolderSpec(folder), &out, 0, &type, 1,
                                      {}, 0);
  EXPECT_EQ(FromP(out.name), "ABCDEFGHIJKLMNOP0001.TIF");
}

}  // namespace
