#include "toolbox/FolderHold.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/toolbox/FilesFixture.h"
#include "support/ChildProcess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class FolderHold : public wxtest::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    fs::create_directories(app / "WX50Temp");
    folder = Spec("WX50Temp");
  }
  // What another process's take of the hold gives; that process ends at once, and with it
  // the hold it took.
  OSErr TakeElsewhere() {
    const pid_t child = fork();
    if (child == 0) {
      SInt32 hold = 0;
      const OSErr err = FSpTakeFolderHold(&folder, &hold);
      _exit(err == noErr ? 0 : err == fBsyErr ? 1 : 2);
    }
    int status = 0;
    EXPECT_TRUE(wxtest::ChildEnds(child, &status));
    if (!WIFEXITED(status)) return ioErr;
    return WEXITSTATUS(status) == 0 ? OSErr(noErr) : WEXITSTATUS(status) == 1 ? OSErr(fBsyErr) : OSErr(ioErr);
  }
  FSSpec folder{};
};

TEST_F(FolderHold, IsOneProcessAtATimeAndFreeOnceLetGo) {
  SInt32 hold = 0, again = 0;
  ASSERT_EQ(FSpTakeFolderHold(&folder, &hold), noErr);
  EXPECT_GT(hold, 0);
  EXPECT_EQ(TakeElsewhere(), fBsyErr);
  EXPECT_EQ(FSpTakeFolderHold(&folder, &again), fBsyErr) << "a second hold of the same process";
  FSLetGoOfFolderHold(hold);
  EXPECT_EQ(TakeElsewhere(), noErr);
  FSLetGoOfFolderHold(hold);
  ASSERT_EQ(FSpTakeFolderHold(&folder, &again), noErr);
  FSLetGoOfFolderHold(again);

  wxtest::WriteText(app / "a file", "x");
  FSSpec file = Spec("a file");
  EXPECT_EQ(FSpTakeFolderHold(&file, &hold), dirNFErr);
  FSSpec missing = Spec("missing");
  EXPECT_NE(FSpTakeFolderHold(&missing, &hold), noErr);
}

// A run killed in the middle of its work lets go at once: the next start may take its folder.
TEST_F(FolderHold, AHolderKilledLetsGoAtOnce) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    SInt32 hold = 0;
    const char taken = FSpTakeFolderHold(&folder, &hold) == noErr ? 'y' : 'n';
    (void)!write(ready[1], &taken, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  ASSERT_EQ(taken, 'y');
  SInt32 hold = 0;
  EXPECT_EQ(FSpTakeFolderHold(&folder, &hold), fBsyErr);
  wxtest::EndChild(holder, SIGKILL);
  ASSERT_EQ(FSpTakeFolderHold(&folder, &hold), noErr);
  FSLetGoOfFolderHold(hold);
}

// A program the run starts (an image viewer handed the files, say) may outlive it: it must
// not keep the folder from the next start.
TEST_F(FolderHold, AProgramStartedMeanwhileDoesNotKeepIt) {
  SInt32 hold = 0;
  ASSERT_EQ(FSpTakeFolderHold(&folder, &hold), noErr);
  pid_t program = -1;
  const char* argv[] = {"sleep", "100", nullptr};
  ASSERT_EQ(posix_spawnp(&program, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  FSLetGoOfFolderHold(hold);
  EXPECT_EQ(TakeElsewhere(), noErr);
  wxtest::EndChild(program);
}

TEST_F(FolderHold, StandsUntilItsFolderIsRemovedOrReplaced) {
  SInt32 hold = 0;
  ASSERT_EQ(FSpTakeFolderHold(&folder, &hold), noErr);
  EXPECT_TRUE(FSFolderHoldStands(hold));
  fs::remove(app / "WX50Temp");
  EXPECT_FALSE(FSFolderHoldStands(hold));
  fs::create_directories(app / "WX50Temp");
  EXPECT_FALSE(FSFolderHoldStands(hold)) << "another folder made at its path";
  SInt32 again = 0;
  const FSSpec made = Spec("WX50Temp");
  ASSERT_EQ(FSpTakeFolderHold(&made, &again), noErr);
  EXPECT_TRUE(FSFolderHoldStands(again));
  FSLetGoOfFolderHold(hold);
  FSLetGoOfFolderHold(again);
  EXPECT_FALSE(FSFolderHoldStands(again));
}

}  // namespace
