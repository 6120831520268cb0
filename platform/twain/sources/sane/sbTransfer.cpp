#include "sbTransfer.h"

#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

#include "sbCapabilities.h"
#include "sbDriver.h"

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

// Takes the device's answer to the options asked: the pages a feeder gives, as the transfer
// count asks (-1, the default, as many as it holds, counting down to its last sheet), and the
// resolutions of the pages. False when the answer does not hold them: the driver is then let go.
bool sbTakeOptions(SbFrame& reply) {
  SbOptionsAsked& asked = gSession.options;
  asked.pending = false;
  std::vector<double> answers;
  if (!asked.steps.Answers(reply, &answers)) {
    sbDriverLetGo();
    return false;
  }
  const auto resolution = [&answers](size_t at, double fallback) {
    return sbPlausible(answers[at], kSbMostResolution) ? answers[at] : fallback;
  };
  gSession.xres = resolution(asked.xResolution, resolution(asked.resolution, 75));
  gSession.yres = resolution(asked.yResolution, gSession.xres);
  const int count = static_cast<int>(static_cast<int16_t>(sbValueOr(CAP_XFERCOUNT, -1)));
  const bool feeder = answers[asked.feeder] == 1;
  gSession.pagesLeft = feeder && (count > 1 || count == -1) ? count : 1;
  return true;
}

TW_UINT16 sbStartPage(long waitMs) {
  if (gSession.pageStarted) return TWRC_SUCCESS;
  SbFrame reply;
  if (gSession.options.pending) {
    if (!sbDriverRun(gSession.options.request, waitMs, &reply)) return TWRC_BUSY;
    if (!sbTakeOptions(reply)) return sbFailWith(SANE_STATUS_IO_ERROR);
  }
  if (!sbDriverRun(SbFrame(SbOp::kStart), waitMs, &reply)) return TWRC_BUSY;
  int32_t status = SANE_STATUS_IO_ERROR;
  reply.Get(&status);
  if (status == SANE_STATUS_CANCELLED) return TWRC_CANCEL;
  if (status != SANE_STATUS_GOOD) return sbFailWith(sbStatus(status));
  SANE_Parameters params{};
  if (!sbTakeParameters(reply, &params) || !gSession.page.Begin(params)) {
    // A driver that describes a page that cannot be is believed no further.
    sbDriverLetGo();
    return sbFailWith(SANE_STATUS_IO_ERROR);
  }
  gSession.pageStarted = true;
  return TWRC_SUCCESS;
}

int sbBitsPerPixel() {
  const SANE_Parameters& params = gSession.page.Params();
  return params.depth * (params.format == SANE_FRAME_RGB ? 3 : 1);
}

// SANE gives 1-bit pixels with 1 = black and grey with 0 = black; the application asks
// which end is zero through the pixel flavour.
void sbApplyFlavour(unsigned char* rows, long count, long bytesPerRow) {
  const SANE_Parameters& params = gSession.page.Params();
  if (params.format != SANE_FRAME_GRAY) return;
  bool vanilla = sbValueOr(ICAP_PIXELFLAVOR, TWPF_CHOCOLATE) == TWPF_VANILLA;
  bool invert = params.depth == 1 ? !vanilla : vanilla && params.depth == 8;
  if (!invert) return;
  long dataBytes = (long(params.pixels_per_line) * params.depth + 7) / 8;
  for (long r = 0; r < count; ++r) {
    for (long x = 0; x < dataBytes && x < bytesPerRow; ++x) rows[r * bytesPerRow + x] ^= 0xFF;
  }
}

// Reads what is left of the frame up to its end, so the device is ready for the next one; the
// next call waits for it.
void sbDrainFrame() {
  SbFrame ignored;
  sbDriverRun(SbFrame(SbOp::kDrain), 0, &ignored);
}

}  // namespace

void sbAskOptions() {
  SbOptionsAsked asked;
  sbAddOptionSteps(asked.steps);
  // What the options made of the device: whether a feeder gives the pages, and their resolutions.
  asked.feeder = asked.steps.CurrentIs(SANE_NAME_SCAN_SOURCE, {"Automatic", "ADF"});
  asked.resolution = asked.steps.GetNumber(SANE_NAME_SCAN_RESOLUTION);
  asked.xResolution = asked.steps.GetNumber(SANE_NAME_SCAN_X_RESOLUTION);
  asked.yResolution = asked.steps.GetNumber(SANE_NAME_SCAN_Y_RESOLUTION);
  asked.request = asked.steps.Request(SbFrame(SbOp::kApply));
  asked.pending = true;
  gSession.options = std::move(asked);
  gSession.transferStarted = false;
  // Until the answer tells whether a feeder gives more.
  gSession.pagesLeft = 1;
  SbFrame reply;
  if (sbDriverRun(gSession.options.request, 0, &reply)) sbTakeOptions(reply);
}

