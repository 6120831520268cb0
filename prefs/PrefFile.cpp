#include "prefs/PrefFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "prefs/PrefRecords.h"
#include "toolbox/Clock.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/Files.h"
#include "toolbox/MacErrors.h"

namespace fs = std::filesystem;

namespace {

// Closes a data fork on scope exit.
class OpenFork {
 public:
  explicit OpenFork(SInt16 ref) : mRef(ref) {}
  ~OpenFork() { FSClose(mRef); }
  OpenFork(const OpenFork&) = delete;
  OpenFork& operator=(const OpenFork&) = delete;

 private:
  SInt16 mRef;
};

OSErr WriteAll(const FSSpec& spec, const uint8_t* data, size_t size) {
  SInt16 ref = 0;
  OSErr err = FSpOpenDF(&spec, fsRdWrPerm, &ref);
  if (err != noErr) return err;
  OpenFork fork(ref);
  long count = long(size);
  err = FSWrite(ref, &count, data);
  if (err == noErr && count != long(size)) err = dskFulErr;
  if (err == noErr) err = SetEOF(ref, long(size));
  return err;
}

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file a write at `spec` replaces: the one a link there leads to (a link kept among
// dotfiles stays a link, and its file changes), else the path itself.
OSErr WrittenPath(const FSSpec& spec, std::string* path) {
  const OSErr err = FSpGetPOSIXPath(&spec, path);
  struct stat st;
  if (err != noErr || lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || stat(path->c_str(), &st) != 0 ||
      !S_ISREG(st.st_mode))
    return err;
  char* file = realpath(path->c_str(), nullptr);
  if (!file) return FpErrno(errno);
  *path = file;
  std::free(file);
  return noErr;
}

}  // namespace

FSSpec PFWithSuffix(const FSSpec& spec, const char* suffix) {
  FSSpec out = spec;
  size_t len = out.name[0];
  size_t add = std::strlen(suffix);
  if (len + add > 63) len = 63 - add;
  std::memcpy(out.name + 1 + len, suffix, add);
  out.name[0] = static_cast<unsigned char>(len + add);
  return out;
}

bool PFIsPermissionError(OSErr err) {
  switch (err) {
    case permErr:
    case wrPermErr:
    case afpAccessDenied:
    case wPrErr:
    case fLckdErr:
    case vLckdErr:
      return true;
    default:
      return false;
  }
}

OSErr PFRead(const FSSpec& spec, std::vector<uint8_t>* data, OSErr* writeErr, long* fileSize) {
  SInt16 ref = 0;
  OSErr err = FSpOpenDF(&spec, fsRdWrPerm, &ref);
  if (writeErr) *writeErr = err;
  // A file that may not be written still loads; the write fails, and is reported, later.
  if (PFIsPermissionError(err)) err = FSpOpenDF(&spec, fsRdPerm, &ref);
  if (err != noErr) return err;
  OpenFork fork(ref);
  long size = 0;
  err = GetEOF(ref, &size);
  if (err != noErr) return err;
  if (fileSize) *fileSize = size;
  if (size_t(size) < PREF_ALL::kSize) return eofErr;
  // Whatever follows the record is not read: a huge file at the path costs nothing.
  data->assign(PREF_ALL::kSize, 0);
  long count = long(PREF_ALL::kSize);
  err = FSRead(ref, &count, data->data());
  if (err == noErr && size_t(count) != PREF_ALL::kSize) err = eofErr;
  return err;
}

OSErr PFWriteTemp(const FSSpec& target, const uint8_t* data, size_t size, FSSpec* temp) {
  FInfo info{};
  info.fdType = kPrefFileType;
  info.fdCreator = kPrefCreator;
  FInfo old{};
  if (FSpGetFInfo(&target, &old) == noErr) {
    info.fdType = old.fdType;
    info.fdCreator = old.fdCreator;
  }
  std::string path, made;
  OSErr err = WrittenPath(target, &path);
  if (err != noErr) return err;
  err = FSCreateTempBeside(
      path,
      [&](const std::string& candidate) {
        const OSErr named = FSpMakeFromPOSIXPath(candidate, temp);
        return named == noErr || named == fnfErr ? FSpCreate(temp, info.fdCreator, info.fdType, smSystemScript) : named;
      },
      &made);
  if (err != noErr) return err;
  err = WriteAll(*temp, data, size);
  if (err != noErr) FSpDelete(temp);
  return err;
}

OSErr PFReplace(const FSSpec& temp, const FSSpec& target) {
  std::string from, to;
  OSErr err = FSpGetPOSIXPath(&temp, &from);
  if (err == noErr) err = WrittenPath(target, &to);
  return err == noErr ? FSDurableRename(from, to) : err;
}

OSErr PFWrite(const FSSpec& target, const uint8_t* data, size_t size) {
  FSSpec temp{};
  OSErr err = PFWriteTemp(target, data, size, &temp);
  if (err != noErr) return err;
  err = PFReplace(temp, target);
  if (err != noErr) FSpDelete(&temp);
  return err;
}

namespace {

// "<file>.damaged-YYYY-MM-DD-HHMMSS", with "-N" after it or not: a name PFMoveAside gives.
bool IsDamagedCopyName(const std::string& name, const std::string& file) {
  const std::string prefix = file + ".damaged-";
  if (!name.starts_with(prefix)) return false;
  const std::string stamp = name.substr(prefix.size());
  constexpr const char* kShape = "dddd-dd-dd-dddddd";
  const size_t shape = std::strlen(kShape);
  if (stamp.size() < shape) return false;
  for (size_t i = 0; i < shape; ++i)
    if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(stamp[i])) : stamp[i] != kShape[i]) return false;
  if (stamp.size() == shape) return true;
  if (stamp[shape] != '-' || stamp.size() == shape + 1) return false;
  return std::all_of(stamp.begin() + long(shape) + 1, stamp.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

bool PFOtherThanAFile(const FSSpec& spec) {
  std::string path;
  struct stat st;
  if (FSpGetPOSIXPath(&spec, &path) != noErr || lstat(path.c_str(), &st) != 0) return false;
  return !(stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

namespace {

// A name for a copy of `target` that is not taken yet: "<name>.damaged-<date and time>", then
// with -2, -3, ... after it.
OSErr FreeAsideName(const FSSpec& target, FSSpec* spot, std::string* aside) {
  DateTimeRec now{};
  GetTime(&now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d-%02d-%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  *spot = PFWithSuffix(target, stamp);
  for (int n = 2;; ++n) {
    const OSErr err = FSpGetPOSIXPath(spot, aside);
    if (err != noErr || !fs::exists(fs::symlink_status(*aside))) return err;
    const std::string numbered = std::string(stamp) + "-" + std::to_string(n);
    *spot = PFWithSuffix(target, numbered.c_str());
  }
}

// The names sort as their dates do: all but the newest few of the copies made beside `path`
// go, and nothing else.
void KeepNewestCopies(const std::string& path) {
  const std::string file = fs::path(path).filename().string();
  std::vector<std::string> copies;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path(), ec))
    if (IsDamagedCopyName(entry.path().filename().string(), file) && IsPlainFile(entry.path().string()))
      copies.push_back(entry.path().string());
  std::sort(copies.begin(), copies.end(), std::greater<>());
  for (size_t i = kPrefDamagedKept; i < copies.size(); ++i) fs::remove(copies[i], ec);
}

// The whole file at `from` under the name `aside` as well: a second name for it, which costs
// nothing however long it is, or where the file system has none, a copy that takes the name
// only once complete.
OSErr KeepAs(const std::string& from, const std::string& aside) {
  if (link(from.c_str(), aside.c_str()) == 0) return FSSyncFolderOf(aside);
  std::string made;
  OSErr err = FSCreateTempBeside(
      aside,
      [&](const std::string& candidate) {
        std::error_code ec;
        if (fs::copy_file(from, candidate, ec)) return OSErr(noErr);
        if (ec == std::errc::file_exists) return OSErr(dupFNErr);
        fs::remove(candidate);
        return FpErrno(ec.value());
      },
      &made);
  if (err == noErr) err = FSDurableRename(made, aside);
  if (err != noErr && !made.empty()) unlink(made.c_str());
  return err;
}

// Sets the file at `target` (or the one a link there leads to) aside: under its new name
// alone where `move` and it is a plain file, else under both.
OSErr SetAside(const FSSpec& target, bool move, std::string* asidePath) {
  std::string path, file, aside;
  OSErr err = FSpGetPOSIXPath(&target, &path);
  if (err == noErr) err = WrittenPath(target, &file);
  if (err != noErr) return err;
  // Only a file goes aside: a folder at the path may hold anything of the user's.
  if (!IsPlainFile(file)) return notAFileErr;
  FSSpec spot{};
  err = FreeAsideName(target, &spot, &aside);
  if (err == noErr) err = move && file == path ? FSpRename(&target, spot.name) : KeepAs(file, aside);
  if (err != noErr) return err;
  *asidePath = aside;
  KeepNewestCopies(path);
  return noErr;
}

}  // namespace

OSErr PFMoveAside(const FSSpec& target, std::string* asidePath) { return SetAside(target, true, asidePath); }

OSErr PFKeepAside(const FSSpec& target, std::string* asidePath) { return SetAside(target, false, asidePath); }
