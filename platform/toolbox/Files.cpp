/*
 * Carries out File Manager calls on Linux paths. FSSpecs are turned into paths, and an FSRef packs
 * the item's volume, its folder's ID from the folder ID table and a token for its disk name.
 * RefPath turns those fields back into a path and checks that the item still exists. Resource
 * forks live in "._"-prefixed sidecar files beside each item, which are renamed or removed along
 * with it, and every folder that is renamed or deleted is reported to the ID table. Iterators and
 * indexed lookups work from a sorted list of names taken once, with the sidecars left out. Copies
 * are written under a temporary name and only renamed into place when complete.
 */
#include "toolbox/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <unordered_map>
#include <vector>

#include "toolbox/ProgramFiles.h"
#include "toolbox/FileForks.h"
#include "toolbox/FileIDTable.h"
#include "toolbox/FilePaths.h"
#include "toolbox/FileReplacement.h"
#include "toolbox/Folders.h"
#include "toolbox/MacErrors.h"
#include "toolbox/MacMemory.h"
#include "toolbox/RecordAccess.h"

// Holds the sorted names read when the iterator was opened; `next` is the index of the next name
// FSGetCatalogInfoBulk hands out.
struct OpaqueFSIterator {
  std::string folder;
  std::vector<std::string> names;
  size_t next = 0;
};

namespace {

// The number of seconds from the 1904 epoch to the Unix epoch, which is added to Unix times.
constexpr int64_t kUnixTo1904 = 2082844800;
constexpr const char* kSidecarPrefix = "._";

// An FSRef holds the item's volume, its folder's ID and a token for its disk name.
namespace ref {
// Byte offsets inside FSRef::hidden: the magic takes 4 bytes, the volume 2, the parent ID 4 and
// the name token 4, so 14 bytes are used.
constexpr size_t magic = 0, volume = 4, parent = 6, name = 10, used = 14;
}
static_assert(ref::used <= sizeof(FSRef::hidden));
// Marks bytes as a ref this code made, so RefPath rejects any other bytes.
constexpr uint32_t kRefMagic = 'WXrf';

// Disk names of items that FSRefs were made for, interned so a ref stays 80 bytes.
std::unordered_map<std::string, uint32_t> gNameTokens;
// Token n names gTokenNames[n - 1], so 0 is never a valid token. The table lives only in this
// process's memory, so a ref means something only within the run that made it.
std::vector<std::string> gTokenNames;

// The same name always gets the same token; the table only ever grows.
uint32_t NameToken(const std::string& name) {
  auto it = gNameTokens.find(name);
  if (it != gNameTokens.end()) return it->second;
  gTokenNames.push_back(name);
  uint32_t token = static_cast<uint32_t>(gTokenNames.size());
  gNameTokens.emplace(name, token);
  return token;
}

// lstat is used, so a link that leads nowhere still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// stat is used, so a link to a folder counts as a folder.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SidecarOf(const std::string& path) { return FpJoin(FpParent(path), kSidecarPrefix + FpLastElement(path)); }

bool IsSidecarName(const std::string& name) { return name.compare(0, 2, kSidecarPrefix) == 0; }

// A root folder (own ID fsRtDirID) is stored with parent fsRtParID and no name token. Any other
// item is stored with its parent folder's ID and its own name's token.
OSErr MakeRef(const std::string& path, FSRef* out) {
  if (!Exists(path)) return fnfErr;
  // The buffer is zeroed so that bytes past `ref::used` are always zero.
  std::memset(out->hidden, 0, sizeof out->hidden);
  RecordBytes r(out->hidden, sizeof out->hidden);
  SInt16 vol;
  SInt32 id;
  OSErr err = FidDirectoryID(path, &vol, &id);
  if (err == noErr && id == fsRtDirID) {
    r.setI32(ref::parent, fsRtParID);
  } else {
    err = FidDirectoryID(FpParent(path), &vol, &id);
    if (err != noErr) return err;
    r.setI32(ref::parent, id);
    r.setU32(ref::name, NameToken(FpLastElement(path)));
  }
  r.setU32(ref::magic, kRefMagic);
  r.setI16(ref::volume, vol);
  return noErr;
}

OSErr RefPath(const FSRef* in, std::string* path) {
  if (!in) return paramErr;
  RecordBytes r(const_cast<uint8_t*>(in->hidden), sizeof in->hidden);
  // Zeroed bytes, such as the parent ref FSGetCatalogInfo gives for a root, fail this check.
  if (r.u32(ref::magic) != kRefMagic) return errFSBadFSRef;
  SInt16 vol = r.i16(ref::volume);
  SInt32 parent = r.i32(ref::parent);
  uint32_t token = r.u32(ref::name);
  // A root's ref resolves to the volume's mount point.
  if (parent == fsRtParID) {
    std::string name;
    return FidVolumeRoot(vol, path, &name);
  }
  // Only tokens from 1 up to the table's size exist in this process.
  if (token == 0 || token > gTokenNames.size()) return errFSBadFSRef;
  std::string folder;
  OSErr err = FidDirectoryPath(vol, parent, &folder);
  // A parent folder that can no longer be found means the item is not found.
  if (err != noErr) return err == dirNFErr ? OSErr(fnfErr) : err;
  *path = FpJoin(folder, gTokenNames[token - 1]);
  // The path is built even when the item has since been removed, but the error reports it.
  return Exists(*path) ? noErr : fnfErr;
}

OSErr SpecPath(const FSSpec* spec, std::string* path) {
  if (!spec) return paramErr;
  return FSpGetPOSIXPath(spec, path);
}

// rename(2) that never replaces an existing item.
OSErr RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE checks and renames in one step. Only a file system or kernel that lacks it
  // (EINVAL or ENOSYS) falls back to checking for the name and then renaming.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return noErr;
  if (errno != EINVAL && errno != ENOSYS) return FpErrno(errno);
  if (Exists(to)) return dupFNErr;
  return rename(from.c_str(), to.c_str()) == 0 ? OSErr(noErr) : FpErrno(errno);
}

