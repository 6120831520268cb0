/*
 * Writes a button push as a small XML property list into a folder, under a name made from the
 * local time to the second. WriteButtonEvent writes the text from ButtonEventContents to a private
 * temporary file, syncs it, then gives it its final name by a hard link, trying later seconds
 * while names are taken. IsButtonDeviceName checks that a device name is UTF-8 without control
 * characters, which the XML text can hold.
 */
#include "tools/wendrix-button/ButtonEvent.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// How many seconds' names a push tries before it gives up.
constexpr int kNameWaitSeconds = 3;

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// Each three bytes give four digits, and a last group of one or two bytes is padded with '=', so
// 16 bytes give 24 characters ending in ==.
std::string Base64(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < size; i += 3) {
    const unsigned v = bytes[i] << 16 | (i + 1 < size ? bytes[i + 1] << 8 : 0) | (i + 2 < size ? bytes[i + 2] : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < size ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < size ? kDigits[v & 63] : '=';
  }
  return out;
}

// Retries after a signal; a failed or zero-length write returns false with errno as write left it.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ButtonEventContents(const std::string& device, int button) {
  // The button goes in the first byte, cut to its low eight bits; the other 15 bytes are zero.
  unsigned char data[16] = {static_cast<unsigned char>(button)};
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "\t<key>FileID</key>\n\t<string>OstrelZenbo_PushScan</string>\n"
         "\t<key>DeviceName</key>\n\t<string>" + Escaped(device) + "</string>\n"
         "\t<key>EventData</key>\n\t<data>" + Base64(data, sizeof data) + "</data>\n"
         "</dict>\n</plist>\n";
}

std::string ButtonEventName(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  char name[64];
  std::snprintf(name, sizeof name, "KVQR.%04d%02d%02d%02d%02d%02d.plist", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return name;
}

bool IsButtonDeviceName(const std::string& name) {
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;  // XML 1.0 has no place for control characters
      ++i;
      continue;
    }
    // Lead bytes C0, C1 and F5 to FF start no valid sequence, and a sequence cut off by the end of
    // the name fails.
    const size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (length == 0 || i + length > name.size()) return false;
    // For é, stored as C3 A9: c = 0xC3 gives length 2, code starts as 0xC3 & 0x1F = 3 and becomes
    // 3 << 6 | 0x29 = 0xE9.
    uint32_t code = c & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code = code << 6 | (next & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) || (code >= 0xd800 && code <= 0xdfff) ||
        code == 0xfffe || code == 0xffff)
      return false;
    i += length;
  }
  return true;
}

std::string WriteButtonEvent(const std::string& folder, const std::string& device, int button, std::string* error) {
  std::string temp = folder + "/.KVQR-XXXXXX";
  const int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) {
    *error = "cannot write in " + folder + ": " + std::strerror(errno);
    return std::string();
  }
  const bool written = WriteAll(fd, ButtonEventContents(device, button)) && fsync(fd) == 0;
  const int writeErrno = errno;
  close(fd);
  std::string path;
  if (!written) {
    *error = "cannot write " + temp + ": " + std::strerror(writeErrno);
  } else {
    // The name carries the second; a push whose second is taken waits for the next one, a
    // few seconds at most. The name comes from the clock the wait uses: time() may still
    // show the old second after it.
    using std::chrono::system_clock;
    const system_clock::time_point first = std::chrono::floor<std::chrono::seconds>(system_clock::now());
    // With first floored to second 05, a taken name is retried at 06 and 07; once 07 is taken too,
    // two seconds have passed and the push gives up, so three names are tried.
    while (path.empty()) {
      const system_clock::time_point now = system_clock::now();
      const std::string candidate = folder + "/" + ButtonEventName(system_clock::to_time_t(now));
      // link fails with EEXIST instead of replacing a file, and the event appears under its name
      // only when complete and synced.
      if (link(temp.c_str(), candidate.c_str()) == 0) {
        path = candidate;
      } else if (errno != EEXIST) {
        *error = "cannot name " + candidate + ": " + std::strerror(errno);
        break;
      } else if (now - first >= std::chrono::seconds(kNameWaitSeconds - 1)) {
        *error = "the event names of " + std::to_string(kNameWaitSeconds) + " seconds in a row are taken in " + folder;
        break;
      } else {
        std::this_thread::sleep_until(std::chrono::floor<std::chrono::seconds>(now) + std::chrono::seconds(1));
      }
    }
  }
  // The temporary name goes in every case; a linked event keeps its final name.
  unlink(temp.c_str());
  return path;
}
