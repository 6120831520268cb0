// The runtime folder (the running program's socket and lock, scanner-button events): the
// user's own, and nobody else's folder or link is taken for it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FilesFixture.h"
#include "toolbox/FolderLocations.h"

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

TEST_F(RuntimeFolder, AnotherUsersFolderOrALinkIsRefusedWithAReason) {
  const fs::path folder = scratch / "tmp" / ("wendrix-" + std::to_string(getuid()));
  fs::create_directories(scratch / "tmp");
  fs::create_directories(scratch / "elsewhere");
  fs::create_directory_symlink(scratch / "elsewhere", folder);
  std::string error;
  EXPECT_EQ(FolderRuntimeDir(&error), "");
  EXPECT_NE(error.find(folder.string() + " is unusable: it is not a folder"), std::string::npos) << error;
  EXPECT_EQ(FolderEventDir(), "");
  // The original platform's event path then names nothing here.
  EXPECT_EQ(FolderMapOriginalPath("/Tmp/KVQR.x.plist"), "/Tmp/KVQR.x.plist");

  if (getuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
  fs::remove(folder);
  fs::create_directory(folder);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  error.clear();
  EXPECT_EQ(FolderRuntimeDir(&error), "");
  EXPECT_NE(error.find("it belongs to another user"), std::string::npos) << error;
}

}  // namespace