// Only a non-folder, non-link item without the owner's write bit is locked.
bool IsLocked(const struct stat& st) { return !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

OSErr DeletePath(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return FpErrno(errno);
  if (S_ISDIR(st.st_mode)) {
    // The canonical path is taken while the folder still exists, and FidDirectoryDeleted retires
    // the ID under that path.
    std::string canonical = FpCanonical(path);
    if (rmdir(path.c_str()) != 0) return FpErrno(errno);
    FidDirectoryDeleted(canonical);
    return noErr;
  }
  if (IsLocked(st)) return fLckdErr;
  // A regular file with an open fork is refused with fBsyErr.
  if (S_ISREG(st.st_mode) && ForkIsOpen(path)) return fBsyErr;
  if (unlink(path.c_str()) != 0) return FpErrno(errno);
  // The sidecar goes after the file; if there is none, the unlink failing is ignored.
  unlink(SidecarOf(path).c_str());
  return noErr;
}

OSErr RenamePath(const std::string& path, const std::string& newLeaf, std::string* newPath) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return FpErrno(errno);
  if (IsLocked(st)) return fLckdErr;
  *newPath = FpJoin(FpParent(path), newLeaf);
  // Only folders need a canonical path for the ID table, and it must be taken before the rename,
  // because the old path no longer resolves afterwards.
  std::string canonicalOld = S_ISDIR(st.st_mode) ? FpCanonical(path) : std::string();
  OSErr err = RenameNoReplace(path, *newPath);
  if (err != noErr) return err;
  if (S_ISDIR(st.st_mode)) FidPathMoved(canonicalOld, FpCanonical(*newPath));
  // The sidecar follows the item's new name, and a failure to move it is not reported.
  if (Exists(SidecarOf(path))) rename(SidecarOf(path).c_str(), SidecarOf(*newPath).c_str());
  return noErr;
}

OSErr CreateFile(const std::string& path, const uint8_t* finderInfo) {
  // O_EXCL makes an existing name an error; ENOENT here means the parent folder is missing, which
  // becomes dirNFErr.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ENOENT ? OSErr(dirNFErr) : FpErrno(errno);
  close(fd);
  if (finderInfo) FpSetFinderInfo(path, finderInfo);
  return noErr;
}

void ReadFInfo(const std::string& path, FInfo* info) {
  uint8_t bytes[kFinderInfoSize];
  FpGetFinderInfo(path, bytes);
  FpFInfoFromBytes(bytes, info);
}

// For example, a Unix time of 0 becomes 2082844800.
int64_t Seconds1904(const struct timespec& t) { return t.tv_sec + kUnixTo1904; }

// Only the low 31 bits of the inode are kept so the number stays positive; inode 0x80000005
// becomes 5.
SInt32 FileNodeID(const struct stat& st) { return static_cast<SInt32>(st.st_ino & 0x7FFFFFFF); }

OSErr CatalogInfo(const std::string& path, FSCatalogInfoBitmap which, FSCatalogInfo* info) {
  struct stat st;
  // If stat fails, lstat is tried, so a link that leads nowhere is still described.
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return FpErrno(errno);
  std::memset(info, 0, sizeof *info);
  bool isDir = S_ISDIR(st.st_mode);
  // The check uses the effective user and group, so it answers for this process.
  bool noChanges = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
  info->nodeFlags = static_cast<UInt16>((isDir ? kFSNodeIsDirectoryMask : 0) | (IsLocked(st) ? kFSNodeLockedMask : 0));
  SInt32 ownID = 0;
  // A folder gets its own ID; for a file, `ownID` stays 0 and the branch below fills in the
  // parent's ID and volume.
  if (isDir) FidDirectoryID(path, &info->volume, &ownID);
  if (ownID == fsRtDirID) {
    info->parentDirID = fsRtParID;
  } else {
    SInt16 vol;
    FidDirectoryID(FpParent(path), &vol, &info->parentDirID);
    info->volume = vol;
  }
  info->nodeID = isDir ? ownID : FileNodeID(st);
  struct statx sx;
  // The birth time is used where the file system reports it; otherwise the inode change time
  // stands in for the creation date.
  bool haveBirth = statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
  info->createDate = haveBirth ? sx.stx_btime.tv_sec + kUnixTo1904 : Seconds1904(st.st_ctim);
  info->contentModDate = Seconds1904(st.st_mtim);
  info->permissions.userID = st.st_uid;
  info->permissions.groupID = st.st_gid;
  info->permissions.mode = static_cast<UInt16>(st.st_mode);
  info->permissions.userAccess = noChanges ? kioACUserNoMakeChangesMask : 0;
  info->userPrivileges = info->permissions.userAccess;
  // A folder's flags sit where a file's do, so one layout reads both.
  if (which & kFSCatInfoFinderInfo) ReadFInfo(path, &info->finderInfo);
  info->dataLogicalSize = isDir ? 0 : static_cast<UInt64>(st.st_size);
  // st_blocks counts 512-byte units.
  info->dataPhysicalSize = isDir ? 0 : static_cast<UInt64>(st.st_blocks) * 512;
  info->textEncodingHint = ScriptTextEncoding(smSystemScript);
  return noErr;
}

