/*
 * Checks a started frame's parameters, then turns the driver's read answers into blocks of whole
 * rows inside a caller's buffer. For each page, Begin comes first. Each block then takes Open,
 * repeated Ask and Take with Hold while a read is still out or brought nothing, and finally Close.
 * Bytes past the block's last whole row, or past its room, wait in mCarry, and the next Open
 * copies them into the start of the next block. mRowsSent counts rows handed over, so Close can
 * stop at the announced line count and Take can tell a cut-off frame from a finished one.
 */
#include "sbPage.h"

#include <algorithm>
#include <cstring>

SANE_Status sbStatus(int32_t sent) {
  // A negative status, or one past SANE_STATUS_ACCESS_DENIED, becomes SANE_STATUS_IO_ERROR.
  return sent >= SANE_STATUS_GOOD && sent <= SANE_STATUS_ACCESS_DENIED ? SANE_Status(sent) : SANE_STATUS_IO_ERROR;
}

bool sbTakeParameters(SbFrame& reply, SANE_Parameters* params) {
  int32_t format = 0, last = 0, bytesPerLine = 0, pixels = 0, lines = 0, depth = 0;
  // The fields are read in wire order: format, last-frame flag, bytes per line, pixels, lines,
  // depth. Any short read fails the whole parse.
  if (!reply.Get(&format) || !reply.Get(&last) || !reply.Get(&bytesPerLine) || !reply.Get(&pixels) ||
      !reply.Get(&lines) || !reply.Get(&depth))
    return false;
  // Only a kind of frame SANE names is made one.
  if (format < SANE_FRAME_GRAY || format > SANE_FRAME_BLUE) return false;
  *params = SANE_Parameters{SANE_Frame(format), SANE_Bool(last), bytesPerLine, pixels, lines, depth};
  return true;
}

bool SbPage::Begin(const SANE_Parameters& params) {
  const bool rgb = params.format == SANE_FRAME_RGB;
  if ((params.format != SANE_FRAME_GRAY && !rgb) || !params.last_frame) return false;
  if (params.depth != 1 && params.depth != 8 && params.depth != 16) return false;
  if (params.pixels_per_line <= 0 || params.lines <= 0) return false;
  // Example: 100 RGB pixels at depth 8 need (100*8*3+7)/8 = 300 bytes, and 10 grey 1-bit pixels
  // need (10+7)/8 = 2. The int64 keeps the product from overflowing int.
  const int64_t needed = (int64_t(params.pixels_per_line) * params.depth * (rgb ? 3 : 1) + 7) / 8;
  if (params.bytes_per_line < needed || uint32_t(params.bytes_per_line) > kSbLargestBlock) return false;
  *this = SbPage();
  mParams = params;
  return true;
}

bool SbPage::Open(unsigned char* out, size_t size) {
  if (mParams.bytes_per_line <= 0 || mDone || !out) return false;
  // Capacity is rounded down to whole rows. Example: a size of 1000 with 300-byte rows gives 900,
  // and a buffer smaller than one row gives 0, which is refused.
  mCapacity = size / RowBytes() * RowBytes();
  if (mCapacity == 0) return false;
  mOut = out;
  // Carried bytes fill the block first; any that do not fit stay carried for later blocks.
  mFilled = std::min(mCarry.size(), mCapacity);
  if (mFilled > 0) std::memcpy(mOut, mCarry.data(), mFilled);
  mCarry.erase(mCarry.begin(), mCarry.begin() + static_cast<std::ptrdiff_t>(mFilled));
  mEnded = false;
  return true;
}

size_t SbPage::Ask() {
  // A new size is set only when no read is outstanding and the block holds less than one row. It
  // asks for all the room left in the block.
  if (mAsked == 0 && mOut && !mEnded && mFilled < RowBytes()) mAsked = mCapacity - mFilled;
  return mAsked;
}

void SbPage::Hold() {
  if (!mOut) return;
  // The block's bytes go back to the front of the carry, ahead of later bytes, so their order
  // survives until the next Open.
  mCarry.insert(mCarry.begin(), mOut, mOut + mFilled);
  mFilled = 0;
  mOut = nullptr;
}

SbPage::Took SbPage::Fail(SANE_Status status) {
  mFault = status;
  return Took::kFault;
}

SbPage::Took SbPage::Take(int32_t sent, const std::vector<unsigned char>& bytes) {
  const SANE_Status status = sbStatus(sent);
  const size_t asked = mAsked;
  // Clearing the size first means every answer ends the read under way, whatever it says.
  mAsked = 0;
  if (!mOut || asked == 0) return Took::kImpossible;
  if (status == SANE_STATUS_GOOD && bytes.empty()) {
    Hold();
    return Took::kNothing;
  }
  if (status == SANE_STATUS_EOF) {
    // A frame that ends after some but before all the rows it announced was cut off (a network
    // scanner gone): the device's fault, not a short page.
    const long rowsCame = mRowsSent + static_cast<long>(mFilled / RowBytes());
    if (rowsCame > 0 && rowsCame < mParams.lines) return Fail(SANE_STATUS_IO_ERROR);
    mEnded = true;
    return Took::kEnd;
  }
  if (status == SANE_STATUS_CANCELLED) return Took::kCancelled;
  if (status != SANE_STATUS_GOOD) return Fail(status);
  if (bytes.size() > asked) {
    Hold();
    return Took::kImpossible;
  }
  // Bytes beyond the block's room are appended to the carry for the next block.
  const size_t taken = std::min(bytes.size(), mCapacity - mFilled);
  if (taken > 0) std::memcpy(mOut + mFilled, bytes.data(), taken);
  mCarry.insert(mCarry.end(), bytes.begin() + static_cast<std::ptrdiff_t>(taken), bytes.end());
  mFilled += taken;
  return Took::kMore;
}

bool SbPage::Close(Block* block) {
  if (!mOut) return false;
  long rows = static_cast<long>(mFilled / RowBytes());
  // A page without a single row is no image: the user is told rather than left with nothing.
  if (mEnded && rows == 0 && mRowsSent == 0) return false;
  const size_t whole = static_cast<size_t>(rows) * RowBytes();
  // A partial row at the block's tail goes to the front of the carry, keeping it ahead of bytes
  // carried earlier.
  mCarry.insert(mCarry.begin(), mOut + whole, mOut + mFilled);
  *block = Block{};
  block->last = mEnded;
  // Rows beyond those announced are not handed over; the announced lines in, the frame's rest
  // is drained.
  if (mRowsSent + rows >= mParams.lines) {
    // Example: 100 lines with 90 sent and 15 rows in the block gives 10 rows and a last block.
    // cutShort is set when the frame has not ended, so its rest is drained.
    rows = mParams.lines - mRowsSent;
    block->cutShort = !mEnded;
    block->last = true;
  }
  block->rows = rows;
  block->firstRow = mRowsSent;
  mRowsSent += rows;
  // Once the last block is handed over, Open refuses further blocks.
  mDone = block->last;
  mOut = nullptr;
  mFilled = 0;
  return true;
}
