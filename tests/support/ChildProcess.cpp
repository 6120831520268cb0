#include "support/ChildProcess.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace wxtest {

namespace {

// How often a wait looks: the waits of a row add up.
constexpr auto kLookEvery = std::chrono::milliseconds(5);

// What a look at the process `pid` finds. An ended child is left unreaped: a group's leader
// not yet reaped keeps the group's number from being taken by another.
enum class Child { kNone, kRunning, kEnded };

Child Look(pid_t pid) {
  if (pid <= 0) return Child::kNone;
  siginfo_t info{};
  while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    if (errno != EINTR) return Child::kNone;
  return info.si_pid == pid ? Child::kEnded : Child::kRunning;
}

// Whether the child `pid` ends within `seconds`, left unreaped.
bool EndsWithin(pid_t pid, double seconds, const std::function<void()>& meanwhile) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Child state = Look(pid);
  for (; state == Child::kRunning && std::chrono::steady_clock::now() < end; state = Look(pid)) {
    if (meanwhile) meanwhile();
    std::this_thread::sleep_for(kLookEvery);
  }
  return state == Child::kEnded;
}

// Reaps the child `pid`, which has ended or was killed (and so ends).
void Reap(pid_t pid, int* status) {
  int ignored = 0;
  while (waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
  }
}

// Ends the child `pid`, and with it its group where `group`. The last word goes to the child
// itself too: one that left its group is killed all the same.
bool End(pid_t pid, bool group, int signal, double seconds, int* status) {
  if (Look(pid) == Child::kNone) return false;
  if (!group || kill(-pid, signal) != 0) kill(pid, signal);
  const bool ended = EndsWithin(pid, seconds, {});
  if (group) kill(-pid, SIGKILL);
  if (!ended) kill(pid, SIGKILL);
  Reap(pid, status);
  return ended;
}

}  // namespace

bool WaitForChild(pid_t pid, double seconds, int* status, const std::function<void()>& meanwhile) {
  if (!EndsWithin(pid, seconds, meanwhile)) return false;
  Reap(pid, status);
  return true;
}

bool EndChild(pid_t pid, int signal, double seconds, int* status) { return End(pid, false, signal, seconds, status); }

bool EndChildGroup(pid_t leader, int signal, double seconds, int* status) {
  return End(leader, true, signal, seconds, status);
}

::testing::AssertionResult ChildEnds(pid_t pid, int* status, double seconds, const std::function<void()>& meanwhile) {
  if (WaitForChild(pid, seconds, status, meanwhile)) return ::testing::AssertionSuccess();
  EndChild(pid, SIGTERM, kEndGraceSeconds, status);
  return ::testing::AssertionFailure() << "the child process " << pid << " did not end within " << seconds
                                       << " s; it was ended";
}

}  // namespace wxtest