OSErr UnicodeChild(const FSRef* parentRef, UniCharCount length, const UniChar* name, std::string* path) {
  std::string folder, disk;
  OSErr err = RefPath(parentRef, &folder);
  if (err != noErr) return err;
  if (!IsDirectory(folder)) return dirNFErr;
  // A null name is accepted only with a length of 0.
  if (!name && length > 0) return paramErr;
  err = FpDiskNameFromUnicode(name, length, &disk);
  if (err != noErr) return err;
  *path = FpJoin(folder, disk);
  return noErr;
}

// Names in a folder in a stable order, without the resource-fork sidecars.
OSErr ListFolder(const std::string& folder, std::vector<std::string>* names) {
  DIR* d = opendir(folder.c_str());
  // A missing folder, or a path through something that is not a folder, becomes dirNFErr.
  if (!d) return errno == ENOENT || errno == ENOTDIR ? OSErr(dirNFErr) : FpErrno(errno);
  names->clear();
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || IsSidecarName(name)) continue;
    names->push_back(name);
  }
  closedir(d);
  // Byte order keeps index-based lookups the same from one call to the next while the folder is
  // unchanged.
  std::sort(names->begin(), names->end());
  return noErr;
}

}  // namespace

// ---- FSSpec calls ---------------------------------------------------------------------------

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec) {
  if (!spec) return paramErr;
  static const unsigned char kEmpty[1] = {0};
  // A null name is treated as an empty one.
  if (!fileName) fileName = kEmpty;
  // A name longer than an FSSpec can hold is refused, never cut or mangled.
  std::string_view text(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
  size_t lastColon = text.find_last_of(':');
  // Only the part after the last colon is limited, to 63 bytes; for "a:b" that part is "b", 1 byte
  // long.
  if ((lastColon == std::string_view::npos ? text.size() : text.size() - lastColon - 1) > 63) return bdNamErr;
  std::string folder, leaf;
  OSErr err = FpResolve(vRefNum, dirID, fileName, &folder, &leaf);
  if (err != noErr) return err;
  err = FpMakeSpec(folder, leaf, spec);
  if (err != noErr) return err;
  // The spec is filled in even when nothing is there yet, so the caller can use it to create the
  // item; the fnfErr only reports that it is missing.
  return Exists(FpJoin(folder, leaf)) ? noErr : fnfErr;
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode) {
  std::string path;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  // All Finder info other than the type and creator is zero.
  FInfo info{};
  info.fdType = fileType;
  info.fdCreator = creator;
  uint8_t bytes[kFinderInfoSize] = {};
  FpFInfoToBytes(info, bytes);
  return CreateFile(path, bytes);
}

OSErr FSpDirCreate(const FSSpec* spec, ScriptCode, SInt32* createdDirID) {
  std::string path;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  // The mode 0777 is further reduced by the process umask.
  if (mkdir(path.c_str(), 0777) != 0) return errno == ENOENT ? OSErr(dirNFErr) : FpErrno(errno);
  SInt16 vol;
  SInt32 id;
  // The new folder gets its ID straight away, so `createdDirID` can be returned.
  err = FidDirectoryID(path, &vol, &id);
  if (err == noErr && createdDirID) *createdDirID = id;
  return err;
}

OSErr FSpDelete(const FSSpec* spec) {
  std::string path;
  OSErr err = SpecPath(spec, &path);
  return err != noErr ? err : DeletePath(path);
}

OSErr FSpRename(const FSSpec* spec, ConstStr255Param newName) {
  if (!newName) return paramErr;
  std::string path, disk, renamed;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  // The new name's length byte may be at most 63.
  if (newName[0] > 63) return bdNamErr;
  err = FpDiskName(std::string_view(reinterpret_cast<const char*>(newName + 1), newName[0]), &disk);
  if (err != noErr) return err;
  return RenamePath(path, disk, &renamed);
}

OSErr FSpReplaceFile(const FSSpec* source, const FSSpec* target) {
  std::string from, to;
  OSErr err = SpecPath(source, &from);
  if (err == noErr) err = SpecPath(target, &to);
  if (err != noErr) return err;
  struct stat fromStat, toStat;
  // lstat is used for both, so a link is refused as not being a regular file.
  if (lstat(from.c_str(), &fromStat) != 0 || lstat(to.c_str(), &toStat) != 0) return FpErrno(errno);
  if (!S_ISREG(fromStat.st_mode) || !S_ISREG(toStat.st_mode)) return notAFileErr;
  if (IsLocked(fromStat) || IsLocked(toStat)) return fLckdErr;
  // rename puts the source in the target's place in one step.
  if (rename(from.c_str(), to.c_str()) != 0) return FpErrno(errno);
  // The target's resource sidecar belonged to the file it replaced.
  if (Exists(SidecarOf(from)))
    rename(SidecarOf(from).c_str(), SidecarOf(to).c_str());
  else
    unlink(SidecarOf(to).c_str());
  return noErr;
}

OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
  std::string path;
  OSErr err = SpecPath(spec, &path);
  return err != noErr ? err : ForkOpen(path, permission, refNum);
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info) {
  if (!info) return paramErr;
  std::string path;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  struct stat lst, st;
  if (lstat(path.c_str(), &lst) != 0) return FpErrno(errno);
  // A link that leads nowhere makes `target` false, and its Finder info is left zeroed.
  bool target = stat(path.c_str(), &st) == 0;
  // A folder is not a file here, but a link to a folder is reported as an alias.
  if (!S_ISLNK(lst.st_mode) && S_ISDIR(st.st_mode)) return fnfErr;
  std::memset(info, 0, sizeof *info);
  if (target && !S_ISDIR(st.st_mode)) ReadFInfo(path, info);
  // A symbolic link is this platform's alias file.
  if (S_ISLNK(lst.st_mode)) info->fdFlags |= kIsAlias;
  else if (info->fdType == 0 && FpIsApplicationFile(path)) info->fdType = 'APPL';
  return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info) {
  if (!info) return paramErr;
  std::string path;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FpErrno(errno);
  if (S_ISDIR(st.st_mode)) return fnfErr;
  uint8_t bytes[kFinderInfoSize];
  // The update starts from the stored bytes, so any bytes FpFInfoToBytes does not write keep their
  // stored values.
  FpGetFinderInfo(path, bytes);
  FpFInfoToBytes(*info, bytes);
  return FpSetFinderInfo(path, bytes);
}

