#include "sbDriver.h"

#include <poll.h>
#include <sane/sane.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "sbDevices.h"
#include "sbProgram.h"
#include "sbReceiver.h"
#include "sbSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long ending a page or closing the device may hold the program before the driver is let go.
constexpr std::chrono::milliseconds kLetGo{1000};
// How long a driver that closed the device may take to end (its backend's exit) before it is
// asked to, and how long it then has before it is killed.
constexpr int kEndAfterCloseMs = 3000, kEndGraceMs = 2000;
// How often a long wait serves the user.
constexpr int kServeEveryMs = 50;

// A driver program and its channel.
struct SbChild {
  pid_t pid = -1;
  int pidfd = -1;     // signals reach this driver only, even once it has been reaped
  int fd = -1;
  SbReceiver reply;   // the reply under way
  bool Running() const { return pid >= 0; }
};

SbChild gDriver;  // the open device's
SbChild gAhead;   // started for the next open
std::vector<unsigned char> gAsked;  // the request under way; empty when none is
bool gLost = false;

enum class SbWait { kCame, kLate, kStopped };

// Through the system call: the C library's header declares them without C linkage.
int sbPidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
void sbPidfdSignal(int pidfd, int signal) { syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0); }

// Whether the driver of `pidfd` has ended within `ms`.
bool sbEndsWithin(int pidfd, int ms) {
  pollfd ended{pidfd, POLLIN, 0};
  int ready = 0;
  while ((ready = poll(&ended, 1, ms)) < 0 && errno == EINTR) {
  }
  return ready != 0;
}

// The host's turn of serving its user while a source waits; false once the user asked to stop.
bool sbServe(bool ended) {
  const bool hosted = gHost && gHost->size >= offsetof(TwainHost, waitTurn) + sizeof gHost->waitTurn && gHost->waitTurn;
  return !hosted || gHost->waitTurn(ended ? 1 : 0) != 0;
}

// The driver program: $WX_SANE_DRIVER (tests), else the one beside this module.
std::string sbDriverProgram() {
  const char* program = std::getenv("WX_SANE_DRIVER");
  return program && *program ? program : sbProgramBeside("wendrix-sane-driver");
}

