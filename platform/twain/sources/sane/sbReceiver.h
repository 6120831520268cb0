// Frames as they come over the driver's channel, a piece at a time: a reply cut short waits
// for its rest without holding up the one who reads it, and a length beyond any reply is
// refused before anything is kept for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sbWire.h"

class SbReceiver {
 public:
  enum class Got {
    kFrame,   // a whole frame waits to be taken
    kPart,    // the frame under way is not whole yet
    kBroken,  // the channel ended or failed, or announced a frame longer than any reply
  };

  // Takes bytes of `data` up to the end of the frame under way: how many it took.
  size_t Feed(const unsigned char* data, size_t size);
  // Reads from the channel up to the end of the frame under way: what it holds now, or with
  // `wait` until the frame is whole.
  Got ReadFrom(int fd, bool wait);
  Got State() const;
  // The whole frame; the receiver then begins the next.
  SbFrame Take();

 private:
  // Where the next bytes of the frame under way go, and how many it still needs.
  unsigned char* Room(size_t* size);
  void Took(size_t size);

  unsigned char mHeader[sizeof(uint32_t)] = {};
  size_t mHeaderHave = 0;
  uint32_t mLength = 0;  // of the frame's fields, as announced
  SbFrame mFrame;
  size_t mHave = 0;     // bytes of its fields come
  bool mBroken = false;
};
