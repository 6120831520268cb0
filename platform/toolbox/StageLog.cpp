/*
 * Records each stage for the quit handler. When WX_STAGE_LOG names a file, it also appends one
 * timestamped line to it, opening and closing the file on each call.
 */
#include "toolbox/StageLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "toolbox/QuitSignals.h"

void StageLog(const char* stage) {
  QSNoteStage(stage);
  // Read once, at the first call, so a later change to the variable is not seen.
  static const char* const path = std::getenv("WX_STAGE_LOG");
  if (!path || !*path) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[160];
  const int n = std::snprintf(line, sizeof line, "%lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, stage);
  if (n <= 0 || n >= static_cast<int>(sizeof line)) return;
  // One write with O_APPEND: lines of two processes never interleave.
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!write(fd, line, static_cast<size_t>(n));
  close(fd);
}
