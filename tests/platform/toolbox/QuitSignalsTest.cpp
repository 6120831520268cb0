// The quit signals as a program of ours takes them, each case in a child process sent SIGTERM
// once it is ready: what scanner libraries do to the signal in their reader threads does not
// let it end the process, a driver call that never returns still ends the process through its
// last rites while other long work is let finish, and a child the program forks gets the
// signals back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "support/TestEnv.h"
#include "toolbox/QuitSignals.h"

namespace fs = std::filesystem;

namespace {

int gReady = -1;

void TellReady() {
  const char ready = 'r';
  if (write(gReady, &ready, 1) != 1) _exit(3);
}

// The wait status of a child that ran `body` (its return value is the exit status) and was
// sent SIGTERM once it said it was ready; -1 when it did not end within 20 seconds.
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
  for (int i = 0; i < 200; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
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

TEST(QuitSignals, ADriverCallThatNeverReturnsEndsThroughTheLastRites) {
  wxtest::ScratchDir dir;
  gRitesMark = (dir.path() / "rites").string();
  const auto start = std::chrono::steady_clock::now();
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    QSSetLastRites(MarkRites);
    StDriverCall call;
    TellReady();
    for (;;) pause();
    return 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_TRUE(fs::exists(gRitesMark)) << "the last rites ran";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// Work of the program's own that keeps the loop away from the request for longer is let
// finish: the loop takes the request after it.
TEST(QuitSignals, LongWorkOutsideADriverIsLetFinish) {
  wxtest::ScratchDir dir;
  gRitesMark = (dir.path() / "rites").string();
  const int status = StatusAfterSigterm([] {
    QSTakeQuitSignals();
    QSSetLastRites(MarkRites);
    TellReady();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    return QSQuitRequested() ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_FALSE(fs::exists(gRitesMark)) << "the last rites ran";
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