// Runs `work` on a thread of its own that nothing waits for; false when none could start.
template <class Work>
bool sbOnItsOwnThread(Work work) {
  try {
    std::thread(std::move(work)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// Reaps the driver the moment it ends, however it ends: none stays a zombie until the next call.
bool sbReapWhenEnded(pid_t pid) {
  return sbOnItsOwnThread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  });
}

// A driver that closed the device ends on its own, but a backend may hang in its exit: one still
// running a while after is asked to end, then killed. On a thread of its own: nothing waits.
void sbEndAfterClose(int pidfd) {
  if (!sbEndsWithin(pidfd, kEndAfterCloseMs)) {
    sbPidfdSignal(pidfd, SIGTERM);
    if (!sbEndsWithin(pidfd, kEndGraceMs)) sbPidfdSignal(pidfd, SIGKILL);
  }
  close(pidfd);
}

bool sbStart(SbChild* child) {
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return false;
  const std::string program = sbDriverProgram();
  const pid_t pid = program.empty() ? -1 : sbStartProgram(program, sbPrepareSane(), channel[1], 3);
  close(channel[1]);
  int pidfd = pid < 0 ? -1 : sbPidfdOpen(pid);
  if (pidfd >= 0 && !sbReapWhenEnded(pid)) {
    close(pidfd);
    pidfd = -1;
  }
  if (pidfd < 0) {
    // Not reaped yet: no other process can have its number.
    if (pid >= 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(channel[0]);
    return false;
  }
  *child = SbChild{pid, pidfd, channel[0], SbReceiver()};
  return true;
}

// Ends `child`: killed at once unless it closed the device itself, when it has a while to end.
void sbEnd(SbChild* child, bool closed) {
  if (!child->Running()) return;
  const int pidfd = child->pidfd;
  if (!closed || !sbOnItsOwnThread([pidfd] { sbEndAfterClose(pidfd); })) {
    sbPidfdSignal(pidfd, SIGKILL);
    close(pidfd);
  }
  close(child->fd);
  *child = SbChild{};
}

void sbEndDriver(bool closed) {
  sbEnd(&gDriver, closed);
  gAsked.clear();
}

// Until the whole reply to what was asked has come, or `deadline`, serving the user meanwhile
// when `serve`. A driver gone comes at once (its end).
SbWait sbAwait(Clock::time_point deadline, bool serve) {
  for (;;) {
    if (gDriver.reply.ReadFrom(gDriver.fd, false) != SbReceiver::Got::kPart) return SbWait::kCame;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return SbWait::kLate;
    pollfd channel{gDriver.fd, POLLIN, 0};
    const int ready = poll(&channel, 1, int(serve ? std::min<long>(left, kServeEveryMs) : left));
    if (ready < 0 && errno != EINTR) return SbWait::kCame;
    if (ready == 0 && serve && !sbServe(false)) return SbWait::kStopped;
  }
}

// The reply of a driver that ended, or broke its channel, before it answered: the device failed.
void sbGone(SbFrame* reply) {
  sbEndDriver(false);
  gLost = true;
  *reply = SbFrame();
  reply->Put(int32_t(SANE_STATUS_IO_ERROR));
}

// Takes the reply that came.
void sbTakeReply(SbFrame* reply) {
  gAsked.clear();
  if (gDriver.reply.State() == SbReceiver::Got::kFrame) *reply = gDriver.reply.Take();
  else sbGone(reply);
}

// Lets the reply to a call under way come, up to `deadline`; false while it has not.
bool sbSettle(Clock::time_point deadline, bool serve) {
  if (gAsked.empty()) return true;
  if (sbAwait(deadline, serve) != SbWait::kCame) return false;
  SbFrame dropped;
  sbTakeReply(&dropped);
  return true;
}

bool sbSend(const SbFrame& request) {
  if (!sbSendFrame(gDriver.fd, request)) return false;
  gAsked = request.Bytes();
  return true;
}

// The driver started ahead, else one started now (`fresh`).
bool sbTakeDriver(bool* fresh) {
  *fresh = !gAhead.Running();
  if (*fresh) return sbStart(&gDriver);
  gDriver = std::exchange(gAhead, SbChild{});
  return true;
}

}  // namespace

SbOpened sbDriverOpen(const SbFrame& request, SbFrame* reply) {
  if (gDriver.Running()) sbDriverClose();
  gLost = false;
  const auto deadline = Clock::now() + std::chrono::seconds(kSbOpenLimitSeconds);
  SbWait waited = SbWait::kCame;
  for (;;) {
    bool fresh = false;
    if (!sbTakeDriver(&fresh)) return SbOpened::kRefused;
    waited = sbSend(request) ? sbAwait(deadline, true) : SbWait::kCame;
    // A driver started ahead that ended meanwhile gives way to a fresh one.
    if (fresh || waited != SbWait::kCame || gDriver.reply.State() == SbReceiver::Got::kFrame) break;
    sbEndDriver(false);
  }
  sbServe(true);
  if (waited != SbWait::kCame) {
    sbEndDriver(false);
    return waited == SbWait::kStopped ? SbOpened::kStopped : SbOpened::kNoAnswer;
  }
  int32_t status = SANE_STATUS_IO_ERROR;
  sbTakeReply(reply);
  gLost = false;
  if (reply->Get(&status) && status == SANE_STATUS_GOOD) return SbOpened::kOpened;
  sbEndDriver(false);
  return SbOpened::kRefused;
}

bool sbDriverRun(const SbFrame& request, long waitMs, SbFrame* reply) {
  if (!gDriver.Running()) {
    *reply = SbFrame();
    reply->Put(int32_t(SANE_STATUS_IO_ERROR));
    return true;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  if (!gAsked.empty() && gAsked != request.Bytes() && !sbSettle(deadline, false)) return false;
  if (!gDriver.Running() || (gAsked.empty() && !sbSend(request))) {
    sbGone(reply);
    return true;
  }
  if (sbAwait(deadline, false) != SbWait::kCame) return false;
  sbTakeReply(reply);
  return true;
}

bool sbDriverCancel() {
  if (!gDriver.Running()) return false;
  SbFrame reply;
  if (sbDriverRun(SbFrame(SbOp::kCancel), kLetGo.count(), &reply) && !gLost) return true;
  sbDriverLetGo();
  return false;
}

void sbDriverClose() {
  if (gDriver.Running()) {
    const auto deadline = Clock::now() + kLetGo;
    const bool closed = sbSettle(deadline, false) && gDriver.Running() && sbSend(SbFrame(SbOp::kClose)) &&
                        sbAwait(deadline, false) == SbWait::kCame;
    SbFrame reply;
    if (closed) sbTakeReply(&reply);
    sbEndDriver(closed && gDriver.Running());
  }
  gLost = false;
  sbDriverStartAhead();
}

void sbDriverLetGo() {
  sbEndDriver(false);
  gLost = true;
}

bool sbDriverLost() { return gLost; }

void sbDriverStartAhead() {
  if (!gAhead.Running() && gettid() == getpid()) sbStart(&gAhead);
}
