/*
 * Keeps a process-wide table of open files addressed by small reference numbers, each entry
 * holding its descriptor, write flag, current mark and device and inode. The open call fills the
 * table through FreeRefNum. The read, write, seek and size calls look the number up with Find and
 * use Position to turn a mode and offset into an absolute place. Every read and write ends in
 * ForkReadAt or ForkWriteAt, which retry interrupted calls and honour the byte budgets and the
 * one-shot stop callback set by the FSTest functions. FSLetGoOfOpenFiles empties the table without
 * closing the descriptors.
 */
#include "toolbox/FileForks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "toolbox/FilePaths.h"
#include "toolbox/MacErrors.h"
#include "toolbox/QuitSignals.h"

namespace {

struct OpenFork {
  int fd;
  bool canWrite;
  SInt64 mark;
  dev_t dev;
  ino_t ino;
};

// Maps a reference number to its open file; FSCloseFork closes the descriptor when it removes the
// entry.
std::map<SInt16, OpenFork> gForks;
SInt16 gNextRefNum = 2;
// -1 means no limit; zero or more is the number of bytes still allowed, lowered after each
// transfer.
SInt64 gWriteBudget = -1;
SInt64 gReadBudget = -1;
SInt64 gStopBudget = -1;
// Called once, when a write reaches the point gStopBudget bytes ahead, and cleared before it runs.
void (*gStop)() = nullptr;

OpenFork* Find(SInt16 refNum) {
  auto it = gForks.find(refNum);
  return it == gForks.end() ? nullptr : &it->second;
}

// Hands out 2 to 32766 in turn, skipping numbers in use, so a just-closed number is not reused at
// once; 0 means every number was tried and all are taken.
SInt16 FreeRefNum() {
  for (int tries = 0; tries < 32767; ++tries) {
    SInt16 ref = gNextRefNum;
    gNextRefNum = gNextRefNum >= 32766 ? 2 : static_cast<SInt16>(gNextRefNum + 1);
    if (!gForks.count(ref)) return ref;
  }
  return 0;
}

OSErr ForkSize(const OpenFork& f, SInt64* size) {
  struct stat st;
  if (fstat(f.fd, &st) != 0) return FpErrno(errno);
  *size = st.st_size;
  return noErr;
}

// Where (mode, offset) points; posErr before the start.
OSErr Position(const OpenFork& f, UInt16 mode, SInt64 offset, SInt64* position) {
  SInt64 base = 0;
  // Only the low two bits choose the base; other bits of the mode are ignored.
  switch (mode & 0x03) {
    // At the mark the offset is ignored.
    case fsAtMark: *position = f.mark; return noErr;
    case fsFromStart: base = 0; break;
    case fsFromLEOF: {
      OSErr err = ForkSize(f, &base);
      if (err != noErr) return err;
      break;
    }
    case fsFromMark: base = f.mark; break;
  }
  // Only a negative offset can land before the start: base 10 with offset -11 gives posErr, with
  // -10 gives 0.
  if ((offset < 0 && base + offset < 0)) return posErr;
  *position = base + offset;
  return noErr;
}

// Moves the mark; beyond the end it stops at the end with eofErr.
OSErr Seek(OpenFork& f, UInt16 mode, SInt64 offset) {
  SInt64 target, size;
  OSErr err = Position(f, mode, offset, &target);
  if (err == noErr) err = ForkSize(f, &size);
  if (err != noErr) return err;
  // A target past the end parks the mark at the end: size 100 and target 150 leave the mark at 100
  // with eofErr.
  if (target > size) {
    f.mark = size;
    return eofErr;
  }
  f.mark = target;
  return noErr;
}

OSErr Read(OpenFork& f, SInt64 from, ByteCount request, void* buffer, ByteCount* actual) {
  size_t got = 0;
  OSErr err = ForkReadAt(f.fd, buffer, request, from, &got);
  // The mark follows the bytes actually read even on error, so the next FSRead continues where
  // this one stopped.
  f.mark = from + static_cast<SInt64>(got);
  if (actual) *actual = got;
  // A short read with no error means end of file: 10 bytes at offset 95 of a 100-byte file gives 5
  // and eofErr.
  if (err == noErr && got < request) err = eofErr;
  return err;
}

OSErr Write(OpenFork& f, SInt64 from, ByteCount request, const void* buffer, ByteCount* actual) {
  if (!f.canWrite) {
    if (actual) *actual = 0;
    return wrPermErr;
  }
  size_t written = 0;
  OSErr err = ForkWriteAt(f.fd, buffer, request, from, &written);
  f.mark = from + static_cast<SInt64>(written);
  if (actual) *actual = written;
  return err;
}

}  // namespace

