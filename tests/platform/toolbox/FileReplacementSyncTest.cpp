// A replaced file is on the disk under its final name after a power loss: the new file is
// synced while it still has its temporary name, the folder once the rename is made. This test
// binary's own fsync stands in for the C library's and notes what each call synced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestEnv.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace {

bool gNoting = false;
std::vector<std::string> gSynced;

}  // namespace

extern "C" int fsync(int fd) {
  if (gNoting) {
    char path[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    gSynced.emplace_back(path, length > 0 ? size_t(length) : 0);
  }
  return int(syscall(SYS_fsync, fd));
}

namespace {

// What `replace` synced, in turn.
std::vector<std::string> SyncsOf(const std::function<OSErr()>& replace) {
  gSynced.clear();
  gNoting = true;
  const OSErr err = replace();
  gNoting = false;
  EXPECT_EQ(err, noErr);
  return gSynced;
}

TEST(DurableReplacement, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
  wxtest::ScratchDir dir;
  const std::string folder = fs::canonical(dir.path()).string();
  const std::string target = folder + "/a.tif";
  wxtest::WriteBytes(target, {1, 2});

  FSSpec targetSpec{}, tempSpec{};
  ASSERT_EQ(FpMakeSpec(folder, "a.tif", &targetSpec), noErr);
  FSReplacement replacement;
  ASSERT_EQ(FSpBeginReplacement(&targetSpec, 'WXAP', 'TIFF', &replacement, &tempSpec), noErr);
  const std::string temp = replacement.temp;
  wxtest::WriteBytes(temp, {3, 4, 5});
  EXPECT_EQ(SyncsOf([&] { return FSCommitReplacement(&replacement); }), (std::vector<std::string>{temp, folder}))
      << "a commit";
  EXPECT_EQ(wxtest::ReadBytes(target), (std::vector<uint8_t>{3, 4, 5}));

  const std::string other = folder + "/b.pdf";
  wxtest::WriteBytes(other, {6});
  EXPECT_EQ(SyncsOf([&] { return FSDurableRename(other, target); }), (std::vector<std::string>{other, folder}))
      << "a rename";
  EXPECT_EQ(wxtest::ReadBytes(target), (std::vector<uint8_t>{6}));
}

}  // namespace
