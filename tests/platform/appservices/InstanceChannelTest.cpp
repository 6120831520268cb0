#include "appservices/InstanceChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "AppServicesFixture.h"
#include "appservices/Processes.h"
#include "support/ChildProcess.h"
#include "toolbox/Clock.h"
#include "toolbox/MacErrors.h"
#include "windows/Events.h"

namespace {

// The next high-level event: its ID and the signature of its sender, or {0, 0}.
std::pair<AEEventID, OSType> NextHighLevel() {
  EventRecord record;
  if (!GetNextEvent(highLevelEventMask, &record)) return {0, 0};
  const AppleEvent* event = AECurrentEventOf(CurrentHighLevelEventPayload());
  if (!event) return {0, 0};
  ProcessSerialNumber sender{};
  DescType type;
  Size size;
  AEGetAttributePtr(event, keyAddressAttr, typeProcessSerialNumber, &type, &sender, sizeof sender, &size);
  ProcessInfoRec info{};
  info.processInfoLength = kProcessInfoRecLength;
  GetProcessInformation(&sender, &info);
  const AEEventID id = (UInt32(UInt16(record.where.v)) << 16) | UInt16(record.where.h);
  return {id, info.processSignature};
}

// Runs `body` in a child process while this one serves the channel; the child's status.
template <typename Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  EXPECT_TRUE(wxtest::ChildEnds(pid, &status, wxtest::kChildBodySeconds, AEPollInstanceChannel));
  AEPollInstanceChannel();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstanceChannel : public ::testing::Test {
 protected:
  void SetUp() override { FlushEvents(everyEvent, 0); }
  void TearDown() override {
    AEStopListening();
    FlushEvents(everyEvent, 0);
  }
  wxtest::AppServicesRoot mRoot;
};

TEST_F(InstanceChannel, TheFirstInstanceListensAndGetsTheOpenApplicationEventFirst) {
  std::string message;
  ASSERT_EQ(AEClaimSingleInstance(&message), InstanceRole::kFirst) << message;
  // The scratch root makes this path longer than a socket address holds.
  const std::string path = AEInstanceSocketPath();
  EXPECT_GT(path.size(), 107u);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  ASSERT_EQ(stat(path.substr(0, path.find_last_of('/')).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(NextHighLevel().first, AEEventID(kAEOpenApplication));
  const std::string lock = AEInstanceLockPath();
  ASSERT_EQ(stat(lock.c_str(), &st), 0);
  AEStopListening();
  EXPECT_NE(stat(path.c_str(), &st), 0) << "the socket stays";
  EXPECT_NE(stat(lock.c_str(), &st), 0) << "the lock file stays";
}

TEST_F(InstanceChannel, ALaterLaunchHandsOverAReopenFromItsSender) {
  ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
  NextHighLevel();
  EXPECT_EQ(InChild([] { return AESendReopenToRunningInstance('syui') == noErr ? 0 : 1; }), 0);
  EXPECT_EQ(NextHighLevel(), std::make_pair(AEEventID(kAEReopenApplication), OSType('syui')));
  // A plain second launch claims, finds this one, and hands over as itself.
  EXPECT_EQ(InChild([] { return AEClaimSingleInstance(nullptr) == InstanceRole::kHandedOver ? 0 : 1; }), 0);
  EXPECT_EQ(NextHighLevel(), std::make_pair(AEEventID(kAEReopenApplication), OSType(kProcessSignatureSelf)));
}

// A sender that asks hears once what the instance made of its event: acted on or not, as
// the instance answers when it handles it; an instance that stops listening first answers
// nothing, and the sender is not left waiting.
TEST_F(InstanceChannel, ASenderHearsWhetherItsEventWasActedOn) {
  ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
  NextHighLevel();
  const auto send = [] {
    OSErr answer = 1;
    if (AESendReopenToRunningInstance('syui', &answer) != noErr) return 9;
    return answer == noErr ? 0 : answer == errAEEventNotHandled ? 1 : answer == errAETimeout ? 2 : 3;
  };
  for (const bool acted : {true, false}) {
    const pid_t pid = fork();
    if (pid == 0) _exit(send());
    int status = 0;
    ASSERT_TRUE(wxtest::ChildEnds(pid, &status, wxtest::kChildBodySeconds, [&] {
      EventRecord record;
      if (GetNextEvent(highLevelEventMask, &record))
        if (const AppleEvent* event = AECurrentEventOf(CurrentHighLevelEventPayload())) {
          const SInt32 ticket = AEAnswerTicket(*event);
          EXPECT_NE(ticket, 0);
          UInt32 now = 0;
          GetDateTime(&now);
          EXPECT_LE(now - AEReceivedTime(*event), 1u) << "the event tells when it came";
          AEAnswerSender(ticket, acted);
          AEAnswerSender(ticket, !acted);  // said once
        }
    }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), acted ? 0 : 1);
  }
  const pid_t pid = fork();
  if (pid == 0) _exit(send());
  EventRecord record;
  while (!GetNextEvent(highLevelEventMask, &record)) usleep(2000);
  AEStopListening();
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(pid, &status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "the sender hears that no answer comes";
}

// An instance busy when a push comes reads it late, and the push's event file is named for
// when it was pushed: the event tells when its sender sent it. A sender's time ahead of the
// instance's, or from longer ago than a sender waits, is not believed.
TEST_F(InstanceChannel, AnEventTellsWhenItsSenderSentIt) {
  ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
  NextHighLevel();
  const struct {
    int senderAhead;
    bool believed;
  } kCases[] = {{-20, true}, {-45, true}, {100, false}, {-1000, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.senderAhead);
    EXPECT_EQ(InChild([&] {
                UInt32 now = 0;
                GetDateTime(&now);
                ClockSetFake(now + UInt32(c.senderAhead), 0);
                return AESendReopenToRunningInstance('syui') == noErr ? 0 : 1;
              }),
              0);
    UInt32 now = 0;
    GetDateTime(&now);
    EventRecord record;
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &record));
    const AppleEvent* event = AECurrentEventOf(CurrentHighLevelEventPayload());
    ASSERT_NE(event, nullptr);
    const UInt32 expected = c.believed ? now + UInt32(c.senderAhead) : now;
    EXPECT_LE(expected - AEReceivedTime(*event), 2u) << "came " << AEReceivedTime(*event) << ", expected " << expected;
  }
}

// A program the button tool started looks for the push by when the tool started it: a busy
// machine may take longer to start it than the push's file name allows.
TEST_F(InstanceChannel, TheOpenEventTellsWhenTheLauncherStartedTheProgram) {
  ProcessResetTable();  // made before the variables are set, which its making would take
  for (const int launcherAhead : {-20, 100}) {
    SCOPED_TRACE(launcherAhead);
    UInt32 now = 0;
    GetDateTime(&now);
    setenv("WX_LAUNCHER_SIGNATURE", "syui", 1);
    setenv("WX_LAUNCHER_SENT", std::to_string(now + UInt32(launcherAhead)).c_str(), 1);
    ProcessResetTable();
    EXPECT_EQ(getenv("WX_LAUNCHER_SENT"), nullptr) << "a program started from here inherits it";
    ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
    EventRecord record;
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &record));
    const AppleEvent* event = AECurrentEventOf(CurrentHighLevelEventPayload());
    ASSERT_NE(event, nullptr);
    const UInt32 expected = launcherAhead < 0 ? now + UInt32(launcherAhead) : now;
    EXPECT_LE(expected - AEReceivedTime(*event), 2u) << "came " << AEReceivedTime(*event) << ", expected " << expected;
    AEStopListening();
    FlushEvents(everyEvent, 0);
  }
  ProcessResetTable();
}