OSErr ForkOpen(const std::string& path, SInt8 permission, SInt16* refNum) {
  if (!refNum) return paramErr;
  *refNum = 0;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FpErrno(errno);
  if (S_ISDIR(st.st_mode)) return fnfErr;
  // A file counts as locked when its owner write bit is clear, whoever the caller is.
  bool locked = (st.st_mode & S_IWUSR) == 0;
  bool wantWrite = permission != fsRdPerm;
  if (wantWrite && locked && permission != fsCurPerm) return permErr;
  int fd = -1;
  bool canWrite = false;
  if (wantWrite && !locked) {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    canWrite = fd >= 0;
    // fsCurPerm falls back to read-only when the read-write open fails; any other write permission
    // fails with the open's error.
    if (fd < 0 && permission != fsCurPerm) return FpErrno(errno);
  }
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FpErrno(errno);
  SInt16 ref = FreeRefNum();
  if (ref == 0) {
    close(fd);
    return tmfoErr;
  }
  // Device and inode from the stat let ForkIsOpen match the file under any path that reaches it.
  gForks[ref] = {fd, canWrite, 0, st.st_dev, st.st_ino};
  *refNum = ref;
  return noErr;
}

void FSLetGoOfOpenFiles() { gForks.clear(); }

bool ForkIsOpen(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return std::any_of(gForks.begin(), gForks.end(),
                     [&](const auto& f) { return f.second.dev == st.st_dev && f.second.ino == st.st_ino; });
}

OSErr ForkReadAt(int fd, void* buffer, size_t count, off_t offset, size_t* got) {
  *got = 0;
  size_t allowed = count;
  // A budget smaller than the request caps it: budget 3 and request 10 read at most 3 bytes.
  if (gReadBudget >= 0 && static_cast<SInt64>(allowed) > gReadBudget) allowed = static_cast<size_t>(gReadBudget);
  auto* out = static_cast<char*>(buffer);
  while (*got < allowed) {
    ssize_t n = pread(fd, out + *got, allowed - *got, offset + static_cast<off_t>(*got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FpErrno(errno);
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  if (gReadBudget >= 0) gReadBudget -= static_cast<SInt64>(*got);
  // ioErr only when the budget, not the file, cut the read short: the whole allowed amount came
  // back but was less than asked.
  return *got == allowed && allowed < count ? ioErr : noErr;
}

OSErr ForkWriteAt(int fd, const void* buffer, size_t count, off_t offset, size_t* written) {
  *written = 0;
  // A write that crosses the stop point is split into the part before it, the callback, then the
  // rest; clearing gStop first keeps the inner calls from splitting again. Budget 4 and count 10
  // write 4 bytes, call stop, then write 6 at offset+4.
  if (gStop && static_cast<SInt64>(count) > gStopBudget) {
    const auto before = static_cast<size_t>(gStopBudget);
    void (*stop)() = gStop;
    gStop = nullptr;
    OSErr err = ForkWriteAt(fd, buffer, before, offset, written);
    if (err != noErr) return err;
    stop();
    size_t rest = 0;
    err = ForkWriteAt(fd, static_cast<const char*>(buffer) + before, count - before, offset + off_t(before), &rest);
    *written += rest;
    return err;
  }
  if (gStop) gStopBudget -= static_cast<SInt64>(count);
  size_t allowed = count;
  if (gWriteBudget >= 0 && static_cast<SInt64>(allowed) > gWriteBudget) allowed = static_cast<size_t>(gWriteBudget);
  const auto* in = static_cast<const char*>(buffer);
  OSErr err = noErr;
  while (*written < allowed) {
    ssize_t n = pwrite(fd, in + *written, allowed - *written, offset + static_cast<off_t>(*written));
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts zero bytes is reported as a full disk.
    if (n <= 0) {
      err = n < 0 ? FpErrno(errno) : OSErr(dskFulErr);
      break;
    }
    *written += static_cast<size_t>(n);
    // What a quit waiting for the pages counts as their progress.
    QSQuitProgress();
  }
  if (gWriteBudget >= 0) gWriteBudget -= static_cast<SInt64>(*written);
  // A budget below the count writes what fits and then reports dskFulErr.
  if (err == noErr && *written < count) err = dskFulErr;
  return err;
}

void FSTestSetWriteLimit(SInt64 bytes) { gWriteBudget = bytes; }
void FSTestSetReadLimit(SInt64 bytes) { gReadBudget = bytes; }
void FSTestSetWriteStop(SInt64 bytes, void (*stop)()) {
  gStopBudget = bytes;
  gStop = stop;
}

OSErr FSRead(SInt16 refNum, long* count, void* buffer) {
  OpenFork* f = Find(refNum);
  if (!f) return rfNumErr;
  // A null buffer is accepted only with a zero count.
  if (!count || *count < 0 || (!buffer && *count > 0)) return paramErr;
  ByteCount actual = 0;
  OSErr err = Read(*f, f->mark, static_cast<ByteCount>(*count), buffer, &actual);
  *count = static_cast<long>(actual);
  return err;
}

OSErr FSWrite(SInt16 refNum, long* count, const void* buffer) {
  OpenFork* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!count || *count < 0 || (!buffer && *count > 0)) return paramErr;
  ByteCount actual = 0;
  OSErr err = Write(*f, f->mark, static_cast<ByteCount>(*count), buffer, &actual);
  *count = static_cast<long>(actual);
  return err;
}

OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff) {
  OpenFork* f = Find(refNum);
  if (!f) return rfNumErr;
  return Seek(*f, static_cast<UInt16>(posMode), posOff);
}

OSErr GetFPos(SInt16 refNum, long* filePos) {
  OpenFork* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!filePos) return paramErr;
  *filePos = static_cast<long>(f->mark);
  return noErr;
}

