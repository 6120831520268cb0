/*
 * Assembles length-prefixed frames: a 4-byte header in host byte order gives the field length, and
 * that many bytes follow. Room says where the next bytes go and how many are still wanted, and
 * Took advances the counts after a copy. Feed and ReadFrom both loop on Room, copy, then Took, so
 * neither goes past the end of the current frame. Once a frame is whole, Room offers nothing until
 * Take resets the receiver. A broken receiver stays broken.
 */
#include "sbReceiver.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Longer than the largest block a read hands over, with room for its fields.
constexpr uint32_t kLongestFrame = kSbLargestBlock + 4096;
// A frame's room grows by this much as its bytes come, not by all it announced at once.
constexpr size_t kRoomStep = 64 * 1024;

}  // namespace

unsigned char* SbReceiver::Room(size_t* size) {
  if (mBroken) {
    *size = 0;
    return nullptr;
  }
  if (mHeaderHave < sizeof mHeader) {
    *size = sizeof mHeader - mHeaderHave;
    return mHeader + mHeaderHave;
  }
  std::vector<unsigned char>& bytes = mFrame.Bytes();
  // The buffer grows in 64 KiB steps up to the announced length. Example: a length of 200000 grows
  // to 65536, 131072, 196608, then 200000.
  if (bytes.size() == mHave) bytes.resize(std::min<size_t>(mLength, mHave + kRoomStep));
  *size = bytes.size() - mHave;
  return bytes.data() + mHave;
}

void SbReceiver::Took(size_t size) {
  if (mHeaderHave < sizeof mHeader) {
    mHeaderHave += size;
    if (mHeaderHave < sizeof mHeader) return;
    std::memcpy(&mLength, mHeader, sizeof mLength);
    if (mLength > kLongestFrame) {
      mBroken = true;
      return;
    }
    mFrame = SbFrame();
    mFrame.Bytes().reserve(mLength);
    mHave = 0;
    return;
  }
  mHave += size;
}

size_t SbReceiver::Feed(const unsigned char* data, size_t size) {
  size_t taken = 0;
  for (;;) {
    size_t room = 0;
    unsigned char* to = Room(&room);
    const size_t now = std::min(room, size - taken);
    if (now == 0) return taken;
    std::memcpy(to, data + taken, now);
    taken += now;
    Took(now);
  }
}

SbReceiver::Got SbReceiver::ReadFrom(int fd, bool wait) {
  for (;;) {
    size_t room = 0;
    unsigned char* to = Room(&room);
    // No room means either a whole frame or a broken channel; State tells which.
    if (room == 0) return State();
    const ssize_t got = recv(fd, to, room, wait ? 0 : MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    // In a non-blocking read, no data yet leaves the frame partial.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Got::kPart;
    // A result of 0 means the peer closed the channel.
    if (got <= 0) {
      mBroken = true;
      return Got::kBroken;
    }
    Took(static_cast<size_t>(got));
  }
}

SbReceiver::Got SbReceiver::State() const {
  if (mBroken) return Got::kBroken;
  return mHeaderHave == sizeof mHeader && mHave == mLength ? Got::kFrame : Got::kPart;
}

SbFrame SbReceiver::Take() {
  SbFrame frame = std::move(mFrame);
  mFrame = SbFrame();
  // Only the frame counts are reset; mBroken is kept.
  mHeaderHave = 0;
  mLength = 0;
  mHave = 0;
  return frame;
}
