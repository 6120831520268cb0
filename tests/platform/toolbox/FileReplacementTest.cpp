// Writers' hidden temporary files: those a writer that no longer runs left are removed at the
// next write into their folder; those of a running writer, and other names, stay. A file
// written in place of another keeps the other's permissions.
#include "toolbox/FileReplacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "toolbox/FilePaths.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(WriterTemporaries, OnlyThoseOfWritersNoLongerRunningGoAtTheNextWrite) {
  wxtest::ScratchDir dir;
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_TRUE(wxtest::ChildEnds(ended));
  const pid_t running = fork();
  if (running == 0)
    for (;;) pause();
  const std::string gone = std::to_string(ended), alive = std::to_string(running);
  const std::set<std::string> stay = {".wx-new-" + alive + "-0", ".wx-new-" + alive + "-job2", ".wx-new-" + gone + "-0.pdf",
                                      ".wx-new-" + gone + "-Job2", ".wx-new-" + gone + "-job", ".wx-new-x-0",
                                      "wx-new-" + gone + "-0", ".wx-new-" + gone, "a.tif"};
  for (const std::string& name : stay) wxtest::WriteBytes(dir / name, {1});
  for (const std::string& name : {".wx-new-" + gone + "-0", ".wx-new-" + gone + "-17", ".wx-new-" + gone + "-job2"})
    wxtest::WriteBytes(dir / name, {1});

  FSSpec target{}, temp{};
  ASSERT_EQ(FpMakeSpec(dir.path().string(), "a.tif", &target), noErr);
  FSReplacement replacement;
  ASSERT_EQ(FSpBeginReplacement(&target, 'test', 'TIFF', &replacement, &temp), noErr);
  EXPECT_EQ(FpLastElement(replacement.temp), ".wx-new-" + std::to_string(getpid()) + "-0");
  FSAbandonReplacement(&replacement);
  wxtest::EndChild(running, SIGKILL);
  EXPECT_EQ(Names(dir.path()), stay);
}

// The new file has the mode of the file it replaces from the moment it is made, and keeps it
// once in place.
TEST(WriterTemporaries, AReplacementKeepsTheModeOfTheFileItReplaces) {
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                               fs::perms::owner_all | fs::perms::group_read}) {
    SCOPED_TRACE(int(mode));
    wxtest::ScratchDir dir;
    const fs::path file = dir / "settings";
    wxtest::WriteBytes(file, {1});
    fs::permissions(file, mode);
    std::string temp;
    const auto write = [](const std::string& path) {
      wxtest::WriteBytes(path, {2});
      return OSErr(noErr);
    };
    ASSERT_EQ(FSCreateTempBeside(file.string(), write, &temp), noErr);
    EXPECT_EQ(fs::status(temp).permissions(), mode) << "as it is made";
    ASSERT_EQ(FSDurableRename(temp, file.string()), noErr);
    EXPECT_EQ(fs::status(file).permissions(), mode);
  }
}

}  // namespace