OSErr GetEOF(SInt16 refNum, long* logEOF) {
  OpenFork* f = Find(refNum);
  if (!f) return rfNumErr;
  if (!logEOF) return paramErr;
  SInt64 size = 0;
  OSErr err = ForkSize(*f, &size);
  *logEOF = static_cast<long>(size);
  return err;
}

OSErr FSpReadDataFork(const FSSpec* spec, std::vector<uint8_t>* bytes) {
  SInt16 ref = 0;
  OSErr err = FSpOpenDF(spec, fsRdPerm, &ref);
  if (err != noErr) return err;
  long size = 0;
  err = GetEOF(ref, &size);
  if (err == noErr) {
    bytes->assign(static_cast<size_t>(size), 0);
    long count = size;
    err = FSRead(ref, &count, bytes->data());
    if (err == noErr && count != size) err = eofErr;
  }
  // After a successful open the fork is always closed, and an earlier error wins over the close
  // error.
  const OSErr closeErr = FSClose(ref);
  return err != noErr ? err : closeErr;
}

OSErr SetEOF(SInt16 refNum, long logEOF) { return FSSetForkSize(refNum, fsFromStart, logEOF); }

OSErr FSClose(SInt16 refNum) { return FSCloseFork(refNum); }

// Writes go straight to the descriptor with pwrite, so there is nothing held here to flush.
OSErr FlushVol(ConstStr63Param, SInt16) { return noErr; }

OSErr FSGetDataForkName(HFSUniStr255* dataForkName) {
  if (!dataForkName) return paramErr;
  dataForkName->length = 0;
  return noErr;
}

OSErr FSReadFork(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount) {
  if (actualCount) *actualCount = 0;
  OpenFork* f = Find(forkRefNum);
  if (!f) return rfNumErr;
  if (!buffer && requestCount > 0) return paramErr;
  SInt64 from, size;
  OSErr err = Position(*f, positionMode, positionOffset, &from);
  if (err == noErr) err = ForkSize(*f, &size);
  if (err != noErr) return err;
  // A start past the end moves the mark to the end and reads nothing.
  if (from > size) {
    f->mark = size;
    return eofErr;
  }
  return Read(*f, from, requestCount, buffer, actualCount);
}

OSErr FSWriteFork(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount) {
  if (actualCount) *actualCount = 0;
  OpenFork* f = Find(forkRefNum);
  if (!f) return rfNumErr;
  if (!buffer && requestCount > 0) return paramErr;
  SInt64 from;
  // There is no end-of-file check, so a write may start past the end, and pwrite leaves the gap
  // reading as zeros.
  OSErr err = Position(*f, positionMode, positionOffset, &from);
  if (err != noErr) return err;
  return Write(*f, from, requestCount, buffer, actualCount);
}

OSErr FSSetForkPosition(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  OpenFork* f = Find(forkRefNum);
  if (!f) return rfNumErr;
  return Seek(*f, positionMode, positionOffset);
}

OSErr FSGetForkPosition(SInt16 forkRefNum, SInt64* position) {
  OpenFork* f = Find(forkRefNum);
  if (!f) return rfNumErr;
  if (!position) return paramErr;
  *position = f->mark;
  return noErr;
}

OSErr FSGetForkSize(SInt16 forkRefNum, SInt64* forkSize) {
  OpenFork* f = Find(forkRefNum);
  if (!f) return rfNumErr;
  if (!forkSize) return paramErr;
  return ForkSize(*f, forkSize);
}

OSErr FSSetForkSize(SInt16 forkRefNum, UInt16 positionMode, SInt64 positionOffset) {
  OpenFork* f = Find(forkRefNum);
  if (!f) return rfNumErr;
  // A fork opened read-only cannot be resized; the new size comes from Position, so fsFromLEOF
  // sizes relative to the current length.
  if (!f->canWrite) return wrPermErr;
  SInt64 size;
  OSErr err = Position(*f, positionMode, positionOffset, &size);
  if (err != noErr) return err;
  if (ftruncate(f->fd, size) != 0) return FpErrno(errno);
  // A mark past the new end is pulled back to it; a mark inside the file is kept.
  f->mark = std::min(f->mark, size);
  return noErr;
}

OSErr FSCloseFork(SInt16 forkRefNum) {
  auto it = gForks.find(forkRefNum);
  if (it == gForks.end()) return rfNumErr;
  int fd = it->second.fd;
  // The entry is removed before close, so the number is freed even when close fails.
  gForks.erase(it);
  return close(fd) == 0 ? OSErr(noErr) : FpErrno(errno);
}
