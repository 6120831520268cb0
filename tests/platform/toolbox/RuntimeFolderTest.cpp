// The runtime folder (the running program's socket and lock, scanner-button events): the
// user's own, and nobody else's folder or link is taken for it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "FilesFixture.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"

namespace {

namespace fs = std::filesystem;

class RuntimeFolder : public wxtest::FilesFixture {
 protected:
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
    wxtest::FilesFixture::TearDown();
  }
  static mode_t Mode(const fs::path& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
};

TEST_F(RuntimeFolder, IsTheUsersOwnAndPrivate) {
  const std::string uid = std::to_string(getuid());
  fs::create_directories(scratch / "run");
  struct Case {
    const char* what;
    bool root;            // WENDRIX_ROOT set
    const char* runtime;  // XDG_RUNTIME_DIR below the scratch folder, or none
    fs::path expected;
  };
  const Case cases[] = {
      {"below the root", true, "run", scratch / "tmp" / ("wendrix-" + uid)},
      {"in the session's runtime folder", false, "run", scratch / "run/wendrix"},
      {"without a runtime folder", false, nullptr, scratch / "t" / ("wendrix-" + uid)},
      {"with a runtime folder that is not there", false, "gone", scratch / "t" / ("wendrix-" + uid)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root)
      setenv("WENDRIX_ROOT", scratch.path().c_str(), 1);
    else
      unsetenv("WENDRIX_ROOT");
    setenv("TMPDIR", (scratch / "t").c_str(), 1);
    if (c.runtime)
      setenv("XDG_RUNTIME_DIR", (scratch / c.runtime).c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(FolderEventDir(), c.expected.string());
    EXPECT_EQ(Mode(c.expected), 0700u);
    // A folder opened to others is closed again.
    fs::permissions(c.expected, fs::perms::all);
    EXPECT_EQ(FolderEventDir(), c.expected.string());
    EXPECT_EQ(Mode(c.expected), 0700u);
  }
}

// Where another user made <tmp>/wendrix-$UID first, or put a link or a file there, the
// program and the button tool both take the user's own fallback; where that fails too, the
// reason names the fallback.
TEST_F(RuntimeFolder, ATakenNameInTheSharedTemporaryFolderFallsBackToTheUsersCache) {
  const fs::path taken = scratch / "tmp" / ("wendrix-" + std::to_string(getuid()));
  const fs::path fallback = scratch / ".cache/wendrix";
  struct Case {
    const char* what;
    std::function<void()> take;
    bool needsRoot;
  };
  const Case cases[] = {
      {"a link to a folder", [&] { fs::create_directory_symlink(scratch / "elsewhere", taken); }, false},
      {"a file", [&] { std::ofstream(taken) << "x"; }, false},
      {"another user's folder",
       [&] {
         fs::create_directory(taken);
         ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && getuid() != 0) continue;
    fs::remove_all(scratch / "tmp");
    fs::remove_all(scratch / ".cache");
    fs::create_directories(scratch / "tmp");
    fs::create_directories(scratch / "elsewhere");
    c.take();
    std::string error;
    EXPECT_EQ(FolderRuntimeDir(&error), fallback.string()) << error;
    EXPECT_EQ(Mode(fallback), 0700u);
    EXPECT_EQ(FolderEventDir(), fallback.string());
    std::string temporary;
    EXPECT_EQ(FindFolderPath(kUserDomain, kTemporaryFolderType, kCreateFolder, &temporary), noErr);
    EXPECT_EQ(temporary, fallback.string()) << "print jobs stay out of the taken folder too";
    EXPECT_EQ(FolderMapOriginalPath("/Tmp/KVQR.x.plist"), (fallback / "KVQR.x.plist").string());
  }

  // The fallback unusable as well: nothing, and the reason names it.
  fs::remove_all(scratch / ".cache");
  std::ofstream(scratch / ".cache") << "x";
  std::string error;
  FolderProblem problem;
  EXPECT_EQ(FolderRuntimeDir(&error, &problem), "");
  EXPECT_EQ(problem.path, (scratch / ".cache").string());
  EXPECT_EQ(problem.fault, FolderFault::kNotAFolder);
  EXPECT_NE(error.find((scratch / ".cache").string() + " is unusable: it is not a folder"), std::string::npos) << error;
  EXPECT_EQ(FolderEventDir(), "");
  EXPECT_EQ(FolderMapOriginalPath("/Tmp/KVQR.x.plist"), "/Tmp/KVQR.x.plist");
}

}  // namespace
