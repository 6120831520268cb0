/*
 * Checks the prefs-dump tool end to end. A file saved by the store is dumped as one "name = value"
 * line per field, and a factory file built for a language and model carries that model. Bad input
 * must end in a nonzero status with a message: a wrong or huge size, a folder, a missing file,
 * factory language X, or an output that cannot be written. Each test makes its own PrefsEnv for
 * "E" and runs the tool through wxtest::Run, searching the captured output.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/prefs/PrefsDumpTool.h"
#include "tests/prefs/PrefsTestEnv.h"

namespace {

using wxtest::PrefsEnv;
using wxtest::kPrefsDump;
namespace fs = std::filesystem;


// Matching with the trailing newline keeps "kTag = 20" from passing inside "kTag = 2000"; the
// start of the line is not checked.
bool HasLine(const std::string& output, const std::string& line) {
  return output.find(line + "\n") != std::string::npos;
}

TEST(PrefsDump, PrintsAFileWrittenByTheStore) {
  PrefsEnv env("E");
  // The model named here is the one the dump is expected to show as PREF_SETTING.kModelName.
  PrefsEnv::UseModels({"Dremlo Model D"});
  {
    // The braces end this CPreferences before the tool reads the file, and the dump is expected to
    // show the brightness set here as 6.
    CPreferences prefs(PREFS_FILE_NAME, 0);
    PREF_COPY::kBrightness.set(PREF_ALL::kCopy.in(prefs.PrefAll()), 6);
  }
  std::string out;
  ASSERT_EQ(wxtest::Run("'" + kPrefsDump + "' '" + env.PrefsFile().string() + "'", &out), 0);
  const char* lines[] = {
      "PREF_COPY.kTag = 2000",
      "PREF_COPY.kBrightness = 6",
      "PREF_COPY.kButtonName = \"Copy\"",
      "PREF_COPY.kCustomSize = 2160 x 2970, unit 1",
      "PREF_MAIL.kHistory[0] = \"Name2000\"",
      "PREF_MAIL.kPDF.kLanguage = 1",
      "PREF_FILE[4].kFlag3673 = 1",
      "PREF_FILE[1].kCurrentTab = 0",
      "PREF_SCANX[Scan-1].kTag = 2001",
      "PREF_SETTING.kModelName = \"Dremlo Model D\"",
      "PREF_SETTING.kButtonSlot2 = 8",
      "EXIF_PREF.kMark = 220",
      "EXIF_PREF.kShutterIndex = 12 (read as 12)",
      "PREF_ALL.kLastButton = 0",
  };
  for (const char* line : lines) EXPECT_TRUE(HasLine(out, line)) << line;
}

TEST(PrefsDump, WritesTheFactoryFileForALanguageAndModel) {
  PrefsEnv env("E");
  const fs::path file = env.root() / "factory.pref";
  const std::string run = "WX_RESOURCE_FILE='" + (env.root() / "app.rsrc").string() + "' '" + kPrefsDump + "'";
  ASSERT_EQ(wxtest::Run(run + " --factory J 'Dremlo Model B' > '" + file.string() + "'"), 0)
      << std::ifstream(file).rdbuf();
  // The factory file must be exactly one whole preferences block, the same size the tool demands
  // of any file it reads.
  EXPECT_EQ(fs::file_size(file), PREF_ALL::kSize);
  std::string out;
  ASSERT_EQ(wxtest::Run("'" + kPrefsDump + "' '" + file.string() + "'", &out), 0);
  EXPECT_TRUE(HasLine(out, "PREF_SETTING.kModelName = \"Dremlo Model B\""));
  EXPECT_TRUE(HasLine(out, "PREF_SETTING.kButtonSlot2 = 0"));
  EXPECT_TRUE(HasLine(out, "PREF_SAVE.kButtonName = \"Save\""));
  EXPECT_TRUE(HasLine(out, "EXIF_PREF.kModel = \"Dremlo Model B\""));
  // Copies the factory file into the "app" output folder, replacing any earlier copy.
  fs::copy_file(file, wxtest::OutputDir("app") / "factory-J-ModelB.pref", fs::copy_options::overwrite_existing);
}

TEST(PrefsDump, RefusesAFileOfTheWrongSize) {
  PrefsEnv env("E");
  const fs::path file = env.root() / "short.pref";
  // Writes the five bytes of "short", the count the error message must name.
  std::ofstream(file) << "short";
  std::string out;
  // Adding 2>&1 merges the tool's error stream into the captured text.
  EXPECT_NE(wxtest::Run("'" + kPrefsDump + "' '" + file.string() + "' 2>&1", &out), 0);
  EXPECT_NE(out.find("5 bytes"), std::string::npos);
  EXPECT_NE(wxtest::Run("'" + kPrefsDump + "' --factory X > /dev/null 2>&1"), 0);
}

// A huge file is refused by its size, never read: the tool's peak memory stays small.
TEST(PrefsDump, RefusesAHugeFileWithoutReadingIt) {
  PrefsEnv env("E");
  const fs::path file = env.root() / "huge.pref";
  // 512L << 20 is 536870912 bytes, the number the message must name.
  constexpr long kHuge = 512L << 20;
  {
    std::ofstream out(file, std::ios::binary);
    // Seeking to the last byte and writing one byte gives a file of kHuge bytes without writing
    // the rest.
    out.seekp(kHuge - 1);
    out.put('x');
  }
  std::string out;
  // GNU time with %M prints the peak resident size in kilobytes on the error stream, which is
  // merged into the capture.
  EXPECT_NE(wxtest::Run("/usr/bin/time -f 'peak %M' '" + kPrefsDump + "' '" + file.string() + "' 2>&1", &out), 0);
  EXPECT_NE(out.find(std::to_string(kHuge) + " bytes"), std::string::npos) << out;
  // rfind takes the last "peak " because the time line follows the tool's own output.
  const size_t at = out.rfind("peak ");
  ASSERT_NE(at, std::string::npos) << out;
  // 256L << 10 kilobytes is 256 MiB, half the file, so reading the whole file would exceed it.
  EXPECT_LT(std::stol(out.substr(at + 5)), 256L << 10) << "kilobytes at the peak";
}

// Every failure to read or write is told with the file's name and the reason, and the exit
// status says so: a folder given as the file, a factory file into a full disk.
TEST(PrefsDump, ReportsEveryInputAndOutputError) {
  PrefsEnv env("E");
  std::string out;
  EXPECT_EQ(wxtest::Run("'" + kPrefsDump + "' '" + env.root().string() + "' 2>&1", &out), 1);
  EXPECT_NE(out.find("cannot read " + env.root().string() + ": is a folder"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(wxtest::Run("'" + kPrefsDump + "' '" + (env.root() / "missing.pref").string() + "' 2>&1", &out), 1);
  EXPECT_NE(out.find("missing.pref: No such file or directory"), std::string::npos) << out;
  // Every write to /dev/full fails with "No space left on device"; where it is absent, the rest of
  // the test is skipped.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  out.clear();
  // Standard output goes to /dev/full, so writing the factory file fails, and exit status 1 is
  // required.
  EXPECT_EQ(wxtest::Run("{ '" + kPrefsDump + "' --factory E >/dev/full; }", &out), 1);
  EXPECT_NE(out.find("cannot write the factory file to the standard output: No space left on device"),
            std::string::npos)
      << out;
}

}  // namespace