OSErr HGetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FInfo* info) {
  FSSpec spec;
  OSErr err = FSMakeFSSpec(vRefNum, dirID, fileName, &spec);
  return err != noErr ? err : FSpGetFInfo(&spec, info);
}

static OSErr ChangeLock(const FSSpec* spec, bool lock) {
  std::string path;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FpErrno(errno);
  // Locking clears every write bit, but unlocking restores only the owner's: 0664 locked becomes
  // 0444, and unlocked becomes 0644.
  mode_t mode = lock ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
  // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
  return chmod(path.c_str(), mode & 07777) == 0 ? OSErr(noErr) : FpErrno(errno);
}

OSErr FSpRstFLock(const FSSpec* spec) { return ChangeLock(spec, false); }
OSErr FSpSetFLock(const FSSpec* spec) { return ChangeLock(spec, true); }

// ---- FSRef and Unicode calls ----------------------------------------------------------------

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
  if (!newRef) return paramErr;
  std::string path;
  OSErr err = SpecPath(source, &path);
  return err != noErr ? err : MakeRef(path, newRef);
}

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
  if (!newRef) return paramErr;
  std::string path;
  OSErr err = UnicodeChild(parentRef, nameLength, name, &path);
  return err != noErr ? err : MakeRef(path, newRef);
}

OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
  std::string path;
  OSErr err = RefPath(ref, &path);
  if (err != noErr) return err;
  if (catalogInfo && whichInfo != kFSCatInfoNone) {
    err = CatalogInfo(path, whichInfo, catalogInfo);
    if (err != noErr) return err;
  }
  RecordBytes r(const_cast<uint8_t*>(ref->hidden), sizeof ref->hidden);
  // A root's ref is the one with fsRtParID in its parent field.
  bool isRoot = r.i32(ref::parent) == fsRtParID;
  if (outName) {
    std::string volumeName, mount;
    // A root's name is its volume's name, not the last element of its path.
    if (isRoot) FidVolumeRoot(r.i16(ref::volume), &mount, &volumeName);
    FpUnicodeName(isRoot ? volumeName : FpLastElement(path), outName);
  }
  if (parentRef) {
    if (isRoot)
      std::memset(parentRef->hidden, 0, sizeof parentRef->hidden);
    else if ((err = MakeRef(FpParent(path), parentRef)) != noErr)
      return err;
  }
  if (fsSpec) {
    // A root's spec is its own mount point with an empty name.
    if (isRoot) return FpMakeSpec(path, "", fsSpec);
    return FpMakeSpec(FpParent(path), FpLastElement(path), fsSpec);
  }
  return noErr;
}

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec) {
  std::string path;
  OSErr err = UnicodeChild(parentRef, nameLength, name, &path);
  if (err != noErr) return err;
  uint8_t bytes[kFinderInfoSize] = {};
  // Finder info is written only when the caller supplied it and set kFSCatInfoFinderInfo.
  bool withInfo = catalogInfo && (whichInfo & kFSCatInfoFinderInfo);
  if (withInfo) FpFInfoToBytes(catalogInfo->finderInfo, bytes);
  err = CreateFile(path, withInfo ? bytes : nullptr);
  if (err != noErr) return err;
  if (newRef && (err = MakeRef(path, newRef)) != noErr) return err;
  if (newSpec) return FpMakeSpec(FpParent(path), FpLastElement(path), newSpec);
  return noErr;
}

OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name, TextEncoding, FSRef* newRef) {
  std::string path, disk, renamed;
  OSErr err = RefPath(ref, &path);
  if (err != noErr) return err;
  if (!name && nameLength > 0) return paramErr;
  err = FpDiskNameFromUnicode(name, nameLength, &disk);
  if (err != noErr) return err;
  err = RenamePath(path, disk, &renamed);
  if (err != noErr) return err;
  // The old ref's token names the old leaf, so a fresh ref is made for the new path.
  return newRef ? MakeRef(renamed, newRef) : OSErr(noErr);
}

OSErr FSDeleteObject(const FSRef* ref) {
  std::string path;
  OSErr err = RefPath(ref, &path);
  return err != noErr ? err : DeletePath(path);
}

OSErr FSOpenIterator(const FSRef* container, FSIteratorFlags iteratorFlags, FSIterator* iterator) {
  if (!iterator) return paramErr;
  *iterator = nullptr;
  // Only flat iteration is supported; nested iteration is refused.
  if (iteratorFlags != kFSIterateFlat) return errFSIteratorNotSupported;
  std::string folder;
  OSErr err = RefPath(container, &folder);
  if (err != noErr) return err;
  auto* it = new OpaqueFSIterator;
  it->folder = folder;
  // Items added to the folder after this point are not seen by the iterator.
  err = ListFolder(folder, &it->names);
  if (err != noErr) {
    delete it;
    return err;
  }
  *iterator = it;
  return noErr;
}

OSErr FSCloseIterator(FSIterator iterator) {
  if (!iterator) return errFSBadIteratorFlags;
  delete iterator;
  return noErr;
}

OSErr FSGetCatalogInfoBulk(FSIterator iterator, ItemCount maximumObjects, ItemCount* actualObjects,
                           Boolean* containerChanged, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfos,
                           FSRef* refs, FSSpec* specs, HFSUniStr255* names) {
  if (!iterator || !actualObjects) return paramErr;
  if (containerChanged) *containerChanged = false;
  ItemCount n = 0;
  // `next` advances past every name, including those skipped below, so no name is visited twice.
  while (n < maximumObjects && iterator->next < iterator->names.size()) {
    const std::string& leaf = iterator->names[iterator->next++];
    std::string path = FpJoin(iterator->folder, leaf);
    // An item removed since the iterator was opened sets `containerChanged` and is left out.
    if (!Exists(path)) {
      if (containerChanged) *containerChanged = true;
      continue;
    }
    // If catalog info or a ref cannot be made, the name is skipped without counting, and slot n is
    // reused, so the arrays stay packed.
    if (catalogInfos && CatalogInfo(path, whichInfo, &catalogInfos[n]) != noErr) continue;
    if (refs && MakeRef(path, &refs[n]) != noErr) continue;
    // A spec that cannot be made is zeroed, but the item still counts.
    if (specs && FpMakeSpec(iterator->folder, leaf, &specs[n]) != noErr) std::memset(&specs[n], 0, sizeof specs[n]);
    if (names) FpUnicodeName(leaf, &names[n]);
    ++n;
  }
  *actualObjects = n;
  // Returning fewer than asked also reports the end: asking for 10 with 3 names left gives 3 items
  // and errFSNoMoreItems.
  return n < maximumObjects ? errFSNoMoreItems : noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar*, SInt8 permissions,
                 SInt16* forkRefNum) {
  // Only the data fork, named by an empty name, can be opened.
  if (forkNameLength != 0) return errFSBadForkName;
  std::string path;
  OSErr err = RefPath(ref, &path);
  return err != noErr ? err : ForkOpen(path, permissions, forkRefNum);
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (!path || maxPathSize == 0) return paramErr;
  std::string p;
  OSErr err = RefPath(ref, &p);
  if (err != noErr) return err;
  // The buffer needs room for the terminator: a 10-byte path needs a maxPathSize of 11.
  if (p.size() + 1 > maxPathSize) return paramErr;
  std::memcpy(path, p.c_str(), p.size() + 1);
  return noErr;
}

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (!path || !ref) return paramErr;
  std::string p = FolderMapOriginalPath(reinterpret_cast<const char*>(path));
  // An empty mapped path is refused before any lookup.
  if (p.empty()) return paramErr;
  // realpath resolves every link, so the ref names the final item; ENOTDIR means a part of the
  // path is not a folder.
  char* real = realpath(p.c_str(), nullptr);
  if (!real) return errno == ENOENT ? OSErr(fnfErr) : errno == ENOTDIR ? OSErr(dirNFErr) : FpErrno(errno);
  std::string canonical = real;
  free(real);
  OSErr err = MakeRef(canonical, ref);
  if (err == noErr && isDirectory) *isDirectory = IsDirectory(canonical);
  return err;
}

