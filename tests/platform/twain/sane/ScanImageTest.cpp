// The reference scan's own guard: a scanimage run that stalls costs a few seconds, not the
// test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/twain/sane/SaneTestConfig.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Puts `folder` first on the search path for the life of the object.
class SearchPathFirst {
 public:
  explicit SearchPathFirst(const fs::path& folder) : mSaved(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (folder.string() + ":" + mSaved).c_str(), 1);
  }
  ~SearchPathFirst() { setenv("PATH", mSaved.c_str(), 1); }
  SearchPathFirst(const SearchPathFirst&) = delete;
  SearchPathFirst& operator=(const SearchPathFirst&) = delete;

 private:
  std::string mSaved;
};

TEST(ScanImageTest, ARunThatStallsIsStoppedAndTheScanMadeAgain) {
  wxtest::ScratchDir tools;
  // Its first run never ends; the next one writes a one-pixel grey picture.
  std::ofstream(tools / "scanimage") << "#!/bin/sh\n"
                                        "if [ ! -e \"$0.ran\" ]; then : > \"$0.ran\"; exec sleep 60; fi\n"
                                        "printf 'P5\\n1 1\\n255\\n*'\n";
  fs::permissions(tools / "scanimage", fs::perms::owner_all);
  SearchPathFirst path(tools.path());

  wxsane::Pnm picture;
  ASSERT_TRUE(wxsane::ScanImage("Gray", 8, 50, 1, 1, tools / "reference.pnm", &picture, 1));
  EXPECT_TRUE(fs::exists(tools / "scanimage.ran"));
  ASSERT_EQ(1u, picture.data.size());
  EXPECT_EQ('*', picture.data[0]);
}

TEST(ScanImageTest, ARunThatFailsIsNotMadeAgain) {
  wxtest::ScratchDir tools;
  std::ofstream(tools / "scanimage") << "#!/bin/sh\necho run >> \"$0.runs\"\nexit 1\n";
  fs::permissions(tools / "scanimage", fs::perms::owner_all);
  SearchPathFirst path(tools.path());

  wxsane::Pnm picture;
  EXPECT_FALSE(wxsane::ScanImage("Gray", 8, 50, 1, 1, tools / "reference.pnm", &picture, 1));
  std::string runs;
  wxtest::Run("cat " + (tools / "scanimage.runs").string(), &runs);
  EXPECT_EQ("run\n", runs);
}

}  // namespace
