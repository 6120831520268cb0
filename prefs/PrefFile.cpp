#include "prefs/PrefFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "prefs/PrefRecords.h"
#include "toolbox/Clock.h"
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

OSErr PFRead(const FSSpec& spec, std::vector<uint8_t>* data, OSErr* writeErr) {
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
  OSErr err = FSpGetPOSIXPath(&target, &path);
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
  if (err == noErr) err = FSpGetPOSIXPath(&target, &to);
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

bool IsPlainFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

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

OSErr PFMoveAside(const FSSpec& target, std::string* asidePath) {
  DateTimeRec now{};
  GetTime(&now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, ".damaged-%04d-%02d-%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  std::string path, aside;
  OSErr err = FSpGetPOSIXPath(&target, &path);
  // Only a file goes aside: a folder at the path may hold anything of the user's.
  if (err == noErr && !IsPlainFile(path)) return notAFileErr;
  // A name not taken yet: the stamp, then the stamp and -2, -3, ...
  FSSpec spot = PFWithSuffix(target, stamp);
  for (int n = 2; err == noErr; ++n) {
    err = FSpGetPOSIXPath(&spot, &aside);
    if (err != noErr || !fs::exists(fs::symlink_status(aside))) break;
    const std::string numbered = std::string(stamp) + "-" + std::to_string(n);
    spot = PFWithSuffix(target, numbered.c_str());
  }
  if (err == noErr) err = FSpRename(&target, spot.name);
  if (err != noErr) return err;
  *asidePath = aside;

  // The names sort as their dates do: all but the newest few of the copies made here go, and
  // nothing else.
  const std::string file = fs::path(path).filename().string();
  std::vector<std::string> copies;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path).parent_path(), ec))
    if (IsDamagedCopyName(entry.path().filename().string(), file) && IsPlainFile(entry.path().string()))
      copies.push_back(entry.path().string());
  std::sort(copies.begin(), copies.end(), std::greater<>());
  for (size_t i = kPrefDamagedKept; i < copies.size(); ++i) fs::remove(copies[i], ec);
  return noErr;
}
