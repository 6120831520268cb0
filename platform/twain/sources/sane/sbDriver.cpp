#include "sbDriver.h"

#include <poll.h>
#include <sane/sane.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <vector>

#include "sbDevices.h"
#include "sbProgram.h"
#include "sbSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long ending a page or closing the device may hold the program before the driver is let go.
constexpr std::chrono::milliseconds kLetGo{1000};
// How long an option may take: as long as an open.
constexpr std::chrono::seconds kCallLimit{kSbOpenLimitSeconds};
// How often a long wait serves the user.
constexpr int kServeEveryMs = 50;

struct SbChild {
  pid_t pid = -1;
  int fd = -1;
};

SbChild gDriver;
bool gAsked = false;  // a request waits for its reply
SbCallKind gKind = SbCallKind::kStart;
bool gLost = false;
// Drivers ended or let go, not yet reaped.
std::vector<pid_t> gEnded;

enum class SbWait { kCame, kLate, kStopped };

void sbReap() {
  std::erase_if(gEnded, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// The host's turn of serving its user while a source waits; false once the user asked to stop.
bool sbServe(bool ended) {
  const bool hosted = gHost && gHost->size >= offsetof(TwainHost, waitTurn) + sizeof gHost->waitTurn && gHost->waitTurn;
  return !hosted || gHost->waitTurn(ended ? 1 : 0) != 0;
}

bool sbStartDriver() {
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return false;
  sbPrepareSane();
  const std::string program = sbProgramBeside("wendrix-sane-driver");
  const pid_t pid = program.empty() ? -1 : sbStartProgram(program, channel[1], 3);
  close(channel[1]);
  if (pid < 0) {
    close(channel[0]);
    return false;
  }
  gDriver = SbChild{pid, channel[0]};
  gAsked = false;
  return true;
}

// Ends the driver: killed unless it `closed` the device itself.
void sbEndDriver(bool closed) {
  if (gDriver.pid < 0) return;
  if (!closed) kill(gDriver.pid, SIGKILL);
  close(gDriver.fd);
  gEnded.push_back(gDriver.pid);
  gDriver = SbChild{};
  gAsked = false;
  sbReap();
}

// Until the reply to what was asked can be read, or `deadline`; serving the user meanwhile
// when `serve`. A driver gone can be read at once (its end).
SbWait sbAwait(Clock::time_point deadline, bool serve) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int slice = int(std::max<long>(0, serve ? std::min<long>(left, kServeEveryMs) : left));
    pollfd channel{gDriver.fd, POLLIN, 0};
    const int ready = poll(&channel, 1, slice);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return SbWait::kCame;
    if (left <= 0) return SbWait::kLate;
    if (serve && !sbServe(false)) return SbWait::kStopped;
  }
}

// The reply of a driver that ended before it answered: the device failed.
void sbGone(SbFrame* reply) {
  sbEndDriver(false);
  gLost = true;
  *reply = SbFrame();
  reply->Put(int32_t(SANE_STATUS_IO_ERROR));
}

// Reads the reply that came.
void sbTakeReply(SbFrame* reply) {
  gAsked = false;
  if (!sbReceiveFrame(gDriver.fd, reply)) sbGone(reply);
}

// Lets the reply to a call under way come, up to `deadline`; false while it has not.
bool sbSettle(Clock::time_point deadline, bool serve) {
  if (!gAsked) return true;
  if (sbAwait(deadline, serve) != SbWait::kCame) return false;
  SbFrame dropped;
  sbTakeReply(&dropped);
  return true;
}

bool sbSend(SbCallKind kind, const SbFrame& request) {
  if (!sbSendFrame(gDriver.fd, request)) return false;
  gAsked = true;
  gKind = kind;
  return true;
}

}  // namespace

SbOpened sbDriverOpen(const std::string& name) {
  sbReap();
  if (gDriver.pid >= 0) sbDriverClose();
  gLost = false;
  if (!sbStartDriver() || !sbSend(SbCallKind::kStart, SbFrame(SbOp::kOpen).Put(name))) {
    sbEndDriver(false);
    return SbOpened::kRefused;
  }
  const SbWait waited = sbAwait(Clock::now() + std::chrono::seconds(kSbOpenLimitSeconds), true);
  sbServe(true);
  if (waited != SbWait::kCame) {
    sbEndDriver(false);
    return waited == SbWait::kStopped ? SbOpened::kStopped : SbOpened::kNoAnswer;
  }
  SbFrame reply;
  int32_t status = SANE_STATUS_IO_ERROR;
  sbTakeReply(&reply);
  gLost = false;
  if (reply.Get(&status) && status == SANE_STATUS_GOOD) return SbOpened::kOpened;
  sbEndDriver(false);
  return SbOpened::kRefused;
}

bool sbDriverRun(SbCallKind kind, const SbFrame& request, long waitMs, SbFrame* reply) {
  if (gDriver.pid < 0) {
    *reply = SbFrame();
    reply->Put(int32_t(SANE_STATUS_IO_ERROR));
    return true;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  if (gAsked && gKind != kind && !sbSettle(deadline, false)) return false;
  if (gDriver.pid < 0 || (!gAsked && !sbSend(kind, request))) {
    sbGone(reply);
    return true;
  }
  if (sbAwait(deadline, false) != SbWait::kCame) return false;
  sbTakeReply(reply);
  return true;
}

bool sbDriverCall(const SbFrame& request, SbFrame* reply) {
  if (gDriver.pid < 0) return false;
  const auto deadline = Clock::now() + kCallLimit;
  bool came = sbSettle(deadline, true) && gDriver.pid >= 0 && sbSend(SbCallKind::kStart, request) &&
              sbAwait(deadline, true) == SbWait::kCame;
  sbServe(true);
  if (came) sbTakeReply(reply);
  if (!came || gLost) {
    sbEndDriver(false);
    gLost = true;
    return false;
  }
  return true;
}

bool sbDriverCancel() {
  if (gDriver.pid < 0) return false;
  SbFrame reply;
  if (sbDriverRun(SbCallKind::kCancel, SbFrame(SbOp::kCancel), kLetGo.count(), &reply) && !gLost) return true;
  sbEndDriver(false);
  gLost = true;
  return false;
}

void sbDriverClose() {
  if (gDriver.pid >= 0) {
    const auto deadline = Clock::now() + kLetGo;
    bool closed = sbSettle(deadline, false) && gDriver.pid >= 0 && sbSend(SbCallKind::kCancel, SbFrame(SbOp::kClose)) &&
                  sbAwait(deadline, false) == SbWait::kCame;
    SbFrame reply;
    if (closed) sbTakeReply(&reply);
    sbEndDriver(closed && gDriver.pid >= 0);
  }
  gLost = false;
}

bool sbDriverLost() { return gLost; }
