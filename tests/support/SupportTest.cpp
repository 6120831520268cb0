// The shared test helpers against the outside tools they drive.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/ReferenceJpeg.h"
#include "support/TestEnv.h"
#include "support/XScreen.h"
#include "support/Xvfb.h"

TEST(Xvfb, ServesAScreenOthersCanOpen) {
  WX_REQUIRE_TOOL("xdpyinfo");
  WX_REQUIRE_XVFB();
  EXPECT_EQ(wxtest::Run("xdpyinfo -display " + wxtest::Xvfb::Get().name() + " >/dev/null"), 0);
  EXPECT_EQ(std::string(getenv("DISPLAY")), wxtest::Xvfb::Get().name());
  // Text typed by the rows goes in once, however late the machine lets a key's release follow.
  EXPECT_FALSE(wxtest::XKeysRepeat(wxtest::Xvfb::Get().name()));
}

TEST(ReferenceJpeg, RoundTripKeepsSizeAndFlatColour) {
  WX_REQUIRE_TOOL("cjpeg");
  WX_REQUIRE_TOOL("djpeg");
  wxtest::ScratchDir dir;
  const auto flat = wxtest::MakeRGBPicture(24, 16, [](int, int) { return std::array<int, 3>{200, 40, 90}; });
  ASSERT_TRUE(wxtest::CjpegWrite(flat, dir / "flat.jpg", "-quality 95"));
  wxtest::RGBPicture back;
  ASSERT_TRUE(wxtest::DjpegRead(dir / "flat.jpg", &back));
  EXPECT_EQ(back.width, 24);
  EXPECT_EQ(back.height, 16);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.at(5, 7)[c], flat.at(5, 7)[c], 3);
  EXPECT_FALSE(wxtest::DjpegRead(dir / "missing.jpg", &back));
}

namespace {

namespace fs = std::filesystem;

// Whether `pid` has ended, looked at for up to 20 seconds: a process killed ends a moment
// later, and one left to another to reap counts as ended.
bool Ends(pid_t pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    std::string line;
    if (!std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), line)) return true;
    const size_t name = line.rfind(')');
    if (name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'Z') return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Up to 20 seconds for a file that a child writes once it is ready: its first word.
std::string FirstWordOnceWritten(const fs::path& file) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string word;
  while (!(std::ifstream(file) >> word) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return word;
}

// A shell script written to `file`, made executable.
void WriteScript(const fs::path& file, const std::string& text) {
  std::ofstream(file) << "#!/bin/sh\n" << text;
  fs::permissions(file, fs::perms::owner_all);
}

}  // namespace

// A window manager that does not end on SIGTERM (and what it started, which does not either)
// is ended by the server's stop within its bound; the stop used to wait for it for good.
TEST(Xvfb, StopEndsAWindowManagerThatIgnoresSigtermWithWhatItStarted) {
  WX_REQUIRE_TOOL("Xvfb");
  WX_REQUIRE_TOOL("xprop");
  wxtest::ScratchDir dir;
  // It notes itself and its child beside itself, then says it manages the screen.
  WriteScript(dir / "stubborn-wm", R"(trap '' TERM
sleep 1000 &
echo $$ $! > "$0.new" && mv "$0.new" "$0.pids"
xprop -root -f _NET_SUPPORTING_WM_CHECK 32c -set _NET_SUPPORTING_WM_CHECK 0
wait
)");
  wxtest::Xvfb server((dir / "stubborn-wm").string());
  ASSERT_TRUE(server.ok()) << "the server and its stand-in window manager start";
  pid_t manager = 0, started = 0;
  std::ifstream(dir / "stubborn-wm.pids") >> manager >> started;
  ASSERT_GT(manager, 0);
  ASSERT_GT(started, 0);
  std::future<void> stopping = std::async(std::launch::async, [&] { server.Stop(); });
  const bool stopped = stopping.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (!stopped) {
    kill(started, SIGKILL);
    kill(manager, SIGKILL);
  }
  stopping.wait();
  EXPECT_TRUE(stopped) << "the stop still waited for the window manager after 60 s";
  EXPECT_TRUE(Ends(manager));
  EXPECT_TRUE(Ends(started)) << "what the window manager started ended with it";
}

