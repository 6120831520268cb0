// What the bridge and its driver program (wendrix-sane-driver) say to each other over their
// socket: frames of a 32-bit length and then fields in order. Numbers travel in the
// machine's own byte order: both ends are one build on one machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the bridge asks; each request has one reply.
enum class SbOp : int32_t {
  kOpen,    // name, steps -> status, then the steps' answers when good
  kApply,   // steps -> the steps' answers
  kStart,   // -> status, then the frame's parameters when good
  kRead,    // bytes asked -> status, bytes (no more than asked)
  kDrain,   // -> status
  kCancel,  // -> status
  kClose,   // -> status; the driver then ends
};

// A step on the open device's options, by name; each is answered with a number: 1 or 0 for done
// or not, or the value asked for (NaN where the device has no such option). Steps travel as
// their count, then each as its kind, whether it is taken only when the step before was not
// done, the option's name and its fields.
enum class SbStep : int32_t {
  kSetNumber,    // value
  kSetFraction,  // fraction of the option's range
  kSetChoice,    // wanted...
  kOffers,       // wanted...
  kCurrentIs,    // wanted...
  kGetNumber,
  kRangeMax,
};

// The largest block the bridge hands over: a row longer than that cannot be delivered.
constexpr uint32_t kSbLargestBlock = 1u << 22;

class SbFrame {
 public:
  SbFrame() = default;
  explicit SbFrame(SbOp op) { Put(static_cast<int32_t>(op)); }

  SbFrame& Put(int32_t value);
  SbFrame& Put(double value);
  SbFrame& Put(const std::string& text);
  SbFrame& Put(const std::vector<std::string>& texts);
  SbFrame& PutBytes(const unsigned char* data, size_t size);

  // Each false, and the frame failed for good, once what is asked is not there.
  bool Get(int32_t* value);
  bool Get(double* value);
  bool Get(std::string* text);
  bool Get(std::vector<std::string>* texts);
  bool GetBytes(std::vector<unsigned char>* data);

  const std::vector<unsigned char>& Bytes() const { return mBytes; }
  std::vector<unsigned char>& Bytes() { return mBytes; }

 private:
  bool Take(void* out, size_t size);

  std::vector<unsigned char> mBytes;
  size_t mRead = 0;
  bool mFailed = false;
};

// Writes the whole frame; false when the other end is gone.
bool sbSendFrame(int fd, const SbFrame& frame);
// Reads one whole frame, waiting for it; false at the end of the channel, on an error, or for a
// frame longer than any reply.
bool sbReceiveFrame(int fd, SbFrame* frame);
