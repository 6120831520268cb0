// A replaced file is on the disk under its final name after a power loss: the new file is
// synced while it still has its temporary name, the folder once the rename is made.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/SyncLog.h"
#include "support/TestEnv.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace {

using wxtest::SyncsOf;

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
