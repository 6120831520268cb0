/*
 * Makes a file that replaces another under a hidden temporary name beside it, and later renames it
 * over the target or removes it. Every temporary path is first appended to a record named after
 * this process in the program's support folder, so files left behind by a process that has died
 * can be found and removed. The caller starts with FSpBeginReplacement or
 * FSBeginReplacementUnicode, writes and closes the temporary file, and then calls either
 * FSCommitReplacement or FSAbandonReplacement. A commit with `durable` set syncs the file's data
 * before the rename and the folder's entries after it.
 */
#include "toolbox/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "toolbox/FilePaths.h"
#include "toolbox/FolderLocations.h"
#include "toolbox/MacErrors.h"

namespace {

constexpr char kTempPrefix[] = ".wx-new-";

// The writer's process of a temporary file's name; 0 for a name that is not one. The tag is
// lower-case letters, then a serial number.
pid_t TempWriter(const char* leaf) {
  // `sizeof kTempPrefix - 1` leaves out the terminator. For example, ".wx-new-123-4" gives 123,
  // while ".wx-new-123-x" gives 0 because its tag has no digits.
  if (std::strncmp(leaf, kTempPrefix, sizeof kTempPrefix - 1) != 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(leaf + sizeof kTempPrefix - 1, &end, 10);
  // The process number must be positive and followed directly by '-'.
  if (pid <= 0 || *end != '-') return 0;
  const char* tag = end + 1;
  while (*tag >= 'a' && *tag <= 'z') ++tag;
  if (*tag < '0' || *tag > '9') return 0;
  // The digits after the letters must run to the end of the name, so a name with anything after
  // its serial number is not a temporary name.
  std::strtol(tag, &end, 10);
  return *end == '\0' ? pid_t(pid) : 0;
}

// A file that takes the place of another takes its permissions before a byte is written into
// it, so a private file's contents are never readable by others on the way.
void TakeMode(const std::string& temp, const std::string& target) {
  struct stat st;
  // Only a regular file (reached through a link if needed) lends its mode, and `& 0777` drops the
  // set-id and sticky bits.
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) chmod(temp.c_str(), st.st_mode & 0777);
}

// Creates a temporary file with a free name in the target's folder.
OSErr CreateTemp(const std::string& target, OSType creator, OSType type, FSReplacement* replacement, FSSpec* spec) {
  // A folder or a locked file at the target is refused before anything is made.
  OSErr err = FSCheckReplaceable(target);
  if (err != noErr) return err;
  std::string temp;
  err = FSCreateTempBeside(
      target,
      [&](const std::string& path) {
        // The spec is filled for the caller, and FSpCreate records the type and creator on the new
        // file.
        const OSErr made = FpMakeSpec(FpParent(path), FpLastElement(path), spec);
        return made == noErr ? FSpCreate(spec, creator, type, smSystemScript) : made;
      },
      &temp);
  if (err != noErr) return err;
  // These fields are set only on success, so a failed begin leaves nothing for
  // FSAbandonReplacement to remove.
  replacement->target = target;
  replacement->temp = temp;
  return noErr;
}

// The folder of the runs' records, made when `make`.
std::string RecordFolder(bool make) {
  // Readers only build the path; only the side that writes records creates the folder.
  if (!make) return FpJoin(FolderSupportPath(), "Temporaries");
  const std::string folder = FpJoin(FolderSupportDir(), "Temporaries");
  // The mkdir result is ignored because the folder already exists after the first call.
  mkdir(folder.c_str(), 0700);
  return folder;
}

void Record(const std::string& path) {
  // Each process has its own record, named by its process number, and lines are appended to it
  // with mode 0600.
  const int fd = open(FpJoin(RecordFolder(true), std::to_string(getpid())).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = path + "\n";
  // A failed write does not stop the temporary path from being handed out.
  const ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

// Removes what `record` lists that `writer` made (by name), then the record.
void RemoveListed(const std::string& record, pid_t writer) {
  std::ifstream in(record);
  for (std::string path; std::getline(in, path);)
    if (TempWriter(FpLastElement(path).c_str()) == writer) unlink(path.c_str());
  unlink(record.c_str());
}

}  // namespace

bool FSIsTempPath(const std::string& path) { return TempWriter(FpLastElement(path).c_str()) != 0; }

std::string FSTempPath(const std::string& folder, const std::string& tag) {
  // The path is recorded before any file is made, so a process killed right after creating the
  // file still has it listed.
  const std::string path = FpJoin(folder, kTempPrefix + std::to_string(getpid()) + "-" + tag);
  Record(path);
  return path;
}

void FSRemoveOwnTemps() {
  RemoveListed(FpJoin(RecordFolder(false), std::to_string(getpid())), getpid());
}

void FSRemoveRecordedTemps() {
  const std::string folder = RecordFolder(false);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long writer = std::strtol(entry->d_name, &end, 10);
    // Skipped here: names that are not numbers, this process, and any process that kill(pid, 0)
    // finds alive. A result other than ESRCH, such as EPERM for another user's live process, is
    // also taken as alive.
    if (writer <= 0 || *end != '\0' || writer == getpid() || kill(pid_t(writer), 0) == 0 || errno != ESRCH) continue;
    RemoveListed(FpJoin(folder, entry->d_name), pid_t(writer));
  }
  closedir(dir);
}

void FSRemoveStaleTemps(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const pid_t writer = TempWriter(entry->d_name);
    if (writer == 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
    // The name is removed relative to the open folder, so the folder's path is not looked up
    // again.
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

OSErr FSCreateTempBeside(const std::string& target, const std::function<OSErr(const std::string&)>& create,
                         std::string* temp) {
  const std::string folder = FpParent(target);
  // The folder is swept first, so temporary files from dead writers do not pile up beside the
  // target.
  FSRemoveStaleTemps(folder);
  // Serials run from 0 to 999, and each attempt appends its path to the record even when the name
  // turns out to be taken.
  for (int serial = 0; serial < 1000; ++serial) {
    const std::string path = FSTempPath(folder, std::to_string(serial));
    const OSErr err = create(path);
    // Only dupFNErr moves on to the next serial; any other error ends the search at once.
    if (err == dupFNErr) continue;
    if (err == noErr) {
      TakeMode(path, target);
      *temp = path;
    }
    return err;
  }
  // All 1000 names are taken.
  return dupFNErr;
}

// A folder or a locked file at the target's path is never replaced.
OSErr FSCheckReplaceable(const std::string& target) {
  struct stat st;
  // lstat examines a link itself, and a target that does not exist may still be replaced.
  if (lstat(target.c_str(), &st) != 0) return errno == ENOENT ? OSErr(noErr) : FpErrno(errno);
  if (S_ISDIR(st.st_mode)) return dupFNErr;
  // A link is never locked, but a regular file without the owner's write bit is.
  if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return fLckdErr;
  return noErr;
}

OSErr FSpBeginReplacement(const FSSpec* target, OSType creator, OSType type, FSReplacement* replacement, FSSpec* temp) {
  if (!target || !replacement || !temp) return paramErr;
  std::string path;
  const OSErr err = FSpGetPOSIXPath(target, &path);
  if (err != noErr) return err;
  return CreateTemp(path, creator, type, replacement, temp);
}

OSErr FSBeginReplacementUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, OSType creator,
                                OSType type, FSReplacement* replacement, FSRef* temp) {
  if (!parentRef || !name || !replacement || !temp) return paramErr;
  UInt8 folder[4096];
  std::string leaf;
  // The buffer holds 4096 bytes; FSRefMakePath fails with paramErr when the path and its
  // terminator do not fit.
  OSErr err = static_cast<OSErr>(FSRefMakePath(parentRef, folder, sizeof folder));
  if (err == noErr) err = FpDiskNameFromUnicode(name, nameLength, &leaf);
  if (err != noErr) return err;
  FSSpec spec{};
  err = CreateTemp(FpJoin(reinterpret_cast<const char*>(folder), leaf), creator, type, replacement, &spec);
  if (err == noErr) err = FSpMakeFSRef(&spec, temp);
  // This removes the temporary file already made when its FSRef cannot be made.
  if (err != noErr) FSAbandonReplacement(replacement);
  return err;
}

namespace {

// A file system that cannot sync (EINVAL) keeps nothing in a cache to lose.
OSErr Sync(const std::string& path, int flags) {
  // A read-only descriptor is enough for fsync; O_DIRECTORY is what lets a folder be opened.
  const int fd = open(path.c_str(), flags | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FpErrno(errno);
  const int synced = fsync(fd);
  // errno is saved here because close could change it.
  const int err = errno;
  close(fd);
  return synced == 0 || err == EINVAL ? OSErr(noErr) : FpErrno(err);
}

}  // namespace

OSErr FSSyncFile(const std::string& path) { return Sync(path, 0); }

OSErr FSSyncFolderOf(const std::string& path) { return Sync(FpParent(path), O_DIRECTORY); }

OSErr FSDurableRename(const std::string& from, const std::string& to) {
  // The data is synced first, then the file is renamed, then the new entry is synced, and each
  // step runs only if the one before it succeeded.
  OSErr err = FSSyncFile(from);
  if (err == noErr && rename(from.c_str(), to.c_str()) != 0) err = FpErrno(errno);
  if (err == noErr) err = FSSyncFolderOf(to);
  return err;
}

OSErr FSCommitReplacement(FSReplacement* replacement) {
  // The target is checked again at commit time, since it may have become a folder or been locked
  // after the begin.
  OSErr err = FSCheckReplaceable(replacement->target);
  if (err == noErr && replacement->durable)
    err = FSDurableRename(replacement->temp, replacement->target);
  else if (err == noErr && rename(replacement->temp.c_str(), replacement->target.c_str()) != 0)
    err = FpErrno(errno);
  if (err != noErr) {
    // On failure the temporary file is removed and the target stays as it was.
    FSAbandonReplacement(replacement);
    return err;
  }
  // Clearing `temp` makes a later FSAbandonReplacement do nothing.
  replacement->temp.clear();
  return noErr;
}

void FSAbandonReplacement(FSReplacement* replacement) {
  // An empty `temp` means there is nothing to remove, so repeated calls do nothing.
  if (replacement->temp.empty()) return;
  unlink(replacement->temp.c_str());
  replacement->temp.clear();
}
