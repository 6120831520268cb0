/*
 * Defines fsync in the test binary. While SyncsOf runs its call, each fsync records the
 * descriptor's path from /proc/self/fd before the system call syncs it.
 */
#include "support/SyncLog.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "toolbox/MacErrors.h"

namespace {

bool gNoting = false;
std::vector<std::string> gSynced;

}  // namespace

extern "C" int fsync(int fd) {
  if (gNoting) {
    char path[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    // A failed readlink records an empty path.
    gSynced.emplace_back(path, length > 0 ? size_t(length) : 0);
  }
  return int(syscall(SYS_fsync, fd));
}

namespace wxtest {

std::vector<std::string> SyncsOf(const std::function<OSErr()>& run) {
  gSynced.clear();
  gNoting = true;
  const OSErr err = run();
  gNoting = false;
  EXPECT_EQ(err, noErr);
  return gSynced;
}

}  // namespace wxtest
