#include "sbTransfer.h"

#include <sane/saneopts.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "sbCapabilities.h"
#include "sbOptions.h"
#include "sbWorker.h"

namespace {

// How long one message waits for the device before the source answers that it is busy, so
// the program serves its windows meanwhile.
constexpr long kSliceMs = 50;
// How long the next sheet of a feeder may take to start before the transfer of the last ends.
constexpr long kNextSheetMs = 1000;
// How long the device's thread waits for data after a read that brought nothing, so such
// reads never spin.
constexpr std::chrono::milliseconds kEmptyReadRest{20};

// A jam and an open cover are told apart: the user acts on each differently.
TW_UINT16 sbFailWith(SANE_Status status) {
  switch (status) {
    case SANE_STATUS_NO_DOCS: return sbFail(TWCC_BUMMER);
    case SANE_STATUS_JAMMED: return sbFail(TWCC_PAPERJAM);
    case SANE_STATUS_COVER_OPEN: return sbFail(TWCC_INTERLOCK);
    default: return sbFail(TWCC_OPERATIONERROR);
  }
}

// Starts the page and reads its geometry; a page whose frame the bridge cannot hand over is
// cancelled at once.
SANE_Status sbStartOnDevice(SANE_Handle h, std::vector<unsigned char>& bytes) {
  SANE_Status status = sane_start(h);
  if (status != SANE_STATUS_GOOD) return status;
  SANE_Parameters params{};
  status = sane_get_parameters(h, &params);
  if (status != SANE_STATUS_GOOD || (params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB) ||
      !params.last_frame || params.bytes_per_line <= 0) {
    sane_cancel(h);
    return SANE_STATUS_UNSUPPORTED;
  }
  const auto* first = reinterpret_cast<const unsigned char*>(&params);
  bytes.assign(first, first + sizeof params);
  return SANE_STATUS_GOOD;
}

TW_UINT16 sbStartPage(long waitMs) {
  if (gSession.pageStarted) return TWRC_SUCCESS;
  SANE_Handle h = gSession.handle;
  if (!gSession.pageStarting) {
    gSession.xres = sbGetNumber(h, SANE_NAME_SCAN_X_RESOLUTION, sbGetNumber(h, SANE_NAME_SCAN_RESOLUTION, 75));
    gSession.yres = sbGetNumber(h, SANE_NAME_SCAN_Y_RESOLUTION, gSession.xres);
    gSession.pageStarting = true;
  }
  SANE_Status status = SANE_STATUS_GOOD;
  std::vector<unsigned char> params;
  if (!sbWorkerRun(SbCallKind::kStart, sbStartOnDevice, waitMs, &status, &params)) return TWRC_BUSY;
  gSession.pageStarting = false;
  if (status == SANE_STATUS_CANCELLED) return TWRC_CANCEL;
  if (status != SANE_STATUS_GOOD) return sbFailWith(status);
  std::memcpy(&gSession.params, params.data(), sizeof gSession.params);
  gSession.pageStarted = true;
  gSession.pageDone = false;
  gSession.carry.clear();
  gSession.rowsSent = 0;
  return TWRC_SUCCESS;
}

int sbBitsPerPixel() {
  return gSession.params.depth * (gSession.params.format == SANE_FRAME_RGB ? 3 : 1);
}

// SANE gives 1-bit pixels with 1 = black and grey with 0 = black; the application asks
// which end is zero through the pixel flavour.
void sbApplyFlavour(unsigned char* rows, long count, long bytesPerRow) {
  if (gSession.params.format != SANE_FRAME_GRAY) return;
  bool vanilla = sbValueOr(ICAP_PIXELFLAVOR, TWPF_CHOCOLATE) == TWPF_VANILLA;
  bool invert = gSession.params.depth == 1 ? !vanilla : vanilla && gSession.params.depth == 8;
  if (!invert) return;
  long dataBytes = (long(gSession.params.pixels_per_line) * gSession.params.depth + 7) / 8;
  for (long r = 0; r < count; ++r) {
    for (long x = 0; x < dataBytes && x < bytesPerRow; ++x) rows[r * bytesPerRow + x] ^= 0xFF;
  }
}

// After a read that brought nothing: false when the device's data channel has ended with
// nothing left in it (a network scanner gone mid-page answers every read at once with
// nothing, its connection closed); else true once data is there, or the rest is over. A
// device without a channel to wait on rests the whole while.
bool sbAwaitData(SANE_Handle h) {
  SANE_Int fd = -1;
  if (sane_get_select_fd(h, &fd) != SANE_STATUS_GOOD || fd < 0) {
    std::this_thread::sleep_for(kEmptyReadRest);
    return true;
  }
  char next = 0;
  if (recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return false;
  pollfd channel{fd, POLLIN, 0};
  const int ready = poll(&channel, 1, int(kEmptyReadRest.count()));
  return !(ready == 1 && (channel.revents & POLLHUP) && !(channel.revents & POLLIN));
}

// One read on the device's thread; a read that brings nothing from a channel that ended is
// the device's failure.
SANE_Status sbReadOnDevice(SANE_Handle h, size_t asked, std::vector<unsigned char>& bytes) {
  bytes.resize(asked);
  SANE_Int got = 0;
  SANE_Status status = sane_read(h, bytes.data(), static_cast<SANE_Int>(asked), &got);
  if (status == SANE_STATUS_GOOD && got == 0 && !sbAwaitData(h)) status = SANE_STATUS_IO_ERROR;
  bytes.resize(status == SANE_STATUS_GOOD ? static_cast<size_t>(got) : 0);
  return status;
}

// Reads what is left of the frame up to its end, so the device is ready for the next one; the
// next call waits for it.
void sbDrainFrame() {
  const auto drain = [](SANE_Handle h, std::vector<unsigned char>&) {
    unsigned char scratch[4096];
    SANE_Int got = 0;
    while (sane_read(h, scratch, sizeof scratch, &got) == SANE_STATUS_GOOD && got > 0) {
    }
    return SANE_STATUS_GOOD;
  };
  SANE_Status ignored;
  sbWorkerRun(SbCallKind::kDrain, drain, 0, &ignored);
}

}  // namespace

void sbEndScan() {
  if ((gSession.pageStarted || gSession.transferStarted) && !sbWorkerLost()) sbWorkerCancel();
  gSession.pageStarted = false;
  gSession.pageStarting = false;
  gSession.pagesLeft = 0;
}

TW_UINT16 sbImageInfo(TW_IMAGEINFO* info) {
  gSession.transferStarted = true;
  TW_UINT16 rc = sbStartPage(kSliceMs);
  if (rc != TWRC_SUCCESS) return rc;
  std::memset(info, 0, sizeof *info);
  info->XResolution = TW_FIX32{static_cast<TW_INT16>(gSession.xres), 0};
  info->YResolution = TW_FIX32{static_cast<TW_INT16>(gSession.yres), 0};
  info->ImageWidth = gSession.params.pixels_per_line;
  info->ImageLength = gSession.params.lines;
  bool rgb = gSession.params.format == SANE_FRAME_RGB;
  info->SamplesPerPixel = rgb ? 3 : 1;
  for (int i = 0; i < info->SamplesPerPixel; ++i) info->BitsPerSample[i] = static_cast<TW_INT16>(gSession.params.depth);
  info->BitsPerPixel = static_cast<TW_INT16>(sbBitsPerPixel());
  info->PixelType = rgb ? TWPT_RGB : gSession.params.depth == 1 ? TWPT_BW : TWPT_GRAY;
  info->Compression = TWCP_NONE;
  return TWRC_SUCCESS;
}

TW_UINT16 sbBlock(TW_IMAGEMEMXFER* xfer) {
  gSession.transferStarted = true;
  TW_UINT16 rc = sbStartPage(kSliceMs);
  if (rc != TWRC_SUCCESS) return rc;
  if (gSession.pageDone) return sbFail(TWCC_SEQERROR);
  long bpr = gSession.params.bytes_per_line;
  long capacity = long(xfer->Memory.Length / bpr) * bpr;
  if (capacity == 0 || !xfer->Memory.TheMem) return sbFail(TWCC_LOWMEMORY);
  auto* out = reinterpret_cast<unsigned char*>(xfer->Memory.TheMem);
  long filled = static_cast<long>(std::min<size_t>(gSession.carry.size(), capacity));
  if (filled > 0) std::memcpy(out, gSession.carry.data(), filled);
  gSession.carry.erase(gSession.carry.begin(), gSession.carry.begin() + filled);
  bool eof = false;
  // At least one whole row per block, else whatever one read brings.
  while (filled < bpr) {
    const size_t asked = static_cast<size_t>(capacity - filled);
    const auto read = [asked](SANE_Handle h, std::vector<unsigned char>& bytes) { return sbReadOnDevice(h, asked, bytes); };
    SANE_Status status = SANE_STATUS_GOOD;
    std::vector<unsigned char> got;
    // A read that brought nothing counts as one still under way: the program serves its
    // windows and counts the time without data.
    const bool came = sbWorkerRun(SbCallKind::kRead, read, kSliceMs, &status, &got);
    if (!came || (status == SANE_STATUS_GOOD && got.empty())) {
      // What came so far waits for the next block.
      gSession.carry.insert(gSession.carry.begin(), out, out + filled);
      return TWRC_BUSY;
    }
    // A page whose frame ends after some but before all the rows it announced was cut off (a
    // network scanner gone): a fault of the device, not a short page.
    const long rowsCame = gSession.rowsSent + filled / bpr;
    const bool cutOff = rowsCame > 0 && gSession.params.lines > 0 && rowsCame < gSession.params.lines;
    if (status == SANE_STATUS_EOF && cutOff) return sbFailWith(SANE_STATUS_IO_ERROR);
    if (status == SANE_STATUS_EOF) {
      eof = true;
      break;
    }
    if (status == SANE_STATUS_CANCELLED) return TWRC_CANCEL;
    if (status != SANE_STATUS_GOOD) return sbFailWith(status);
    const long taken = std::min<long>(static_cast<long>(got.size()), capacity - filled);
    std::memcpy(out + filled, got.data(), taken);
    gSession.carry.insert(gSession.carry.end(), got.begin() + taken, got.end());
    filled += taken;
  }
  long rows = filled / bpr;
  // A page without a single row is no image: the user is told rather than left with nothing.
  if (eof && rows == 0 && gSession.rowsSent == 0) return sbFail(TWCC_NOIMAGE);
  gSession.carry.insert(gSession.carry.begin(), out + rows * bpr, out + filled);
  if (!eof && gSession.params.lines > 0 && gSession.rowsSent + rows >= gSession.params.lines) {
    rows = gSession.params.lines - gSession.rowsSent;
    sbDrainFrame();
    eof = true;
  }
  sbApplyFlavour(out, rows, bpr);
  gSession.rowsSent += rows;
  xfer->Compression = TWCP_NONE;
  xfer->BytesPerRow = static_cast<TW_UINT32>(bpr);
  xfer->Columns = static_cast<TW_UINT32>(gSession.params.pixels_per_line);
  xfer->Rows = static_cast<TW_UINT32>(rows);
  xfer->XOffset = 0;
  xfer->YOffset = static_cast<TW_UINT32>(gSession.rowsSent - rows);
  xfer->BytesWritten = static_cast<TW_UINT32>(rows * bpr);
  if (!eof) return TWRC_SUCCESS;
  gSession.pageDone = true;
  return TWRC_XFERDONE;
}

// Ends the page; on a feeder the next sheet is started at once, so the count is exact.
TW_UINT16 sbEndTransfer(TW_PENDINGXFERS* pending) {
  if (gSession.pagesLeft > 0) --gSession.pagesLeft;
  gSession.pageStarted = false;
  gSession.carry.clear();
  // A start still under way is taken up by the next page's first message.
  if (gSession.pagesLeft != 0) {
    const TW_UINT16 started = sbStartPage(kNextSheetMs);
    if (started != TWRC_SUCCESS && started != TWRC_BUSY) gSession.pagesLeft = 0;
  }
  if (gSession.pagesLeft == 0) sbEndScan();
  pending->Count = static_cast<TW_UINT16>(gSession.pagesLeft);
  return TWRC_SUCCESS;
}
