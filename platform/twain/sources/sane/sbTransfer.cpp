#include "sbTransfer.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

#include "sbCapabilities.h"
#include "sbDriver.h"
#include "sbOptions.h"

namespace {

// How long one message waits for the device before the source answers that it is busy, so
// the program serves its windows meanwhile.
constexpr long kSliceMs = 50;
// How long the next sheet of a feeder may take to start before the transfer of the last ends.
constexpr long kNextSheetMs = 1000;

// A jam and an open cover are told apart: the user acts on each differently.
TW_UINT16 sbFailWith(SANE_Status status) {
  switch (status) {
    case SANE_STATUS_NO_DOCS: return sbFail(TWCC_BUMMER);
    case SANE_STATUS_JAMMED: return sbFail(TWCC_PAPERJAM);
    case SANE_STATUS_COVER_OPEN: return sbFail(TWCC_INTERLOCK);
    default: return sbFail(TWCC_OPERATIONERROR);
  }
}

// The page's geometry from the driver's reply to its start.
bool sbTakeParameters(SbFrame& reply, SANE_Parameters* params) {
  int32_t format = 0, last = 0, bytesPerLine = 0, pixels = 0, lines = 0, depth = 0;
  if (!reply.Get(&format) || !reply.Get(&last) || !reply.Get(&bytesPerLine) || !reply.Get(&pixels) ||
      !reply.Get(&lines) || !reply.Get(&depth))
    return false;
  *params = SANE_Parameters{SANE_Frame(format), SANE_Bool(last), bytesPerLine, pixels, lines, depth};
  return true;
}

TW_UINT16 sbStartPage(long waitMs) {
  if (gSession.pageStarted) return TWRC_SUCCESS;
  if (!gSession.pageStarting) {
    gSession.xres = sbGetNumber(SANE_NAME_SCAN_X_RESOLUTION, sbGetNumber(SANE_NAME_SCAN_RESOLUTION, 75));
    gSession.yres = sbGetNumber(SANE_NAME_SCAN_Y_RESOLUTION, gSession.xres);
    gSession.pageStarting = true;
  }
  SbFrame reply;
  if (!sbDriverRun(SbCallKind::kStart, SbFrame(SbOp::kStart), waitMs, &reply)) return TWRC_BUSY;
  gSession.pageStarting = false;
  int32_t status = SANE_STATUS_IO_ERROR;
  reply.Get(&status);
  if (status == SANE_STATUS_CANCELLED) return TWRC_CANCEL;
  if (status == SANE_STATUS_GOOD && !sbTakeParameters(reply, &gSession.params)) status = SANE_STATUS_IO_ERROR;
  if (status != SANE_STATUS_GOOD) return sbFailWith(SANE_Status(status));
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

// Reads what is left of the frame up to its end, so the device is ready for the next one; the
// next call waits for it.
void sbDrainFrame() {
  SbFrame ignored;
  sbDriverRun(SbCallKind::kDrain, SbFrame(SbOp::kDrain), 0, &ignored);
}

}  // namespace

void sbEndScan() {
  if ((gSession.pageStarted || gSession.transferStarted) && !sbDriverLost()) sbDriverCancel();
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
    // A read that brought nothing counts as one still under way: the program serves its
    // windows and counts the time without data.
    SbFrame reply;
    const bool came =
        sbDriverRun(SbCallKind::kRead, SbFrame(SbOp::kRead).Put(int32_t(capacity - filled)), kSliceMs, &reply);
    int32_t status = SANE_STATUS_IO_ERROR;
    std::vector<unsigned char> got;
    if (came && !(reply.Get(&status) && reply.GetBytes(&got))) status = SANE_STATUS_IO_ERROR;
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
    if (status != SANE_STATUS_GOOD) return sbFailWith(SANE_Status(status));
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
