// A stand-in for the SANE bridge's driver program (WX_SANE_DRIVER names it to the bridge) that
// sends what no sound driver sends, as the device it is asked to open names it
// ("faulty:<fault>"), else as $WX_FAULTY_DRIVER says; every other request it answers as a sound
// driver of a small grey page would. The faults:
//   zero-row-bytes   a page of rows of no bytes
//   short-rows       rows shorter than their pixels
//   negative-lines   a page of -5 lines
//   too-much         a read that brings more than was asked
//   cut-short        the first read's reply cut short, then nothing more, for good
//   endless-frame    the first read's reply announced longer than any reply
//   stuck-in-exit    never ends once it has answered close, deaf to SIGTERM (a backend hung in
//                    its exit); named "wx-faulty-stuck" from its open
//   forks-child      forks a child that lives on, deaf to SIGTERM (a backend's reader process),
//                    named "wx-faulty-child": as it starts when $WX_FAULTY_DRIVER names the
//                    fault, else as it opens the device
#include <sane/sane.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/twain/sources/sane/sbWire.h"

namespace {

constexpr int kChannel = 3;
constexpr int32_t kGood = SANE_STATUS_GOOD, kEof = SANE_STATUS_EOF;
constexpr int32_t kPixels = 40, kLines = 30;

// A sound answer to each of the steps the request holds next: nothing done, nothing known.
void AnswerSteps(SbFrame& request, SbFrame* reply) {
  int32_t count = 0;
  request.Get(&count);
  for (int32_t i = 0; i < count; ++i) reply->Put(0.0);
}

// The frame's parameters: grey, 8 bits, the last frame, as the fault has them.
void PutParameters(const std::string& fault, SbFrame* reply) {
  const int32_t rowBytes = fault == "zero-row-bytes" ? 0 : fault == "short-rows" ? kPixels / 4 : kPixels;
  const int32_t lines = fault == "negative-lines" ? -5 : kLines;
  reply->Put(kGood).Put(int32_t(SANE_FRAME_GRAY)).Put(int32_t(SANE_TRUE)).Put(rowBytes).Put(kPixels).Put(lines).Put(int32_t(8));
}

// Writes the first bytes of a reply and then nothing more.
[[noreturn]] void CutShort(uint32_t announced, const std::vector<unsigned char>& sent) {
  (void)!write(kChannel, &announced, sizeof announced);
  (void)!write(kChannel, sent.data(), sent.size());
  for (;;) pause();
}

// Lives on until killed.
[[noreturn]] void Linger() {
  signal(SIGTERM, SIG_IGN);
  for (;;) pause();
}

void ForkChild() {
  if (fork() != 0) return;
  prctl(PR_SET_NAME, "wx-faulty-child");
  Linger();
}

}  // namespace

int main() {
  const char* named = std::getenv("WX_FAULTY_DRIVER");
  if (named && std::string(named) == "forks-child") ForkChild();
  std::string fault;
  long left = long(kPixels) * kLines;  // bytes of the page still to read
  for (;;) {
    SbFrame request, reply;
    int32_t op = -1, asked = 0;
    if (!sbReceiveFrame(kChannel, &request) || !request.Get(&op)) return 0;
    switch (static_cast<SbOp>(op)) {
      case SbOp::kOpen: {
        std::string name;
        request.Get(&name);
        const bool byName = name.rfind("faulty:", 0) == 0;
        fault = byName ? name.substr(7) : named ? named : "";
        if (byName && fault == "forks-child") ForkChild();
        if (fault == "stuck-in-exit") prctl(PR_SET_NAME, "wx-faulty-stuck");
        reply.Put(kGood);
        AnswerSteps(request, &reply);
        break;
      }
      case SbOp::kApply: AnswerSteps(request, &reply); break;
      case SbOp::kStart:
        left = long(kPixels) * kLines;
        PutParameters(fault, &reply);
        break;
      case SbOp::kRead: {
        request.Get(&asked);
        if (fault == "cut-short") CutShort(4 + uint32_t(asked), {0, 0});
        if (fault == "endless-frame") CutShort(0xFFFFFFF0u, {0, 0, 0, 0});
        const long bytes = fault == "too-much" ? asked + 16 : std::min<long>(asked, left);
        left -= std::min(bytes, left);
        reply.Put(bytes > 0 ? kGood : kEof);
        const std::vector<unsigned char> rows(static_cast<size_t>(std::max(bytes, 0L)), 0x80);
        reply.PutBytes(rows.data(), rows.size());
        break;
      }
      case SbOp::kDrain:
      case SbOp::kCancel:
      case SbOp::kClose: reply.Put(kGood); break;
    }
    const bool sent = sbSendFrame(kChannel, reply);
    if (static_cast<SbOp>(op) == SbOp::kClose && fault == "stuck-in-exit") Linger();
    if (!sent || static_cast<SbOp>(op) == SbOp::kClose) return 0;
  }
}