// A child asked to end: on its own, as a group's leader that takes SIGTERM while a member of
// its group does not, and as one that takes no SIGTERM at all.
struct EndCase {
  const char* name;
  const char* script;  // run by sh in the scratch folder; writes "ready" once its signals are set
  bool group;          // ended as its group's leader
  bool endsOnRequest;  // what the end returns
  int killedBy;
};
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

const EndCase kEndCases[] = {
    {"ATakingChild", "echo ready > ready; exec sleep 1000", false, true, SIGTERM},
    {"ADeafChild", "trap '' TERM; echo ready > ready; exec sleep 1000", false, false, SIGKILL},
    {"AGroupWithADeafMember",
     "trap '' TERM; sleep 1000 & echo $! > member; trap - TERM; echo ready > ready; exec sleep 1000", true, true,
     SIGTERM},
    {"ADeafGroup", "trap '' TERM; sleep 1000 & echo $! > member; echo ready > ready; wait", true, false, SIGKILL},
};

class EndChild : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndChild, EndsItWithinItsBoundAndReapsIt) {
  const EndCase& c = GetParam();
  wxtest::ScratchDir dir;
  const pid_t child = fork();
  if (child == 0) {
    if (c.group) setpgid(0, 0);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl("/bin/sh", "sh", "-c", c.script, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  ASSERT_EQ(FirstWordOnceWritten(dir / "ready"), "ready") << "the child did not get ready";
  const pid_t member = c.group ? std::atoi(FirstWordOnceWritten(dir / "member").c_str()) : 0;
  int status = 0;
  EXPECT_EQ(c.group ? wxtest::EndChildGroup(child, SIGTERM, 1, &status) : wxtest::EndChild(child, SIGTERM, 1, &status),
            c.endsOnRequest);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.killedBy) << "wait status " << status;
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1) << "the child is reaped";
  if (c.group) {
    ASSERT_GT(member, 0);
    EXPECT_TRUE(Ends(member)) << "the group's member ended with it";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EndChild, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wait for a child gives up at its bound while the child runs on, and has its status once
// it ended; a child running a row's body that outlives its bound is ended, and the row told.
TEST(ChildProcess, AWaitEndsWithTheChildOrAtItsBound) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t waiting = fork();
  if (waiting == 0) {
    close(fds[1]);
    char byte;
    _exit(read(fds[0], &byte, 1) == 0 ? 3 : 4);
  }
  close(fds[0]);
  int status = 0;
  EXPECT_FALSE(wxtest::WaitForChild(waiting, 0.2, &status)) << "the child runs on";
  close(fds[1]);
  ASSERT_TRUE(wxtest::WaitForChild(waiting, 60, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "wait status " << status;

  const pid_t hanging = fork();
  if (hanging == 0)
    for (;;) pause();
  const ::testing::AssertionResult ended = wxtest::ChildEnds(hanging, &status, 0.2);
  EXPECT_FALSE(ended);
  EXPECT_NE(std::string(ended.message()).find("did not end within"), std::string::npos) << ended.message();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
}

// A shell command gives its output, standard error merged, and its status; one that outlives
// its bound is ended with all it started, what it printed kept and the end noted.
TEST(Run, GivesOutputAndStatusAndEndsACommandPastItsBound) {
  std::string output;
  EXPECT_EQ(wxtest::Run("(echo out; echo err >&2; exit 3)", &output), 3);
  EXPECT_EQ(output, "out\nerr\n");

  wxtest::ScratchDir dir;
  output.clear();
  const std::string member = (dir / "member").string();
  EXPECT_EQ(wxtest::Run("trap '' TERM; sleep 1000 & echo $! > '" + member + "'; echo started; wait", &output, 5), -1);
  EXPECT_EQ(output.rfind("started\n", 0), 0u) << output;
  EXPECT_NE(output.find("not done within 5 s"), std::string::npos) << output;
  const pid_t started = std::atoi(FirstWordOnceWritten(member).c_str());
  ASSERT_GT(started, 0);
  EXPECT_TRUE(Ends(started)) << "what the command started ended with it";
}
