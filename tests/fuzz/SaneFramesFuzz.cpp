// Feeds arbitrary bytes to the SANE bridge as its driver's replies, cut into pieces as a
// channel may cut them: a page's start, then its reads. A page may begin only from parameters
// that can be, and every block handed over must hold whole rows inside its buffer and the
// page's announced lines, in order; nothing may read or write past an end.
//
// The first two bytes choose the block's size and the size of the pieces.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/twain/sources/sane/sbPage.h"
#include "platform/twain/sources/sane/sbReceiver.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// A page that began from `params`: they describe rows that hold their pixels.
void CheckBegun(const SANE_Parameters& params) {
  const int64_t channels = params.format == SANE_FRAME_RGB ? 3 : 1;
  Check(params.pixels_per_line > 0 && params.lines > 0);
  Check(int64_t(params.bytes_per_line) * 8 >= int64_t(params.pixels_per_line) * params.depth * channels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<unsigned char> block(1 + size_t(data[0]) * 97);
  const size_t piece = 1 + data[1] % 64;
  SbReceiver receiver;
  SbPage page;
  bool begun = false;
  long rowsSent = 0;
  // Hands the block's rows over and opens the next; false once the page has ended.
  const auto handOver = [&] {
    SbPage::Block handed;
    if (!page.Close(&handed)) return false;
    const long rowBytes = page.Params().bytes_per_line;
    Check(handed.rows >= 0 && size_t(handed.rows * rowBytes) <= block.size());
    Check(handed.firstRow == rowsSent && handed.firstRow + handed.rows <= page.Params().lines);
    rowsSent += handed.rows;
    return !handed.last && page.Open(block.data(), block.size());
  };
  for (size_t at = 2; at < size;) {
    at += receiver.Feed(data + at, std::min(piece, size - at));
    if (receiver.State() == SbReceiver::Got::kBroken) return 0;
    if (receiver.State() != SbReceiver::Got::kFrame) continue;
    SbFrame frame = receiver.Take();
    int32_t status = 0;
    if (!frame.Get(&status)) return 0;
    if (!begun) {
      SANE_Parameters params{};
      if (!sbTakeParameters(frame, &params) || !page.Begin(params)) return 0;
      CheckBegun(page.Params());
      begun = true;
      if (!page.Open(block.data(), block.size())) return 0;
      continue;
    }
    // Rows that came before fill blocks of their own first.
    while (page.Ask() == 0) {
      if (!handOver()) return 0;
    }
    Check(page.Ask() <= block.size());
    std::vector<unsigned char> bytes;
    frame.GetBytes(&bytes);
    switch (page.Take(status, bytes)) {
      case SbPage::Took::kNothing:
        if (!page.Open(block.data(), block.size())) return 0;
        break;
      case SbPage::Took::kMore:
      case SbPage::Took::kEnd:
        if (page.Ask() == 0 && !handOver()) return 0;
        break;
      default: return 0;
    }
  }
  return 0;
}
