// The quit signals as a program of ours takes them, each case in a child process sent SIGTERM
// once it is ready: what scanner libraries do to the signal in their reader threads does not
// let it end the process, whatever holds the loop past the limit (a driver call that never
// returns, long work, a quit begun of the program's own) the process ends through its last
// rites within its limit (five seconds of the processor it is given), a quit that ends in time
// runs none, and a child the program forks gets the signals back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "toolbox/FilePaths.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"
#include "toolbox/QuitSignals.h"

namespace fs = std::filesystem;

namespace {

int gReady = -1;

void TellReady() {
  const char ready = 'r';
  if (write(gReady, &ready, 1) != 1) _exit(3);
}

// The wait status of a child that ran `body` (its return value is the exit status) and was
// sent SIGTERM once it said it was ready; -1 when it did not end within 90 seconds.
int StatusAfterSigterm(const std::function<int()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    gReady = fds[1];
    _exit(body());
  }
  close(fds[1]);
  pollfd ready{fds[0], POLLIN, 0};
  char byte = 0;
  if (poll(&ready, 1, 20000) == 1 && read(fds[0], &byte, 1) == 1) kill(child, SIGTERM);
  close(fds[0]);
  int status = 0;
  return wxtest::ChildEnds(child, &status, 90) ? status : -1;
}

// As the loop waits: on the descriptor, then asks.
bool RequestWithin(int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    pollfd waiting{QSDescriptor(), POLLIN, 0};
    poll(&waiting, 1, 100);
    if (QSQuitRequested()) return true;
  }
  return false;
}

// What a scanner library's reader thread does as it starts: every signal blocked but SIGTERM,
// and SIGTERM set back to its default action, which ends the process.
void* ReaderThread(void*) {
  sigset_t allButTerm;
  sigfillset(&allButTerm);
  sigdelset(&allButTerm, SIGTERM);
  sigprocmask(SIG_SETMASK, &allButTerm, nullptr);
  struct sigaction byDefault;
  std::memset(&byDefault, 0, sizeof byDefault);
  sigaction(SIGTERM, &byDefault, nullptr);
  signal(SIGTERM, SIG_DFL);
  TellReady();
  for (;;) pause();
}

std::string gRitesMark;

void MarkRites() { std::ofstream(gRitesMark) << "done"; }

