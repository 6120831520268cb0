/*
 * Runs the built prefs-dump tool as a shell command and checks two of its options. Both help
 * spellings must print a usage text that names the factory option. A factory file written for a
 * language must leave the account root the tool is pointed at untouched, and the tool must then
 * read that file back as a preferences file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/prefs/PrefsDumpTool.h"
#include "tests/prefs/PrefsTestEnv.h"

namespace {

using wxtest::PrefsEnv;
using wxtest::kPrefsDump;
namespace fs = std::filesystem;

TEST(PrefsDumpOptions, HelpPrintsTheUsage) {
  for (const char* option : {"--help", "-h"}) {
    std::string out;
    // The tool path is single-quoted so it stays one shell word. On failure the option is printed
    // to show which spelling broke.
    ASSERT_EQ(wxtest::Run("'" + kPrefsDump + "' " + option, &out), 0) << option;
    EXPECT_NE(out.find("usage: prefs-dump FILE"), std::string::npos) << out;
    EXPECT_NE(out.find("--factory LANG [MODEL]"), std::string::npos) << out;
  }
}

// A fresh account's root stays as it was: the factory file is all the tool writes.
TEST(PrefsDumpOptions, FactoryWritesOnlyTheFileAskedFor) {
  PrefsEnv env("E");
  const fs::path fresh = env.root() / "fresh";
  fs::create_directories(fresh);
  const fs::path file = env.root() / "factory.pref";
  const std::string run = "WENDRIX_ROOT='" + fresh.string() + "' WX_RESOURCE_FILE='" + (env.root() / "app.rsrc").string() +
                          "' '" + kPrefsDump + "'";
  // Standard output is redirected into the file, so on failure the file's contents are printed,
  // because any message the tool wrote is in there.
  ASSERT_EQ(wxtest::Run(run + " --factory E > '" + file.string() + "'"), 0) << std::ifstream(file).rdbuf();
  EXPECT_EQ(fs::file_size(file), PREF_ALL::kSize);
  std::string made;
  // This lists every path under the fresh root; the empty result below means the tool created no
  // file or folder there.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fresh)) made += entry.path().string() + "\n";
  EXPECT_EQ(made, "");
  std::string out;
  ASSERT_EQ(wxtest::Run("'" + kPrefsDump + "' '" + file.string() + "'", &out), 0);
  EXPECT_NE(out.find("PREF_SAVE.kButtonName = \"Save\"\n"), std::string::npos);
}

}  // namespace