namespace {
// A negative value means no test figure is set.
SInt64 gFreeSpace = -1;
}  // namespace

void FSTestSetFreeSpace(SInt64 bytes) { gFreeSpace = bytes; }

namespace {

// What a user may still write on the volume, held to the tests' figure where one is set.
UInt64 FreeBytes(const struct statvfs& sv) {
  // f_bavail counts the blocks an unprivileged user may still use, and each block is f_frsize
  // bytes.
  const UInt64 bytes = static_cast<UInt64>(sv.f_bavail) * sv.f_frsize;
  return gFreeSpace >= 0 ? std::min(bytes, static_cast<UInt64>(gFreeSpace)) : bytes;
}

}  // namespace

OSErr FSGetVolumeFreeBytes(SInt16 vRefNum, UInt64* freeBytes, UInt64* totalBytes) {
  std::string path, name;
  // With vRefNum 0 the folder ID passed is 0; otherwise it is the volume's root folder. dirNFErr
  // is reported as nsvErr.
  OSErr err = FpFolderPath(vRefNum, vRefNum == 0 ? 0 : fsRtDirID, &path);
  if (err != noErr) return err == dirNFErr ? OSErr(nsvErr) : err;
  struct statvfs sv;
  if (statvfs(path.c_str(), &sv) != 0) return FpErrno(errno);
  if (freeBytes) *freeBytes = FreeBytes(sv);
  if (totalBytes) *totalBytes = static_cast<UInt64>(sv.f_blocks) * sv.f_frsize;
  return noErr;
}

OSErr FSWhyNotWritable(SInt16 vRefNum, SInt32 dirID, UInt64 bytes) {
  std::string path;
  OSErr err = FpFolderPath(vRefNum, dirID, &path);
  struct stat st;
  if (err != noErr || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
  struct statvfs sv;
  // If the volume cannot be queried, the folder is reported writable.
  if (statvfs(path.c_str(), &sv) != 0) return noErr;
  if (sv.f_flag & ST_RDONLY) return vLckdErr;
  // Only EACCES or EPERM count as a lack of permission; any other access failure lets the check go
  // on.
  if (access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM)) return permErr;
  // With 100 bytes free and 200 asked for, the result is dskFulErr.
  return FreeBytes(sv) < bytes ? OSErr(dskFulErr) : OSErr(noErr);
}

// ---- Helpers over the File Manager ----------------------------------------------------------

OSErr FSpGetDirectoryID(const FSSpec* spec, SInt32* theDirID, Boolean* isDirectory) {
  std::string path;
  OSErr err = SpecPath(spec, &path);
  // A missing folder anywhere on the way is "not found": callers rebuild what vanished.
  if (err == dirNFErr) return fnfErr;
  if (err != noErr) return err;
  struct stat st;
  // A missing folder on the way is reported as fnfErr here as well.
  if (stat(path.c_str(), &st) != 0) return FpErrno(errno) == dirNFErr ? OSErr(fnfErr) : FpErrno(errno);
  bool dir = S_ISDIR(st.st_mode);
  // A file gets its inode-based number; a folder gets the number from the ID table instead.
  SInt32 id = FileNodeID(st);
  if (dir) {
    SInt16 vol;
    err = FidDirectoryID(path, &vol, &id);
    if (err != noErr) return err;
  }
  if (theDirID) *theDirID = id;
  if (isDirectory) *isDirectory = dir;
  return noErr;
}

OSErr FSpGetFullPath(const FSSpec* spec, SInt16* fullPathLength, Handle* fullPath) {
  if (!fullPathLength || !fullPath) return paramErr;
  *fullPath = nullptr;
  *fullPathLength = 0;
  std::string path;
  OSErr err = SpecPath(spec, &path);
  if (err != noErr) return err;
  // The length has to fit the SInt16 `fullPathLength`.
  if (path.size() > 32767) return bdNamErr;
  Handle h = NewHandle(static_cast<Size>(path.size()));
  if (!h) return memFullErr;
  std::memcpy(*h, path.data(), path.size());
  *fullPath = h;
  *fullPathLength = static_cast<SInt16>(path.size());
  // The handle is returned even when the item is missing, with fnfErr alongside it.
  return Exists(path) ? noErr : fnfErr;
}

