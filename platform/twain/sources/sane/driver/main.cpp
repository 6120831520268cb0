// wendrix-sane-driver: holds the one device the bridge has open and does what the bridge asks
// of it, a request at a time, over the socket the bridge hands it as descriptor 3. A backend
// that blocks, crashes or leaves a lock held (some cancel their reader thread wherever it
// is) stops this program only: the bridge ends it and starts another for the next open.
#include <poll.h>
#include <sane/sane.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../sbProgram.h"
#include "../sbWire.h"
#include "sdOptions.h"

// Read by the leak checker of a sanitizer build only: the backends keep blocks until the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane\n"; }

namespace {

constexpr int kChannel = 3;
// How long a read that brought nothing waits for data, so the bridge's reads never spin.
constexpr int kEmptyReadRestMs = 20;

bool gStarted = false;
SANE_Handle gDevice = nullptr;

// After a read that brought nothing: false when the device's data channel has ended with
// nothing left in it (a network scanner gone mid-page answers every read at once with
// nothing, its connection closed); else true once data is there, or the rest is over. A
// device without a channel to wait on rests the whole while.
bool sdAwaitData() {
  SANE_Int fd = -1;
  if (sane_get_select_fd(gDevice, &fd) != SANE_STATUS_GOOD || fd < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kEmptyReadRestMs));
    return true;
  }
  char next = 0;
  if (recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return false;
  pollfd channel{fd, POLLIN, 0};
  const int ready = poll(&channel, 1, kEmptyReadRestMs);
  return !(ready == 1 && (channel.revents & POLLHUP) && !(channel.revents & POLLIN));
}

// Starts the page and reads its geometry; a page whose frame the bridge cannot hand over is
// cancelled at once.
void sdStart(SbFrame* reply) {
  SANE_Status status = sane_start(gDevice);
  SANE_Parameters params{};
  if (status == SANE_STATUS_GOOD) status = sane_get_parameters(gDevice, &params);
  if (status == SANE_STATUS_GOOD && ((params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB) ||
                                     !params.last_frame || params.bytes_per_line <= 0)) {
    sane_cancel(gDevice);
    status = SANE_STATUS_UNSUPPORTED;
  }
  reply->Put(int32_t(status));
  if (status != SANE_STATUS_GOOD) return;
  reply->Put(int32_t(params.format)).Put(int32_t(params.last_frame)).Put(int32_t(params.bytes_per_line));
  reply->Put(int32_t(params.pixels_per_line)).Put(int32_t(params.lines)).Put(int32_t(params.depth));
}

// One read; a read that brings nothing from a channel that ended is the device's failure.
void sdRead(int32_t asked, SbFrame* reply) {
  std::vector<unsigned char> bytes(asked > 0 ? static_cast<size_t>(asked) : 0);
  SANE_Int got = 0;
  SANE_Status status = sane_read(gDevice, bytes.data(), asked, &got);
  if (status == SANE_STATUS_GOOD && got == 0 && !sdAwaitData()) status = SANE_STATUS_IO_ERROR;
  const size_t brought = status == SANE_STATUS_GOOD ? std::min(static_cast<size_t>(std::max<SANE_Int>(got, 0)), bytes.size()) : 0;
  reply->Put(int32_t(status)).PutBytes(bytes.data(), brought);
}

// Reads what is left of the frame up to its end, so the device is ready for the next one.
SANE_Status sdDrain() {
  unsigned char scratch[4096];
  SANE_Int got = 0;
  while (sane_read(gDevice, scratch, sizeof scratch, &got) == SANE_STATUS_GOOD && got > 0) {
  }
  return SANE_STATUS_GOOD;
}

void sdClose() {
  if (!gDevice) return;
  sane_cancel(gDevice);
  sane_close(gDevice);
  gDevice = nullptr;
}

// The reply to `request`, whose kind goes to `op`; false for a request the bridge cannot have
// sent.
bool sdAnswer(SbFrame& request, SbOp* op, SbFrame* reply) {
  int32_t asked = 0;
  std::string name;
  if (!request.Get(&asked)) return false;
  *op = static_cast<SbOp>(asked);
  switch (*op) {
    case SbOp::kOpen: {
      if (!request.Get(&name) || gDevice) return false;
      const SANE_Status status = gStarted ? sane_open(name.c_str(), &gDevice) : SANE_STATUS_IO_ERROR;
      reply->Put(int32_t(status));
      return status != SANE_STATUS_GOOD || sdRunSteps(gDevice, request, reply);
    }
    case SbOp::kApply: return gDevice && sdRunSteps(gDevice, request, reply);
    case SbOp::kStart:
      if (!gDevice) return false;
      sdStart(reply);
      return true;
    case SbOp::kRead:
      if (!gDevice || !request.Get(&asked) || asked < 0) return false;
      sdRead(asked, reply);
      return true;
    case SbOp::kDrain:
      if (!gDevice) return false;
      reply->Put(int32_t(sdDrain()));
      return true;
    case SbOp::kCancel:
      if (gDevice) sane_cancel(gDevice);
      reply->Put(int32_t(SANE_STATUS_GOOD));
      return true;
    case SbOp::kClose:
      sdClose();
      reply->Put(int32_t(SANE_STATUS_GOOD));
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  sbTakeConfigDirs(argc, argv);
  SANE_Int version = 0;
  gStarted = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
  for (;;) {
    SbFrame request, reply;
    SbOp op{};
    if (!sbReceiveFrame(kChannel, &request) || !sdAnswer(request, &op, &reply) || !sbSendFrame(kChannel, reply) ||
        op == SbOp::kClose)
      break;
  }
  sdClose();
  if (gStarted) sane_exit();
  return 0;
}
