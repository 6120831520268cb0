/*
 * Serialises fields into a byte vector and reads them back in the same order, and moves frames
 * over a socket behind a 32-bit length. Integers and doubles are copied raw in host byte order. A
 * string goes as an int32 length followed by its bytes, and a string list as a count followed by
 * each string. The read cursor mRead advances with each Get. Once a read fails, mFailed stays set,
 * so every later Take and GetBytes fails too and a caller can chain Gets and check once.
 */
#include "sbWire.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "sbReceiver.h"

namespace {

// A driver gone makes the write fail, never a signal.
bool sbWriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error rather than SIGPIPE. Partial sends loop until
    // every byte is written.
    const ssize_t put = send(fd, data, size, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, so the loop cannot spin.
    if (put <= 0) return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

SbFrame& SbFrame::Put(int32_t value) {
  return PutBytes(reinterpret_cast<const unsigned char*>(&value), sizeof value);
}

SbFrame& SbFrame::Put(double value) { return PutBytes(reinterpret_cast<const unsigned char*>(&value), sizeof value); }

SbFrame& SbFrame::Put(const std::string& text) {
  Put(static_cast<int32_t>(text.size()));
  return PutBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

SbFrame& SbFrame::Put(const std::vector<std::string>& texts) {
  Put(static_cast<int32_t>(texts.size()));
  for (const std::string& text : texts) Put(text);
  return *this;
}

SbFrame& SbFrame::PutBytes(const unsigned char* data, size_t size) {
  mBytes.insert(mBytes.end(), data, data + size);
  return *this;
}

bool SbFrame::Take(void* out, size_t size) {
  // mRead never passes the size, so the subtraction cannot wrap. Example: with 10 bytes and 8
  // read, asking for 4 fails.
  if (mFailed || mBytes.size() - mRead < size) {
    mFailed = true;
    return false;
  }
  std::memcpy(out, mBytes.data() + mRead, size);
  mRead += size;
  return true;
}

bool SbFrame::Get(int32_t* value) { return Take(value, sizeof *value); }

bool SbFrame::Get(double* value) { return Take(value, sizeof *value); }

bool SbFrame::Get(std::string* text) {
  int32_t size = 0;
  // A negative length, or one longer than the bytes left, fails and marks the frame failed.
  if (!Get(&size) || size < 0 || mBytes.size() - mRead < static_cast<size_t>(size)) {
    mFailed = true;
    return false;
  }
  text->assign(reinterpret_cast<const char*>(mBytes.data() + mRead), static_cast<size_t>(size));
  mRead += static_cast<size_t>(size);
  return true;
}

bool SbFrame::Get(std::vector<std::string>* texts) {
  int32_t count = 0;
  if (!Get(&count) || count < 0) return false;
  texts->clear();
  for (int32_t i = 0; i < count; ++i) {
    std::string text;
    if (!Get(&text)) return false;
    texts->push_back(std::move(text));
  }
  return true;
}

bool SbFrame::GetBytes(std::vector<unsigned char>* data) {
  if (mFailed) return false;
  // Takes every byte left, so this must be the frame's last field.
  data->assign(mBytes.begin() + static_cast<std::ptrdiff_t>(mRead), mBytes.end());
  mRead = mBytes.size();
  return true;
}

bool sbSendFrame(int fd, const SbFrame& frame) {
  // The length header goes first and the body follows; either write failing fails the send.
  const uint32_t size = static_cast<uint32_t>(frame.Bytes().size());
  return sbWriteAll(fd, reinterpret_cast<const unsigned char*>(&size), sizeof size) &&
         sbWriteAll(fd, frame.Bytes().data(), size);
}

bool sbReceiveFrame(int fd, SbFrame* frame) {
  // A fresh receiver for each call reads only up to the frame's end, so the bytes of a following
  // frame stay in the socket.
  SbReceiver receiver;
  SbReceiver::Got got = SbReceiver::Got::kPart;
  while (got == SbReceiver::Got::kPart) got = receiver.ReadFrom(fd, true);
  if (got != SbReceiver::Got::kFrame) return false;
  *frame = receiver.Take();
  return true;
}