TEST_F(InstanceChannel, NobodyListeningIsAnError) {
  EXPECT_EQ(AESendReopenToRunningInstance('syui'), connectionInvalid);
}

TEST_F(InstanceChannel, ASocketLeftByADeadInstanceIsReplaced) {
  const std::string path = AEInstanceSocketPath();
  const std::string folder = path.substr(0, path.find_last_of('/'));
  const int folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY);
  const std::string shortPath = "/proc/self/fd/" + std::to_string(folderFd) + path.substr(path.find_last_of('/'));
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, shortPath.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);  // bound, never listening: what a crash leaves
  close(folderFd);
  std::string message;
  ASSERT_EQ(AEClaimSingleInstance(&message), InstanceRole::kFirst) << message;
  NextHighLevel();
  EXPECT_EQ(InChild([] { return AESendReopenToRunningInstance('syui') == noErr ? 0 : 1; }), 0);
  EXPECT_EQ(NextHighLevel().first, AEEventID(kAEReopenApplication));
}

// A claim that reports 10 when it became the first instance and then heard from another
// launch, 20 when it handed over.
int Claim() {
  const InstanceRole role = AEClaimSingleInstance(nullptr);
  if (role == InstanceRole::kHandedOver) return 20;
  if (role != InstanceRole::kFirst) return 1;
  for (int i = 0; i < 2000; ++i) {
    AEPollInstanceChannel();
    for (auto event = NextHighLevel(); event.first != 0; event = NextHighLevel())
      if (event.first == kAEReopenApplication) return 10;
    usleep(2000);
  }
  return 2;
}