TEST(QuitSignals, ALibraryResettingSigtermInItsThreadLeavesItAQuitRequest) {
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    pthread_t reader;
    if (pthread_create(&reader, nullptr, ReaderThread, nullptr) != 0) return 4;
    return RequestWithin(10) ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// A quit the program begins of its own is none a signal asked for; once a signal's request is
// read, the quit stays the signal's, also after the loop obeyed it.
TEST(QuitSignals, AQuitASignalAskedForStaysKnownAsOne) {
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    QSQuitStarted();
    if (QSQuitBySignal()) return 1;
    TellReady();
    if (!RequestWithin(10)) return 2;
    QSQuitObeyed();
    return QSQuitBySignal() ? 0 : 3;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// Keeps a processor busy for `seconds`, as a thread that spins does.
void Work(int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  volatile unsigned long sum = 0;
  while (std::chrono::steady_clock::now() < end) sum = sum + 1;
}

// Writes a page into `folder` for `seconds`, a little at a time, as a slow disk takes it: no
// processor to speak of, only bytes written.
bool WritePage(const fs::path& folder, int seconds) {
  FSSpec spec{};
  SInt16 file = 0;
  if (FpMakeSpec(folder.string(), "page.tif", &spec) != noErr || FSpCreate(&spec, 'WXwx', 'TIFF', 0) != noErr ||
      FSpOpenDF(&spec, fsRdWrPerm, &file) != noErr)
    return false;
  const std::vector<char> row(4096, 'x');
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool written = true;
  while (written && std::chrono::steady_clock::now() < end) {
    long count = long(row.size());
    written = FSWrite(file, &count, row.data()) == noErr;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return FSClose(file) == noErr && written;
}

struct HeldLoop {
  const char* name;
  std::function<int()> body;
  int status;         // the exit status
  bool rites;         // whether the last rites end the process
  const char* said;   // what the line on the standard error says, "" for no line
};

// The rites run only where the loop was held past the limit with the run whole; a request
// the program never heard, pages that stand still (a thread spinning beside them is no
// progress), or a quit that does not run its course end it with a failure and a line saying
// where it was; pages being written are waited for while they move on.
TEST(QuitSignals, AQuitEndsWithinItsLimitWhateverHoldsTheLoop) {
  const HeldLoop cases[] = {
      {"a driver call that never returns", [] {
         for (;;) pause();
         return 9;
       }, 1, true, "away from its event loop"},
      {"long work away from the loop", [] {
         Work(60);
         return 9;
       }, 1, true, "away from its event loop"},
      {"pages that stand still", [] {
         const StQuitWaitsForPages writing;
         for (;;) pause();
         return 9;
       }, 1, true, "writing the scanned pages"},
      {"pages that stand still while a thread spins", [] {
         const StQuitWaitsForPages writing;
         Work(60);
         return 9;
       }, 1, true, "writing the scanned pages"},
      {"the request answered in time", [] { return RequestWithin(10) ? 0 : 9; }, 0, false, ""},
      {"a loop that ended and takes the run apart slowly", [] {
         if (!RequestWithin(10)) return 9;
         QSSetLastRites(nullptr);
         std::this_thread::sleep_for(std::chrono::seconds(30));
         return 9;
       }, 1, false, "not over in time"},
      {"a quit that ran its course and ends slowly (a leak check)", [] {
         if (!RequestWithin(10)) return 9;
         QSSetLastRites(nullptr);
         QSQuitDone(0);
         std::this_thread::sleep_for(std::chrono::seconds(30));
         return 9;
       }, 0, false, ""},
      {"a quit heard that ends slowly (its screen frozen)", [] {
         if (!RequestWithin(10)) return 9;
         Work(60);
         return 9;
       }, 1, true, "not over in time"},
  };
  for (const HeldLoop& c : cases) {
    wxtest::ScratchDir dir;
    gRitesMark = (dir.path() / "rites").string();
    const fs::path told = dir.path() / "stderr";
    const int status = StatusAfterSigterm([&c, &told] {
      std::freopen(told.c_str(), "w", stderr);
      QSTakeQuitSignals();
      QSSetLastRites(MarkRites);
      TellReady();
      return c.body();
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.name << ": wait status " << status;
    EXPECT_EQ(fs::exists(gRitesMark), c.rites) << c.name;
    const std::vector<uint8_t> bytes = wxtest::ReadBytes(told);
    const std::string line(bytes.begin(), bytes.end());
    if (*c.said) {
      EXPECT_NE(line.find(c.said), std::string::npos) << c.name << ": " << line;
    }
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), *c.said ? 1 : 0) << c.name << ": " << line;
  }
}

// Last rites that never end (a disk that stopped answering) do not keep the process, nor
// change how it ends: a quit it never heard still ends it with a failure, not by a signal.
TEST(QuitSignals, LastRitesThatOverrunEndTheProcessAsItWasEnding) {
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    QSSetLastRites([] {
      for (;;) pause();
    });
    TellReady();
    for (;;) pause();
    return 9;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
}

// Pages the user scanned are written however long that takes past the limit while they move
// on: written a little at a time, read for their text a word at a time, or worked on inside a
// library call that tells nothing on its way (a page's layout found); the loop then answers the
// request, and the rites never run.
TEST(QuitSignals, PagesBeingWrittenAreWaitedFor) {
  wxtest::ScratchDir dir;
  gRitesMark = (dir.path() / "rites").string();
  const fs::path folder = dir.path();
  const int status = StatusAfterSigterm([&folder] {
    QSTakeQuitSignals();
    QSSetLastRites(MarkRites);
    TellReady();
    {
      const StQuitWaitsForPages writing;
      if (!WritePage(folder, 6)) return 2;
      for (int word = 0; word < 60; ++word) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QSQuitProgress();
      }
      const StQuitWorksInCall reading;
      Work(6);
    }
    return RequestWithin(3) ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_FALSE(fs::exists(gRitesMark)) << "the watchdog ended the writing";
}

// Keeps processor `cpu` busy in `count` processes of their own until the caller ends (or
// kills them): a machine busy with other programs.
std::vector<pid_t> CompeteFor(int cpu, int count) {
  std::vector<pid_t> busy;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
      Work(3600);
    }
    if (pid > 0) busy.push_back(pid);
  }
  return busy;
}

// Pages worked on while other programs keep the processor from the program: the time it
// waits for one is no standstill, so the watchdog lets them be written.
TEST(QuitSignals, PagesWorkedOnWhileOtherProgramsHoldTheProcessorAreWaitedFor) {
  wxtest::ScratchDir dir;
  gRitesMark = (dir.path() / "rites").string();
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    QSSetLastRites(MarkRites);
    TellReady();
    // This thread alone, on one processor, below three programs that want all of it.
    const int cpu = sched_getcpu();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return 5;
    const std::vector<pid_t> others = CompeteFor(cpu, 3);
    const sched_param idle{};
    if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0) return 6;
    {
      const StQuitWaitsForPages writing;
      const StQuitWorksInCall reading;
      Work(8);
    }
    for (pid_t other : others) wxtest::EndChild(other, SIGKILL);
    return RequestWithin(3) ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_FALSE(fs::exists(gRitesMark)) << "the watchdog ended the writing";
}

// A quit the program began of its own (the close box) is held to the same limit, and one the
// watchdog had to end is a failure.
TEST(QuitSignals, AQuitBegunByTheProgramEndsWithinItsLimit) {
  wxtest::ScratchDir dir;
  gRitesMark = (dir.path() / "rites").string();
  const pid_t child = fork();
  if (child == 0) {
    QSTakeQuitSignals();
    QSSetLastRites(MarkRites);
    QSQuitStarted();
    for (;;) pause();
  }
  int status = 0;
  ASSERT_TRUE(wxtest::ChildEnds(child, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
  EXPECT_TRUE(fs::exists(gRitesMark)) << "the last rites ran";
}

TEST(QuitSignals, AForkedChildHasTheSignalsBack) {
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      sigset_t blocked;
      pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
      struct sigaction action {};
      sigaction(SIGTERM, nullptr, &action);
      _exit(sigismember(&blocked, SIGTERM) == 0 && action.sa_handler == SIG_DFL ? 0 : 1);
    }
    int grandchildStatus = 0;
    waitpid(grandchild, &grandchildStatus, 0);
    TellReady();
    const bool asked = RequestWithin(10);
    return WIFEXITED(grandchildStatus) && WEXITSTATUS(grandchildStatus) == 0 && asked ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

}  // namespace