namespace {

// Copies the file at `source` (its data, its permissions and its Finder info) to a new
// temporary file beside `target`, in the folder `folder`; `temp` gives its path.
OSErr CopyToTempBeside(const std::string& source, const std::string& folder, const std::string& target,
                       void* copyBufferPtr, long copyBufferSize, Boolean preflight, std::string* temp) {
  struct stat st;
  if (stat(source.c_str(), &st) != 0) return FpErrno(errno);
  if (S_ISDIR(st.st_mode)) return paramErr;
  if (preflight) {
    struct statvfs sv;
    // The preflight compares the user's free space with the source's size, and a failed statvfs
    // skips it.
    if (statvfs(folder.c_str(), &sv) == 0 &&
        static_cast<UInt64>(sv.f_bavail) * sv.f_frsize < static_cast<UInt64>(st.st_size))
      return dskFulErr;
  }
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FpErrno(errno);
  int out = -1;
  // A private file's copy stays private.
  OSErr err = FSCreateTempBeside(
      target,
      [&](const std::string& path) {
        // The new file is created with the source's permission bits, before any data goes into it.
        out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
        // EEXIST becomes dupFNErr, so FSCreateTempBeside tries the next serial.
        return out >= 0 ? OSErr(noErr) : errno == EEXIST ? OSErr(dupFNErr) : FpErrno(errno);
      },
      temp);
  if (err != noErr) {
    close(in);
    return err;
  }
  std::vector<char> own;
  char* buffer = static_cast<char*>(copyBufferPtr);
  // The caller's buffer is used only when both its pointer and its size are given; otherwise a 64
  // KiB buffer of its own is used.
  size_t bufferSize = copyBufferPtr && copyBufferSize > 0 ? static_cast<size_t>(copyBufferSize) : 0;
  if (bufferSize == 0) {
    own.resize(1 << 16);
    buffer = own.data();
    bufferSize = own.size();
  }
  off_t offset = 0;
  for (;;) {
    size_t got = 0, written = 0;
    err = ForkReadAt(in, buffer, bufferSize, offset, &got);
    // A read of 0 bytes is the end of the source, which ends the copy with `err` still noErr.
    if (err != noErr || got == 0) break;
    err = ForkWriteAt(out, buffer, got, offset, &written);
    if (err != noErr) break;
    offset += static_cast<off_t>(got);
  }
  close(in);
  // An error from close counts only when nothing failed before it.
  if (close(out) != 0 && err == noErr) err = FpErrno(errno);
  if (err == noErr) {
    uint8_t info[kFinderInfoSize];
    FpGetFinderInfo(source, info);
    FpSetFinderInfo(*temp, info);
  }
  // Any failure removes the partial copy, so no half-copied file is left.
  if (err != noErr) unlink(temp->c_str());
  return err;
}

}  // namespace

OSErr FSpFileCopy(const FSSpec* srcSpec, const FSSpec* dstSpec, ConstStr255Param copyName, void* copyBufferPtr,
                  long copyBufferSize, Boolean preflight) {
  std::string source, folder, leaf;
  OSErr err = SpecPath(srcSpec, &source);
  if (err != noErr) return err;
  if ((err = SpecPath(dstSpec, &folder)) != noErr) return err;
  if (!IsDirectory(folder)) return dirNFErr;
  // A null or empty copyName means the source's own name is used.
  const unsigned char* name = copyName && copyName[0] > 0 ? copyName : srcSpec->name;
  if (name[0] > 63) return bdNamErr;
  if ((err = FpDiskName(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]), &leaf)) != noErr)
    return err;
  std::string target = FpJoin(folder, leaf);
  // An existing target is refused before copying starts; RenameNoReplace still refuses a name that
  // appears during the copy.
  if (Exists(target)) return dupFNErr;
  // Copied under a private name and renamed into place only when complete.
  std::string temp;
  err = CopyToTempBeside(source, folder, target, copyBufferPtr, copyBufferSize, preflight, &temp);
  if (err != noErr) return err;
  err = RenameNoReplace(temp, target);
  // If the rename fails, the complete copy is removed as well.
  if (err != noErr) unlink(temp.c_str());
  return err;
}

OSErr FSpFileCopyBeside(const FSSpec* srcSpec, Boolean preflight, FSSpec* copy) {
  if (!copy) return paramErr;
  std::string source, temp;
  OSErr err = SpecPath(srcSpec, &source);
  // The source serves as the target, so the copy lands in the source's folder and takes the
  // source's mode.
  if (err == noErr) err = CopyToTempBeside(source, FpParent(source), source, nullptr, 0, preflight, &temp);
  if (err != noErr) return err;
  // The copy keeps its temporary name, and its path stays in this run's record, so
  // FSRemoveOwnTemps removes it if it is still there.
  err = FSpMakeFromPOSIXPath(temp, copy);
  if (err != noErr) unlink(temp.c_str());
  return err;
}

