#include "toolbox/FolderHold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "toolbox/FilePaths.h"
#include "toolbox/MacErrors.h"

namespace {

struct Hold {
  int fd;
  std::string path;
};

std::mutex gLock;
std::map<SInt32, Hold> gHolds;
SInt32 gLastHold = 0;

bool StillThere(const Hold& hold) {
  struct stat held {}, there {};
  return fstat(hold.fd, &held) == 0 && stat(hold.path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

}  // namespace

OSErr FSpTakeFolderHold(const FSSpec* folder, SInt32* hold) {
  if (!folder || !hold) return paramErr;
  std::string path;
  if (const OSErr err = FSpGetPOSIXPath(folder, &path); err != noErr) return err;
  // A lock on the folder itself, not on a file in it: emptying the folder cannot take it away,
  // and the kernel lets go of it when the process ends. Close-on-exec keeps it from a program
  // started meanwhile, which could outlive the run.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOTDIR ? OSErr(dirNFErr) : FpErrno(errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return fBsyErr;
  }
  const Hold taken{fd, path};
  // Removed and made again between the open and the lock: the lock is on a folder gone.
  if (!StillThere(taken)) {
    close(fd);
    return fBsyErr;
  }
  const std::lock_guard<std::mutex> lock(gLock);
  *hold = ++gLastHold;
  gHolds.emplace(*hold, taken);
  return noErr;
}

Boolean FSFolderHoldStands(SInt32 hold) {
  const std::lock_guard<std::mutex> lock(gLock);
  const auto it = gHolds.find(hold);
  return it != gHolds.end() && StillThere(it->second);
}

void FSLetGoOfFolderHold(SInt32 hold) {
  const std::lock_guard<std::mutex> lock(gLock);
  const auto it = gHolds.find(hold);
  if (it == gHolds.end()) return;
  close(it->second.fd);
  gHolds.erase(it);
}
