// A page's rows as the driver's reads bring them, handed over in blocks of whole rows. It
// knows nothing of the channel: it is told what each read answered, and believes none of it
// that cannot be so.
#pragma once

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sbWire.h"

// A status the driver sent, as SANE names it; one SANE does not name is the device's failure.
SANE_Status sbStatus(int32_t sent);

// The frame's parameters in a start's good reply; false when the reply does not hold them all,
// or names a kind of frame SANE does not.
bool sbTakeParameters(SbFrame& reply, SANE_Parameters* params);

class SbPage {
 public:
  // What one read's answer did to the block under way.
  enum class Took {
    kMore,       // bytes came; the block may want more
    kNothing,    // nothing came yet: the block's bytes wait for the next block
    kEnd,        // the frame ended
    kCancelled,
    kFault,       // the device failed (FaultStatus says how)
    kImpossible,  // the answer cannot be so (more bytes than asked)
  };
  struct Block {
    long rows = 0;
    long firstRow = 0;
    bool last = false;      // the page's last rows
    bool cutShort = false;  // the announced lines are in and the frame's rest is to be drained
  };

  // Begins a page; false, and nothing begun, for parameters no page the bridge can hand over
  // has: a format or depth it does not know, a frame that is not the last, no pixels or no
  // lines, rows shorter than their pixels or longer than the largest block.
  bool Begin(const SANE_Parameters& params);
  const SANE_Parameters& Params() const { return mParams; }
  // The page's last rows have been handed over.
  bool Done() const { return mDone; }
  // Rows handed over so far.
  long RowsSent() const { return mRowsSent; }

  // Starts a block in `out`, `size` bytes, with the bytes already come; false when not one row
  // fits.
  bool Open(unsigned char* out, size_t size);
  // How many bytes the next read is to ask for; 0 once the block holds a row or the frame
  // ended. A read asked but not answered yet keeps its size.
  size_t Ask();
  // The block's bytes wait for the next block: the read asked is still under way.
  void Hold();
  // The answer to the read asked: its status (as sbStatus takes it) and the bytes it brought.
  Took Take(int32_t sent, const std::vector<unsigned char>& bytes);
  SANE_Status FaultStatus() const { return mFault; }
  // The block's whole rows, handed over; false when the frame ended before a single row came
  // (no image).
  bool Close(Block* block);

 private:
  SANE_Parameters mParams{};
  std::vector<unsigned char> mCarry;  // bytes of rows not yet handed over
  long mRowsSent = 0;
  bool mDone = false;
  unsigned char* mOut = nullptr;
  size_t mCapacity = 0;  // whole rows of the block under way
  size_t mFilled = 0;
  size_t mAsked = 0;  // by the read under way
  bool mEnded = false;  // the frame ended in the block under way
  SANE_Status mFault = SANE_STATUS_GOOD;

  size_t RowBytes() const { return static_cast<size_t>(mParams.bytes_per_line); }
  Took Fail(SANE_Status status);
};