OSErr GetDirItems(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, Boolean getFiles, Boolean getDirectories,
                  FSSpec* items, SInt16 reqItemCount, SInt16* actItemCount, SInt16* itemIndex) {
  // `itemIndex` is 1-based, and each call advances it past the entries it returns.
  if (!items || !actItemCount || !itemIndex || reqItemCount <= 0 || *itemIndex < 1) return paramErr;
  *actItemCount = 0;
  static const unsigned char kEmpty[1] = {0};
  std::string parent, leaf;
  OSErr err = FpResolve(vRefNum, dirID, name ? name : kEmpty, &parent, &leaf);
  if (err != noErr) return err;
  std::string folder = FpJoin(parent, leaf);
  std::vector<std::string> names;
  if ((err = ListFolder(folder, &names)) != noErr) return err;
  int index = 0;
  for (const auto& entry : names) {
    if (*actItemCount == reqItemCount) break;
    struct stat st;
    if (lstat(FpJoin(folder, entry).c_str(), &st) != 0) continue;
    // lstat is used, so a link to a folder is handed out as a file.
    bool isDir = S_ISDIR(st.st_mode);  // a symbolic link counts as a file
    if (isDir ? !getDirectories : !getFiles) continue;
    // Entries are counted until `itemIndex` is reached. With files a, b, c, d, an itemIndex of 3
    // and a reqItemCount of 2, the call returns c and d and leaves itemIndex at 5.
    if (++index < *itemIndex) continue;
    // The index advances even if the spec below cannot be made.
    ++*itemIndex;
    if (FpMakeSpec(folder, entry, &items[*actItemCount]) == noErr) ++*actItemCount;
  }
  // No entries at all is reported as fnfErr.
  return *actItemCount > 0 ? noErr : fnfErr;
}

OSErr PBGetCatInfoSync(CInfoPBPtr pb) {
  if (!pb) return paramErr;
  HFileInfo& file = pb->hFileInfo;
  DirInfo& dir = pb->dirInfo;
  static const unsigned char kEmpty[1] = {0};
  std::string folder, leaf;
  OSErr err = noErr;
  // A positive index picks the nth sorted name in the folder, starting at 1; an index past the end
  // gives fnfErr.
  if (file.ioFDirIndex > 0) {
    err = FpFolderPath(file.ioVRefNum, file.ioDirID, &folder);
    std::vector<std::string> names;
    if (err == noErr) err = ListFolder(folder, &names);
    if (err == noErr && static_cast<size_t>(file.ioFDirIndex) > names.size()) err = fnfErr;
    if (err == noErr) leaf = names[static_cast<size_t>(file.ioFDirIndex) - 1];
  } else {
    // An index of 0 looks up by the given name; a negative index ignores the name and describes
    // the folder itself.
    const unsigned char* name = file.ioFDirIndex == 0 && file.ioNamePtr ? file.ioNamePtr : kEmpty;
    err = FpResolve(file.ioVRefNum, file.ioDirID, name, &folder, &leaf);
  }
  std::string path = FpJoin(folder, leaf);
  struct stat st;
  // If stat fails, lstat is tried, so a link that leads nowhere is still described.
  if (err == noErr && stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) err = FpErrno(errno);
  FSSpec spec{};
  if (err == noErr) err = FpMakeSpec(folder, leaf, &spec);
  // The error is both stored in ioResult and returned.
  if (err != noErr) return file.ioResult = err;
  // The name is written back only for indexed and negative lookups, where the caller did not
  // supply it.
  if (file.ioNamePtr && file.ioFDirIndex != 0) std::memcpy(file.ioNamePtr, spec.name, spec.name[0] + 1u);
  file.ioVRefNum = spec.vRefNum;
  // `dir` and `file` are two views of the same block, so only one set of fields is filled in.
  if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> inside;
    ListFolder(path, &inside);
    dir.ioFlAttrib = kioFlAttribDirMask;
    FidDirectoryID(path, &dir.ioVRefNum, &dir.ioDrDirID);
    dir.ioDrParID = spec.parID;
    // The count leaves out sidecars and is capped at 0xFFFF.
    dir.ioDrNmFls = static_cast<UInt16>(std::min<size_t>(inside.size(), 0xFFFF));
  } else {
    file.ioFlAttrib = IsLocked(st) ? kioFlAttribLockedMask : 0;
    // For a file, ioDirID is filled with its inode-based node number.
    file.ioDirID = FileNodeID(st);
    file.ioFlParID = spec.parID;
    FSpGetFInfo(&spec, &file.ioFlFndrInfo);
    file.ioFlLgLen = static_cast<long>(st.st_size);
    // st_blocks counts 512-byte units.
    file.ioFlPyLen = static_cast<long>(st.st_blocks * 512);
  }
  return file.ioResult = noErr;
}

OSErr GetCatInfoNoName(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name, CInfoPBPtr pb) {
  if (!pb) return paramErr;
  // The whole block is zeroed, so fields the lookup does not fill are 0.
  std::memset(pb, 0, sizeof *pb);
  // A local copy of the name is used, so PBGetCatInfoSync never writes into the caller's string;
  // ioNamePtr is cleared afterwards because the copy goes out of scope.
  Str255 copy = {0};
  if (name) std::memcpy(copy, name, name[0] + 1u);
  pb->hFileInfo.ioNamePtr = copy;
  pb->hFileInfo.ioVRefNum = vRefNum;
  pb->hFileInfo.ioDirID = dirID;
  // An empty name asks for the folder itself (index -1) instead of a name lookup.
  pb->hFileInfo.ioFDirIndex = copy[0] == 0 ? -1 : 0;
  OSErr err = PBGetCatInfoSync(pb);
  pb->hFileInfo.ioNamePtr = nullptr;
  return err;
}