// A claim run in a child process, which holds none of this one's descriptors (its lock, its
// socket), as a launch does.
pid_t Launch() {
  const pid_t pid = fork();
  if (pid == 0) {
    close_range(3, ~0u, 0);
    _exit(Claim());
  }
  return pid;
}

// What two launches reported: 30 where one is the instance and heard the other (which of them
// comes first is the machine's to say).
int Reports(pid_t a, pid_t b) {
  int sa = 0, sb = 0;
  EXPECT_TRUE(wxtest::ChildEnds(a, &sa));
  EXPECT_TRUE(wxtest::ChildEnds(b, &sb));
  return WIFEXITED(sa) && WIFEXITED(sb) ? WEXITSTATUS(sa) + WEXITSTATUS(sb) : -1;
}

// Whether `pid` holds the file at `path` open.
bool HoldsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  return false;
}

// A launch that opened the lock file while the instance was ending gets that lock once the
// instance has removed the file and let it go: it takes the file made in its place instead, so
// that it and a later launch make one instance, not one each.
TEST_F(InstanceChannel, ALaunchThatMetAnEndingInstanceTakesItsPlaceAlone) {
  ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
  NextHighLevel();
  const std::string lock = AEInstanceLockPath();
  const pid_t waiting = Launch();
  bool opened = false;
  for (int i = 0; i < 5000 && !(opened = HoldsOpen(waiting, lock)); ++i) usleep(2000);
  EXPECT_TRUE(opened) << "the launch opened the lock file";
  AEStopListening();
  EXPECT_EQ(Reports(waiting, Launch()), 30);
}

// A user whose runtime folder serves: the instance makes nothing in the shared temporary folder.
TEST_F(InstanceChannel, AUsableRuntimeFolderLeavesTheSharedTemporaryFolderAlone) {
  namespace fs = std::filesystem;
  const fs::path home = mRoot / "home", tmp = mRoot / "tmp", runtime = mRoot / "run";
  for (const fs::path& folder : {home, tmp, runtime}) fs::create_directories(folder);
  fs::permissions(runtime, fs::perms::owner_all);
  unsetenv("WENDRIX_ROOT");
  wxtest::ScopedEnv homeVariable("HOME", home.c_str()), tmpVariable("TMPDIR", tmp.c_str()),
      runtimeVariable("XDG_RUNTIME_DIR", runtime.c_str());
  ASSERT_EQ(AEClaimSingleInstance(nullptr), InstanceRole::kFirst);
  EXPECT_EQ(AEInstanceSocketPath().rfind((runtime / "wendrix").string(), 0), 0u) << AEInstanceSocketPath();
  AEStopListening();
  EXPECT_TRUE(fs::is_empty(tmp)) << "something was made in " << tmp;
}

TEST_F(InstanceChannel, TwoLaunchesAtOnceMakeOneFirstInstance) {
  const pid_t a = Launch();
  EXPECT_EQ(Reports(a, Launch()), 30);
}

}  // namespace