void sbEndScan() {
  if ((gSession.pageStarted || gSession.transferStarted) && !sbDriverLost()) sbDriverCancel();
  gSession.pageStarted = false;
  gSession.pagesLeft = 0;
}

TW_UINT16 sbImageInfo(TW_IMAGEINFO* info) {
  gSession.transferStarted = true;
  TW_UINT16 rc = sbStartPage(kSliceMs);
  if (rc != TWRC_SUCCESS) return rc;
  std::memset(info, 0, sizeof *info);
  info->XResolution = TW_FIX32{static_cast<TW_INT16>(gSession.xres), 0};
  info->YResolution = TW_FIX32{static_cast<TW_INT16>(gSession.yres), 0};
  const SANE_Parameters& params = gSession.page.Params();
  info->ImageWidth = params.pixels_per_line;
  info->ImageLength = params.lines;
  bool rgb = params.format == SANE_FRAME_RGB;
  info->SamplesPerPixel = rgb ? 3 : 1;
  for (int i = 0; i < info->SamplesPerPixel; ++i) info->BitsPerSample[i] = static_cast<TW_INT16>(params.depth);
  info->BitsPerPixel = static_cast<TW_INT16>(sbBitsPerPixel());
  info->PixelType = rgb ? TWPT_RGB : params.depth == 1 ? TWPT_BW : TWPT_GRAY;
  info->Compression = TWCP_NONE;
  return TWRC_SUCCESS;
}

TW_UINT16 sbBlock(TW_IMAGEMEMXFER* xfer) {
  gSession.transferStarted = true;
  TW_UINT16 rc = sbStartPage(kSliceMs);
  if (rc != TWRC_SUCCESS) return rc;
  SbPage& page = gSession.page;
  if (page.Done()) return sbFail(TWCC_SEQERROR);
  auto* out = reinterpret_cast<unsigned char*>(xfer->Memory.TheMem);
  if (!page.Open(out, xfer->Memory.Length)) return sbFail(TWCC_LOWMEMORY);
  // At least one whole row per block, else whatever one read brings.
  for (size_t asked = page.Ask(); asked > 0; asked = page.Ask()) {
    // A read still under way, or one that brought nothing, counts as busy: the program serves
    // its windows and counts the time without data.
    SbFrame reply;
    if (!sbDriverRun(SbFrame(SbOp::kRead).Put(int32_t(asked)), kSliceMs, &reply)) {
      page.Hold();
      return TWRC_BUSY;
    }
    int32_t status = SANE_STATUS_IO_ERROR;
    std::vector<unsigned char> got;
    const bool whole = reply.Get(&status) && reply.GetBytes(&got);
    switch (whole ? page.Take(status, got) : SbPage::Took::kImpossible) {
      case SbPage::Took::kMore: break;
      case SbPage::Took::kEnd: break;
      case SbPage::Took::kNothing: return TWRC_BUSY;
      case SbPage::Took::kCancelled: return TWRC_CANCEL;
      case SbPage::Took::kFault: return sbFailWith(page.FaultStatus());
      case SbPage::Took::kImpossible:
        // A driver that answers what cannot be is believed no further.
        sbDriverLetGo();
        return sbFailWith(SANE_STATUS_IO_ERROR);
    }
  }
  SbPage::Block block;
  if (!page.Close(&block)) return sbFail(TWCC_NOIMAGE);
  if (block.cutShort) sbDrainFrame();
  const long bpr = page.Params().bytes_per_line;
  sbApplyFlavour(out, block.rows, bpr);
  xfer->Compression = TWCP_NONE;
  xfer->BytesPerRow = static_cast<TW_UINT32>(bpr);
  xfer->Columns = static_cast<TW_UINT32>(page.Params().pixels_per_line);
  xfer->Rows = static_cast<TW_UINT32>(block.rows);
  xfer->XOffset = 0;
  xfer->YOffset = static_cast<TW_UINT32>(block.firstRow);
  xfer->BytesWritten = static_cast<TW_UINT32>(block.rows * bpr);
  return block.last ? TWRC_XFERDONE : TWRC_SUCCESS;
}

// Ends the page; on a feeder the next sheet is started at once, so the count is exact.
TW_UINT16 sbEndTransfer(TW_PENDINGXFERS* pending) {
  if (gSession.pagesLeft > 0) --gSession.pagesLeft;
  gSession.pageStarted = false;
  // A start still under way is taken up by the next page's first message.
  if (gSession.pagesLeft != 0) {
    const TW_UINT16 started = sbStartPage(kNextSheetMs);
    if (started != TWRC_SUCCESS && started != TWRC_BUSY) gSession.pagesLeft = 0;
  }
  if (gSession.pagesLeft == 0) sbEndScan();
  pending->Count = static_cast<TW_UINT16>(gSession.pagesLeft);
  return TWRC_SUCCESS;
}
